// SPDX-License-Identifier: GPL-3.0-or-later
// BMP reading, our own code: the Windows and OS/2 info headers, 1, 2, 4 and 8-bit colour
// tables, RLE8 and RLE4, 16 and 32-bit bit fields, 24-bit, bottom-up and top-down rows.
// The DIB core is shared with the icon reader, whose entries are DIBs with an AND mask.

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "engine/codecs/reader_private.h"
#include "engine/imaging/limits.h"

namespace tess::detail {

namespace {

enum : std::uint32_t {
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitfields = 3,
    kBiJpeg = 4,
    kBiPng = 5,
    kBiAlphaBitfields = 6
};

// One channel of a bit-field pixel: where it sits and how to widen it to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;
    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    std::uint8_t get(std::uint32_t v) const {
        if (!max) return 0;
        const std::uint64_t s = (v & mask) >> shift;
        return static_cast<std::uint8_t>((s * 255 + max / 2) / max);
    }
};

struct DibHeader {
    std::uint32_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // signed: negative means top-down
    int bitCount = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colorsUsed = 0;
    double ppmX = 0, ppmY = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    bool masksGiven = false;
};

bool KnownHeaderSize(std::uint32_t hs) {
    return hs == 12 || (hs >= 16 && hs <= 64) || hs == 108 || hs == 124;
}

// Reads the info header (and the masks that follow a 40-byte one) at the current
// position. False when it is not a DIB header; the file is then left anywhere.
bool ReadDibHeader(std::FILE* f, DibHeader& h) {
    std::uint8_t b[124] = {};
    if (!ReadExact(f, b, 4)) return false;
    h.size = Le32(b);
    if (!KnownHeaderSize(h.size)) return false;
    if (!ReadExact(f, b + 4, h.size - 4)) return false;
    if (h.size == 12) {  // OS/2 1.x core header
        h.width = Le16(b + 4);
        h.height = Le16(b + 6);
        h.bitCount = Le16(b + 10);
        return true;
    }
    h.width = static_cast<std::int32_t>(Le32(b + 4));
    h.height = static_cast<std::int32_t>(Le32(b + 8));
    h.bitCount = Le16(b + 14);
    if (h.size >= 20) h.compression = Le32(b + 16);
    if (h.size >= 32) {
        h.ppmX = static_cast<std::int32_t>(Le32(b + 24));
        h.ppmY = static_cast<std::int32_t>(Le32(b + 28));
    }
    if (h.size >= 36) h.colorsUsed = Le32(b + 32);
    if (h.size == 64 && (h.compression == 3 || h.compression == 4))
        h.compression = 0xFFFF;  // OS/2 2.x Huffman 1D / RLE24: not read
    const bool fields = h.compression == kBiBitfields || h.compression == kBiAlphaBitfields;
    if (fields && h.size >= 52) {
        for (int i = 0; i < 3; ++i) h.masks[i] = Le32(b + 40 + 4 * i);
        if (h.size >= 56) h.masks[3] = Le32(b + 52);
        h.masksGiven = true;
    } else if (fields && h.size == 40) {
        const int n = h.compression == kBiAlphaBitfields ? 4 : 3;
        std::uint8_t m[16];
        if (!ReadExact(f, m, 4 * static_cast<std::size_t>(n))) return false;
        for (int i = 0; i < n; ++i) h.masks[i] = Le32(m + 4 * i);
        h.masksGiven = true;
    }
    return true;
}

// Decodes RLE8 / RLE4 data into palette indices (rows bottom-up in the data, top-down in
// the image). Returns false when the data ends before the last row was reached.
bool DecodeRle(const ReadContext& ctx, const std::vector<std::uint8_t>& d, bool rle4, int w,
               int rows, Image& img) {
    std::size_t p = 0;
    std::int64_t x = 0, y = 0;  // y counted from the bottom
    auto put = [&](std::uint8_t v) {
        if (x < w && y < rows) img.row(rows - 1 - static_cast<int>(y))[x] = v;
        ++x;
    };
    RowProgress progress(*ctx.control, rows);
    while (y < rows) {
        if (p + 2 > d.size()) return y >= rows - 1;  // many writers leave out the end marker
        const std::uint8_t n = d[p], v = d[p + 1];
        p += 2;
        if (n > 0) {
            for (int i = 0; i < n && x < w; ++i) put(rle4 ? ((i & 1) ? (v & 15) : (v >> 4)) : v);
            continue;
        }
        if (v == 0) {  // end of line
            x = 0;
            ++y;
            ctx.checkAbort();
            progress.row(y);
        } else if (v == 1) {  // end of bitmap
            break;
        } else if (v == 2) {  // delta
            if (p + 2 > d.size()) return false;
            x += d[p];
            y += d[p + 1];
            p += 2;
        } else {  // absolute run of v pixels, padded to 16 bits
            const std::size_t bytes = rle4 ? (v + 1u) / 2 : v;
            if (p + bytes > d.size()) return false;
            for (int i = 0; i < v; ++i)
                put(rle4 ? ((i & 1) ? (d[p + i / 2] & 15) : (d[p + i / 2] >> 4)) : d[p + i]);
            p += (bytes + 1) & ~static_cast<std::size_t>(1);
        }
    }
    return true;
}

// What the header says about the pixels, checked.
struct DibLayout {
    int width = 0;
    int height = 0;  // the colour bitmap's rows (an icon's height covers its mask too)
    int bpp = 0;
    std::uint32_t compression = kBiRgb;
    bool topDown = false;
    bool rle = false;
    bool fields = false;
};

// Step 1: geometry, depth and compression, checked before anything is allocated.
DibLayout CheckLayout(const ReadContext& ctx, const DibHeader& h, bool icon) {
    DibLayout l;
    l.topDown = h.height < 0;
    std::int64_t rows = l.topDown ? -h.height : h.height;
    if (icon) rows /= 2;  // colour bitmap and AND mask
    ctx.checkSize(h.width, rows);
    l.width = static_cast<int>(h.width);
    l.height = static_cast<int>(rows);
    const int bpp = l.bpp = h.bitCount;
    if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        ctx.fail("its " + std::to_string(bpp) + " bits per pixel are not a bitmap depth");
    const std::uint32_t comp = l.compression = h.compression;
    if (comp == kBiJpeg || comp == kBiPng)
        ctx.fail("it holds a JPEG or PNG image inside, which this program does not read");
    l.rle = comp == kBiRle8 || comp == kBiRle4;
    l.fields = comp == kBiBitfields || comp == kBiAlphaBitfields;
    if (!(comp == kBiRgb || (comp == kBiRle8 && bpp == 8) || (comp == kBiRle4 && bpp == 4) ||
          (l.fields && (bpp == 16 || bpp == 32))))
        ctx.fail("its compression is not one this program reads");
    if (l.rle && l.topDown) ctx.fail("the file is damaged (a compressed bitmap stored top-down)");
    return l;
}

// Step 2: the colour table of a depth up to 8, at the current position.
std::vector<Rgb> ReadColourTable(const ReadContext& ctx, const DibHeader& h, int bpp) {
    std::vector<Rgb> palette;
    if (bpp > 8) return palette;
    const std::uint32_t full = 1u << bpp;
    const std::uint32_t n = h.colorsUsed && h.colorsUsed < full ? h.colorsUsed : full;
    const std::size_t entry = h.size == 12 ? 3 : 4;
    std::vector<std::uint8_t> table(n * entry);
    if (!ReadExact(ctx.file, table.data(), table.size()))
        ctx.fail("the file is truncated in its colour table");
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint8_t* e = table.data() + i * entry;
        palette.push_back({e[2], e[1], e[0]});
    }
    return palette;
}

