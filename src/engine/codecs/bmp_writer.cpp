// SPDX-License-Identifier: GPL-3.0-or-later
// BMP writer: the 14-byte file header, the 40-byte Windows info header, a palette for
// 1, 4 and 8 bits, rows bottom-up padded to 4 bytes, RLE8/RLE4 on request.

#include <cstring>
#include <vector>

#include "engine/codecs/image_writer.h"
#include "engine/codecs/rle_bmp.h"
#include "engine/codecs/safe_file.h"
#include "engine/codecs/writer_support.h"
#include "engine/imaging/compose.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/reduce_colors.h"

namespace tess {

namespace {

// Turns an image into an uncompressed or run-length coded BMP. WriteBmp picks the depth, checks
// the size, converts the pixels to bits, palette indices or RGB, then writes the headers with a
// pixel size of zero, the palette and the rows from the last to the first. Once the bytes written
// are counted, Headers builds the same 54 bytes again with the real sizes, and they replace the
// first ones before the file is committed.
constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2;

// One or four bits per sample win over the sample count; alpha matters only past those tests.
int BmpBitsPerPixel(const Image& image, const WriterParams& params) {
    if (params.BitsPerSample == 1) return 1;
    if (params.BitsPerSample == 4) return 4;
    if (params.SamplesPerPixel == 1) return 8;
    return image.hasAlpha() ? 32 : 24;
}

std::uint32_t ImportantColours(int bits) {
    switch (bits) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        case 24:
            return 16777216;
        default:
            return 1;
    }
}

std::vector<std::uint8_t> Headers(const Image& image, const WriterParams& params, int bits,
                                  std::uint32_t compression, std::uint32_t paletteEntries,
                                  std::uint32_t pixelBytes) {
    // Pixels start after both headers and four bytes per palette entry: 14 + 40 + 256 * 4 = 1078
    // at 8 bits, 54 at 24 bits. Reserving this much lets PutPalette append without reallocating.
    const std::uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes + paletteEntries * 4;
    std::vector<std::uint8_t> h;
    h.reserve(offset);
    h.push_back('B');
    h.push_back('M');
    PutLe32(h, offset + pixelBytes);
    PutLe16(h, 0);
    PutLe16(h, 0);
    PutLe32(h, offset);
    PutLe32(h, kInfoHeaderBytes);
    PutLe32(h, static_cast<std::uint32_t>(image.width()));
    // A positive height tells readers that the rows run bottom-up, which the row loop in WriteBmp
    // must match.
    PutLe32(h, static_cast<std::uint32_t>(image.height()));
    PutLe16(h, 1);
    PutLe16(h, static_cast<unsigned>(bits));
    PutLe32(h, compression);
    PutLe32(h, pixelBytes);
    PutLe32(h, static_cast<std::uint32_t>(PixelsPerMetre(params.ResolutionX)));
    PutLe32(h, static_cast<std::uint32_t>(PixelsPerMetre(params.ResolutionY)));
    PutLe32(h, bits <= 8 ? (1u << bits) : 0u);
    PutLe32(h, ImportantColours(bits));
    return h;
}

void PutPalette(std::vector<std::uint8_t>& h, const std::vector<Rgb>& palette, int entries) {
    for (int i = 0; i < entries; ++i) {
        // A palette with fewer colours than the depth allows is filled up with Rgb{}, because the
        // pixel offset in the header counts every entry.
        const Rgb c = i < static_cast<int>(palette.size()) ? palette[i] : Rgb{};
        h.insert(h.end(), {c.b, c.g, c.r, 0});
    }
}

}  // namespace

