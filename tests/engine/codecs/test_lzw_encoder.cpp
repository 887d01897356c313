// SPDX-License-Identifier: GPL-3.0-or-later
// The GIF and TIFF LZW coders, checked three ways: by giflib and libtiff, which must give
// the symbols back, and by a strict decoder here that also insists on the end code being
// read at the width a decoder expects, right at the end of the data.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "engine/codecs/lzw_encoder.h"
#include "tiff_test_util.h"

using tess::LzwEncoder;
using namespace tess::testing;

namespace {

std::vector<std::uint8_t> Symbols(const std::string& kind, std::size_t n, int bits) {
    std::vector<std::uint8_t> v(n);
    std::mt19937 rng(static_cast<unsigned>(n * 31 + bits));
    const unsigned mask = (1u << bits) - 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (kind == "random") {
            v[i] = static_cast<std::uint8_t>(rng() & mask);
        } else if (kind == "run") {
            v[i] = static_cast<std::uint8_t>(7 & mask);
        } else if (kind == "ramp") {
            v[i] = static_cast<std::uint8_t>((i / 3) & mask);
        } else {  // "blocks": runs of random length, as in photos with flat areas
            v[i] = static_cast<std::uint8_t>(((i / (1 + (i * 2654435761u >> 28))) * 37) & mask);
        }
    }
    return v;
}

// Decodes a whole code stream. Returns false unless it is well formed: a clear code
// first, codes within the table, the end code last, nothing but zero padding after it.
bool StrictDecode(const std::vector<std::uint8_t>& data, bool tiff, int symbolBits,
                  std::vector<std::uint8_t>& out) {
    const unsigned clear = 1u << symbolBits, end = clear + 1;
    std::size_t bitPos = 0;
    auto read = [&](int width, unsigned& code) {
        if (bitPos + static_cast<std::size_t>(width) > data.size() * 8) return false;
        code = 0;
        for (int i = 0; i < width; ++i, ++bitPos) {
            const unsigned bit = tiff ? (data[bitPos / 8] >> (7 - bitPos % 8)) & 1
                                      : (data[bitPos / 8] >> (bitPos % 8)) & 1;
            code |= tiff ? bit << (width - 1 - i) : bit << i;
        }
        return true;
    };
    // The table as prefix code and last symbol of each string.
    std::vector<int> prefix(4096, -1);
    std::vector<std::uint8_t> suffix(4096, 0), head(4096, 0);
    std::size_t size = 0;
    int width = symbolBits + 1;
    int previous = -1;
    unsigned code;
    if (!read(width, code) || code != clear) return false;
    auto reset = [&] {
        for (unsigned i = 0; i < clear; ++i) {
            prefix[i] = -1;
            suffix[i] = head[i] = static_cast<std::uint8_t>(i);
        }
        size = clear + 2;
        width = symbolBits + 1;
        previous = -1;
    };
    auto emitString = [&](int c) {
        const std::size_t at = out.size();
        for (; c >= 0; c = prefix[static_cast<std::size_t>(c)])
            out.push_back(suffix[static_cast<std::size_t>(c)]);
        std::reverse(out.begin() + static_cast<long>(at), out.end());
    };
    reset();
    while (true) {
        if (!read(width, code)) return false;
        if (code == clear) {
            reset();
            continue;
        }
        if (code == end) break;
        std::uint8_t first;
        if (code < size && (code < clear || code > end)) {
            first = head[code];
            emitString(static_cast<int>(code));
        } else if (code == size && previous >= 0) {
            first = head[static_cast<std::size_t>(previous)];
            emitString(previous);
            out.push_back(first);
        } else {
            return false;
        }
        if (previous >= 0 && size < 4096) {
            prefix[size] = previous;
            suffix[size] = first;
            head[size] = head[static_cast<std::size_t>(previous)];
            ++size;
        }
        previous = static_cast<int>(code);
        // GIF widens when the next code no longer fits; TIFF one code earlier.
        const std::size_t next = size + (tiff ? 1 : 0);
        if (next >= (1u << width) && width < 12) ++width;
    }
    // Only padding to the byte boundary may follow the end code.
    return (data.size() * 8 - bitPos) < 8;
}

std::vector<std::uint8_t> Encode(bool tiff, int bits, const std::vector<std::uint8_t>& symbols,
                                 std::size_t chunk) {
    std::vector<std::uint8_t> out;
    LzwEncoder e = tiff ? LzwEncoder::ForTiff(out) : LzwEncoder::ForGif(bits, out);
    for (std::size_t i = 0; i < symbols.size(); i += chunk) {
        e.add(symbols.data() + i, std::min(chunk, symbols.size() - i));
    }
    e.finish();
    return out;
}

