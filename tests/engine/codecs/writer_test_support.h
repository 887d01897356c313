// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the writer tests: a scratch folder per test, small images made in code,
// and independent decodes of the files the writers produce, straight through libjpeg
// and libpng (no engine code), so that the tests see what any decoder would see.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/imaging/image.h"

#include "support/files.h"
#include "support/temp_folder.h"

namespace writer_test {

namespace fs = std::filesystem;

// A writer test with a temporary folder of its own.
struct ScratchDir : ::testing::Test {
    ::support::TempFolder folder{"writer"};
    // A reference into folder, not a copy, so it must stay declared after folder and is valid just
    // as long as the fixture lives.
    const fs::path& dir = folder.path;
    std::string path(const std::string& name) const { return folder.file(name); }
    std::size_t entries() const { return folder.entries(); }
};

using ::support::ReadFileBytes;
// The older name, while test files written against it are still being merged.
inline std::vector<std::uint8_t> Slurp(const std::string& path) {
    return ReadFileBytes(path);
}

// A red glyph on blue, asymmetric so that flips and channel swaps show; odd size.
inline tess::Image Glyph(int w = 19, int h = 11) {
    tess::Image img(w, h, tess::PixelForm::Rgb24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // At the default 19 x 11 this inks columns 0-5 of rows 0-8, row 1 up to column 15, and
            // column 17 of rows 6-10. No two edges match, so a mirrored or turned result differs
            // from the original.
            const bool ink =
                (x < w / 3 && y < h - 2) || (y == 1 && x < w - 3) || (x == w - 2 && y > h / 2);
            std::uint8_t* p = img.row(y) + 3 * x;
            p[0] = ink ? 220 : 20;
            p[1] = ink ? 30 : 40;
            p[2] = ink ? 40 : 200;
        }
    }
    return img;
}

// The image with every pixel drawn as a 2 x 2 block.
inline tess::Image Doubled(const tess::Image& src) {
    // Both sizes come out even: 19 x 11 becomes 38 x 22. With chroma halved both ways, each chroma
    // sample then covers exactly one source pixel, which is what the box upsampling in DecodeJpeg
    // relies on.
    tess::Image out(src.width() * 2, src.height() * 2, tess::PixelForm::Rgb24);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const tess::Rgb c = src.pixel(x / 2, y / 2);
            std::uint8_t* p = out.row(y) + 3 * x;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    return out;
}

// ---- JPEG ----

struct JpegMarkerSeen {
    int code;
    std::vector<std::uint8_t> data;
};

// On failure ok stays false and error holds the reason, but fields read before the error keep
// their values. The -1 defaults mean "not read", since 0 is a legal value for those fields.
struct DecodedJpeg {
    bool ok = false;
    std::string error;
    int width = 0, height = 0, components = 0;
    J_COLOR_SPACE colourSpace = JCS_UNKNOWN;
    bool progressive = false;
    bool jfif = false, adobe = false;
    int adobeTransform = -1;
    int densityUnit = -1, xDensity = 0, yDensity = 0;
    int hSamp[4] = {}, vSamp[4] = {};
    // In natural row order as libjpeg holds it, not in the zigzag order of the file. Empty when
    // the header defines no table 0.
    std::vector<int> lumaQuant;  // the 64 values of quantisation table 0
    std::vector<JpegMarkerSeen> markers;
    std::vector<std::uint8_t> pixels;  // RGB, grey or raw CMYK as stored, row by row
};

namespace detail {
// pub must stay the first member: libjpeg hands back only a pointer to it, and JpegErrorExit casts
// that pointer to the whole struct.
struct JpegErr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};
// libjpeg requires that error_exit does not return, and its default ends the process. The message
// is formatted first, while the error details are still in place, and then control jumps back into
// DecodeJpegInto.
inline void JpegErrorExit(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegErr*>(c->err);
    (*c->err->format_message)(c, e->message);
    std::longjmp(e->jump, 1);
}
// Warnings also arrive here. They do not stop libjpeg, so a file that it can decode with a warning
// still gives ok = true.
inline void JpegSilent(j_common_ptr) {}

