// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/imaging/reduce_colors.h"

using namespace tess;

namespace {

Image RgbRow(const std::vector<Rgb>& colours) {
    Image img(static_cast<int>(colours.size()), 1, PixelForm::Rgb24);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        img.row(0)[3 * i] = colours[i].r;
        img.row(0)[3 * i + 1] = colours[i].g;
        img.row(0)[3 * i + 2] = colours[i].b;
    }
    return img;
}

Rgb Grey(int v) {
    const auto g = static_cast<std::uint8_t>(v);
    return {g, g, g};
}

std::vector<int> Indices(const ReducedImage& r) {
    return {r.indices.begin(), r.indices.end()};
}

}  // namespace

TEST(ReduceColors, PaletteImageKeepsItsFirstEntriesAndIndices) {
    Image img(4, 1, PixelForm::Palette);
    img.palette() = {{1, 1, 1}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    const std::uint8_t idx[] = {3, 0, 1, 2};
    std::copy(std::begin(idx), std::end(idx), img.row(0));

    const ReducedImage all = ReduceColors(img, 256);
    EXPECT_EQ(all.palette, img.palette());
    EXPECT_EQ(Indices(all), (std::vector<int>{3, 0, 1, 2}));

    // Only the first three entries are kept; the pixel of entry 3 takes the nearest kept.
    img.palette()[3] = {0, 190, 10};
    const ReducedImage three = ReduceColors(img, 3);
    ASSERT_EQ(three.palette.size(), 3u);
    EXPECT_EQ(Indices(three), (std::vector<int>{2, 0, 1, 2}));
}

TEST(ReduceColors, GreyImageGetsTheEvenRamp) {
    // Entry i = round(256 i / N); level v takes round(v N / 256), at most N - 1,
    // halves rounding up (128 x 3 / 256 = 1.5 takes entry 2).
    struct Case {
        int n;
        std::vector<int> entries;  // expected palette levels (all when small)
        std::vector<int> levels;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {2, {0, 128}, {0, 63, 64, 255}, {0, 0, 1, 1}},
        {3, {0, 85, 171}, {0, 42, 43, 128, 255}, {0, 0, 1, 2, 2}},
        {5, {0, 51, 102, 154, 205}, {25, 26, 128, 230, 255, 0}, {0, 1, 3, 4, 4, 0}},
    };
    for (const Case& c : cases) {
        std::vector<Rgb> px;
        for (int v : c.levels) px.push_back(Grey(v));
        const ReducedImage r = ReduceColors(RgbRow(px), c.n);
        ASSERT_EQ(r.palette.size(), static_cast<std::size_t>(c.n)) << "N=" << c.n;
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(r.palette[i], Grey(c.entries[i])) << "N=" << c.n << " entry " << i;
        }
        EXPECT_EQ(Indices(r), c.indices) << "N=" << c.n;
    }

    // Levels that fit in fewer than 256 entries are kept as they are (a 4-bit grey source
    // written at 4 bits), in scan order.
    const ReducedImage few = ReduceColors(RgbRow({Grey(34), Grey(0), Grey(255), Grey(34)}), 16);
    EXPECT_EQ(few.palette, (std::vector<Rgb>{Grey(34), Grey(0), Grey(255)}));
    EXPECT_EQ(Indices(few), (std::vector<int>{0, 1, 2, 0}));

    // A Grey8 image with 256 levels is its own ramp, even though it has few colours.
    Image grey(256, 1, PixelForm::Grey8);
    for (int x = 0; x < 256; ++x) grey.row(0)[x] = static_cast<std::uint8_t>(255 - x);
    const ReducedImage r = ReduceColors(grey, 256);
    ASSERT_EQ(r.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(r.palette[static_cast<std::size_t>(i)], Grey(i));
    EXPECT_EQ(r.indices[0], 255);
    EXPECT_EQ(r.indices[255], 0);
}

TEST(ReduceColors, FewColoursAreKeptInScanOrder) {
    Image img(3, 2, PixelForm::Rgb24);
    const std::vector<Rgb> px = {{9, 1, 1}, {1, 9, 1}, {9, 1, 1}, {1, 1, 9}, {1, 9, 1}, {5, 5, 6}};
    for (int i = 0; i < 6; ++i) {
        std::uint8_t* p = img.row(i / 3) + 3 * (i % 3);
        p[0] = px[i].r;
        p[1] = px[i].g;
        p[2] = px[i].b;
    }
    const ReducedImage r = ReduceColors(img, 4);
    EXPECT_EQ(r.palette, (std::vector<Rgb>{{9, 1, 1}, {1, 9, 1}, {1, 1, 9}, {5, 5, 6}}));
    EXPECT_EQ(Indices(r), (std::vector<int>{0, 1, 0, 2, 1, 3}));
}

TEST(ReduceColors, BoxSplittingCutsHalfwayBetweenLowerEdgeAndMean) {
    // Red cells 0, 11, 20, 30 (mean 15.25): the first cut lies at floor((0 + 15.25) / 2)
    // = 7, so black stands alone (a cut at the mean or median would pair it with cell 11).
    // The upper box's mean is 61/3 cells, x 8 = 162.67 -> 163.
    const Image img = RgbRow({{0, 0, 0}, {88, 0, 0}, {160, 0, 0}, {240, 0, 0}});
    const ReducedImage two = ReduceColors(img, 2);
    EXPECT_EQ(two.palette, (std::vector<Rgb>{{0, 0, 0}, {163, 0, 0}}));
    EXPECT_EQ(Indices(two), (std::vector<int>{0, 1, 1, 1}));

    // The next cut takes the box with variance (black alone has none): lower edge 11,
    // mean 20.33 -> cut at 15, giving {11} and {20, 30} (mean 25 -> 200).
    const ReducedImage three = ReduceColors(img, 3);
    EXPECT_EQ(three.palette, (std::vector<Rgb>{{0, 0, 0}, {88, 0, 0}, {200, 0, 0}}));
    EXPECT_EQ(Indices(three), (std::vector<int>{0, 1, 2, 2}));
}

TEST(ReduceColors, BoxSplittingChoosesTheAxisLeavingTheLeastVariance) {
    // Cells (r, g) = (0,0), (2,0), (0,20), (2,20): cutting green leaves a summed variance
    // of 4, cutting red 400, so the halves are the two green rows.
    const Image img = RgbRow({{0, 0, 0}, {16, 0, 0}, {0, 160, 0}, {16, 160, 0}});
    const ReducedImage r = ReduceColors(img, 2);
    EXPECT_EQ(r.palette, (std::vector<Rgb>{{8, 0, 0}, {8, 160, 0}}));
    EXPECT_EQ(Indices(r), (std::vector<int>{0, 0, 1, 1}));
}

TEST(ReduceColors, BoxSplittingStopsWhenNoBoxCanBeCut) {
    // Five colours that fall into two 5-bit cells: only two entries can come out.
    const Image img = RgbRow({{0, 0, 0}, {1, 2, 3}, {7, 7, 7}, {100, 0, 0}, {101, 0, 0}});
    const ReducedImage r = ReduceColors(img, 4);
    EXPECT_EQ(r.palette, (std::vector<Rgb>{{0, 0, 0}, {96, 0, 0}}));
    EXPECT_EQ(Indices(r), (std::vector<int>{0, 0, 0, 1, 1}));
}

TEST(ReduceColors, NeuQuantSamplingFactor) {
    struct Case {
        long long pixels;
        int factor;
    };
    // (p - 2000) x 13 / 148000 + 2 is exactly 8.5 at 76,000 pixels and 21.5 at 224,000:
    // halves go to the even neighbour.
    const Case cases[] = {{1999, 1},  {2000, 2},    {150000, 15},
                          {76000, 8}, {224000, 22}, {6000000, 30}};
    for (const Case& c : cases) EXPECT_EQ(NeuQuantSamplingFactor(c.pixels), c.factor) << c.pixels;
}

TEST(ReduceColors, NeuQuantGivesNEntriesCloseToTheColours) {
    // A smooth colour field with far more than 256 colours.
    Image img(64, 48, PixelForm::Rgb24);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            std::uint8_t* p = img.row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x * 4);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = static_cast<std::uint8_t>((x + y) * 2);
        }
    }
    for (int n : {128, 256}) {
        const ReducedImage r = ReduceColors(img, n);
        ASSERT_EQ(r.palette.size(), static_cast<std::size_t>(n));
        ASSERT_EQ(r.indices.size(), 64u * 48u);
        double err = 0;
        int worst = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const Rgb c = img.pixel(x, y);
                const Rgb q = r.palette[r.indices[static_cast<std::size_t>(y * 64 + x)]];
                const int d = std::abs(c.r - q.r) + std::abs(c.g - q.g) + std::abs(c.b - q.b);
                err += d;
                worst = std::max(worst, d);
            }
        }
        EXPECT_LT(err / (64 * 48), 24) << "N=" << n;
        EXPECT_LT(worst, 80) << "N=" << n;
        // Most neurons end up in use.
        std::set<int> used(r.indices.begin(), r.indices.end());
        EXPECT_GT(used.size(), static_cast<std::size_t>(n) * 3 / 4) << "N=" << n;
    }
}