// giflib's reading of a one-image GIF around the coded data.
std::optional<std::vector<std::uint8_t>> GiflibDecode(const std::vector<std::uint8_t>& coded,
                                                      int bits, int width, int height) {
    std::vector<std::uint8_t> f = {'G', 'I', 'F', '8', '9', 'a'};
    auto put16 = [&](unsigned v) {
        f.push_back(static_cast<std::uint8_t>(v));
        f.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const int tableBits = std::max(bits, 1);
    put16(static_cast<unsigned>(width));
    put16(static_cast<unsigned>(height));
    f.push_back(static_cast<std::uint8_t>(0x80 | (tableBits - 1) << 4 | (tableBits - 1)));
    f.push_back(0);
    f.push_back(0);
    f.insert(f.end(), static_cast<std::size_t>(3) << tableBits, 0);
    f.push_back(0x2C);
    put16(0);
    put16(0);
    put16(static_cast<unsigned>(width));
    put16(static_cast<unsigned>(height));
    f.push_back(0);
    f.push_back(static_cast<std::uint8_t>(std::max(bits, 2)));
    for (std::size_t at = 0; at < coded.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, coded.size() - at);
        f.push_back(static_cast<std::uint8_t>(n));
        f.insert(f.end(), coded.begin() + static_cast<long>(at),
                 coded.begin() + static_cast<long>(at + n));
    }
    f.push_back(0);
    f.push_back(0x3B);
    struct Reader {
        const std::vector<std::uint8_t>* data;
        std::size_t at = 0;
    } reader{&f};
    int error = 0;
    GifFileType* gif = DGifOpen(
        &reader,
        [](GifFileType* g, GifByteType* buf, int n) {
            auto* r = static_cast<Reader*>(g->UserData);
            const int k = static_cast<int>(std::min<std::size_t>(n, r->data->size() - r->at));
            std::memcpy(buf, r->data->data() + r->at, static_cast<std::size_t>(k));
            r->at += static_cast<std::size_t>(k);
            return k;
        },
        &error);
    if (!gif) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> result;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
        const auto* raster = gif->SavedImages[0].RasterBits;
        result.emplace(raster, raster + static_cast<std::size_t>(width) * height);
    }
    DGifCloseFile(gif, &error);
    return result;
}

struct Case {
    const char* kind;
    std::size_t count;
};

// Lengths around the width changes and table fills, and long inputs that fill the table
// many times.
const Case kCases[] = {{"random", 1},    {"random", 2},   {"run", 1},         {"run", 5000},
                       {"random", 253},  {"random", 254}, {"random", 255},    {"random", 509},
                       {"random", 510},  {"random", 511}, {"random", 3838},   {"random", 3839},
                       {"random", 3840}, {"ramp", 70000}, {"blocks", 250000}, {"random", 200000}};

}  // namespace

TEST(LzwEncoderTest, TiffStreamsDecodeWithLibtiffAndStrictly) {
    TempDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.kind) + " x " + std::to_string(c.count));
        const auto symbols = Symbols(c.kind, c.count, 8);
        const auto coded = Encode(true, 8, symbols, 997);
        ASSERT_FALSE(coded.empty());
        EXPECT_EQ(coded[0], 0x80) << "clear code 256 in 9 bits first";
        std::vector<std::uint8_t> strict;
        EXPECT_TRUE(StrictDecode(coded, true, 8, strict));
        EXPECT_EQ(strict, symbols);
        // One strip of one row per 1000 symbols.
        const int width = static_cast<int>(std::min<std::size_t>(c.count, 1000));
        if (c.count % static_cast<std::size_t>(width) != 0) continue;
        const int height = static_cast<int>(c.count / static_cast<std::size_t>(width));
        WriteRawTiff(dir.file("lzw.tif"), width, height, 8, 1, PHOTOMETRIC_MINISBLACK,
                     COMPRESSION_LZW, height, {coded});
        const auto decoded = DecodeStrips(dir.file("lzw.tif"));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, symbols);
    }
}

TEST(LzwEncoderTest, GifStreamsDecodeWithGiflibAndStrictlyForEveryCodeSize) {
    for (int bits = 1; bits <= 8; ++bits) {
        const int codeSize = std::max(bits, 2);
        for (const Case& c : kCases) {
            SCOPED_TRACE("bits " + std::to_string(bits) + ", " + c.kind + " x " +
                         std::to_string(c.count));
            const auto symbols = Symbols(c.kind, c.count, bits);
            const auto coded = Encode(false, codeSize, symbols, 613);
            std::vector<std::uint8_t> strict;
            EXPECT_TRUE(StrictDecode(coded, false, codeSize, strict));
            EXPECT_EQ(strict, symbols);
            const int width = static_cast<int>(std::min<std::size_t>(c.count, 1000));
            if (c.count % static_cast<std::size_t>(width) != 0) continue;
            const auto decoded = GiflibDecode(
                coded, bits, width, static_cast<int>(c.count / static_cast<std::size_t>(width)));
            ASSERT_TRUE(decoded.has_value());
            EXPECT_EQ(*decoded, symbols);
        }
    }
}

TEST(LzwEncoderTest, GifCodesArePackedLeastSignificantBitFirst) {
    // Code size 2: clear (4), 1, 1, end (5), each 3 bits:
    // 100 001 001 101 -> bits from the low end: 0b_1_001_001_100, 0b0000_101_... .
    std::vector<std::uint8_t> out;
    LzwEncoder e = LzwEncoder::ForGif(2, out);
    const std::uint8_t s[] = {1};
    e.add(s, 1);
    e.finish();
    // clear=100b, 1=001b, end=101b -> 0b00_101_001_100 = 0x14C -> bytes 0x4C, 0x01.
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0x4C, 0x01}));
}

TEST(LzwEncoderTest, EndCodeHasTheDecodersWidthWhereverTheDataEnds) {
    // The input lengths sweep over the points where the code width grows and where the
    // table fills, so that the stream ends right there for some length.
    for (const bool tiff : {false, true}) {
        for (const int bits : tiff ? std::vector<int>{8} : std::vector<int>{2, 4, 8}) {
            for (std::size_t n = 1; n < 4000; n += (n < 600 || (bits == 8 && n > 3800)) ? 1 : 211) {
                const auto symbols = Symbols("random", n, bits);
                std::vector<std::uint8_t> strict;
                ASSERT_TRUE(StrictDecode(Encode(tiff, bits, symbols, n), tiff, bits, strict))
                    << (tiff ? "TIFF" : "GIF") << ", bits " << bits << ", length " << n;
                ASSERT_EQ(strict, symbols);
            }
        }
    }
}
