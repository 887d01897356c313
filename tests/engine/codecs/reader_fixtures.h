// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small image files made in code for the reader tests, the fuzz seeds and benchmarks:
// each one written by the format's own library (libjpeg, libpng, giflib, libtiff,
// OpenJPEG) or, for BMP and ICO, byte by byte, so that the readers are checked against
// encoders other than ours.

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "support/files.h"

namespace fixtures {

using ::support::Bytes;
using ::support::ReadFileBytes;
using ::support::WriteFileBytes;
// The older names, while test files written against them are still being merged.
inline Bytes ReadBytes(const std::string& path) {
    return ReadFileBytes(path);
}
inline void WriteBytes(const std::string& path, const Bytes& b) {
    WriteFileBytes(path, b);
}

// The test colour of a pixel: smooth enough for JPEG to keep it within a few levels, and
// different in each channel so that swaps and flips show.
inline void Colour(int x, int y, int w, int h, std::uint8_t* rgb) {
    // Red runs left to right from 40 to 220, green top to bottom from 30 to 230, and blue falls
    // along the diagonal from 200 to 50. In a 32 x 24 image the last pixel (31, 23) is therefore
    // (220, 230, 50). The divisors fall back to 1 so that an image one pixel wide or high does not
    // divide by zero.
    rgb[0] = static_cast<std::uint8_t>(40 + 180 * x / (w > 1 ? w - 1 : 1));
    rgb[1] = static_cast<std::uint8_t>(30 + 200 * y / (h > 1 ? h - 1 : 1));
    rgb[2] = static_cast<std::uint8_t>(200 - 150 * (x + y) / (w + h > 2 ? w + h - 2 : 1));
}

// --- JPEG

struct JpegSpec {
    int width = 32;
    int height = 24;
    J_COLOR_SPACE in = JCS_RGB;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
    // Has to be reachable from `in` by libjpeg's own conversion. YCbCr suits RGB input; grey or
    // CMYK input needs this field changed as well, or the conversion is refused and MakeJpeg
    // throws.
    J_COLOR_SPACE out = JCS_YCbCr;
    bool progressive = false;
    int densityUnit = 1;  // 0 none, 1 dpi, 2 dots per cm
    int densityX = 72, densityY = 96;
    bool jfif = true;  // false drops the JFIF marker of grey and YCbCr files
    int quality = 95;
    // Each pair is a marker code, such as 0xE1 for APP1, and its payload without the length field.
    // libjpeg refuses a payload above 65533 bytes.
    std::vector<std::pair<int, Bytes>> markers;  // written after the JFIF/Adobe markers
};

// The libjpeg error manager must stay the first member: libjpeg hands back a pointer to `pub`, and
// JpegFixtureExit casts it to the whole struct to reach the jump buffer.
struct JpegFixtureError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Takes the place of libjpeg's default handler, which would end the process. An error_exit hook
// must not return, so it jumps back to the setjmp in MakeJpeg, where the failure becomes an
// exception.
inline void JpegFixtureExit(j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegFixtureError*>(c->err)->jump, 1);
}

