// SPDX-License-Identifier: GPL-3.0-or-later
// GIF writer (GIF89a): logical screen with a global colour table of 2^b entries, one
// graphic control extension, one image with LZW data, one comment extension, trailer.

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/codecs/image_writer.h"
#include "engine/codecs/lzw_encoder.h"
#include "engine/codecs/safe_file.h"
#include "engine/codecs/writer_support.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/reduce_colors.h"

namespace tess {

namespace {

constexpr std::size_t kSubBlock = 255;

// Writes the whole 255-byte sub-blocks gathered so far (all of them when last).
void FlushSubBlocks(SafeFile& file, std::vector<std::uint8_t>& data, bool last) {
    std::size_t at = 0;
    std::vector<std::uint8_t> block;
    while (data.size() - at >= kSubBlock || (last && at < data.size())) {
        const std::size_t n = std::min(kSubBlock, data.size() - at);
        block.assign(1, static_cast<std::uint8_t>(n));
        block.insert(block.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                     data.begin() + static_cast<std::ptrdiff_t>(at + n));
        file.write(block.data(), block.size());
        at += n;
    }
    data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(at));
}

// Rows in coding order: top to bottom, or the four passes of GIF interlacing.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
    }
    return order;
}

// A GIF pixel is opaque or transparent: alpha is cut at half. A pixel of alpha 128 and
// above is opaque, its colour composited over white as the formats without alpha do, one
// below 128 is transparent. Only an image with levels between 0 and 255 needs the copy;
// one of on-and-off alpha is used as it is.
Image CutAtHalf(const Image& image) {
    Image out = image.toRgb24();
    for (int y = 0; y < out.height(); ++y) {
        std::uint8_t* p = out.row(y);
        std::uint8_t* a = out.alphaRow(y);
        for (int x = 0; x < out.width(); ++x, p += 3) {
            if (a[x] == 255) continue;
            if (a[x] < 128) {
                a[x] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c)
                p[c] =
                    static_cast<std::uint8_t>((p[c] * a[x] + 255u * (255u - a[x]) + 127u) / 255u);
            a[x] = 255;
        }
    }
    return out;
}

// The version: GIF87a when the source was one, else GIF89a; never bytes of another kind
// that a source may have carried.
std::string VersionOf(const WriterParams& params) {
    return params.GifVersion == "GIF87a" ? "GIF87a" : "GIF89a";
}

// Steps 1 and 2: the colour bits, the palette and the pixels as palette indices.
class GifPixels {
  public:
    GifPixels(const Image& original, WriterParams& params)
        : m_cut(HasGradedAlpha(original) ? CutAtHalf(original) : Image()),
          m_image(HasGradedAlpha(original) ? m_cut : original) {
        const Image& image = m_image;
        const bool alpha = image.hasAlpha();
        // A black-and-white image with an alpha channel needs a third entry for
        // transparency; with b = 1 the reserved entry would be white, so it takes b = 2.
        bits = std::clamp(params.BitsPerSample, 1, 8);
        const bool blackAndWhite = bits == 1;
        if (blackAndWhite && alpha) bits = 2;
        const int entries = 1 << bits;
        colourEntries = alpha ? entries - 1 : entries;
        if (alpha) params.GifTransparent = true;

        palette.assign(static_cast<std::size_t>(entries), Rgb{});
        // After the cut every pixel that is not fully opaque is transparent, so the
        // visible ones are already what they would be over white.
        const Image& opaque = image;
        if (blackAndWhite) m_two = TwoColourPalette(opaque);
        if (m_two) {
            // Two colours other than black and white stay a palette of their own.
            palette[0] = m_two->palette[0];
            palette[1] = m_two->palette[1];
        } else if (blackAndWhite) {
            m_bilevel = &opaque;
            if (opaque.form() != PixelForm::Bilevel) {
                m_bw = ToBlackAndWhite(opaque);
                m_bilevel = &m_bw;
            }
            palette[1] = Rgb{255, 255, 255};
        } else {
            m_reduced = ReduceColors(opaque, colourEntries);
            m_safeIndex = IndexMap(opaque, m_reduced.palette, colourEntries);
            std::copy_n(m_reduced.palette.begin(),
                        std::min<std::size_t>(m_reduced.palette.size(), colourEntries),
                        palette.begin());
        }
        reserved = entries - 1;
        if (alpha) palette[reserved] = params.GifTransparentColor;
        transparentIndex =
            alpha ? reserved : NearestIndex(palette, colourEntries, params.GifTransparentColor);
    }
    GifPixels(const GifPixels&) = delete;
    GifPixels& operator=(const GifPixels&) = delete;

    // Row y as one index a pixel; pixels not fully opaque take the reserved entry.
    void row(int y, std::uint8_t* out) const {
        const int w = m_image.width();
        if (m_two) {
            const std::uint8_t* idx = m_two->indices.data() + static_cast<std::size_t>(y) * w;
            std::copy(idx, idx + w, out);
        } else if (m_bilevel) {
            const std::uint8_t* p = m_bilevel->row(y);
            for (int x = 0; x < w; ++x) out[x] = (p[x >> 3] >> (7 - (x & 7))) & 1;
        } else {
            const std::uint8_t* idx = m_reduced.indices.data() + static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x) out[x] = m_safeIndex[idx[x]];
        }
        if (m_image.hasAlpha()) {
            const std::uint8_t* a = m_image.alphaRow(y);
            for (int x = 0; x < w; ++x) {
                if (a[x] != 255) out[x] = static_cast<std::uint8_t>(reserved);
            }
        }
    }

    int bits = 8;
    int colourEntries = 256;
    int reserved = 255;  // the last entry, transparent when the image has alpha
    int transparentIndex = 0;
    std::vector<Rgb> palette;  // 2^bits entries

  private:
    Image m_cut;  // the image cut at half, when it had graded alpha
    const Image& m_image;
    std::optional<TwoColours> m_two;
    Image m_bw;
    const Image* m_bilevel = nullptr;
    ReducedImage m_reduced;
    std::array<std::uint8_t, 256> m_safeIndex{};
};

