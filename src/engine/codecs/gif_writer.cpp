// GIF writer (GIF89a): logical screen with a global colour table of 2^b entries, one
// graphic control extension, one image with LZW data, one comment extension, trailer.

#include <algorithm>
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
void flushSubBlocks(SafeFile& file, std::vector<std::uint8_t>& data, bool last) {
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
std::vector<int> rowOrder(int height, bool interlaced) {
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

}  // namespace

void WriteGif(const Image& image, WriterParams& params, const std::string& path,
              EngineControl& control) {
    if (image.empty()) return;
    const int w = image.width();
    const int h = image.height();
    const bool alpha = image.hasAlpha();

    // 1. Colour bits. A black-and-white image with an alpha channel needs a third entry
    // for transparency; with b = 1 the reserved entry would be white, so it takes b = 2.
    int bits = std::clamp(params.BitsPerSample, 1, 8);
    const bool blackAndWhite = bits == 1;
    if (blackAndWhite && alpha) bits = 2;
    const int entries = 1 << bits;
    const int colourEntries = alpha ? entries - 1 : entries;
    if (alpha) params.GifTransparent = true;

    // 2. Pixels and palette.
    std::vector<Rgb> palette(static_cast<std::size_t>(entries), Rgb{});
    Image bw;
    const Image* bilevel = nullptr;
    ReducedImage reduced;
    std::array<std::uint8_t, 256> safeIndex{};
    if (blackAndWhite) {
        bilevel = &image;
        if (image.form() != PixelForm::Bilevel) {
            bw = ToBlackAndWhite(image);
            bilevel = &bw;
        }
        palette[1] = Rgb{255, 255, 255};
    } else {
        reduced = ReduceColors(image, colourEntries);
        safeIndex = IndexMap(image, reduced.palette, colourEntries);
        std::copy_n(reduced.palette.begin(),
                    std::min<std::size_t>(reduced.palette.size(), colourEntries), palette.begin());
    }
    const int reserved = entries - 1;
    if (alpha) palette[reserved] = params.GifTransparentColor;
    const int transparentIndex =
        alpha ? reserved : NearestIndex(palette, colourEntries, params.GifTransparentColor);

    // 3. Header, logical screen, global colour table.
    std::vector<std::uint8_t> head;
    std::string version = params.GifVersion.empty() ? "GIF89a" : params.GifVersion;
    version.resize(6, ' ');
    head.insert(head.end(), version.begin(), version.end());
    PutLe16(head, static_cast<unsigned>(w));
    PutLe16(head, static_cast<unsigned>(h));
    head.push_back(static_cast<std::uint8_t>(0x80 + (bits - 1) * 16 + (bits - 1)));
    head.push_back(
        static_cast<std::uint8_t>(NearestIndex(palette, colourEntries, params.GifBackground)));
    head.push_back(0);
    for (const Rgb& c : palette) head.insert(head.end(), {c.r, c.g, c.b});

    // 4. Graphic control extension.
    head.insert(head.end(), {0x21, 0xF9, 4});
    head.push_back(static_cast<std::uint8_t>((params.GifTransparent ? 1 : 0) |
                                             ((params.GifDisposal & 7) << 2)));
    PutLe16(head, static_cast<unsigned>(std::clamp(params.GifDelay, 0, 65535)));
    head.push_back(static_cast<std::uint8_t>(transparentIndex));
    head.push_back(0);

    // 5. Image descriptor.
    head.push_back(0x2C);
    PutLe16(head, static_cast<unsigned>(std::clamp(params.GifLeft, 0, 65535)));
    PutLe16(head, static_cast<unsigned>(std::clamp(params.GifTop, 0, 65535)));
    PutLe16(head, static_cast<unsigned>(w));
    PutLe16(head, static_cast<unsigned>(h));
    head.push_back(params.GifInterlaced ? 0x40 : 0);

    // 6. Image data.
    const int minimumCodeSize = std::max(bits, 2);
    head.push_back(static_cast<std::uint8_t>(minimumCodeSize));
    SafeFile file(path);
    file.write(head.data(), head.size());

    std::vector<std::uint8_t> coded;
    LzwEncoder lzw = LzwEncoder::ForGif(minimumCodeSize, coded);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w));
    RowProgress progress(control, h);
    const std::vector<int> order = rowOrder(h, params.GifInterlaced);
    for (std::size_t n = 0; n < order.size(); ++n) {
        const int y = order[n];
        if (bilevel) {
            const std::uint8_t* p = bilevel->row(y);
            for (int x = 0; x < w; ++x) row[x] = (p[x >> 3] >> (7 - (x & 7))) & 1;
        } else {
            const std::uint8_t* idx = reduced.indices.data() + static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x) row[x] = safeIndex[idx[x]];
        }
        if (alpha) {
            const std::uint8_t* a = image.alphaRow(y);
            for (int x = 0; x < w; ++x) {
                if (a[x] != 255) row[x] = static_cast<std::uint8_t>(reserved);
            }
        }
        lzw.add(row.data(), row.size());
        flushSubBlocks(file, coded, false);
        progress.done(static_cast<long long>(n + 1));
    }
    lzw.finish();
    flushSubBlocks(file, coded, true);

    // 7. Comment extension: one sub-block per text (longer texts go on in further
    // sub-blocks). Without texts it is left out: an extension with no sub-block is valid
    // GIF89a, but giflib's DGifSlurp (giflib-tools, and programs built on it) reads one
    // block too far after it and rejects the whole file. 8. Trailer.
    std::vector<std::uint8_t> tail = {0};
    bool anyText = false;
    for (const std::string& text : params.GifComments) anyText = anyText || !text.empty();
    if (anyText) {
        tail.insert(tail.end(), {0x21, 0xFE});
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
    file.write(tail.data(), tail.size());
    file.commit();
}

}  // namespace tess
