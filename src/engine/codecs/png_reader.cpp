// SPDX-License-Identifier: GPL-3.0-or-later
// PNG reading through libpng 1.6.
//
// libpng reports fatal errors through our error function, which copies the message into
// the decoder's owner and longjmps back into one of the short try* frames below; they
// hold only trivial locals and return false, and their callers throw.

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <png.h>

#include "engine/codecs/reader_private.h"
#include "engine/imaging/limits.h"

namespace tess::detail {

namespace {

// What libpng holds at once, in bytes. The per-chunk cap and the chunk count cap
// multiply (1,000 text chunks of 16 MB each), so the whole is bounded too: the chunks kept
// (limits::kPngAncillaryBytes), the one being read (its data and its copy, one
// chunk's cap), the decoder itself and the rows. Beyond that libpng's allocations fail,
// which costs the chunk being read (libpng drops it with a warning), never the image.
struct PngMemory {
    std::size_t live = 0;
    std::size_t limit = limits::kPngAncillaryBytes + limits::kPngMaxChunkBytes + (2u << 20);
};

// Each block carries its size in front, kept to malloc's alignment.
constexpr std::size_t kBlockHead = alignof(std::max_align_t);

png_voidp PngAlloc(png_structp png, png_alloc_size_t n) {
    auto* m = static_cast<PngMemory*>(png_get_mem_ptr(png));
    if (n > m->limit - std::min(m->live, m->limit) || n > SIZE_MAX - kBlockHead) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(n + kBlockHead));
    if (!block) return nullptr;
    std::memcpy(block, &n, sizeof n);
    m->live += n;
    return block + kBlockHead;
}

void PngFree(png_structp png, png_voidp p) {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kBlockHead;
    std::size_t n = 0;
    std::memcpy(&n, block, sizeof n);
    auto* m = static_cast<PngMemory*>(png_get_mem_ptr(png));
    if (m) m->live -= std::min(n, m->live);
    std::free(block);
}

struct PngDecoder {
    PngMemory memory;  // first: destroyed after the read struct that allocates from it
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[256] = {};

    ~PngDecoder() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    PngDecoder() = default;
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;
};

void OnPngError(png_structp png, png_const_charp text) {
    auto* d = static_cast<PngDecoder*>(png_get_error_ptr(png));
    std::snprintf(d->message, sizeof d->message, "%s", text ? text : "libpng error");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}  // warnings do not stop a read

// What libpng may read: the file up to the first ancillary chunk whose declared length
// runs past the end of the file. libpng allocates a chunk's declared length before it
// reads the bytes, so a few bytes claiming 2 GB would cost 2 GB; such a chunk is cut
// off instead: before the image data the read fails, after it the photo loads without
// the chunk.
struct PngSource {
    std::FILE* file = nullptr;
    long position = 0;
    long limit = LONG_MAX;
    char message[96] = {};
};

// Walks the chunk headers from the signature on (at most one pass over the file, by
// seeks) and sets source.limit at the first overlong ancillary chunk.
void FindOverlongChunk(PngSource& source) {
    std::FILE* f = source.file;
    source.position = std::ftell(f);
    if (source.position < 0 || std::fseek(f, 0, SEEK_END) != 0) return;
    const long size = std::ftell(f);
    long at = source.position + 8;  // after the signature
    std::uint8_t head[8];
    while (size >= 0 && at <= size - 8 && std::fseek(f, at, SEEK_SET) == 0 &&
           std::fread(head, 1, sizeof head, f) == sizeof head) {
        const std::uint32_t length = Be32(head);
        const bool ancillary = (head[4] & 0x20) != 0;
        if (ancillary && static_cast<long long>(length) > static_cast<long long>(size) - at - 12) {
            source.limit = at;
            std::snprintf(source.message, sizeof source.message,
                          "the %.4s chunk claims %lu bytes, more than the file holds",
                          reinterpret_cast<const char*>(head + 4),
                          static_cast<unsigned long>(length));
            break;
        }
        if (std::memcmp(head + 4, "IEND", 4) == 0) break;
        at += 12 + static_cast<long>(length);
    }
    std::fseek(f, source.position, SEEK_SET);
}

void ReadPngBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (static_cast<unsigned long long>(source->limit - source->position) < n) {
        png_error(png, source->message);
    }
    const std::size_t got = std::fread(out, 1, n, source->file);
    source->position += static_cast<long>(got);
    if (got != n) png_error(png, "Read Error");
}