// Returns the JPEG bytes; CMYK input is given as (255 - R, 255 - G, 255 - B, 0), stored
// Adobe-inverted as libjpeg's writers (and Photoshop) do.
inline Bytes MakeJpeg(const JpegSpec& s) {
    // Zeroed so that jpeg_destroy_compress finds a null memory manager and does nothing if
    // jpeg_create_compress itself fails.
    jpeg_compress_struct c{};
    JpegFixtureError err{};
    // The error manager goes in before jpeg_create_compress, which can already report errors.
    // jpeg_std_error fills in every hook, so the custom exit is set after it.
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
    // With a null buffer and size 0 libjpeg allocates and grows the output itself with malloc.
    // `mem` and `size` hold the final result once jpeg_finish_compress has run.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = static_cast<JDIMENSION>(s.width);
    c.image_height = static_cast<JDIMENSION>(s.height);
    c.input_components = s.in == JCS_GRAYSCALE ? 1 : (s.in == JCS_CMYK ? 4 : 3);
    c.in_color_space = s.in;
    // Derives its settings from in_color_space, so that is set first. It also resets the
    // parameters, so each choice made by the fixture description comes after it.
    jpeg_set_defaults(&c);
    // Rewrites the per-component settings and the choice of JFIF or Adobe marker. The JFIF
    // override and the sampling factors below would be lost if they came earlier.
    jpeg_set_colorspace(&c, s.out);
    if (!s.jfif) c.write_JFIF_header = FALSE;  // jpeg_set_colorspace chose it otherwise
    c.density_unit = static_cast<UINT8>(s.densityUnit);
    c.X_density = static_cast<UINT16>(s.densityX);
    c.Y_density = static_cast<UINT16>(s.densityY);
    jpeg_set_quality(&c, s.quality, TRUE);
    // libjpeg's default halves the chroma resolution in both directions. Factors of 1 x 1 keep a
    // chroma sample for each pixel, so decoded colours stay close to what Colour gives.
    if (s.out == JCS_YCbCr)
        for (int i = 0; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    if (s.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // libjpeg accepts extra markers between jpeg_start_compress and the first scanline, so this
    // loop cannot move to either side of them.
    for (const auto& [code, data] : s.markers)
        jpeg_write_marker(&c, code, data.data(), static_cast<unsigned>(data.size()));
    std::vector<JSAMPLE> row(static_cast<std::size_t>(s.width) * c.input_components);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            std::uint8_t rgb[3];
            Colour(x, y, s.width, s.height, rgb);
            JSAMPLE* p = row.data() + static_cast<std::size_t>(x) * c.input_components;
            if (s.in == JCS_GRAYSCALE) {
                // Grey images take the green channel, so they vary from top to bottom and are
                // constant along a row.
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
    // The buffer came from malloc and not from libjpeg's pools, so it outlives
    // jpeg_destroy_compress. It is copied here and then freed by hand.
    Bytes out(mem, mem + size);
    std::free(mem);
    return out;
}

// A little-endian EXIF (TIFF-structured) block: ImageDescription, XResolution,
// YResolution and ResolutionUnit in IFD0.
inline Bytes MakeExif(const std::string& description, std::uint32_t xres, std::uint32_t yres,
                      std::uint16_t unit) {
    // The TIFF header: "II" for little-endian, the number 42, and 8 as the offset of IFD0, which
    // follows directly.
    Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](unsigned v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const std::uint32_t entries = 4;
    // Values too big for an entry start after the header (8), the entry count (2), four entries of
    // 12 bytes and the next-IFD offset (4), that is at 62. With the description "source" the text
    // takes 7 bytes with its zero, so XResolution lands at 69 and YResolution at 77. Adding an
    // entry means raising `entries`, or these offsets point at the wrong bytes.
    const std::uint32_t dataStart = 8 + 2 + entries * 12 + 4;
    const std::uint32_t textLen = static_cast<std::uint32_t>(description.size() + 1);
    u16(entries);
    // The entries are in ascending tag order, as TIFF requires; a new one has to go in its place
    // by number.
    u16(TIFFTAG_IMAGEDESCRIPTION), u16(TIFF_ASCII), u32(textLen), u32(dataStart);
    u16(TIFFTAG_XRESOLUTION), u16(TIFF_RATIONAL), u32(1), u32(dataStart + textLen);
    u16(TIFFTAG_YRESOLUTION), u16(TIFF_RATIONAL), u32(1), u32(dataStart + textLen + 8);
    // A single SHORT fits in the entry, so it is stored there instead of an offset. It sits in the
    // first two bytes of the four-byte field, and the zero fills the rest.
    u16(TIFFTAG_RESOLUTIONUNIT), u16(TIFF_SHORT), u32(1), u16(unit), u16(0);
    // A next-IFD offset of 0 ends the chain, so the block has no thumbnail directory.
    u32(0);
    b.insert(b.end(), description.begin(), description.end());
    b.push_back(0);
    // RATIONAL values are a numerator and a denominator; the denominator 1 makes the resolutions
    // whole numbers. The order must match the offsets given in the entries above.
    u32(xres), u32(1), u32(yres), u32(1);
    return b;
}

// Copies the prefix by its length, so zero bytes inside it are kept. The caller must build such a
// string with an explicit length, since a plain literal stops at its first zero.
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
    // At most 2^bitDepth, so that the indices from PngSample, which stay below this number, fit in
    // the sample bits.
    int paletteSize = 16;            // palette images
    std::vector<png_color> palette;  // palette images: these entries instead of the ramp
    std::vector<png_byte> trns;      // palette: alpha per entry; grey/RGB: see trnsColour
    // The colour is marked, not the one pixel: any other pixel with the same samples becomes
    // transparent too.
    bool trnsColour = false;         // grey/RGB: mark the sample value of pixel (0, 0)
    std::vector<std::pair<std::string, std::string>> texts;  // tEXt
    std::string itxtKey, itxtText;                           // one iTXt (UTF-8)
    bool background = false;
    png_color_16 bkgd{};
    bool phys = false;
    png_uint_32 ppmX = 2835, ppmY = 3937;  // 72 and 100 dpi
    int physUnit = PNG_RESOLUTION_METER;
    std::vector<png_byte> exif;  // an eXIf chunk when not empty
};

// The sample the fixture stores for channel c of pixel (x, y) at the given depth; the
// palette index for palette images.
inline unsigned PngSample(const PngSpec& s, int x, int y, int c) {
    // The arithmetic is unsigned and may wrap; the final remainder brings the value into the range
    // of the bit depth. Tests can call this to learn what a decoded pixel should be, so a change
    // here changes both the files and the expected values. With 16 palette entries, pixel (5, 4)
    // has index (5 + 12) % 16 = 1. Alpha of pixel (1, 2) is 19 + 10 = 29 at 8 bits.
    const unsigned max = (1u << s.bitDepth) - 1;
    if (s.colorType == PNG_COLOR_TYPE_PALETTE)
        return static_cast<unsigned>(x + 3 * y) % static_cast<unsigned>(s.paletteSize);
    if (c == 3 || (c == 1 && s.colorType == PNG_COLOR_TYPE_GRAY_ALPHA))
        return static_cast<unsigned>((x * 19 + y * 5) * 65537u) % (max + 1);  // alpha
    // A multiplicative hash spreads neighbouring pixels over the whole range, so a shifted row or
    // swapped channel shows. At 8 bits pixel (0, 0) has red 0 and green 146.
    return static_cast<unsigned>((x * 7 + y * 13 + c * 29) * 2654435761u >> 7) % (max + 1);
}

// The casts wrap modulo 256, so any index gives a colour: entry 1 is (15, 248, 91), and the red of
// entry 18 is 270 - 256 = 14.
inline png_color PngPaletteEntry(int i) {
    return png_color{static_cast<png_byte>(i * 15), static_cast<png_byte>(255 - i * 7),
                     static_cast<png_byte>((i * 91) & 255)};
}

// libpng delivers the file in pieces. The I/O pointer is the Bytes object registered in MakePng,
// and the pieces are appended in order.
inline void PngFixtureWrite(png_structp p, png_bytep d, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
    out->insert(out->end(), d, d + n);
}
// Memory needs no flushing, but a function must be given: with none, libpng falls back to a stdio
// flush that takes the I/O pointer for a FILE.
inline void PngFixtureFlush(png_structp) {}
// libpng requires its error function not to return. This one drops the message and jumps to the
// setjmp in MakePng.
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
    // Comes before the other chunk setters because some of them, the palette's among them, check
    // the colour type and bit depth stored here.
    png_set_IHDR(p, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height),
                 s.bitDepth, s.colorType, s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> pal;
    if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
        // Given entries replace the start of the ramp and PngPaletteEntry supplies the rest: with
        // 2 entries in a palette of 16, indices 2 to 15 keep the ramp's colours.
        for (int i = 0; i < s.paletteSize; ++i)
            pal.push_back(i < static_cast<int>(s.palette.size()) ? s.palette[i]
                                                                 : PngPaletteEntry(i));
        png_set_PLTE(p, info, pal.data(), s.paletteSize);
        // May be shorter than the palette; PNG treats the entries beyond it as opaque.
        if (!s.trns.empty())
            png_set_tRNS(p, info, s.trns.data(), static_cast<int>(s.trns.size()), nullptr);
    } else if (s.trnsColour) {
        // Fills the grey and the RGB fields alike; libpng writes those that belong to the colour
        // type. Since the samples come from PngSample at (0, 0), at least that pixel matches the
        // transparent colour.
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
        // png_text has non-const pointers, hence the casts. libpng copies the strings in
        // png_set_text and does not change them.
        t.key = const_cast<char*>(k.c_str());
        t.text = const_cast<char*>(v.c_str());
        texts.push_back(t);
    }
    if (!s.itxtKey.empty()) {
        // Zero-initialised, so the language tag and translated keyword are null and libpng writes
        // them as empty.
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
    // A modifiable copy, because the fixture description is const and libpng takes a non-const
    // pointer.
    std::vector<png_byte> exif = s.exif;
    if (!exif.empty()) png_set_eXIf_1(p, info, static_cast<png_uint_32>(exif.size()), exif.data());
    // Writes the chunks that go ahead of the image data, so the texts, background, density and
    // EXIF block have to be attached to `info` by now to come before the pixels.
    png_write_info(p, info);
    const int channels = s.colorType == PNG_COLOR_TYPE_RGB          ? 3
                         : s.colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : s.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
    // Rounded up to whole bytes: 13 palette pixels of 4 bits are 52 bits and take 7 bytes. The
    // rows start zeroed because the packing of small depths below ORs its bits in.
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
                    // PNG stores 16-bit samples with the high byte first.
                    r[bit / 8] = static_cast<png_byte>(v >> 8);
                    r[bit / 8 + 1] = static_cast<png_byte>(v);
                } else if (s.bitDepth == 8) {
                    r[bit / 8] = static_cast<png_byte>(v);
                } else {
                    // Small samples fill a byte from its high bits down. At 4 bits the pixel at x
                    // = 0 is shifted by 4 and the one at x = 1 by 0.
                    r[bit / 8] |= static_cast<png_byte>(v << (8 - s.bitDepth - bit % 8));
                }
            }
        }
    }
    std::vector<png_bytep> ptrs;
    for (auto& r : rows) ptrs.push_back(r.data());
    // Takes the whole image at once, so that for Adam7 libpng can go over the rows once per pass
    // by itself.
    png_write_image(p, ptrs.data());
    png_write_end(p, info);
    png_destroy_write_struct(&p, &info);
    return out;
}