TEST(ReduceColors, EveryPixelTakesItsNearestEntry) {
    Image img(40, 30, PixelForm::Rgb24);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            std::uint8_t* p = img.row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x * 6);
            p[1] = static_cast<std::uint8_t>(255 - y * 8);
            p[2] = static_cast<std::uint8_t>(x * y);
        }
    }
    for (int n : {16, 200}) {
        const ReducedImage r = ReduceColors(img, n);
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const Rgb c = img.pixel(x, y);
                auto dist = [&](Rgb q) {
                    return (c.r - q.r) * (c.r - q.r) + (c.g - q.g) * (c.g - q.g) +
                           (c.b - q.b) * (c.b - q.b);
                };
                int best = dist(r.palette[0]);
                for (const Rgb& q : r.palette) best = std::min(best, dist(q));
                ASSERT_EQ(dist(r.palette[r.indices[static_cast<std::size_t>(y * 40 + x)]]), best)
                    << "N=" << n << " at " << x << "," << y;
            }
        }
    }
}

TEST(BlackAndWhite, TwoColourImageMapsTheDarkerToBlack) {
    // Yellow has brightness 234, blue 20: blue becomes 0 though it comes first.
    const Image img = RgbRow({{0, 0, 255}, {255, 255, 0}, {0, 0, 255}, {255, 255, 0}});
    std::vector<Rgb> two;
    const Image bw = ToBlackAndWhite(img, &two);
    ASSERT_EQ(bw.form(), PixelForm::Bilevel);
    EXPECT_EQ(bw.row(0)[0] & 0xF0, 0x50);
    EXPECT_EQ(two, (std::vector<Rgb>{{0, 0, 255}, {255, 255, 0}}));
}