// Steps 3 to 6: header, logical screen, global colour table, graphic control extension,
// image descriptor and the LZW minimum code size.
std::vector<std::uint8_t> GifHead(const Image& image, const WriterParams& params,
                                  const GifPixels& px, int minimumCodeSize) {
    const int w = image.width();
    const int h = image.height();
    const int bits = px.bits;
    // 3.
    std::vector<std::uint8_t> head;
    const std::string version = VersionOf(params);
    head.insert(head.end(), version.begin(), version.end());
    PutLe16(head, static_cast<unsigned>(w));
    PutLe16(head, static_cast<unsigned>(h));
    head.push_back(static_cast<std::uint8_t>(0x80 + (bits - 1) * 16 + (bits - 1)));
    head.push_back(static_cast<std::uint8_t>(
        NearestIndex(px.palette, px.colourEntries, params.GifBackground)));
    head.push_back(0);
    for (const Rgb& c : px.palette) head.insert(head.end(), {c.r, c.g, c.b});

    // 4. Graphic control extension.
    head.insert(head.end(), {0x21, 0xF9, 4});
    head.push_back(static_cast<std::uint8_t>((params.GifTransparent ? 1 : 0) |
                                             ((params.GifDisposal & 7) << 2)));
    PutLe16(head, static_cast<unsigned>(std::clamp(params.GifDelay, 0, 65535)));
    head.push_back(static_cast<std::uint8_t>(px.transparentIndex));
    head.push_back(0);

    // 5. Image descriptor.
    head.push_back(0x2C);
    PutLe16(head, static_cast<unsigned>(std::clamp(params.GifLeft, 0, 65535)));
    PutLe16(head, static_cast<unsigned>(std::clamp(params.GifTop, 0, 65535)));
    PutLe16(head, static_cast<unsigned>(w));
    PutLe16(head, static_cast<unsigned>(h));
    head.push_back(params.GifInterlaced ? 0x40 : 0);

    // 6. (start) Image data.
    head.push_back(static_cast<std::uint8_t>(minimumCodeSize));
    return head;
}

// Steps 7 and 8: the comment extension, one sub-block per text (longer texts go on in
// further sub-blocks), and the trailer, after the image data's end block. Without texts
// the comment is left out: an extension with no sub-block is valid GIF89a, but giflib's
// DGifSlurp (giflib-tools, and programs built on it) reads one block too far after it and
// rejects the whole file.
std::vector<std::uint8_t> GifTail(const WriterParams& params) {
    std::vector<std::uint8_t> tail = {0};
    bool anyText = false;
    for (const std::string& text : params.GifComments) anyText = anyText || !text.empty();
    if (anyText) {
        tail.push_back(0x21);  // the comment extension's introducer and label
        tail.push_back(0xFE);
        for (const std::string& text : params.GifComments) {
            for (std::size_t at = 0; at < text.size(); at += kSubBlock) {
                const std::size_t n = std::min(kSubBlock, text.size() - at);
                tail.push_back(static_cast<std::uint8_t>(n));
                tail.insert(tail.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                            text.begin() + static_cast<std::ptrdiff_t>(at + n));
            }
        }
        tail.push_back(0);
    }
    tail.push_back(0x3B);
    return tail;
}

}  // namespace

void WriteGif(const Image& image, WriterParams& params, const std::string& path,
              EngineControl& control) {
    if (image.empty()) return;
    const int w = image.width();
    const int h = image.height();

    // The colour table and the pixels' indices.
    const GifPixels pixels(image, params);
    // The header, logical screen, colour table, graphic control and image descriptor.
    const int minimumCodeSize = std::max(pixels.bits, 2);
    const std::vector<std::uint8_t> head = GifHead(image, params, pixels, minimumCodeSize);
    params.GifVersion = VersionOf(params);  // what was written
    SafeFile file(path, control.resultFile);
    file.write(head.data(), head.size());

    // The image data.
    std::vector<std::uint8_t> coded;
    LzwEncoder lzw = LzwEncoder::ForGif(minimumCodeSize, coded);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w));
    RowProgress progress(control, h);
    const std::vector<int> order = RowOrder(h, params.GifInterlaced);
    for (std::size_t n = 0; n < order.size(); ++n) {
        pixels.row(order[n], row.data());
        lzw.add(row.data(), row.size());
        FlushSubBlocks(file, coded, false);
        progress.done(static_cast<long long>(n + 1));
    }
    lzw.finish();
    FlushSubBlocks(file, coded, true);

    // The comment extension and the trailer.
    const std::vector<std::uint8_t> tail = GifTail(params);
    file.write(tail.data(), tail.size());
    file.commit();
}

}  // namespace tess
