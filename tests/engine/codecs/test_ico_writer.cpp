// SPDX-License-Identifier: GPL-3.0-or-later
// The icon writer: BMP-coded entries up to 256 pixels a side, PNG-coded above, with the
// image's alpha, decoded by Pillow and ImageMagick to the same pixels.

#include <gtest/gtest.h>

#include "engine/codecs/image_writer.h"
#include "writer_test_util.h"

using namespace tess;
using namespace tess::testing;

namespace {

// The top byte is widened to unsigned before its shift, since a value of 128 or more moved up 24
// bits would not fit a signed int. The caller must make sure that four bytes exist from `at`.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The ink covers the top row and the left third, but stops short of the bottom row, so a flipped
// or mirrored decode does not match.
Image Glyph(int w, int h, bool alpha) {
    Image im = MakeRgb(w, h, [&](int x, int y) {
        const bool ink = (x < w / 3 && y < h - 1) || y == 0;
        return ink ? Rgb{220, 30, 40} : Rgb{static_cast<std::uint8_t>(x % 256), 40, 200};
    });
    if (alpha) {
        im.addAlpha(255);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Columns right of the middle are fully transparent; the others fade by one level
                // a row and wrap, so in the 600-row case row 255 has alpha 0 and row 256 is back
                // at 255.
                im.alphaRow(y)[x] = static_cast<std::uint8_t>(x > w / 2 ? 0 : 255 - y % 256);
            }
        }
        im.setAlphaFull(false);
    }
    return im;
}

}  // namespace

TEST(IcoWriterTest, BmpAndPngEntriesDecodeWithTheirAlpha) {
    TESS_REQUIRE_PILLOW();
    TESS_REQUIRE_COMMAND("convert");
    TempDir dir;
    struct Case {
        int w, h;
        bool alpha, png;
    };
    // 256 x 256 is the largest BMP-coded size; 257 x 10 and 10 x 600 show that one longer side is
    // enough for PNG.
    const Case cases[] = {{1, 1, false, false},     {16, 16, true, false},  {37, 23, true, false},
                          {256, 256, false, false}, {300, 200, true, true}, {257, 10, false, true},
                          {10, 600, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) +
                     (c.alpha ? ", alpha" : ""));
        const Image image = Glyph(c.w, c.h, c.alpha);
        WriterParams params;
        EngineControl control;
        const std::string path = dir.file("out.ico");
        WriteIco(image, params, path, control);
        const auto b = ReadFileBytes(path);
        ASSERT_GT(b.size(), 22u);
        EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 6),
                  (std::vector<std::uint8_t>{0, 0, 1, 0, 1, 0}));
        // A side is stored in one byte, with 0 for 256 and above: 37 is stored as 37, 300 as 0.
        EXPECT_EQ(b[6], c.w >= 256 ? 0 : c.w);
        EXPECT_EQ(b[7], c.h >= 256 ? 0 : c.h);
        EXPECT_EQ(b[12] | b[13] << 8, 32);
        // The single image's data starts after the 6-byte header and one 16-byte directory entry,
        // and runs to the end of the file.
        EXPECT_EQ(Le32(b, 14), b.size() - 22);
        EXPECT_EQ(Le32(b, 18), 22u);
        EXPECT_EQ(b[22] == 0x89 && b[23] == 'P', c.png);
        if (!c.png) {
            EXPECT_EQ(Le32(b, 22), 40u);
        }

        for (const bool pillow : {true, false}) {
            SCOPED_TRACE(pillow ? "Pillow" : "ImageMagick");
            const auto d = pillow ? DecodeWithPillow(path) : DecodeWithMagick(path);
            ASSERT_TRUE(d.has_value());
            ASSERT_EQ(d->width, c.w);
            ASSERT_EQ(d->height, c.h);
            EXPECT_EQ(CountDifferences(*d, image, 0, true), 0);
        }
    }
}

TEST(IcoWriterTest, KeepsTheWriterContract) {
    CheckWriterContract(WriteIco, Glyph(30, 40, true), WriterParams{});
    // 300 pixels wide, so the contract is checked on the PNG-coded path too.
    CheckWriterContract(WriteIco, Glyph(300, 40, false), WriterParams{});
}