// --- GIF (giflib)

struct GifSpec {
    int screenW = 20, screenH = 10;
    int left = 0, top = 0, width = 20, height = 10;
    bool interlace = false;
    int bits = 4;  // colour table of 2^bits entries
    bool localMap = false;
    int background = 2;
    bool gce = true;
    // -1 is giflib's value for no transparent colour; otherwise an index into the colour table.
    int transparent = -1;
    int delay = 0, disposal = 0;
    // A GIF sub-block has a one-byte length, so a string may have at most 255 bytes.
    std::vector<std::string> comments;  // one extension, one sub-block each
    bool commentAfterImage = true;
    bool secondFrame = false;
    std::vector<GifColorType> palette;  // these entries first, instead of GifEntry's
};

// The remainder keeps the index inside the colour table. With 4 bits, pixel (3, 2) has (9 + 10) %
// 16 = 3.
inline int GifIndex(const GifSpec& s, int x, int y) {
    return (x * 3 + y * 5) % (1 << s.bits);
}
// Entry 1 is (16, 246, 40). Red repeats after 16 entries, since 16 * 16 wraps to 0, while green
// and blue still tell such entries apart.
inline GifColorType GifEntry(int i) {
    return GifColorType{static_cast<GifByteType>(i * 16), static_cast<GifByteType>(255 - i * 9),
                        static_cast<GifByteType>(i * 40 % 256)};
}

// giflib compares the returned count with the one it asked for and reports a write failure when
// they differ, so the full n is returned.
inline int GifFixtureWrite(GifFileType* g, const GifByteType* d, int n) {
    auto* out = static_cast<Bytes*>(g->UserData);
    out->insert(out->end(), d, d + n);
    return n;
}

inline Bytes MakeGif(const GifSpec& s) {
    Bytes out;
    int err = 0;
    // giflib keeps the address of `out` as UserData and writes through it until the file is
    // closed, so `out` must stay in place until then.
    GifFileType* g = EGifOpen(&out, GifFixtureWrite, &err);
    if (!g) throw std::runtime_error("giflib failed making a fixture");
    std::vector<GifColorType> colours;
    for (int i = 0; i < (1 << s.bits); ++i)
        colours.push_back(i < static_cast<int>(s.palette.size()) ? s.palette[i] : GifEntry(i));
    // giflib accepts a colour count that is a power of two and returns null for others, which is
    // why the table has 2^bits entries even when fewer are given.
    ColorMapObject* map = GifMakeMapObject(1 << s.bits, colours.data());
    // The version is written with the screen descriptor, so it is chosen before that call. The
    // comment and graphics control extensions belong to GIF89a.
    EGifSetGifVersion(g, true);
    auto check = [&](int rc) {
        if (rc == GIF_ERROR) throw std::runtime_error("giflib failed making a fixture");
    };
    // The same table goes to one of two places: here as the global one, or with the image
    // descriptor when localMap is set, in which case the file has no global table.
    check(EGifPutScreenDesc(g, s.screenW, s.screenH, s.bits, s.background,
                            s.localMap ? nullptr : map));
    auto comments = [&] {
        if (s.comments.empty()) return;
        check(EGifPutExtensionLeader(g, COMMENT_EXT_FUNC_CODE));
        for (const std::string& c : s.comments)
            check(EGifPutExtensionBlock(g, static_cast<int>(c.size()), c.data()));
        check(EGifPutExtensionTrailer(g));
    };
    // A leading comment goes before the graphics control extension, so that the latter stays
    // directly in front of the image it applies to.
    if (!s.commentAfterImage) comments();
    if (s.gce) {
        // giflib packs the block into the extension's four data bytes. A transparent index of -1
        // leaves the transparency flag off.
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = s.disposal;
        gcb.DelayTime = s.delay;
        gcb.TransparentColor = s.transparent;
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        check(EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext));
    }
    check(EGifPutImageDesc(g, s.left, s.top, s.width, s.height, s.interlace,
                           s.localMap ? map : nullptr));
    std::vector<int> order;
    // giflib marks the image as interlaced but writes lines in the order they arrive, so the rows
    // are sorted into the four passes here. For height 10 the order is 0, 8, 4, 2, 6, 1, 3, 5, 7,
    // 9.
    if (s.interlace) {
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (int y = start[p]; y < s.height; y += step[p]) order.push_back(y);
    } else {
        for (int y = 0; y < s.height; ++y) order.push_back(y);
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(s.width));
    for (int y : order) {
        for (int x = 0; x < s.width; ++x) line[x] = static_cast<GifPixelType>(GifIndex(s, x, y));
        check(EGifPutLine(g, line.data(), s.width));
    }
    // A 2 x 2 frame in the top left corner, filled with index 1. It has no graphics control
    // extension of its own, and passes no local table.
    if (s.secondFrame) {
        check(EGifPutImageDesc(g, 0, 0, 2, 2, false, nullptr));
        GifPixelType two[2] = {1, 1};
        check(EGifPutLine(g, two, 2));
        check(EGifPutLine(g, two, 2));
    }
    if (s.commentAfterImage) comments();
    GifFreeMapObject(map);
    // Closing writes the trailer byte, so `out` is a complete file from here on.
    if (EGifCloseFile(g, &err) == GIF_ERROR) throw std::runtime_error("giflib close failed");
    return out;
}