// Plain C-style frame: nothing with a destructor lives here.
inline bool DecodeJpegInto(std::FILE* f, jpeg_decompress_struct* cinfo, JpegErr* err,
                           DecodedJpeg* out) {
    // Every fatal libjpeg error below resumes here with a nonzero value. It is armed before the
    // decompressor is created because creation itself can fail; releasing cinfo and the file is
    // left to the caller.
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(cinfo);
    jpeg_stdio_src(cinfo, f);
    // Markers are kept only if asked for before jpeg_read_header, which is the call that reads
    // them. The limit of 0xFFFF is above the longest possible payload, so none is cut short.
    jpeg_save_markers(cinfo, JPEG_COM, 0xFFFF);
    for (int m = 0; m < 16; ++m) jpeg_save_markers(cinfo, JPEG_APP0 + m, 0xFFFF);
    jpeg_read_header(cinfo, TRUE);
    out->width = static_cast<int>(cinfo->image_width);
    out->height = static_cast<int>(cinfo->image_height);
    out->components = cinfo->num_components;
    out->colourSpace = cinfo->jpeg_color_space;
    out->progressive = cinfo->progressive_mode;
    out->jfif = cinfo->saw_JFIF_marker;
    out->adobe = cinfo->saw_Adobe_marker;
    // libjpeg reports transform 0 when there is no Adobe marker, and 0 is also a real value in
    // one, so -1 keeps the two cases apart.
    out->adobeTransform = cinfo->saw_Adobe_marker ? cinfo->Adobe_transform : -1;
    // Without a JFIF marker these are libjpeg's defaults rather than values from the file, so read
    // them together with jfif.
    out->densityUnit = cinfo->density_unit;
    out->xDensity = cinfo->X_density;
    out->yDensity = cinfo->Y_density;
    for (int c = 0; c < cinfo->num_components && c < 4; ++c) {
        out->hSamp[c] = cinfo->comp_info[c].h_samp_factor;
        out->vSamp[c] = cinfo->comp_info[c].v_samp_factor;
    }
    if (cinfo->quant_tbl_ptrs[0]) {
        for (int i = 0; i < 64; ++i)
            out->lumaQuant.push_back(cinfo->quant_tbl_ptrs[0]->quantval[i]);
    }
    // The saved markers belong to cinfo and go when it is destroyed, so their bytes are copied out
    // here.
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
        out->markers.push_back(
            {m->marker, std::vector<std::uint8_t>(m->data, m->data + m->data_length)});
    }
    // The output space has to be chosen between reading the header and starting the decompressor.
    // libjpeg converts YCCK to CMYK but offers no way from CMYK to RGB, so four-channel files stay
    // at four bytes per pixel.
    if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK) {
        cinfo->out_color_space = JCS_CMYK;
    } else if (cinfo->jpeg_color_space == JCS_GRAYSCALE) {
        cinfo->out_color_space = JCS_GRAYSCALE;
    } else {
        cinfo->out_color_space = JCS_RGB;
    }
    // Box upsampling: a picture drawn in 2 x 2 blocks survives subsampled chroma exactly.
    cinfo->do_fancy_upsampling = FALSE;
    jpeg_start_decompress(cinfo);
    // Output sizes are valid only after jpeg_start_decompress. Rows are packed without padding: 19
    // RGB pixels take 57 bytes, so row 2 starts at byte 114.
    const std::size_t rowBytes =
        static_cast<std::size_t>(cinfo->output_width) * cinfo->output_components;
    out->pixels.resize(rowBytes * cinfo->output_height);
    // jpeg_read_scanlines advances output_scanline itself, so the row address is worked out anew
    // before each call.
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = out->pixels.data() + rowBytes * cinfo->output_scanline;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}
}  // namespace detail