bool TryReadInfo(PngDecoder& d, PngSource* source) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    png_set_read_fn(d.png, source, ReadPngBytes);
    png_set_user_limits(d.png, limits::kMaxSidePx, limits::kMaxSidePx);
    png_set_chunk_malloc_max(d.png, limits::kPngMaxChunkBytes);
    png_set_chunk_cache_max(d.png, limits::kPngMaxAncillaryChunks);
    png_set_benign_errors(d.png, 1);  // a chunk that cannot be kept is dropped
    png_read_info(d.png, d.info);
    return true;
}

// Asks libpng for 8-bit samples: palette indices one per byte, grey expanded, 16 bits
// rounded to 8, a tRNS colour turned into an alpha channel (not for palettes, which keep
// their own transparency table). Returns the number of passes.
bool TrySetTransforms(PngDecoder& d, int colorType, int bitDepth, bool trnsToAlpha, bool packed,
                      int* passes) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    if (bitDepth == 16) png_set_scale_16(d.png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_packing(d.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8 && !packed)
        png_set_expand_gray_1_2_4_to_8(d.png);
    if (trnsToAlpha) png_set_tRNS_to_alpha(d.png);
    *passes = png_set_interlace_handling(d.png);
    png_read_update_info(d.png, d.info);
    return true;
}

bool TryReadRow(PngDecoder& d, png_bytep row) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    png_read_row(d.png, row, nullptr);
    return true;
}

bool TryReadEnd(PngDecoder& d) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    png_read_end(d.png, d.info);
    return true;
}

std::string Latin1ToUtf8(const char* s) {
    std::string out;
    for (; s && *s; ++s) {
        const auto c = static_cast<unsigned char>(*s);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::uint8_t To8(unsigned v, int bitDepth) {
    if (bitDepth == 16) return static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u);
    const unsigned max = (1u << bitDepth) - 1u;
    if (v > max) v = max;
    return static_cast<std::uint8_t>((v * 255u + max / 2) / max);
}

void RecordChunks(const PngDecoder& d, WriterParams& params, int colorType, int bitDepth) {
    png_textp texts = nullptr;
    int count = 0;
    params.PngTexts.clear();
    params.Xmp.clear();
    if (png_get_text(d.png, d.info, &texts, &count) > 0) {
        std::size_t total = 0;
        for (int i = 0; i < count; ++i) {
            const png_text& t = texts[i];
            const bool utf8 = t.compression == PNG_ITXT_COMPRESSION_NONE ||
                              t.compression == PNG_ITXT_COMPRESSION_zTXt;
            std::string key = Latin1ToUtf8(t.key);
            std::string text =
                utf8 ? std::string(t.text ? t.text : "", t.itxt_length) : Latin1ToUtf8(t.text);
            total += key.size() + text.size();
            if (total > limits::kMaxMetadataBytes) break;
            if (utf8 && key == "XML:com.adobe.xmp") params.Xmp = text;
            params.PngTexts.emplace_back(std::move(key), std::move(text));
        }
    }
    png_color_16p bg = nullptr;
    if (png_get_bKGD(d.png, d.info, &bg) && bg) {
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            png_colorp pal = nullptr;
            int n = 0;
            if (png_get_PLTE(d.png, d.info, &pal, &n) && bg->index < n)
                params.PngBackground = {pal[bg->index].red, pal[bg->index].green,
                                        pal[bg->index].blue};
        } else if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            const std::uint8_t g = To8(bg->gray, bitDepth);
            params.PngBackground = {g, g, g};
        } else {
            params.PngBackground = {To8(bg->red, bitDepth), To8(bg->green, bitDepth),
                                    To8(bg->blue, bitDepth)};
        }
    }
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    const bool physKnown =
        png_get_pHYs(d.png, d.info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER;
    if (physKnown) RecordResolution(params, resX, resY, 0.0254);
    png_charp iccName = nullptr;
    int iccCompression = 0;
    png_bytep icc = nullptr;
    png_uint_32 iccLen = 0;
    if (png_get_iCCP(d.png, d.info, &iccName, &iccCompression, &icc, &iccLen) && icc &&
        iccLen <= limits::kMaxMetadataBytes)
        params.IccProfile.assign(icc, icc + iccLen);
    png_uint_32 exifLen = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(d.png, d.info, &exifLen, &exif) && exif && exifLen > 0) {
        // Some writers keep the JPEG "Exif\0\0" prefix inside the chunk.
        const std::size_t skip = exifLen >= 6 && std::memcmp(exif, "Exif\0\0", 6) == 0 ? 6 : 0;
        params.Exif.assign(exif + skip, exif + exifLen);
        RecordExifFields(params, physKnown);
    }
}

