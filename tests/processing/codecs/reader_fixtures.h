/*
 * Turns small parameter structs into complete image files held in memory and gives tests a folder
 * to put them in. MakeJpeg and MakePng take a spec, compute the pixels from pure functions of
 * position (Colour, PngSample), drive the format library into a memory buffer and return the
 * bytes. Tests can call the same functions to work out expected values. A library error jumps back
 * into the maker and leaves it as std::runtime_error. MakeExif and Concat prepare payloads for
 * JpegSpec::markers, and ReaderTest::put writes a finished fixture to disk for code that takes a
 * path.
 */
#pragma once
// Small image files made in code for the reader tests, the fuzz seeds and benchmarks:
// each one written by the format's own library (libjpeg, libpng, giflib, libtiff,
// OpenJPEG) or, for BMP and ICO, byte by byte, so that the readers are checked against
// encoders other than ours.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "processing/codecs/image_reader.h"

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

inline void WriteBytes(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!out) throw std::runtime_error("cannot write fixture " + path);
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator copies raw bytes, where istream_iterator would skip whitespace values. A
    // file that cannot be opened yields an empty vector, not an exception.
    return {std::istreambuf_iterator<char>(in), {}};
}

// A test with its own temporary folder and the read's collaborators.
struct ReaderTest : ::testing::Test {
    // Process id, suite and test name together keep tests in parallel processes out of each
    // other's folders. The initialiser runs while the fixture is constructed, when GoogleTest has
    // already set current_test_info.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("tess_reader_" + std::to_string(::getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string put(const std::string& name, const Bytes& b) {
        const std::string p = (dir / name).string();
        WriteBytes(p, b);
        return p;
    }
    tess::WriterParams params;
    tess::EngineControl control;
    tess::Image image;
};

// The test colour of a pixel: smooth enough for JPEG to keep it within a few levels, and
// different in each channel so that swaps and flips show.
inline void Colour(int x, int y, int w, int h, std::uint8_t* rgb) {
    // Integer ramps: with w = 21, red runs from 40 to 220 and x = 10 gives 40 + 1800 / 20 = 130.
    // Green rises downwards and blue falls along the diagonal. The divisor falls back to 1 for a
    // single column or row, which avoids dividing by zero.
    rgb[0] = static_cast<std::uint8_t>(40 + 180 * x / (w > 1 ? w - 1 : 1));
    rgb[1] = static_cast<std::uint8_t>(30 + 200 * y / (h > 1 ? h - 1 : 1));
    rgb[2] = static_cast<std::uint8_t>(200 - 150 * (x + y) / (w + h > 2 ? w + h - 2 : 1));
}

// --- JPEG

struct JpegSpec {
    int width = 32;
    int height = 24;
    J_COLOR_SPACE in = JCS_RGB;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
    J_COLOR_SPACE out = JCS_YCbCr;
    bool progressive = false;
    int densityUnit = 1;  // 0 none, 1 dpi, 2 dots per cm
    int densityX = 72, densityY = 96;
    bool jfif = true;  // false drops the JFIF marker of grey and YCbCr files
    int quality = 95;
    std::vector<std::pair<int, Bytes>> markers;  // written after the JFIF/Adobe markers
};

// pub has to stay the first member: libjpeg only knows the jpeg_error_mgr pointer, and
// JpegFixtureExit casts that pointer back to the whole struct to reach jump.
struct JpegFixtureError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, and its default one ends the process. Jumping to the
// setjmp point in MakeJpeg lets the failure become an exception there.
inline void JpegFixtureExit(j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegFixtureError*>(c->err)->jump, 1);
}

