// SPDX-License-Identifier: GPL-3.0-or-later
// Turning pictures upright by their EXIF orientation: an asymmetric glyph stored in each
// of the eight ways a camera stores it comes out as the same upright glyph, in every pixel
// form and with its alpha plane; quarter turns across tile edges undo each other.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/imaging/orient.h"

using namespace tess;

namespace {

using Picture = std::vector<std::string>;  // rows, '#' ink and '.' paper

// An "F", 3 wide and 4 tall, as a viewer shows it.
const Picture kUpright = {"###", "#..", "##.", "#.."};

// The same F as it is stored under each orientation, written out by hand from the
// meaning of the values (where the stored first row and first column are shown).
const Picture kStored[9] = {
    {},
    kUpright,                      // 1: as shown
    {"###", "..#", ".##", "..#"},  // 2: mirrored left-right
    {"..#", ".##", "..#", "###"},  // 3: turned a half
    {"#..", "##.", "#..", "###"},  // 4: mirrored top-bottom
    {"####", "#.#.", "#..."},      // 5: first row is the left column, read downwards
    {"#...", "#.#.", "####"},      // 6: first row is the right column, read downwards
    {"...#", ".#.#", "####"},      // 7: first row is the right column, read upwards
    {"####", ".#.#", "...#"},      // 8: first row is the left column, read upwards
};

const Rgb kInk{200, 10, 60};
const Rgb kPaper{5, 120, 250};

Image Draw(const Picture& p, PixelForm form, bool alpha) {
    const int w = static_cast<int>(p[0].size()), h = static_cast<int>(p.size());
    Image img(w, h, form);
    if (form == PixelForm::Palette) img.palette() = {kPaper, kInk};
    if (alpha) img.addAlpha();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool ink = p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
            std::uint8_t* row = img.row(y);
            switch (form) {
                case PixelForm::Bilevel:
                    if (!ink) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                    break;
                case PixelForm::Palette:
                    row[x] = ink ? 1 : 0;
                    break;
                case PixelForm::Grey8:
                    row[x] = ink ? 30 : 220;
                    break;
                case PixelForm::Rgb24: {
                    const Rgb c = ink ? kInk : kPaper;
                    row[3 * x] = c.r, row[3 * x + 1] = c.g, row[3 * x + 2] = c.b;
                    break;
                }
            }
            if (alpha) img.alphaRow(y)[x] = ink ? 255 : 90;
        }
    }
    if (alpha) img.updateAlphaFull();
    return img;
}

void ExpectSame(const Image& got, const Image& want, const std::string& what) {
    ASSERT_EQ(got.width(), want.width()) << what;
    ASSERT_EQ(got.height(), want.height()) << what;
    EXPECT_EQ(got.form(), want.form()) << what;
    EXPECT_EQ(got.pixels(), want.pixels()) << what;
    EXPECT_EQ(got.palette(), want.palette()) << what;
    EXPECT_EQ(got.alpha(), want.alpha()) << what;
    EXPECT_EQ(got.alphaFull(), want.alphaFull()) << what;
}

}  // namespace

TEST(OrientUpright, EachStoredFormComesOutAsTheUprightGlyph) {
    const PixelForm forms[] = {PixelForm::Bilevel, PixelForm::Palette, PixelForm::Grey8,
                               PixelForm::Rgb24};
    for (PixelForm form : forms) {
        for (bool alpha : {false, true}) {
            if (alpha && form == PixelForm::Bilevel) continue;
            const Image upright = Draw(kUpright, form, alpha);
            for (int o = 1; o <= 8; ++o) {
                Image img = Draw(kStored[o], form, alpha);
                OrientUpright(img, o);
                ExpectSame(img, upright,
                           "orientation " + std::to_string(o) + ", form " +
                               std::to_string(static_cast<int>(form)) + (alpha ? ", alpha" : ""));
            }
        }
    }
}

TEST(OrientUpright, ValuesOutsideTwoToEightLeaveThePicture) {
    for (int o : {0, 1, 9, -6, 255}) {
        Image img = Draw(kStored[6], PixelForm::Rgb24, true);
        OrientUpright(img, o);
        ExpectSame(img, Draw(kStored[6], PixelForm::Rgb24, true), std::to_string(o));
        EXPECT_FALSE(OrientationTurns(o)) << o;
        EXPECT_FALSE(OrientationSwapsSides(o)) << o;
    }
    for (int o = 2; o <= 8; ++o) {
        EXPECT_TRUE(OrientationTurns(o)) << o;
        EXPECT_EQ(OrientationSwapsSides(o), o >= 5) << o;
    }
    Image empty;
    OrientUpright(empty, 6);
    EXPECT_TRUE(empty.empty());
}

// Larger than one tile in both directions and not a multiple of it, with bilevel rows
// that cross byte boundaries: each turn followed by its inverse gives the picture back,
// and the bilevel result agrees with the colour one.
TEST(OrientUpright, TurnsUndoAcrossTileAndByteEdges) {
    std::mt19937 random(7);
    Image colour(131, 70, PixelForm::Rgb24);
    for (std::uint8_t& b : colour.pixels()) b = static_cast<std::uint8_t>(random());
    colour.addAlpha();
    for (std::uint8_t& a : colour.alpha()) a = static_cast<std::uint8_t>(random());
    colour.updateAlphaFull();
    Image bilevel(131, 70, PixelForm::Bilevel);
    for (std::uint8_t& b : bilevel.pixels()) b = static_cast<std::uint8_t>(random());
    // The pad bits of each row stay 0, as everywhere else in the engine.
    for (int y = 0; y < 70; ++y) bilevel.row(y)[16] &= 0xE0;

    const std::pair<int, int> inverses[] = {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 8}, {8, 6}, {7, 7}};
    for (const auto& [turn, back] : inverses) {
        for (const Image* original : {&colour, &bilevel}) {
            Image img = *original;
            OrientUpright(img, turn);
            EXPECT_EQ(img.width(), OrientationSwapsSides(turn) ? 70 : 131) << turn;
            OrientUpright(img, back);
            ExpectSame(img, *original, "turn " + std::to_string(turn));
        }
        Image bits = bilevel;
        Image rgb = bilevel.toRgb24();
        OrientUpright(bits, turn);
        OrientUpright(rgb, turn);
        ExpectSame(bits.toRgb24(), rgb, "bilevel against colour, turn " + std::to_string(turn));
    }
}