// Moves one interleaved row (colour samples then alpha) into a row and its alpha row.
void SplitAlphaRow(std::uint8_t* px, std::uint8_t* a, int width, const std::uint8_t* row,
                   int channels) {
    const int colour = channels - 1;
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* s = row + static_cast<std::size_t>(x) * channels;
        for (int c = 0; c < colour; ++c) px[x * colour + c] = s[c];
        a[x] = s[colour];
    }
}

// The colour table of a palette image.
std::vector<Rgb> ReadPalette(const ReadContext& ctx, const PngDecoder& d) {
    png_colorp pal = nullptr;
    int n = 0;
    if (!png_get_PLTE(d.png, d.info, &pal, &n) || n <= 0)
        ctx.fail("the palette image has no palette");
    std::vector<Rgb> palette;
    for (int i = 0; i < n && i < 256; ++i)
        palette.push_back({pal[i].red, pal[i].green, pal[i].blue});
    return palette;
}

// Step 3: the rows. Without interlacing they arrive one at a time, so that a file whose
// data ends early costs the rows it held; with alpha through an interleaved row. Adam7
// revisits every row: the image is allocated whole, and with alpha the interleaved buffer
// too.
Image ReadRows(const ReadContext& ctx, PngDecoder& d, int w, int h, PixelForm form, bool alpha,
               int passes, int channels) {
    const std::size_t rowBytes = png_get_rowbytes(d.png, d.info);
    std::vector<std::uint8_t> interleaved;
    if (alpha) interleaved.resize(rowBytes * (passes > 1 ? static_cast<std::size_t>(h) : 1));
    RowProgress progress(*ctx.control, static_cast<std::int64_t>(passes) * h);
    if (passes == 1) {
        ArrivingImage rows(w, h, form, alpha);
        for (int y = 0; y < h; ++y) {
            ctx.checkAbort();
            std::uint8_t* px = rows.nextRow();
            png_bytep row = alpha ? interleaved.data() : px;
            if (!TryReadRow(d, row)) ctx.fail("the file is damaged or truncated", d.message);
            if (alpha) SplitAlphaRow(px, rows.alphaRow(y), w, row, channels);
            progress.row(y + 1);
        }
        return rows.finish();
    }
    Image img(w, h, form);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y) {
            ctx.checkAbort();
            png_bytep row = alpha ? interleaved.data() + rowBytes * y : img.row(y);
            if (!TryReadRow(d, row)) ctx.fail("the file is damaged or truncated", d.message);
            progress.row(static_cast<std::int64_t>(pass) * h + y + 1);
        }
    }
    if (alpha) {
        img.addAlpha();
        for (int y = 0; y < h; ++y)
            SplitAlphaRow(img.row(y), img.alphaRow(y), w, interleaved.data() + rowBytes * y,
                          channels);
    }
    return img;
}

// A palette image's tRNS entries become its alpha plane.
void PaletteTransparency(const PngDecoder& d, Image& img) {
    png_bytep trans = nullptr;
    int nTrans = 0;
    png_color_16p unused = nullptr;
    if (!png_get_tRNS(d.png, d.info, &trans, &nTrans, &unused) || !trans || nTrans <= 0) return;
    img.addAlpha();
    for (int y = 0; y < img.height(); ++y) {
        const std::uint8_t* idx = img.row(y);
        std::uint8_t* a = img.alphaRow(y);
        for (int x = 0; x < img.width(); ++x) a[x] = idx[x] < nTrans ? trans[idx[x]] : 255;
    }
}

}  // namespace

