// SPDX-License-Identifier: GPL-3.0-or-later
// The BMP writer: every bit depth with and without RLE on crafted images, decoded by
// Pillow and ImageMagick to the same pixels; the headers and the RLE stream structure.

#include <gtest/gtest.h>

#include "engine/codecs/image_writer.h"
#include "engine/codecs/rle_bmp.h"
#include "writer_test_util.h"

using namespace tess;
using namespace tess::testing;

namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
unsigned Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

// Runs of 1, 2, 3, 255 and 256 pixels and a few short ones, over an odd width.
const std::vector<int> kRuns = {1, 2, 3, 255, 256, 1, 1, 4, 2, 3, 1};

Rgb ColourNumber(int i) {
    return Rgb{static_cast<std::uint8_t>(i * 67 % 256), static_cast<std::uint8_t>(i * 151 % 256),
               static_cast<std::uint8_t>(200 - i % 200)};
}

// An image of `colours` distinct colours laid out in runs; every few rows the runs shift
// and some rows hold single pixels of changing colour (absolute pieces).
Image RunImage(int w, int h, int colours) {
    return MakeRgb(w, h, [&](int x, int y) {
        if (y % 4 == 3) return ColourNumber((x * 7 + y) % colours);
        return ColourNumber(RunIndexAt(kRuns, x + y * 5, colours));
    });
}

// Walks an RLE stream: every row must end with 0,0, the data with 0,1, absolute pieces
// must hold 3 or more pixels and be padded to an even length. Returns the row count;
// oddAbsolute tells whether an absolute piece of an odd pixel count occurs.
int RleRows(const std::vector<std::uint8_t>& data, int bits, std::string& problem,
            bool& oddAbsolute) {
    std::size_t i = 0;
    int rows = 0;
    while (i + 1 < data.size()) {
        const int count = data[i], second = data[i + 1];
        i += 2;
        if (count > 0) continue;
        if (second == 0) {
            ++rows;
        } else if (second == 1) {
            if (i != data.size()) problem = "data after the end-of-bitmap escape";
            return rows;
        } else if (second == 2) {
            problem = "delta escape";
            return rows;
        } else {
            const std::size_t bytes = bits == 8 ? second : (second + 1) / 2u;
            if (second < 3) problem = "absolute piece shorter than 3";
            if (second % 2) oddAbsolute = true;
            i += bytes + bytes % 2;
        }
    }
    problem = "no end-of-bitmap escape";
    return rows;
}

struct DepthCase {
    const char* name;
    int bitsPerSample, samplesPerPixel;
    bool rle;
    int expectBits;
    std::uint32_t expectCompression;
    std::function<Image()> make;
};

}  // namespace