// The channels of a 16 or 32-bit pixel: the header's bit fields, or the fixed layout of
// the depth. The fourth byte of a 32-bit icon is its alpha.
void BitFieldChannels(const DibHeader& h, const DibLayout& l, bool icon, Channel ch[4]) {
    if (l.bpp != 16 && l.bpp != 32) return;
    std::uint32_t m[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
    if (!h.masksGiven) {
        if (l.bpp == 16) {
            m[0] = 0x7C00, m[1] = 0x03E0, m[2] = 0x001F;
        } else {
            m[0] = 0xFF0000, m[1] = 0xFF00, m[2] = 0xFF;
        }
        m[3] = 0;
    }
    for (int i = 0; i < 4; ++i) ch[i] = Channel(m[i]);
    if (icon && l.compression == kBiRgb && l.bpp == 32) ch[3] = Channel(0xFF000000u);
}

// How one stored row becomes a row of the image.
struct RowDecoder {
    const DibLayout& layout;
    bool bilevel = false;
    bool invertBits = false;  // a bilevel table white first
    const Channel* ch = nullptr;

    void decode(const std::uint8_t* s, Image& img, int y) const {
        const int w = layout.width;
        const int bpp = layout.bpp;
        std::uint8_t* d = img.row(y);
        if (bilevel) {
            const std::size_t n = img.stride();
            for (std::size_t i = 0; i < n; ++i) d[i] = invertBits ? ~s[i] : s[i];
            if (w % 8) d[n - 1] &= static_cast<std::uint8_t>(0xFF00 >> (w % 8));
        } else if (bpp <= 8) {
            const int perByte = 8 / bpp, mask = (1 << bpp) - 1;
            for (int x = 0; x < w; ++x) {
                const int shift = 8 - bpp * (x % perByte + 1);
                d[x] = static_cast<std::uint8_t>((s[x / perByte] >> shift) & mask);
            }
        } else if (bpp == 24) {
            for (int x = 0; x < w; ++x, s += 3, d += 3) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
            }
        } else {
            std::uint8_t* a = img.hasAlpha() ? img.alphaRow(y) : nullptr;
            const int bytes = bpp / 8;
            for (int x = 0; x < w; ++x, s += bytes, d += 3) {
                const std::uint32_t v = bytes == 2 ? Le16(s) : Le32(s);
                d[0] = ch[0].get(v);
                d[1] = ch[1].get(v);
                d[2] = ch[2].get(v);
                if (a) a[x] = ch[3].get(v);
            }
        }
    }
};