// --- TIFF (libtiff, written to a file)

struct TiffSpec {
    int width = 19, height = 11;
    int bps = 8, spp = 3;
    int photometric = PHOTOMETRIC_RGB;
    int compression = COMPRESSION_NONE;
    bool tiled = false;  // 16 x 16 tiles
    bool alpha = false;  // the last sample is unassociated alpha
    int rowsPerStrip = 4;
    // An xres of 0 leaves out the three resolution tags, yres and resUnit included.
    float xres = 0, yres = 0;
    int resUnit = RESUNIT_INCH;
    std::string documentName, pageName, description;
    float xpos = 0, ypos = 0;
    bool pageNumber = false;
    int page = 0, pages = 0;
    int sampleFormat = SAMPLEFORMAT_UINT;                // SAMPLEFORMAT_INT: the samples are signed
    std::vector<std::array<std::uint16_t, 3>> colorMap;  // palette: instead of TiffMapValue
};

// Sample c of pixel (x, y) at the fixture description's depth.
inline unsigned TiffSample(const TiffSpec& s, int x, int y, int c) {
    const unsigned max = s.bps == 16 ? 65535u : (1u << s.bps) - 1;
    // Where x + y is odd the pixel is opaque, elsewhere alpha is a ramp in x. At 8 bits pixel (1,
    // 0) has 255, (2, 0) has 26 and (1, 1) has 13.
    if (s.alpha && c == s.spp - 1) return (x * 41 + y * 23) % 2 ? max : (x * 13u) % (max + 1);
    return static_cast<unsigned>((x * 5 + y * 11 + c * 7) * 2654435761u >> 9) % (max + 1);
}

// TIFF colour maps have 16-bit entries. Multiplying an 8-bit value by 257 repeats it in both
// bytes, so taking the high byte restores it exactly: entry 1 of channel 0 is 111, stored as
// 28527.
inline std::uint16_t TiffMapValue(int i, int channel) {
    return static_cast<std::uint16_t>(((i * (channel + 3) * 37) % 256) * 257);
}

inline void MakeTiff(const std::string& path, const TiffSpec& s) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) throw std::runtime_error("libtiff cannot create " + path);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.bps);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, s.spp);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(t, TIFFTAG_COMPRESSION, s.compression);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (s.sampleFormat != SAMPLEFORMAT_UINT) TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, s.sampleFormat);
    if (s.alpha) {
        std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // The quality setting belongs to the JPEG codec and exists once the compression has been set,
    // so it comes after that tag and is skipped for other codecs.
    if (s.compression == COMPRESSION_JPEG) TIFFSetField(t, TIFFTAG_JPEGQUALITY, 95);
    std::vector<std::uint16_t> map[3];
    if (s.photometric == PHOTOMETRIC_PALETTE) {
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < (1 << s.bps); ++i)
                map[c].push_back(i < static_cast<int>(s.colorMap.size()) ? s.colorMap[i][c]
                                                                         : TiffMapValue(i, c));
        // libtiff reads 2^bps values from each of the three arrays. BITSPERSAMPLE must be set
        // before, and the arrays must have that full length even when colorMap is shorter.
        TIFFSetField(t, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
    }
    if (s.xres > 0) {
        TIFFSetField(t, TIFFTAG_XRESOLUTION, s.xres);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, s.yres);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, s.resUnit);
    }
    if (!s.documentName.empty()) TIFFSetField(t, TIFFTAG_DOCUMENTNAME, s.documentName.c_str());
    if (!s.pageName.empty()) TIFFSetField(t, TIFFTAG_PAGENAME, s.pageName.c_str());
    if (!s.description.empty()) TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, s.description.c_str());
    if (s.xpos > 0) TIFFSetField(t, TIFFTAG_XPOSITION, s.xpos);
    if (s.ypos > 0) TIFFSetField(t, TIFFTAG_YPOSITION, s.ypos);
    // Has its own flag because page 0 is a valid number and cannot mean "not set".
    if (s.pageNumber) TIFFSetField(t, TIFFTAG_PAGENUMBER, s.page, s.pages);
    auto pack = [&](std::uint8_t* row, int x, int c, unsigned v) {
        const std::size_t bit = (static_cast<std::size_t>(x) * s.spp + c) * s.bps;
        if (s.bps == 16) {
            const auto v16 = static_cast<std::uint16_t>(v);
            std::memcpy(row + bit / 8, &v16, 2);  // host order, libtiff swabs
        } else if (s.bps == 8) {
            row[bit / 8] = static_cast<std::uint8_t>(v);
        } else {
            row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - s.bps - bit % 8));
        }
    };
    // Clears the row first, as `pack` ORs in small samples, then writes the pixels that lie inside
    // the image. In a tiled file of 19 x 11 the second tile starts at x = 16 and has 3 real
    // columns; its other 13 and the rows from 11 down stay zero.
    auto fillRow = [&](std::vector<std::uint8_t>& row, int y, int x0, int n) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < s.spp; ++c)
                if (x0 + x < s.width && y < s.height)
                    pack(row.data(), x, c, TiffSample(s, x0 + x, y, c));
    };
    bool ok = true;
    if (s.tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
        // A TIFF tile always has its full size, even at the right and bottom edges. Each tile row
        // is padded to a whole byte.
        const std::size_t rowBytes = (16u * s.spp * s.bps + 7) / 8;
        std::vector<std::uint8_t> tile(rowBytes * 16), row(rowBytes);
        for (int ty = 0; ty < s.height; ty += 16)
            for (int tx = 0; tx < s.width; tx += 16) {
                for (int r = 0; r < 16; ++r) {
                    fillRow(row, ty + r, tx, 16);
                    std::memcpy(tile.data() + r * rowBytes, row.data(), rowBytes);
                }
                // After the first failure `ok` stops further writes, but the loops still end
                // normally, so the file is closed before the exception is thrown.
                ok = ok && TIFFWriteTile(t, tile.data(), static_cast<std::uint32_t>(tx),
                                         static_cast<std::uint32_t>(ty), 0, 0) >= 0;
            }
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip);
        std::vector<std::uint8_t> row((static_cast<std::size_t>(s.width) * s.spp * s.bps + 7) / 8);
        for (int y = 0; y < s.height; ++y) {
            fillRow(row, y, 0, s.width);
            // libtiff may alter the buffer while encoding. That does no harm here, since fillRow
            // rebuilds the row for the next line.
            ok = ok && TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0) >= 0;
        }
    }
    TIFFClose(t);
    if (!ok) throw std::runtime_error("libtiff failed writing " + path);
}