TEST(BlackAndWhite, OtherImagesAreCutAtTheMeanColoursBrightness) {
    struct Case {
        std::vector<Rgb> px;
        std::uint8_t bits;  // expected top bits of row 0
    };
    const Case cases[] = {
        // mean (77, 77, 77), brightness 77: only 200 is brighter.
        {{Grey(10), Grey(20), Grey(200)}, 0x20},
        // a pixel exactly at the threshold stays black: mean of 0, 100, 200 is 100.
        {{Grey(0), Grey(100), Grey(200)}, 0x20},
        // green weighs most: (0,120,0) has brightness 85, (255,0,0) 53, (0,0,255) 20;
        // the mean (85, 40, 85) has 53, so only green is white.
        {{{0, 120, 0}, {255, 0, 0}, {0, 0, 255}}, 0x80},
        // a one-colour image takes the nearer of black and white
        {{Grey(250), Grey(250)}, 0xC0},
        {{Grey(60), Grey(60)}, 0x00},
    };
    for (const Case& c : cases) {
        std::vector<Rgb> two{{1, 2, 3}};
        const Image bw = ToBlackAndWhite(RgbRow(c.px), &two);
        const auto mask = static_cast<std::uint8_t>(0xFF << (8 - c.px.size()));
        EXPECT_EQ(bw.row(0)[0] & mask, c.bits) << "first pixel " << int(c.px[0].r);
        EXPECT_EQ(two, (std::vector<Rgb>{{1, 2, 3}}));  // untouched: not a two-colour image
    }
}