TEST(BmpWriterTest, EveryDepthWithAndWithoutRleDecodesToTheSamePixels) {
    TESS_REQUIRE_PILLOW();
    TESS_REQUIRE_COMMAND("convert");
    TempDir dir;
    const int w = 1031, h = 9;
    const DepthCase cases[] = {
        {"1-bit bilevel", 1, 1, false, 1, 0,
         [&] {
             return MakeBilevel(w, h, [](int x, int y) { return RunIndexAt(kRuns, x + y, 2); });
         }},
        {"1-bit two colours", 1, 1, true, 1, 0, [&] { return RunImage(w, h, 2); }},
        {"4-bit", 4, 1, false, 4, 0, [&] { return RunImage(w, h, 16); }},
        {"4-bit RLE", 4, 1, true, 4, 2, [&] { return RunImage(w, h, 16); }},
        {"4-bit RLE, 3 colours", 4, 1, true, 4, 2, [&] { return RunImage(w, h, 3); }},
        {"4-bit RLE, even pieces", 4, 1, true, 4, 2,
         [&] {
             return MakeRgb(254, 6, [](int x, int y) {
                 return ColourNumber(y % 2 ? RunIndexAt({2, 3, 4, 2, 5, 9}, x + y, 16)
                                           : x * 7 % 16);
             });
         }},
        {"8-bit", 8, 1, false, 8, 0, [&] { return RunImage(w, h, 256); }},
        {"8-bit RLE", 8, 1, true, 8, 1, [&] { return RunImage(w, h, 256); }},
        {"8-bit RLE grey", 8, 1, true, 8, 1,
         [&] {
             return MakeGrey(w, h, [](int x, int y) { return RunIndexAt(kRuns, x + y, 256); });
         }},
        {"8-bit RLE palette form", 8, 1, true, 8, 1,
         [&] {
             std::vector<Rgb> pal;
             for (int i = 0; i < 200; ++i) pal.push_back(ColourNumber(i));
             return MakePalette(w, h, pal,
                                [](int x, int y) { return RunIndexAt(kRuns, x * 3 + y, 200); });
         }},
        {"24-bit", 8, 3, false, 24, 0, [&] { return RunImage(w, h, 999); }},
        {"24-bit, RLE has no effect", 8, 3, true, 24, 0, [&] { return RunImage(w, h, 999); }},
        {"32-bit with alpha", 8, 3, true, 32, 0,
         [&] {
             Image im = RunImage(w, h, 999);
             im.addAlpha(128);
             return im;
         }},
        {"one pixel", 8, 1, true, 8, 1, [&] { return RunImage(1, 1, 2); }},
        {"two pixels", 4, 1, true, 4, 2, [&] { return RunImage(2, 1, 2); }},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = c.make();
        WriterParams params;
        params.BitsPerSample = c.bitsPerSample;
        params.SamplesPerPixel = c.samplesPerPixel;
        params.BmpCompression = c.rle ? TBmpCompression::RLE : TBmpCompression::Uncompressed;
        EngineControl control;
        const std::string path = dir.file("out.bmp");
        WriteBmp(image, params, path, control);

        const auto b = ReadFileBytes(path);
        ASSERT_GE(b.size(), 54u);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(Le32(b, 2), b.size());
        const std::uint32_t entries = c.expectBits <= 8 ? 1u << c.expectBits : 0;
        EXPECT_EQ(Le32(b, 10), 54 + entries * 4);
        EXPECT_EQ(Le32(b, 14), 40u);
        EXPECT_EQ(Le32(b, 18), static_cast<std::uint32_t>(image.width()));
        EXPECT_EQ(Le32(b, 22), static_cast<std::uint32_t>(image.height()));
        EXPECT_EQ(Le16(b, 26), 1u);
        EXPECT_EQ(Le16(b, 28), static_cast<unsigned>(c.expectBits));
        EXPECT_EQ(Le32(b, 30), c.expectCompression);
        EXPECT_EQ(Le32(b, 34), b.size() - Le32(b, 10));
        EXPECT_EQ(Le32(b, 38), 11811u);  // 300 dpi
        EXPECT_EQ(Le32(b, 42), 11811u);
        EXPECT_EQ(Le32(b, 46), entries);
        const std::uint32_t important[] = {2, 16, 256, 16777216, 1};
        const int k = c.expectBits == 1    ? 0
                      : c.expectBits == 4  ? 1
                      : c.expectBits == 8  ? 2
                      : c.expectBits == 24 ? 3
                                           : 4;
        EXPECT_EQ(Le32(b, 50), important[k]);
        if (c.expectBits == 32) {
            for (std::size_t i = Le32(b, 10) + 3; i < b.size(); i += 4) ASSERT_EQ(b[i], 255);
        }
        bool oddAbsolute = false;
        if (c.expectCompression != 0) {
            std::string problem;
            const std::vector<std::uint8_t> data(b.begin() + Le32(b, 10), b.end());
            EXPECT_EQ(RleRows(data, c.expectBits, problem, oddAbsolute), image.height());
            EXPECT_EQ(problem, "");
        }

        // BMP keeps no alpha (the fourth byte is 255): transparency is composited over white.
        const Image expected = OverWhite(image);
        for (const bool pillow : {true, false}) {
            SCOPED_TRACE(pillow ? "Pillow" : "ImageMagick");
            // Pillow 9.4 reads an RLE4 absolute piece of n pixels as n / 2 bytes, one short
            // for odd n (the BMP format gives (n + 1) / 2); ImageMagick reads them right.
            if (pillow && c.expectCompression == 2 && oddAbsolute) continue;
            const auto d = pillow ? DecodeWithPillow(path) : DecodeWithMagick(path);
            ASSERT_TRUE(d.has_value());
            ASSERT_EQ(d->width, image.width());
            ASSERT_EQ(d->height, image.height());
            EXPECT_EQ(CountDifferences(*d, expected), 0);
        }
    }
}