// --- BMP and ICO (bytes by hand)

struct BmpSpec {
    int width = 13, height = 6;
    int bpp = 24;  // 1, 4, 8, 16, 24, 32
    bool topDown = false;
    int compression = 0;                               // 0 RGB, 1 RLE8, 2 RLE4, 3 BITFIELDS
    int headerSize = 40;                               // 12, 40, 108, 124
    std::uint32_t masks[4] = {0, 0, 0, 0};             // bit fields (RGBA)
    int colours = 0;                                   // colour table entries (0: 2^bpp)
    std::vector<std::array<std::uint8_t, 3>> palette;  // RGB, for bpp <= 8
    int ppm = 3780;                                    // 96 dpi
};

// BMP, ICO and GIF all store numbers with the low byte first. Higher bits are dropped, so a
// negative value comes out in two's complement.
inline void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The index (bpp <= 8) or the packed value (16, 32) or RGB (24) of pixel (x, y).
inline std::uint32_t BmpValue(const BmpSpec& s, int x, int y) {
    // The index wraps at the number of given palette colours, else at `colours`, else at 2^bpp. A
    // 4-bit image with a palette of 3 colours uses indices 0 to 2.
    if (s.bpp <= 8) {
        const int n = !s.palette.empty() ? static_cast<int>(s.palette.size())
                      : s.colours        ? s.colours
                                         : (1 << s.bpp);
        return static_cast<std::uint32_t>((x + 2 * y) % n);
    }
    // Wrapping unsigned products give each pixel scattered bits. MakeDib writes the low byte
    // first, so in a 24-bit image bits 0 to 7 are blue, 8 to 15 green and 16 to 23 red.
    return static_cast<std::uint32_t>((x * 2654435761u) ^ (y * 40503u * 65537u));
}

