// SPDX-License-Identifier: GPL-3.0-or-later
// The CCITT coders (modified Huffman, Group 3 one- and two-dimensional, Group 4), checked
// by libtiff's fax decoder on rows made to reach every code: runs of every length class
// (terminating, make-up, extended make-up, beyond 2560), every vertical offset, pass and
// horizontal modes, odd widths.

#include <gtest/gtest.h>

#include <random>

#include "engine/codecs/ccitt_encoder.h"
#include "tiff_test_util.h"

using tess::CcittEncoder;
using tess::CcittMode;
using namespace tess::testing;

namespace {

// Rows of 1 bit per pixel, 1 = white, made by a colour function.
std::vector<std::uint8_t> MakeRows(int w, int h, const std::function<bool(int, int)>& white) {
    const std::size_t stride = (static_cast<std::size_t>(w) + 7) / 8;
    std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (white(x, y)) rows[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return rows;
}

struct Pattern {
    const char* name;
    std::function<bool(int, int)> white;
};

const Pattern kPatterns[] = {
    {"white", [](int, int) { return true; }},
    {"black", [](int, int) { return false; }},
    {"stripes", [](int x, int) { return x % 2 == 0; }},
    // Runs of growing length: 1, 2, 3, ... so every terminating and make-up code shows.
    {"growing runs",
     [](int x, int y) {
         int run = 1 + y * 7, at = 0, colour = 0;
         while (at + run <= x) {
             at += run;
             run += 13;
             colour ^= 1;
         }
         return colour == 0;
     }},
    // An edge that moves by -4..4 per row: vertical modes and their limits.
    {"moving edges",
     [](int x, int y) {
         static const int shift[] = {0, 1, -1, 2, -2, 3, -3, 4, -4, 0, 5, -6};
         int edge = 40;
         for (int i = 0; i <= y; ++i) edge += shift[i % 12];
         return (x < edge) != ((x / 97) % 2 == 1);
     }},
    // Thin features that vanish from one row to the next: pass mode.
    {"dots",
     [](int x, int y) { return !((x % 11 == 3 && y % 2 == 0) || (x % 29 < 2 && y % 3 == 1)); }},
    {"random",
     [](int x, int y) {
         std::uint32_t v =
             static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
         v ^= v >> 13;
         v *= 0x5bd1e995;
         return ((v >> 15) & 3) != 0;
     }},
    // One black run across almost the whole row: the runs beyond 2560 pixels.
    {"long black", [](int x, int) { return x < 3 || x % 2700 == 2699; }},
};

struct ModeCase {
    CcittMode mode;
    int compression;
    int t4Options;
    const char* name;
};

const ModeCase kModes[] = {
    {CcittMode::ModifiedHuffman, COMPRESSION_CCITTRLE, -1, "MH"},
    {CcittMode::Group3OneD, COMPRESSION_CCITTFAX3, 0, "G3 1D"},
    {CcittMode::Group3TwoD, COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, "G3 2D"},
    {CcittMode::Group4, COMPRESSION_CCITTFAX4, -1, "G4"}};

}  // namespace

TEST(CcittEncoderTest, EveryModeDecodesWithLibtiff) {
    TempDir dir;
    const int widths[] = {1, 7, 8, 9, 63, 64, 65, 1728, 2561, 2623, 2624, 2625, 6000};
    const int h = 12;
    for (const ModeCase& m : kModes) {
        for (const int w : widths) {
            for (const Pattern& p : kPatterns) {
                SCOPED_TRACE(std::string(m.name) + ", width " + std::to_string(w) + ", " + p.name);
                const auto rows = MakeRows(w, h, p.white);
                const std::size_t stride = (static_cast<std::size_t>(w) + 7) / 8;
                // Two strips, so the coder's reset at a strip start is checked as well.
                std::vector<std::vector<std::uint8_t>> strips(2);
                const int rowsPerStrip = 7;
                for (int s = 0; s < 2; ++s) {
                    CcittEncoder e(m.mode, w, strips[s], 2);
                    for (int y = s * rowsPerStrip; y < std::min(h, (s + 1) * rowsPerStrip); ++y) {
                        e.addRow(&rows[y * stride]);
                    }
                    e.finish();
                }
                const std::string path = dir.file("fax.tif");
                WriteRawTiff(path, w, h, 1, 1, PHOTOMETRIC_MINISWHITE, m.compression, rowsPerStrip,
                             strips, m.t4Options);
                const auto decoded = DecodeStrips(path);
                ASSERT_TRUE(decoded.has_value());
                ASSERT_EQ(decoded->size(), rows.size());
                // WhiteIsZero: libtiff gives 1 for black, the inverse of the input.
                int wrong = 0;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const std::size_t at = y * stride + x / 8;
                        const int mask = 0x80 >> (x % 8);
                        const bool inWhite = rows[at] & mask;
                        const bool outBlack = (*decoded)[at] & mask;
                        if (inWhite == outBlack) ++wrong;
                    }
                }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

TEST(CcittEncoderTest, ModifiedHuffmanRowsStartOnByteBoundaries) {
    // A white row of 8 pixels is the code for 8 (10011) padded to a byte; a black row of 1
    // pixel is white 0 (00110101) then black 1 (010), padded.
    std::vector<std::uint8_t> out;
    CcittEncoder e(CcittMode::ModifiedHuffman, 8, out);
    const std::uint8_t white = 0xFF;
    e.addRow(&white);
    e.addRow(&white);
    e.finish();
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0x98, 0x98, 0, 0}));

    out.clear();
    CcittEncoder one(CcittMode::ModifiedHuffman, 1, out);
    const std::uint8_t black = 0x00;
    one.addRow(&black);
    one.finish();
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0x35, 0x40, 0, 0}));
}

TEST(CcittEncoderTest, Group4EndsWithTheEndOfFacsimileBlock) {
    std::vector<std::uint8_t> out;
    CcittEncoder e(CcittMode::Group4, 16, out);
    const std::uint8_t white[2] = {0xFF, 0xFF};
    e.addRow(white);  // V0 against the white row above: one bit "1"
    e.finish();
    // 1, then 000000000001 000000000001, padded: 1000 0000 0000 1000 0000 0000 1000 0000.
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0x80, 0x08, 0x00, 0x80}));
}