LoadResult ReadPng(const ReadContext& ctx, Image& image) {
    WriterParams& params = *ctx.params;
    PngDecoder d;
    d.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &d, OnPngError, OnPngWarning, &d.memory,
                                     PngAlloc, PngFree);
    if (d.png) d.info = png_create_info_struct(d.png);
    if (!d.png || !d.info) ctx.fail("the PNG decoder could not start");

    // 1. Header.
    PngSource source;
    source.file = ctx.file;
    FindOverlongChunk(source);
    if (!TryReadInfo(d, &source)) ctx.fail("the file is damaged or not a PNG file", d.message);
    png_uint_32 w32 = 0, h32 = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(d.png, d.info, &w32, &h32, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    ctx.checkSize(w32, h32);
    const int w = static_cast<int>(w32), h = static_cast<int>(h32);
    // Room for what the image needs however much the chunks before it took: the inflater
    // and the rows libpng keeps (current and previous at up to 8 bytes a pixel, and the
    // interlace and transform buffers).
    d.memory.limit = std::max(d.memory.limit, d.memory.live + (2u << 20)) +
                     6 * (static_cast<std::size_t>(w) * 8 + 64);
    LoadResult result;
    result.storedWidth = w;
    result.storedHeight = h;

    // 2. Pixel form. Palettes stay palettes; 1-bit grey without transparency is bilevel
    // (PNG's 1 is white, as in the image model); everything else is 8-bit grey or RGB
    // with the alpha channel split off into the alpha plane.
    const bool hasTrns = png_get_valid(d.png, d.info, PNG_INFO_tRNS) != 0;
    const bool palette = colorType == PNG_COLOR_TYPE_PALETTE;
    const bool trnsToAlpha = hasTrns && !palette;
    const bool bilevel = colorType == PNG_COLOR_TYPE_GRAY && bitDepth == 1 && !hasTrns;
    const bool greyish = (colorType & PNG_COLOR_MASK_COLOR) == 0;
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || trnsToAlpha;
    PixelForm form = PixelForm::Rgb24;
    if (bilevel)
        form = PixelForm::Bilevel;
    else if (palette)
        form = PixelForm::Palette;
    else if (greyish)
        form = PixelForm::Grey8;
    int passes = 1;
    if (!TrySetTransforms(d, colorType, bitDepth, trnsToAlpha, bilevel, &passes))
        ctx.fail("the file is damaged", d.message);
    const int channels = png_get_channels(d.png, d.info);
    const int colourChannels = alpha ? channels - 1 : channels;
    const int expected = form == PixelForm::Rgb24 ? 3 : 1;
    if (colourChannels != expected || png_get_bit_depth(d.png, d.info) != (bilevel ? 1 : 8))
        ctx.fail("its pixel layout is not one this program reads");

    params.BitsPerSample = bitDepth;
    params.SamplesPerPixel = greyish || palette ? 1 : 3;
    params.PngInterlaced = interlace != PNG_INTERLACE_NONE;

    std::vector<Rgb> colours;
    if (palette) colours = ReadPalette(ctx, d);

    // 3.
    Image img = ReadRows(ctx, d, w, h, form, alpha, passes, channels);
    img.palette() = std::move(colours);
    if (palette && hasTrns) PaletteTransparency(d, img);
    if (img.hasAlpha()) img.updateAlphaFull();
    BoundPaletteIndices(img);

    // 4. Text chunks may follow the image data; a missing end after complete rows is
    // harmless.
    TryReadEnd(d);
    RecordChunks(d, params, colorType, bitDepth);
    image = std::move(img);
    return result;
}

}  // namespace tess::detail

namespace tess::detail {

bool ProbePng(std::FILE* f, int& w, int& h) {
    std::uint8_t b[24];
    if (!ReadExact(f, b, sizeof b)) return false;
    if (std::memcmp(b + 12, "IHDR", 4) != 0 || Be32(b + 8) != 13) return false;
    const std::uint32_t pw = Be32(b + 16), ph = Be32(b + 20);
    if (pw == 0 || ph == 0 || pw > 0x7FFFFFFFu || ph > 0x7FFFFFFFu) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

}  // namespace tess::detail