// Info header, colour table, masks and pixels, without the 14-byte file header; rows are
// the fixture description's (RLE data is given by the caller through rle).
inline Bytes MakeDib(const BmpSpec& s, int heightField, const Bytes* rle = nullptr) {
    // heightField is stored as given and does not affect how many rows are written, which is
    // s.height. MakeBmp passes a negative height for top-down files, MakeIconDib twice the height.
    Bytes b;
    const int colours = s.bpp <= 8 ? (s.colours ? s.colours : (1 << s.bpp)) : 0;
    // The 12-byte header has 16-bit sizes and no fields for compression, density or colour count,
    // so those settings have no effect on it.
    if (s.headerSize == 12) {
        Put32(b, 12), Put16(b, s.width), Put16(b, heightField), Put16(b, 1), Put16(b, s.bpp);
    } else {
        Put32(b, s.headerSize), Put32(b, s.width),
            Put32(b, static_cast<std::uint32_t>(heightField));
        Put16(b, 1), Put16(b, s.bpp), Put32(b, s.compression), Put32(b, 0);
        Put32(b, s.ppm), Put32(b, s.ppm), Put32(b, s.colours), Put32(b, 0);
        // The masks start at offset 40 in either case: for a 40-byte header with BITFIELDS they
        // are three extra values after it, for longer headers they are fields inside. The alpha
        // mask exists from 56 bytes on.
        if (s.headerSize >= 52 || (s.headerSize == 40 && s.compression == 3)) {
            for (int i = 0; i < 3; ++i) Put32(b, s.masks[i]);
            if (s.headerSize >= 56) Put32(b, s.masks[3]);
        }
        // Fills the remaining fields of a long header with zeros: at 108 bytes, 56 are written by
        // now and 52 are added. A 40-byte header, with or without its 12 mask bytes, is already
        // complete.
        while (b.size() < static_cast<std::size_t>(s.headerSize) +
                              (s.headerSize == 40 && s.compression == 3 ? 12 : 0))
            b.push_back(0);
    }
    for (int i = 0; i < colours; ++i) {
        std::array<std::uint8_t, 3> c =
            i < static_cast<int>(s.palette.size())
                ? s.palette[i]
                : std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(i * 17),
                                              static_cast<std::uint8_t>(i * 5),
                                              static_cast<std::uint8_t>(255 - i)};
        // Colour table entries are stored as blue, green, red. The fourth, reserved byte is
        // missing after the 12-byte header.
        b.push_back(c[2]), b.push_back(c[1]), b.push_back(c[0]);
        if (s.headerSize != 12) b.push_back(0);
    }
    if (rle) {
        b.insert(b.end(), rle->begin(), rle->end());
        return b;
    }
    // Rows are padded to a multiple of four bytes: 13 pixels of 24 bits are 39 bytes and take 40.
    const std::size_t stride = (static_cast<std::size_t>(s.width) * s.bpp + 31) / 32 * 4;
    for (int r = 0; r < s.height; ++r) {
        // BMP rows normally run from the bottom up, so the first row written is the image's last
        // unless topDown is set.
        const int y = s.topDown ? r : s.height - 1 - r;
        Bytes row(stride, 0);
        for (int x = 0; x < s.width; ++x) {
            const std::uint32_t v = BmpValue(s, x, y);
            if (s.bpp <= 8) {
                const std::size_t bit = static_cast<std::size_t>(x) * s.bpp;
                row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - s.bpp - bit % 8));
            } else {
                for (int k = 0; k < s.bpp / 8; ++k)
                    row[x * (s.bpp / 8) + k] = static_cast<std::uint8_t>(v >> (8 * k));
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

inline Bytes MakeBmp(const BmpSpec& s, const Bytes* rle = nullptr) {
    const Bytes dib = MakeDib(s, s.topDown ? -s.height : s.height, rle);
    // This and the next two values repeat the layout made by MakeDib and must change with it. The
    // pixel offset is 54 for a plain 24-bit file, 14 + 40 + 1024 = 1078 for 8 bits with a full
    // table, and 66 for BITFIELDS with a 40-byte header.
    const int colours = s.bpp <= 8 ? (s.colours ? s.colours : (1 << s.bpp)) : 0;
    const std::size_t tableBytes = static_cast<std::size_t>(colours) * (s.headerSize == 12 ? 3 : 4);
    const std::size_t masks = s.headerSize == 40 && s.compression == 3 ? 12 : 0;
    Bytes b = {'B', 'M'};
    Put32(b, static_cast<std::uint32_t>(14 + dib.size()));
    Put32(b, 0);
    Put32(b, static_cast<std::uint32_t>(14 + s.headerSize + masks + tableBytes));
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

struct IcoEntry {
    Bytes data;  // a DIB (height doubled, AND mask after the pixels) or a PNG file
    // Not compared with the data, so a directory that disagrees with its image can be written.
    int dirWidth = 0, dirHeight = 0, dirBits = 0;  // what the directory claims
};

// An icon-style DIB: the fixture description's pixels, then an AND mask with 1 where mask(x, y).
inline Bytes MakeIconDib(const BmpSpec& s, const std::function<bool(int, int)>& mask) {
    // The height field of an icon counts the pixel rows and the mask rows together, hence the
    // doubling.
    Bytes b = MakeDib(s, 2 * s.height);
    // The mask has one bit per pixel, with rows padded to four bytes: 32 pixels take 4 bytes, 33
    // take 8. Its rows run from the bottom up.
    const std::size_t stride = (static_cast<std::size_t>(s.width) + 31) / 32 * 4;
    for (int r = 0; r < s.height; ++r) {
        const int y = s.height - 1 - r;
        Bytes row(stride, 0);
        // A set mask bit leaves the background visible there. The leftmost pixel is the highest
        // bit of its byte.
        for (int x = 0; x < s.width; ++x)
            if (mask(x, y)) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

inline Bytes MakeIco(const std::vector<IcoEntry>& entries) {
    Bytes b;
    Put16(b, 0), Put16(b, 1), Put16(b, static_cast<unsigned>(entries.size()));
    // The images follow the 6-byte header and the 16-byte directory entries, so a single image
    // starts at 22. The offset grows by each image's size, which relies on the data being appended
    // below in the same order.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const IcoEntry& e : entries) {
        // The directory has one byte for each dimension, and the format reads 0 as 256; the mask
        // turns 256 into that 0.
        b.push_back(static_cast<std::uint8_t>(e.dirWidth & 255));
        b.push_back(static_cast<std::uint8_t>(e.dirHeight & 255));
        b.push_back(0), b.push_back(0);
        Put16(b, 1), Put16(b, e.dirBits);
        Put32(b, static_cast<std::uint32_t>(e.data.size())), Put32(b, offset);
        offset += static_cast<std::uint32_t>(e.data.size());
    }
    for (const IcoEntry& e : entries) b.insert(b.end(), e.data.begin(), e.data.end());
    return b;
}

// --- JPEG 2000 through the opj_compress tool (from a PPM/PGM written here). Returns
// false when the tool is not installed.
inline bool MakeJpeg2000(const std::string& path, int w, int h, bool grey) {
    // opj_compress recognises its input by the extension, so it has to match the kind of file
    // written below.
    const std::string src = path + (grey ? ".pgm" : ".ppm");
    {
        // The inner block closes the stream, so all pixels are on disk before the tool opens the
        // file.
        std::ofstream out(src, std::ios::binary);
        out << (grey ? "P5\n" : "P6\n") << w << " " << h << "\n255\n";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t rgb[3];
                Colour(x, y, w, h, rgb);
                if (grey)
                    out.put(static_cast<char>(rgb[1]));
                else
                    out.write(reinterpret_cast<const char*>(rgb), 3);
            }
    }
    // Three resolutions mean two halvings, which small images can bear: 40 x 30 goes to 20 x 15
    // and 10 x 8. The extension of `path` decides between a bare code stream (.j2k) and a .jp2
    // file.
    const std::string cmd = "opj_compress -n 3 -i '" + src + "' -o '" + path + "' > /dev/null 2>&1";
    // A missing tool and a failed conversion both give a non-zero status, so false covers either
    // case. The source image is removed whatever the outcome.
    const bool ok = std::system(cmd.c_str()) == 0;
    std::filesystem::remove(src);
    return ok;
}

// --- GIF coded here, byte by byte: the LZW codes are the caller's, so that streams
// giflib's encoder never makes (a full table without a clear code, a bad code) can be
// written.

struct CodedGifSpec {
    int screenW = 0, screenH = 0;  // 0: the image's size
    int width = 100, height = 60;
    int bits = 4;  // global colour table of 2^bits entries, and the minimum code size
    std::vector<unsigned> codes;  // the whole stream, clear and end codes included
};

// Packs codes the way a GIF decoder reads them: the width starts at bits + 1, grows when
// the code of the next width has been assigned, stays 12 once the table is full, and
// starts again at a clear code.
inline Bytes PackGifCodes(int minimumCodeSize, const std::vector<unsigned>& codes) {
    // The clear code is followed by the end code, so the first free table entry is clear + 2. With
    // a minimum size of 4 these are 16, 17 and 18, and codes start 5 bits wide.
    const unsigned clear = 1u << minimumCodeSize;
    unsigned width = static_cast<unsigned>(minimumCodeSize) + 1, next = clear + 2;
    bool first = true;
    Bytes out;
    std::uint64_t bits = 0;
    int count = 0;
    for (unsigned c : codes) {
        // Codes are packed from the low bit up. Fewer than 8 bits remain after the inner loop, so
        // the buffer never comes near its 64 bits.
        bits |= static_cast<std::uint64_t>(c) << count;
        count += static_cast<int>(width);
        while (count >= 8) {
            out.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
        // A clear code is itself written at the old width; the reset applies from the next code.
        if (c == clear) {
            width = static_cast<unsigned>(minimumCodeSize) + 1, next = clear + 2, first = true;
        } else if (first) {
            // The first code after a clear has no predecessor, so the decoder adds no table entry
            // for it and `next` stays.
            first = false;
        } else if (next < 4096) {
            // Each later code adds one entry. With 4 bits, `next` goes from 18 to 32 over 14 such
            // codes, and the one after them is 6 bits wide. At 4096 the count stops and the width
            // remains 12.
            ++next;
            if (next == (1u << width) && width < 12) ++width;
        }
    }
    if (count > 0) out.push_back(static_cast<std::uint8_t>(bits));
    return out;
}

// Every pixel as its own one-symbol code after one clear code, and no clear code again:
// past 4096 - 2^bits - 2 pixels the decoder's table is full and stays so.
inline std::vector<unsigned> LiteralGifCodes(const std::vector<std::uint8_t>& pixels, int bits) {
    // Pixel values must be below 2^bits, as larger ones would be read as clear, end or table
    // codes.
    std::vector<unsigned> codes{1u << bits};
    for (std::uint8_t p : pixels) codes.push_back(p);
    codes.push_back((1u << bits) + 1);
    return codes;
}

// The usual greedy LZW coding of the pixels, except that a full table is kept as it is
// (no clear code is ever sent after the first), as some encoders do.
inline std::vector<unsigned> GreedyGifCodesWithoutClear(const std::vector<std::uint8_t>& pixels,
                                                        int bits) {
    // Extends the current string while the table knows it, then emits its code and starts again
    // from the pixel that did not fit. Four pixels of value 1 at 4 bits give 16, 1, 18, 1, 17:
    // clear, the pixel, the new entry for two ones, the last pixel, end.
    const unsigned clear = 1u << bits;
    std::map<std::pair<unsigned, std::uint8_t>, unsigned> table;
    unsigned next = clear + 2;
    std::vector<unsigned> codes{clear};
    // Negative means that no string has been started. It stays so for an empty image, which gives
    // just the clear and end codes.
    long prefix = -1;
    for (std::uint8_t p : pixels) {
        if (prefix < 0) {
            prefix = p;
            continue;
        }
        const auto found = table.find({static_cast<unsigned>(prefix), p});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        codes.push_back(static_cast<unsigned>(prefix));
        // Past 4096 entries nothing is added, but the strings already in the table are still found
        // and used.
        if (next < 4096) table[{static_cast<unsigned>(prefix), p}] = next++;
        prefix = p;
    }
    if (prefix >= 0) codes.push_back(static_cast<unsigned>(prefix));
    codes.push_back(clear + 1);
    return codes;
}

inline Bytes MakeCodedGif(const CodedGifSpec& s) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, static_cast<unsigned>(s.screenW ? s.screenW : s.width));
    Put16(b, static_cast<unsigned>(s.screenH ? s.screenH : s.height));
    // The top bit announces a global colour table, and the low three bits give its size as bits -
    // 1. For 4 bits the byte is 0xB3.
    b.push_back(static_cast<std::uint8_t>(0x80 | ((s.bits - 1) << 4) | (s.bits - 1)));
    b.push_back(0), b.push_back(0);
    for (int i = 0; i < (1 << s.bits); ++i) {
        const GifColorType c = GifEntry(i);
        b.push_back(c.Red), b.push_back(c.Green), b.push_back(c.Blue);
    }
    b.push_back(0x2C);
    Put16(b, 0), Put16(b, 0);
    Put16(b, static_cast<unsigned>(s.width)), Put16(b, static_cast<unsigned>(s.height));
    b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(s.bits));
    const Bytes data = PackGifCodes(s.bits, s.codes);
    // The code stream is cut into sub-blocks of at most 255 bytes, each after its length byte: 600
    // bytes become 255, 255 and 90. The zero after the loop ends the list.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        b.push_back(static_cast<std::uint8_t>(n));
        b.insert(b.end(), data.begin() + static_cast<long>(at),
                 data.begin() + static_cast<long>(at + n));
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

// --- A JPEG 2000 file with a palette: an 8-bit code stream of indices (through
// opj_compress) in a .jp2 whose header has a palette box (pclr) and a component mapping
// box (cmap) laid out by hand. Returns false when the tool is not installed.
inline Bytes Jp2Box(const char* type, const Bytes& payload) {
    Bytes b;
    b.reserve(payload.size() + 8);  // also keeps gcc 12's -O3 overflow warning quiet
    // A box length includes its own 8 bytes of length and type, and is stored with the high byte
    // first, unlike the little-endian formats above. `type` must have four characters, as exactly
    // four are copied.
    const auto n = static_cast<std::uint32_t>(payload.size() + 8);
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

inline bool MakeJp2WithPalette(const std::string& path, int w, int h,
                               const std::vector<std::array<std::uint8_t, 3>>& palette,
                               const std::function<int(int, int)>& index) {
    // The indices are coded as if they were grey levels. The intermediate .j2k is a bare code
    // stream, which can go into the jp2c box unchanged.
    const std::string pgm = path + ".pgm", j2k = path + ".j2k";
    {
        std::ofstream out(pgm, std::ios::binary);
        out << "P5\n" << w << " " << h << "\n255\n";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.put(static_cast<char>(index(x, y)));
    }
    const std::string cmd = "opj_compress -n 2 -i '" + pgm + "' -o '" + j2k + "' > /dev/null 2>&1";
    const bool ok = std::system(cmd.c_str()) == 0;
    std::filesystem::remove(pgm);
    if (!ok) return false;
    const Bytes stream = ReadBytes(j2k);
    std::filesystem::remove(j2k);
    auto be32 = [](Bytes& b, std::uint32_t v) {
        for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    Bytes ihdr;
    // The image header box has the height before the width.
    be32(ihdr, static_cast<std::uint32_t>(h)), be32(ihdr, static_cast<std::uint32_t>(w));
    ihdr.insert(ihdr.end(), {0, 1, 7, 7, 0, 0});  // 1 component, 8 bits, JPEG 2000 coded
    const Bytes colr = {1, 0, 0, 0, 0, 0, 16};    // enumerated: sRGB
    Bytes pclr;
    // The palette box begins with a two-byte entry count and the number of channels. Depths are
    // stored minus one, so 7 means 8 bits; the entries follow as red, green, blue.
    pclr.push_back(static_cast<std::uint8_t>(palette.size() >> 8));
    pclr.push_back(static_cast<std::uint8_t>(palette.size()));
    pclr.insert(pclr.end(), {3, 7, 7, 7});  // three channels of 8 bits
    for (const auto& e : palette) pclr.insert(pclr.end(), e.begin(), e.end());
    // Four bytes for each output channel: the component as two bytes, 1 for "through the palette",
    // and the palette column.
    const Bytes cmap = {0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 2};  // component 0 through column i
    // JP2 requires the image header box to be the first one inside jp2h, so the others are
    // appended to it.
    Bytes header = Jp2Box("ihdr", ihdr);
    for (const Bytes& box : {Jp2Box("colr", colr), Jp2Box("pclr", pclr), Jp2Box("cmap", cmap)})
        header.insert(header.end(), box.begin(), box.end());
    Bytes file = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    // The file type box has to follow the signature directly, and the header box has to come
    // before the code stream.
    for (const Bytes& box : {Jp2Box("ftyp", {'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '}),
                             Jp2Box("jp2h", header), Jp2Box("jp2c", stream)})
        file.insert(file.end(), box.begin(), box.end());
    WriteBytes(path, file);
    return true;
}

struct Source {  // a file's name (its extension matters) and bytes
    std::string name;
    Bytes bytes;
};

// One valid file of each kind the damage tests start from; dir is a scratch folder.
inline std::vector<Source> Sources(const std::filesystem::path& dir) {
    // The descriptions are changed and used again, so later files inherit earlier settings: the
    // progressive JPEG is also 64 x 48, and the palette PNG keeps 40 x 30. Mind this when adding
    // or reordering files.
    std::vector<Source> s;
    fixtures::JpegSpec j;
    j.width = 64, j.height = 48;
    s.push_back({"baseline.jpg", fixtures::MakeJpeg(j)});
    j.progressive = true;
    s.push_back({"progressive.jpg", fixtures::MakeJpeg(j)});
    fixtures::PngSpec p;
    p.width = 40, p.height = 30;
    s.push_back({"rgb.png", fixtures::MakePng(p)});
    p.interlace = true, p.colorType = PNG_COLOR_TYPE_PALETTE;
    s.push_back({"palette-adam7.png", fixtures::MakePng(p)});
    fixtures::GifSpec g;
    g.width = g.screenW = 40, g.height = g.screenH = 30, g.bits = 8;
    s.push_back({"plain.gif", fixtures::MakeGif(g)});
    fixtures::BmpSpec b;
    b.width = 40, b.height = 30;
    s.push_back({"24.bmp", fixtures::MakeBmp(b)});
    b.bpp = 8;
    s.push_back({"8.bmp", fixtures::MakeBmp(b)});
    fixtures::TiffSpec t;
    t.width = 40, t.height = 30, t.compression = COMPRESSION_LZW;
    fixtures::MakeTiff((dir / "src.tif").string(), t);
    s.push_back({"lzw.tif", fixtures::ReadBytes((dir / "src.tif").string())});
    // Group 4 fax coding works on one-bit, single-channel images, so depth, samples and
    // photometric change together with the compression. The size stays 40 x 30.
    t.bps = 1, t.spp = 1, t.photometric = PHOTOMETRIC_MINISWHITE,
    t.compression = COMPRESSION_CCITTFAX4;
    // As many rows as the image has, so the fax data forms a single strip.
    t.rowsPerStrip = 30;
    fixtures::MakeTiff((dir / "src.tif").string(), t);
    s.push_back({"g4.tif", fixtures::ReadBytes((dir / "src.tif").string())});
    fixtures::BmpSpec ib;
    ib.width = ib.height = 32;
    s.push_back({"bmp.ico",
                 fixtures::MakeIco(
                     {{fixtures::MakeIconDib(ib, [](int x, int) { return x < 3; }), 32, 32, 24}})});
    fixtures::PngSpec ip;
    ip.width = ip.height = 32;
    s.push_back({"png.ico", fixtures::MakeIco({{fixtures::MakePng(ip), 32, 32, 32}})});
    // Added when opj_compress succeeds, so the list has 11 files without the tool and up to 13
    // with it; callers cannot rely on a fixed length.
    if (fixtures::MakeJpeg2000((dir / "src.j2k").string(), 40, 30, false))
        s.push_back({"stream.j2k", fixtures::ReadBytes((dir / "src.j2k").string())});
    if (fixtures::MakeJpeg2000((dir / "src.jp2").string(), 40, 30, false))
        s.push_back({"file.jp2", fixtures::ReadBytes((dir / "src.jp2").string())});
    return s;
}

}  // namespace fixtures