void WriteBmp(const Image& source, WriterParams& params, const std::string& path,
              EngineControl& control) {
    if (source.empty()) return;
    // BMP keeps no alpha (the fourth byte of a 32-bit file is always 255): transparency is
    // composited over white first.
    Image flattened;
    const Image& image = FlattenedOverWhite(source, flattened);
    const int w = image.width();
    const int h = image.height();
    const int bits = BmpBitsPerPixel(source, params);
    const bool rle = params.BmpCompression == TBmpCompression::RLE && (bits == 4 || bits == 8);
    const std::uint32_t compression = !rle ? kBiRgb : bits == 8 ? kBiRle8 : kBiRle4;
    // Bits per row rounded up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 words, so 16 bytes of which one is padding.
    const std::size_t stride = (static_cast<std::size_t>(w) * bits + 31) / 32 * 4;
    // The limit leaves 64 KiB below 4 GiB, enough for the headers and the largest palette, so the
    // 32-bit file size cannot wrap.
    if (stride * static_cast<std::size_t>(h) > 0xFFFF0000u) {
        throw EngineError("The image is too large for a BMP file");
    }

    // The pixels in the form the file needs.
    Image blackAndWhite;
    const Image* bilevel = nullptr;
    ReducedImage reduced;
    std::vector<Rgb> palette;
    if (bits == 1) {
        if (image.form() == PixelForm::Bilevel) {
            bilevel = &image;
        } else {
            std::vector<Rgb> two;
            blackAndWhite = ToBlackAndWhite(image, &two);
            bilevel = &blackAndWhite;
            if (two.size() == 2) palette = two;
        }
        if (palette.size() != 2) palette = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    } else if (bits <= 8) {
        reduced = ReduceColors(image, 1 << bits);
        palette = reduced.palette;
        const auto safeIndex = IndexMap(image, palette, 1 << bits);
        for (std::uint8_t& i : reduced.indices) i = safeIndex[i];
    }
    const std::uint32_t entries = bits <= 8 ? (1u << bits) : 0;

    SafeFile file(path, control.resultFile);
    std::vector<std::uint8_t> head = Headers(image, params, bits, compression, entries, 0);
    PutPalette(head, palette, static_cast<int>(entries));
    file.write(head.data(), head.size());

    RowProgress progress(control, h);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> rgb(bits >= 24 ? static_cast<std::size_t>(w) * 3 : 0);
    std::uint64_t pixelBytes = 0;
    for (int y = h - 1; y >= 0; --y) {
        out.clear();
        if (bits == 1) {
            const std::uint8_t* src = bilevel->row(y);
            out.assign(src, src + (w + 7) / 8);
            // Clears the bits past the right edge: with 10 pixels, 0xFF << 6 cut to a byte is
            // 0xC0, which keeps the two pixels of the last byte.
            if (w % 8) out.back() &= static_cast<std::uint8_t>(0xFF << (8 - w % 8));
        } else if (bits <= 8) {
            const std::uint8_t* idx = reduced.indices.data() + static_cast<std::size_t>(y) * w;
            if (rle) {
                RleBmpRow(idx, w, bits, out);
            } else if (bits == 8) {
                out.assign(idx, idx + w);
            } else {
                for (int x = 0; x < w; x += 2) {
                    // The left pixel takes the high four bits; an odd width leaves the last low
                    // half 0, so indices 1, 2, 3 become 0x12 0x30.
                    const std::uint8_t lo = x + 1 < w ? idx[x + 1] & 0x0F : 0;
                    out.push_back(static_cast<std::uint8_t>((idx[x] & 0x0F) << 4 | lo));
                }
            }
        } else {
            RowToRgb(image, y, rgb.data());
            out.assign(stride, 0);
            const int step = bits / 8;
            std::uint8_t* d = out.data();
            for (int x = 0; x < w; ++x, d += step) {
                const std::uint8_t* p = &rgb[3 * static_cast<std::size_t>(x)];
                d[0] = p[2];
                d[1] = p[1];
                d[2] = p[0];
                if (step == 4) d[3] = 255;
            }
        }
        if (!rle) out.resize(stride, 0);
        // The end marker follows the last row written, image row 0, and is added before the count
        // so that the header's size includes it.
        if (rle && y == 0) RleBmpEnd(out);
        file.write(out.data(), out.size());
        pixelBytes += out.size();
        progress.done(h - y);
    }
    // RLE rows can come out longer than the stride the first check used, so the real total is
    // checked too before it is cut to 32 bits.
    if (pixelBytes > 0xFFFF0000u) throw EngineError("The image is too large for a BMP file");

    // Sizes and the offset are known only now.
    PatchFile(
        file, 0,
        Headers(image, params, bits, compression, entries, static_cast<std::uint32_t>(pixelBytes)));
    file.commit();
}

}  // namespace tess