inline DecodedJpeg DecodeJpeg(const std::string& path) {
    DecodedJpeg out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        out.error = "cannot open " + path;
        return out;
    }
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    detail::JpegErr err;
    // jpeg_std_error fills in every handler, so the two replacements below must come after it.
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = detail::JpegErrorExit;
    err.pub.output_message = detail::JpegSilent;
    out.ok = detail::DecodeJpegInto(f, &cinfo, &err, &out);
    if (!out.ok) out.error = err.message;
    // Reached after success and after a jump alike, since DecodeJpegInto returns false instead of
    // cleaning up.
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return out;
}

// ---- PNG ----

struct DecodedPng {
    bool ok = false;
    std::string error;
    int width = 0, height = 0, bitDepth = 0, colourType = -1, interlace = -1;
    std::vector<png_color> palette;
    // May be shorter than palette; in PNG the entries beyond its end are opaque.
    std::vector<std::uint8_t> trns;  // alpha values of the palette entries
    bool hasPhys = false;
    png_uint_32 xPpm = 0, yPpm = 0;
    int physUnit = -1;
    bool hasBackground = false;
    png_color_16 background{};
    std::vector<std::pair<std::string, std::string>> texts;  // as stored (Latin-1 / UTF-8)
    // Runs parallel to texts. libpng's codes tell the chunk kinds apart: -1 is tEXt, 0 is zTXt, 1
    // and 2 are iTXt, plain and compressed.
    std::vector<int> textCompression;
    std::vector<std::vector<std::uint8_t>> rows;  // as stored (packed bits, indices, samples)
};

namespace detail {
struct PngErr {
    char message[256] = {};
};
// Like its JPEG counterpart this must not return to the library. A message longer than 255
// characters is cut.
inline void PngErrorFn(png_structp png, png_const_charp msg) {
    auto* e = static_cast<PngErr*>(png_get_error_ptr(png));
    std::snprintf(e->message, sizeof e->message, "%s", msg);
    png_longjmp(png, 1);
}
inline void PngWarnFn(png_structp, png_const_charp) {}

// The row pointers belong to the caller because a longjmp would skip the destructor of a vector
// declared in this frame.
inline bool DecodePngInto(std::FILE* f, png_structp png, png_infop info, DecodedPng* out,
                          std::vector<png_bytep>* rowPointers) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_read_info(png, info);
    out->width = static_cast<int>(png_get_image_width(png, info));
    out->height = static_cast<int>(png_get_image_height(png, info));
    out->bitDepth = png_get_bit_depth(png, info);
    out->colourType = png_get_color_type(png, info);
    out->interlace = png_get_interlace_type(png, info);
    png_colorp pal = nullptr;
    int npal = 0;
    if (png_get_PLTE(png, info, &pal, &npal)) out->palette.assign(pal, pal + npal);
    png_bytep trans = nullptr;
    int ntrans = 0;
    png_color_16p transColour = nullptr;
    // Grey and RGB images carry one transparent colour instead of an alpha list. trans is then
    // null and trns stays empty.
    if (png_get_tRNS(png, info, &trans, &ntrans, &transColour) && trans) {
        out->trns.assign(trans, trans + ntrans);
    }
    int unit = 0;
    if (png_get_pHYs(png, info, &out->xPpm, &out->yPpm, &unit)) {
        out->hasPhys = true;
        out->physUnit = unit;
    }
    png_color_16p bg = nullptr;
    if (png_get_bKGD(png, info, &bg)) {
        out->hasBackground = true;
        out->background = *bg;
    }
    // No expanding transformation is requested, so samples keep their stored depth. This call only
    // makes libpng merge the passes of an interlaced file into full rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // All rows get their final size before pointers to them are taken, as a later resize would
    // leave those pointers dangling. At 1 bit per pixel, 19 pixels need 3 bytes.
    out->rows.assign(static_cast<std::size_t>(out->height), std::vector<std::uint8_t>(rowBytes));
    rowPointers->clear();
    for (auto& r : out->rows) rowPointers->push_back(r.data());
    png_read_image(png, rowPointers->data());
    // Reading to the end also collects chunks that follow the image data, so texts are fetched
    // only after this.
    png_read_end(png, info);
    png_textp text = nullptr;
    int ntext = 0;
    if (png_get_text(png, info, &text, &ntext)) {
        for (int i = 0; i < ntext; ++i) {
            // For iTXt libpng puts the length in itxt_length and leaves text_length at 0; for the
            // other kinds it is the reverse.
            out->texts.emplace_back(
                text[i].key, std::string(text[i].text, text[i].itxt_length ? text[i].itxt_length
                                                                           : text[i].text_length));
            out->textCompression.push_back(text[i].compression);
        }
    }
    return true;
}
}  // namespace detail