// The exact bytes of RLE rows: which stretch becomes an encoded run, runs of 1, an RLE4
// run of 2 holding two pixels, or an absolute piece, and the padding of absolute pieces.
TEST(BmpWriterTest, RleRowsHaveTheExactPieces) {
    using Bytes = std::vector<std::uint8_t>;
    auto repeat = [](std::initializer_list<std::uint8_t> unit, int times) {
        Bytes v;
        for (int i = 0; i < times; ++i) v.insert(v.end(), unit);
        return v;
    };
    Bytes alternating255 = repeat({1, 2}, 128);  // 256 pixels, no two equal neighbours
    Bytes expect255 = {0, 255};
    expect255.insert(expect255.end(), alternating255.begin(), alternating255.begin() + 255);
    expect255.insert(expect255.end(), {0, 1, 2, 0, 0});  // pad, then the 256th as a run of 1
    struct RleCase {
        const char* name;
        int bits;
        Bytes row, expect;
    } const cases[] = {
        {"one pixel", 8, {5}, {1, 5, 0, 0}},
        {"two different pixels", 8, {5, 6}, {1, 5, 1, 6, 0, 0}},
        {"run of two", 8, {5, 5}, {2, 5, 0, 0}},
        {"three different pixels, odd absolute piece padded",
         8,
         {5, 6, 7},
         {0, 3, 5, 6, 7, 0, 0, 0}},
        {"four different pixels", 8, {1, 2, 3, 4}, {0, 4, 1, 2, 3, 4, 0, 0}},
        {"runs around single and double pixels",
         8,
         {9, 9, 9, 1, 2, 7, 7, 3},
         {3, 9, 1, 1, 1, 2, 2, 7, 1, 3, 0, 0}},
        {"run of 256", 8, Bytes(256, 4), {255, 4, 1, 4, 0, 0}},
        {"stretch of 256", 8, alternating255, expect255},
        {"RLE4 one pixel", 4, {3}, {1, 0x33, 0, 0}},
        {"RLE4 two different pixels in one run of 2", 4, {3, 4}, {2, 0x34, 0, 0}},
        {"RLE4 run of three", 4, {6, 6, 6}, {3, 0x66, 0, 0}},
        {"RLE4 three pixels in two bytes", 4, {1, 2, 3}, {0, 3, 0x12, 0x30, 0, 0}},
        {"RLE4 five pixels padded to four bytes",
         4,
         {1, 2, 3, 4, 5},
         {0, 5, 0x12, 0x34, 0x50, 0, 0, 0}},
        {"RLE4 run, pair, run", 4, {2, 2, 7, 8, 2, 2}, {2, 0x22, 2, 0x78, 2, 0x22, 0, 0}},
    };
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        RleBmpRow(c.row.data(), static_cast<int>(c.row.size()), c.bits, out);
        EXPECT_EQ(out, c.expect);
    }
    Bytes end;
    RleBmpEnd(end);
    EXPECT_EQ(end, (Bytes{0, 1}));
}

TEST(BmpWriterTest, TwoColourImageKeepsItsColoursDarkerFirst) {
    TempDir dir;
    const Image image = MakeRgb(5, 3, [](int x, int) {
        return x % 2 ? Rgb{250, 240, 10} : Rgb{10, 20, 200};
    });
    WriterParams params;
    params.BitsPerSample = 1;
    params.SamplesPerPixel = 1;
    EngineControl control;
    WriteBmp(image, params, dir.file("two.bmp"), control);
    const auto b = ReadFileBytes(dir.file("two.bmp"));
    ASSERT_GE(b.size(), 62u);
    // Palette: blue, green, red, 0; the darker colour first.
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 54, b.begin() + 62),
              (std::vector<std::uint8_t>{200, 20, 10, 0, 10, 240, 250, 0}));
    // Bottom row first: pixels 0,1,0,1,0 -> 0101 0000, padded to 4 bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 62, b.begin() + 66),
              (std::vector<std::uint8_t>{0x50, 0, 0, 0}));
}

TEST(BmpWriterTest, ResolutionIsRoundedToPixelsPerMetre) {
    TempDir dir;
    WriterParams params;
    params.ResolutionX = 72;  // 2834.6 -> 2835
    params.ResolutionY = 96;  // 3779.5 -> 3780
    EngineControl control;
    WriteBmp(RunImage(3, 2, 5), params, dir.file("r.bmp"), control);
    const auto b = ReadFileBytes(dir.file("r.bmp"));
    EXPECT_EQ(Le32(b, 38), 2835u);
    EXPECT_EQ(Le32(b, 42), 3780u);
}

TEST(BmpWriterTest, KeepsTheWriterContract) {
    WriterParams params;
    params.BitsPerSample = 8;
    params.SamplesPerPixel = 1;
    params.BmpCompression = TBmpCompression::RLE;
    CheckWriterContract(WriteBmp, RunImage(37, 40, 7), params);
}