// Step 4 for uncompressed pixels: rows of whole 32-bit words, bottom-up unless topDown.
void ReadRows(const ReadContext& ctx, const RowDecoder& decoder, Image& img) {
    const DibLayout& l = decoder.layout;
    const std::uint64_t stride = (static_cast<std::uint64_t>(l.width) * l.bpp + 31) / 32 * 4;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(stride));
    RowProgress progress(*ctx.control, l.height);
    for (int r = 0; r < l.height; ++r) {
        ctx.checkAbort();
        if (!ReadExact(ctx.file, line.data(), line.size())) ctx.fail("the file is truncated");
        decoder.decode(line.data(), img, l.topDown ? r : l.height - 1 - r);
        progress.row(r + 1);
    }
}

// Step 4 for RLE8 and RLE4: the compressed data up to the end of what is available (or
// what any such image can use), decoded at once.
void ReadRlePixels(const ReadContext& ctx, const DibLayout& l, std::uint64_t left, Image& img) {
    const std::uint64_t useful = 2 * (static_cast<std::uint64_t>(l.width) + 2) * l.height + 4096;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(std::min(left, useful)));
    data.resize(std::fread(data.data(), 1, data.size(), ctx.file));
    if (!DecodeRle(ctx, data, l.compression == kBiRle4, l.width, l.height, img))
        ctx.fail("the file is truncated in its compressed pixels");
}

// Step 5: the icon's AND mask, 1 = transparent, rows bottom-up; a short mask leaves the
// rest opaque.
void ReadAndMask(std::FILE* f, int w, int hgt, Image& img) {
    const std::size_t maskStride = (static_cast<std::size_t>(w) + 31) / 32 * 4;
    std::vector<std::uint8_t> maskRow(maskStride);
    img.addAlpha(255);
    for (int r = 0; r < hgt; ++r) {
        if (!ReadExact(f, maskRow.data(), maskRow.size())) break;
        std::uint8_t* a = img.alphaRow(hgt - 1 - r);
        for (int x = 0; x < w; ++x)
            if ((maskRow[x >> 3] >> (7 - (x & 7))) & 1) a[x] = 0;
    }
}

}  // namespace