inline DecodedPng DecodePng(const std::string& path) {
    DecodedPng out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        out.error = "cannot open " + path;
        return out;
    }
    // libpng keeps a pointer to this for its error callback, so it must outlive png.
    detail::PngErr err;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, detail::PngErrorFn, detail::PngWarnFn);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rowPointers;
    out.ok = detail::DecodePngInto(f, png, info, &out, &rowPointers);
    if (!out.ok) out.error = err.message;
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return out;
}

// The chunks of a PNG file in order: type and payload.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> PngChunks(
    const std::vector<std::uint8_t>& file) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    // Skips the 8-byte signature without comparing it. Checksums are not compared either.
    std::size_t p = 8;
    // A chunk takes at least 12 bytes: length, type and checksum, 4 each. An IHDR with 13 bytes of
    // data at offset 8 puts the next chunk at 8 + 12 + 13 = 33.
    while (p + 12 <= file.size()) {
        const std::uint32_t len = (std::uint32_t{file[p]} << 24) |
                                  (std::uint32_t{file[p + 1]} << 16) |
                                  (std::uint32_t{file[p + 2]} << 8) | file[p + 3];
        // A chunk that runs past the end of the file stops the walk; the complete ones before it
        // are still returned.
        if (p + 12 + len > file.size()) break;
        out.emplace_back(std::string(file.begin() + static_cast<long>(p) + 4,
                                     file.begin() + static_cast<long>(p) + 8),
                         std::vector<std::uint8_t>(file.begin() + static_cast<long>(p) + 8,
                                                   file.begin() + static_cast<long>(p + 8 + len)));
        p += 12 + len;
    }
    return out;
}

// The zlib stream of all IDAT chunks, and its inflated content (filter byte + row data
// for every row of every pass).
inline std::vector<std::uint8_t> IdatStream(const std::vector<std::uint8_t>& file) {
    // Chunk borders may fall anywhere in the compressed data, so the pieces are joined in file
    // order before inflating. Without IDAT the result is empty.
    std::vector<std::uint8_t> z;
    for (const auto& [type, data] : PngChunks(file)) {
        if (type == "IDAT") z.insert(z.end(), data.begin(), data.end());
    }
    return z;
}

inline std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& z) {
    std::vector<std::uint8_t> out;
    z_stream s{};
    if (inflateInit(&s) != Z_OK) return out;
    s.next_in = const_cast<Bytef*>(z.data());
    s.avail_in = static_cast<uInt>(z.size());
    std::vector<std::uint8_t> buf(1 << 16);
    int rc = Z_OK;
    // Z_OK means there is more to do. The loop ends at Z_STREAM_END or at an error, and truncated
    // input ends it with Z_BUF_ERROR once no progress is possible.
    while (rc == Z_OK) {
        s.next_out = buf.data();
        s.avail_out = static_cast<uInt>(buf.size());
        rc = inflate(&s, Z_NO_FLUSH);
        // Appended before rc is tested, so the last piece is kept, as is whatever came out before
        // an error. With 65000 of 65536 bytes left unused, 536 are copied.
        out.insert(out.end(), buf.data(), buf.data() + (buf.size() - s.avail_out));
    }
    inflateEnd(&s);
    return out;
}

}  // namespace writer_test