// Returns the JPEG bytes; CMYK input is given as (255 - R, 255 - G, 255 - B, 0), stored
// Adobe-inverted as libjpeg's writers (and Photoshop) do.
inline Bytes MakeJpeg(const JpegSpec& s) {
    jpeg_compress_struct c{};
    JpegFixtureError err{};
    c.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegFixtureExit;
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        std::free(mem);
        throw std::runtime_error("libjpeg failed making a fixture");
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = static_cast<JDIMENSION>(s.width);
    c.image_height = static_cast<JDIMENSION>(s.height);
    c.input_components = s.in == JCS_GRAYSCALE ? 1 : (s.in == JCS_CMYK ? 4 : 3);
    c.in_color_space = s.in;
    jpeg_set_defaults(&c);
    // Comes after jpeg_set_defaults, which picks an output space of its own, and before the JFIF
    // and sampling settings below, because this call resets both.
    jpeg_set_colorspace(&c, s.out);
    if (!s.jfif) c.write_JFIF_header = FALSE;  // jpeg_set_colorspace chose it otherwise
    // Density has to follow jpeg_set_defaults, which resets it to 1 by 1 with no unit. It reaches
    // the file only through the JFIF marker, so jfif = false drops it as well.
    c.density_unit = static_cast<UINT8>(s.densityUnit);
    c.X_density = static_cast<UINT16>(s.densityX);
    c.Y_density = static_cast<UINT16>(s.densityY);
    jpeg_set_quality(&c, s.quality, TRUE);
    // The library's default halves the chroma resolution in both directions for YCbCr; a factor of
    // 1 for all three components keeps it full, so the ramps of Colour lose less.
    if (s.out == JCS_YCbCr)
        for (int i = 0; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    if (s.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // libjpeg accepts extra markers only between jpeg_start_compress and the first scanline. They
    // are written in vector order, so a test can choose the sequence.
    for (const auto& [code, data] : s.markers)
        jpeg_write_marker(&c, code, data.data(), static_cast<unsigned>(data.size()));
    std::vector<JSAMPLE> row(static_cast<std::size_t>(s.width) * c.input_components);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            std::uint8_t rgb[3];
            Colour(x, y, s.width, s.height, rgb);
            JSAMPLE* p = row.data() + static_cast<std::size_t>(x) * c.input_components;
            if (s.in == JCS_GRAYSCALE) {
                p[0] = rgb[1];
            } else if (s.in == JCS_CMYK) {
                // Inverted storage: the stored value is 255 - ink, ink = 255 - channel.
                p[0] = rgb[0];
                p[1] = rgb[1];
                p[2] = rgb[2];
                p[3] = 255;  // no black ink
            } else {
                std::memcpy(p, rgb, 3);
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // libjpeg allocated this buffer, and mem and size are final only after jpeg_finish_compress.
    // The caller owns it, hence the copy and then the free.
    Bytes out(mem, mem + size);
    std::free(mem);
    return out;
}

// A little-endian EXIF (TIFF-structured) block: ImageDescription, XResolution,
// YResolution and ResolutionUnit in IFD0.
inline Bytes MakeExif(const std::string& description, std::uint32_t xres, std::uint32_t yres,
                      std::uint16_t unit) {
    Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](unsigned v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const std::uint32_t entries = 4;
    // Values too long for an entry follow the header (8 bytes), entry count (2), entries (12 each)
    // and next-IFD offset (4), so they start at 8 + 2 + 48 + 4 = 62. For the text "A harbour at
    // dusk", 18 bytes with its NUL, XResolution lies at 80 and YResolution at 88.
    const std::uint32_t dataStart = 8 + 2 + entries * 12 + 4;
    const std::uint32_t textLen = static_cast<std::uint32_t>(description.size() + 1);
    u16(entries);
    u16(0x010E), u16(2), u32(textLen), u32(dataStart);
    u16(0x011A), u16(5), u32(1), u32(dataStart + textLen);
    u16(0x011B), u16(5), u32(1), u32(dataStart + textLen + 8);
    u16(0x0128), u16(3), u32(1), u16(unit), u16(0);
    u32(0);
    b.insert(b.end(), description.begin(), description.end());
    b.push_back(0);
    u32(xres), u32(1), u32(yres), u32(1);
    return b;
}

// prefix is a std::string so that a marker signature can hold NUL bytes, provided the caller
// constructs it with an explicit length.
inline Bytes Concat(const std::string& prefix, const Bytes& tail) {
    Bytes b(prefix.begin(), prefix.end());
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

// --- PNG

struct PngSpec {
    int width = 13;
    int height = 7;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlace = false;
    int paletteSize = 16;        // palette images
    std::vector<png_byte> trns;  // palette: alpha per entry; grey/RGB: see trnsColour
    bool trnsColour = false;     // grey/RGB: mark the sample value of pixel (0, 0)
    std::vector<std::pair<std::string, std::string>> texts;  // tEXt
    std::string itxtKey, itxtText;                           // one iTXt (UTF-8)
    bool background = false;
    png_color_16 bkgd{};
    bool phys = false;
    png_uint_32 ppmX = 2835, ppmY = 3937;  // 72 and 100 dpi
    int physUnit = PNG_RESOLUTION_METER;
};

// The sample the fixture stores for channel c of pixel (x, y) at the given depth; the
// palette index for palette images.
inline unsigned PngSample(const PngSpec& s, int x, int y, int c) {
    const unsigned max = (1u << s.bitDepth) - 1;
    if (s.colorType == PNG_COLOR_TYPE_PALETTE)
        return static_cast<unsigned>(x + 3 * y) % static_cast<unsigned>(s.paletteSize);
    // 65537 leaves remainder 1 for both 256 and 65536, so alpha at 8 or 16 bits is x * 19 + y * 5
    // wrapped to the depth: 0 at pixel (0, 0), 43 at (2, 1).
    if (c == 3 || (c == 1 && s.colorType == PNG_COLOR_TYPE_GRAY_ALPHA))
        return static_cast<unsigned>((x * 19 + y * 5) * 65537u) % (max + 1);  // alpha
    // The unsigned product wraps by definition, and the shift takes bits from its middle, so
    // neighbouring samples look unrelated. At 8 bits pixel (0, 0) has 0 in channel 0 and 146 in
    // channel 1.
    return static_cast<unsigned>((x * 7 + y * 13 + c * 29) * 2654435761u >> 7) % (max + 1);
}

inline png_color PngPaletteEntry(int i) {
    return png_color{static_cast<png_byte>(i * 15), static_cast<png_byte>(255 - i * 7),
                     static_cast<png_byte>((i * 91) & 255)};
}

inline void PngFixtureWrite(png_structp p, png_bytep d, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
    out->insert(out->end(), d, d + n);
}
inline void PngFixtureFlush(png_structp) {}
inline void PngFixtureError(png_structp p, png_const_charp) {
    png_longjmp(p, 1);
}

inline Bytes MakePng(const PngSpec& s) {
    Bytes out;
    png_structp p =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFixtureError, nullptr);
    png_infop info = png_create_info_struct(p);
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_write_struct(&p, &info);
        throw std::runtime_error("libpng failed making a fixture");
    }
    png_set_write_fn(p, &out, PngFixtureWrite, PngFixtureFlush);
    png_set_IHDR(p, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height),
                 s.bitDepth, s.colorType, s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> pal;
    if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < s.paletteSize; ++i) pal.push_back(PngPaletteEntry(i));
        png_set_PLTE(p, info, pal.data(), s.paletteSize);
        if (!s.trns.empty())
            png_set_tRNS(p, info, s.trns.data(), static_cast<int>(s.trns.size()), nullptr);
    } else if (s.trnsColour) {
        // The colour is recomputed with PngSample, so it equals what the row loop stores at (0,
        // 0); another pixel with the same samples becomes transparent too. libpng uses gray or the
        // three channels according to the colour type.
        png_color_16 t{};
        t.gray = static_cast<png_uint_16>(PngSample(s, 0, 0, 0));
        t.red = static_cast<png_uint_16>(PngSample(s, 0, 0, 0));
        t.green = static_cast<png_uint_16>(PngSample(s, 0, 0, 1));
        t.blue = static_cast<png_uint_16>(PngSample(s, 0, 0, 2));
        png_set_tRNS(p, info, nullptr, 0, &t);
    }
    std::vector<png_text> texts;
    for (const auto& [k, v] : s.texts) {
        png_text t{};
        t.compression = PNG_TEXT_COMPRESSION_NONE;
        t.key = const_cast<char*>(k.c_str());
        t.text = const_cast<char*>(v.c_str());
        texts.push_back(t);
    }
    if (!s.itxtKey.empty()) {
        png_text t{};
        t.compression = PNG_ITXT_COMPRESSION_NONE;
        t.key = const_cast<char*>(s.itxtKey.c_str());
        t.text = const_cast<char*>(s.itxtText.c_str());
        texts.push_back(t);
    }
    if (!texts.empty()) png_set_text(p, info, texts.data(), static_cast<int>(texts.size()));
    if (s.background) {
        png_color_16 b = s.bkgd;
        png_set_bKGD(p, info, &b);
    }
    if (s.phys) png_set_pHYs(p, info, s.ppmX, s.ppmY, s.physUnit);
    png_write_info(p, info);
    const int channels = s.colorType == PNG_COLOR_TYPE_RGB          ? 3
                         : s.colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : s.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
    // Rounds up to whole bytes: 13 four-bit palette pixels are 52 bits and take 7 bytes.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(s.width) * channels * s.bitDepth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(s.height),
                                            std::vector<png_byte>(rowBytes, 0));
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const unsigned v = PngSample(s, x, y, c);
                const std::size_t bit = (static_cast<std::size_t>(x) * channels + c) * s.bitDepth;
                png_byte* r = rows[y].data();
                if (s.bitDepth == 16) {
                    r[bit / 8] = static_cast<png_byte>(v >> 8);
                    r[bit / 8 + 1] = static_cast<png_byte>(v);
                } else if (s.bitDepth == 8) {
                    r[bit / 8] = static_cast<png_byte>(v);
                } else {
                    // Packs from the high bits down: at 4 bits pixel 0 is shifted by 4 and pixel 1
                    // by 0. The OR relies on the rows starting as zero.
                    r[bit / 8] |= static_cast<png_byte>(v << (8 - s.bitDepth - bit % 8));
                }
            }
        }
    }
    // png_write_image runs the Adam7 passes itself when interlacing is on, going over the rows
    // repeatedly, which is why the whole image is kept in memory.
    std::vector<png_bytep> ptrs;
    for (auto& r : rows) ptrs.push_back(r.data());
    png_write_image(p, ptrs.data());
    png_write_end(p, info);
    png_destroy_write_struct(&p, &info);
    return out;
}

}  // namespace fixtures