DibResult DecodeDib(const ReadContext& ctx, std::uint64_t pixelOffset, std::uint64_t available,
                    bool icon, Image& image) {
    std::FILE* f = ctx.file;
    const long start = std::ftell(f);
    DibHeader h;
    if (start < 0 || !ReadDibHeader(f, h)) ctx.fail("the file is damaged or not a bitmap");
    // 1.
    const DibLayout l = CheckLayout(ctx, h, icon);

    // 2. Colour table, then the pixels' position.
    const std::vector<Rgb> palette = ReadColourTable(ctx, h, l.bpp);
    const long tableEnd = std::ftell(f);
    const std::uint64_t dataStart =
        pixelOffset ? pixelOffset : static_cast<std::uint64_t>(tableEnd - start);
    if (dataStart >= available ||
        std::fseek(f, static_cast<long>(start + dataStart), SEEK_SET) != 0)
        ctx.fail("the file is truncated before its pixels");

    // 3. Pixel form: 1-bit black and white is bilevel, other colour tables stay palettes.
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    const bool bilevel = l.bpp == 1 && palette.size() == 2 &&
                         ((palette[0] == black && palette[1] == white) ||
                          (palette[0] == white && palette[1] == black));
    const PixelForm form = bilevel      ? PixelForm::Bilevel
                           : l.bpp <= 8 ? PixelForm::Palette
                                        : PixelForm::Rgb24;
    Image img(l.width, l.height, form);
    if (form == PixelForm::Palette) img.palette() = palette;

    // 4. Pixels. A plain bitmap's fourth byte is unused unless a bit field says otherwise.
    Channel ch[4];
    BitFieldChannels(h, l, icon, ch);
    const bool alphaBytes =
        l.bpp == 32 && ((l.fields && ch[3].max) || (icon && l.compression == kBiRgb));
    if (alphaBytes) img.addAlpha(0);
    if (l.rle) {
        ReadRlePixels(ctx, l, available - dataStart, img);
    } else {
        ReadRows(ctx, RowDecoder{l, bilevel, bilevel && palette[0] == white, ch}, img);
    }
    // An alpha channel of zeros only is an unused one (many writers leave the byte 0).
    if (img.hasAlpha() &&
        std::all_of(img.alpha().begin(), img.alpha().end(), [](std::uint8_t v) { return v == 0; }))
        img.removeAlpha();

    // 5. An icon without a mask, or whose alpha bytes already say it, keeps what it has.
    if (icon && !img.hasAlpha()) ReadAndMask(f, l.width, l.height, img);
    if (img.hasAlpha()) img.updateAlphaFull();
    BoundPaletteIndices(img);

    DibResult result;
    result.width = l.width;
    result.height = l.height;
    result.bitCount = l.bpp;
    result.ppmX = h.ppmX;
    result.ppmY = h.ppmY;
    image = std::move(img);
    return result;
}

LoadResult ReadBmp(const ReadContext& ctx, Image& image) {
    std::FILE* f = ctx.file;
    std::uint8_t fh[14];
    if (!ReadExact(f, fh, sizeof fh) || fh[0] != 'B' || fh[1] != 'M')
        ctx.fail("the file is damaged or not a bitmap");
    if (std::fseek(f, 0, SEEK_END) != 0) ctx.fail("the file cannot be read");
    const long fileSize = std::ftell(f);
    if (fileSize < 14 || std::fseek(f, 14, SEEK_SET) != 0) ctx.fail("the file cannot be read");
    const std::uint32_t offBits = Le32(fh + 10);
    // An offset inside the headers is a broken one; the pixels then follow the table.
    const std::uint64_t pixelOffset = offBits > 14 + 12 ? offBits - 14u : 0;
    const DibResult dib =
        DecodeDib(ctx, pixelOffset, static_cast<std::uint64_t>(fileSize) - 14, false, image);

    WriterParams& params = *ctx.params;
    params.BitsPerSample = dib.bitCount <= 8 ? dib.bitCount : 8;
    params.SamplesPerPixel = dib.bitCount <= 8 ? 1 : 3;
    RecordResolution(params, dib.ppmX, dib.ppmY, 0.0254);
    LoadResult r;
    r.storedWidth = dib.width;
    r.storedHeight = dib.height;
    return r;
}

bool ProbeBmp(std::FILE* f, int& w, int& h) {
    std::uint8_t fh[14];
    if (!ReadExact(f, fh, sizeof fh) || fh[0] != 'B' || fh[1] != 'M') return false;
    DibHeader dh;
    if (!ReadDibHeader(f, dh)) return false;
    const std::int64_t rows = dh.height < 0 ? -dh.height : dh.height;
    if (dh.width <= 0 || rows <= 0 || dh.width > limits::kMaxSidePx || rows > limits::kMaxSidePx)
        return false;
    w = static_cast<int>(dh.width);
    h = static_cast<int>(rows);
    return true;
}

}  // namespace tess::detail
