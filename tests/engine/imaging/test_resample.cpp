// SPDX-License-Identifier: GPL-3.0-or-later
// Resampling: the size rule, each method against values computed independently by
// resample_reference.py, the rules for alpha and pixel forms, and the promise that the
// vector paths and any thread count give the same bits.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/imaging/engine_error.h"
#include "engine/imaging/resample.h"
#include "engine/imaging/resample_internal.h"
#include "engine/imaging/workspace.h"

using namespace tess;
using resample_detail::ResampleWith;
using resample_detail::VectorPath;

namespace {

// Used where the outcome is compared between two runs of the same filter, so filters that copy
// pixels or answer in one bit can take part too.
const std::vector<TResampleFilter> kAllFilters = {
    rfNone,    rfTriangle, rfHermite,    rfBell,     rfBSpline, rfLanczos3,  rfMitchell,
    rfNearest, rfLinear,   rfFastLinear, rfBilinear, rfBicubic, rfProjectBW, rfProjectWB};

// Leaves out rfNone, which keeps the source's form, and the two rfProject filters, which answer in
// one bit: the tests that use this list expect grey to stay grey and other forms to become RGB.
const std::vector<TResampleFilter> kColourFilters = {rfTriangle,   rfHermite,  rfBell,    rfBSpline,
                                                     rfLanczos3,   rfMitchell, rfNearest, rfLinear,
                                                     rfFastLinear, rfBilinear, rfBicubic};

// The position of the name in the table is cast straight to the enum, so the table must stay in
// the order of the enum's values: rfLinear is entry 8 and rfProjectWB entry 13, as
// FilterIndexMapping also checks.
TResampleFilter FilterByName(const std::string& name) {
    static const char* kNames[] = {"rfNone",      "rfTriangle",   "rfHermite",  "rfBell",
                                   "rfBSpline",   "rfLanczos3",   "rfMitchell", "rfNearest",
                                   "rfLinear",    "rfFastLinear", "rfBilinear", "rfBicubic",
                                   "rfProjectBW", "rfProjectWB"};
    for (int i = 0; i < 14; ++i)
        if (name == kNames[i]) return static_cast<TResampleFilter>(i);
    // A non-fatal failure marks the test as failed and lets the function go on to return a value;
    // the ASSERT macros cannot be used in a function that returns one.
    ADD_FAILURE() << "unknown filter " << name;
    return rfNone;
}

// Takes w x h values, or three times as many for RGB, packed row after row with no gaps. It stores
// one byte per sample, so it suits Grey8, Palette and Rgb24 but not the packed bits of Bilevel.
Image FromBytes(int w, int h, PixelForm form, const std::vector<int>& bytes) {
    Image img(w, h, form);
    const int ch = form == PixelForm::Rgb24 ? 3 : 1;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * ch; ++i)
            img.row(y)[i] =
                static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(y * w * ch + i)]);
    return img;
}

// Widens each byte to int, so results compare directly with the literal lists and print as
// numbers. Whole strides are read: a 3-pixel RGB row must give exactly 9 values, so any padding at
// a row's end would make the reference comparisons fail.
std::vector<int> Bytes(const Image& img) {
    std::vector<int> v;
    for (int y = 0; y < img.height(); ++y)
        for (std::size_t i = 0; i < img.stride(); ++i) v.push_back(img.row(y)[i]);
    return v;
}

// A deterministic photo-like image: smooth gradients, an edge and some noise.
Image Photo(int w, int h, PixelForm form = PixelForm::Rgb24) {
    Image img(w, h, form);
    // The fixed seed makes each call with the same size and form return the same picture, which
    // lets tests build a source without storing it.
    std::uint32_t seed = 12345;
    const int ch = form == PixelForm::Rgb24 ? 3 : 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A linear congruential step; unsigned arithmetic wraps at 32 bits by definition. It
            // runs once per pixel whatever the form, so the noise does not depend on the number of
            // channels.
            seed = seed * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat after short
            // periods. The noise lies in 0..31.
            const int noise = static_cast<int>((seed >> 24) % 32);
            const int edge = (x * 3 + y * 2) % 97 < 40 ? 60 : 0;
            // The divisor is held at 1 or more because one-pixel sides are requested too, where w
            // - 1 would be 0. Sums past 255 wrap instead of clamping (255 + 10 gives 9), which
            // adds hard jumps to the smooth ramps.
            const int v[3] = {(x * 255 / std::max(w - 1, 1) + noise) % 256,
                              (y * 255 / std::max(h - 1, 1) + edge) % 256, ((x ^ y) + noise) % 256};
            // A grey picture keeps only v[0], the horizontal ramp with noise.
            for (int c = 0; c < ch; ++c) img.row(y)[x * ch + c] = static_cast<std::uint8_t>(v[c]);
        }
    }
    return img;
}

// The image is taken by value because ResampleWith changes it in place; the caller's source stays
// intact and can be used again for the next filter, path or thread count. Each call gets its own
// control, so no abort request carries over from another run.
Image Resampled(Image img, int w, int h, TResampleFilter f, VectorPath path = VectorPath::Auto,
                int threads = 1) {
    EngineControl control;
    ResampleWith(img, w, h, f, control, path, threads);
    return img;
}

}  // namespace

TEST(ResampleTargetSize, KnownAnswers) {
    // W and H are the requested sides. A lone -1 follows the other side in proportion (1000 x 480
    // / 2000 = 240), 0 keeps the source's side, and two negatives or an empty source mean there is
    // nothing to do. Where does is false, outW and outH are placeholders and are not compared.
    struct Case {
        int w, h, W, H;
        bool does;
        int outW, outH;
    } cases[] = {
        {641, 300, 640, -1, true, 640, 299},  // (300 x 640) div 641
        {1000, 2000, -1, 480, true, 240, 480},
        {800, 600, 640, 0, true, 640, 600},
        {800, 600, 0, 300, true, 800, 300},
        {800, 600, -1, -1, false, 0, 0},
        {800, 600, -5, -7, false, 0, 0},
        {800, 600, -320, 200, true, 320, 200},  // other negatives count by absolute value
        {800, 600, 320, -200, true, 320, 200},
        {1000, 10, 50, -1, true, 50, 1},  // (10 x 50) div 1000 = 0 becomes 1
        {10, 1000, -1, 50, true, 1, 50},
        {800, 600, -1, 0, true, 800, 600},  // proportional to the kept height
        {0, 600, 100, 100, false, 0, 0},
        {800, 0, 100, 100, false, 0, 0},
        {65535, 65535, -1, 65535, true, 65535, 65535},  // the products need 64 bits
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        const bool does = ResampleTargetSize(c.w, c.h, c.W, c.H, w, h);
        EXPECT_EQ(does, c.does) << c.w << "x" << c.h << " to " << c.W << "," << c.H;
        // The sizes are compared only when both sides agree that there is work, so a wrong answer
        // is reported once and not again as meaningless sizes.
        if (does && c.does) {
            EXPECT_EQ(w, c.outW) << c.w << "x" << c.h << " to " << c.W << "," << c.H;
            EXPECT_EQ(h, c.outH) << c.w << "x" << c.h << " to " << c.W << "," << c.H;
        }
    }
}

TEST(Resample, LeavesImageAloneWhenBothSidesNegativeOrImageEmpty) {
    Image img = Photo(5, 4);
    // Resample works in place, so the bytes are saved first; an unchanged width alone would not
    // show that the pixels were left alone.
    const std::vector<int> before = Bytes(img);
    EngineControl control;
    Resample(img, -1, -1, rfLanczos3, control);
    EXPECT_EQ(img.width(), 5);
    EXPECT_EQ(Bytes(img), before);
    Image empty;
    // The requested size is valid here, so it is the empty source that must end the call, without
    // a throw and without creating a 10 x 10 image.
    Resample(empty, 10, 10, rfLanczos3, control);
    EXPECT_TRUE(empty.empty());
}

TEST(Resample, FilterIndexMapping) {
    // The index is a list position, not the enum's value: index 1 means rfLinear, whose value is
    // 8. Casting an index to the enum would therefore pick the wrong filter.
    const TResampleFilter expected[] = {rfNone,     rfLinear,  rfFastLinear, rfTriangle, rfHermite,
                                        rfBell,     rfBSpline, rfLanczos3,   rfMitchell, rfNearest,
                                        rfBilinear, rfBicubic, rfProjectBW,  rfProjectWB};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(ResampleFilterFromIndex(i), expected[i]) << i;
    // An index outside 0..13, on either side, falls back to fast linear.
    EXPECT_EQ(ResampleFilterFromIndex(-1), rfFastLinear);
    EXPECT_EQ(ResampleFilterFromIndex(14), rfFastLinear);
    // These values are fixed because code here relies on the enum's order: FilterByName casts
    // positions to it, and the alpha test picks out the kernel filters with a range from
    // rfTriangle to rfLinear.
    EXPECT_EQ(rfProjectWB, 13);
    EXPECT_EQ(rfLinear, 8);
}

// Outputs of resample_reference.py: "filter/W" for the 4 x 1 RGB row, "filter/WxH" for
// the 4 x 3 grey image.
TEST(Resample, MatchesIndependentReference) {
    // A single row with strong jumps in each channel, including 0 and 255, so kernels with
    // negative weights overshoot and the clamping at both ends is exercised.
    const Image row =
        FromBytes(4, 1, PixelForm::Rgb24, {10, 0, 255, 200, 0, 128, 50, 255, 0, 255, 255, 64});
    // Three rows as well as four columns, so both the horizontal and the vertical pass do real
    // work and their order and rounding show in the result.
    const Image grey =
        FromBytes(4, 3, PixelForm::Grey8, {12, 240, 90, 30, 200, 0, 255, 128, 64, 180, 7, 222});
    // The middle pixel of rfLinear/3 can be checked by hand: it lies halfway between source pixels
    // 1 and 2, so red is (200 + 50) / 2 = 125, green (0 + 255) / 2 = 127.5, stored as 127, and
    // blue (128 + 0) / 2 = 64. In rfLinear/7 even outputs fall on source pixels and odd ones
    // halfway between two, so the second red is (10 + 200) / 2 = 105.
    const struct {
        const char* name;
        std::vector<int> expected;
    } cases[] = {
        {"rfTriangle/3", {86, 0, 204, 125, 127, 64, 214, 255, 51}},
        {"rfTriangle/7", {10, 0,  255, 105, 0,   191, 200, 0,   128, 125, 127,
                          64, 50, 255, 0,   152, 255, 32,  255, 255, 64}},
        {"rfHermite/3", {74, 0, 211, 125, 127, 64, 220, 255, 53}},
        {"rfHermite/7", {10, 0,  255, 105, 0,   191, 200, 0,   128, 125, 127,
                         64, 50, 255, 0,   152, 255, 32,  255, 255, 64}},
        {"rfBell/3", {100, 4, 190, 126, 127, 79, 204, 252, 48}},
        {"rfBell/7", {57, 0,  223, 105, 0,   191, 157, 31,  127, 125, 127,
                      64, 94, 223, 24,  152, 255, 32,  229, 255, 56}},
        {"rfBSpline/3", {106, 15, 176, 127, 127, 85, 196, 247, 48}},
        {"rfBSpline/7", {73, 0,   212, 105, 4,   186, 143, 42,  127, 125, 127,
                         67, 109, 212, 32,  155, 250, 34,  220, 255, 53}},
        {"rfLanczos3/3", {102, 0, 237, 109, 132, 57, 225, 255, 49}},
        {"rfLanczos3/7", {10, 0,  255, 101, 0,   219, 200, 0,   128, 127, 127,
                          39, 50, 255, 0,   126, 255, 18,  255, 255, 64}},
        {"rfMitchell/3", {95, 0, 208, 122, 127, 69, 214, 255, 49}},
        {"rfMitchell/7", {30, 0,  241, 103, 0,   200, 181, 13,  127, 124, 127,
                          57, 69, 241, 10,  147, 255, 27,  243, 255, 60}},
        {"rfNearest/3", {10, 0, 255, 125, 127, 64, 255, 255, 64}},
        {"rfNearest/7",
         {10, 0, 255, 10, 0, 255, 200, 0, 128, 200, 0, 128, 50, 255, 0, 50, 255, 0, 255, 255, 64}},
        {"rfLinear/3", {86, 0, 204, 125, 127, 64, 214, 255, 51}},
        {"rfLinear/7", {10, 0,  255, 105, 0,   191, 200, 0,   128, 125, 127,
                        64, 50, 255, 0,   152, 255, 32,  255, 255, 64}},
        {"rfFastLinear/3", {105, 0, 191, 125, 127, 64, 50, 255, 0}},
        {"rfBilinear/3", {57, 0, 223, 125, 127, 64, 204, 255, 48}},
        {"rfBicubic/3", {57, 0, 223, 125, 127, 64, 204, 255, 48}},
        {"rfFastLinear/7", {10, 0,   255, 118, 0,   183, 179, 36,  110, 93, 182,
                            37, 108, 255, 18,  225, 255, 54,  255, 255, 64}},
        {"rfBilinear/7", {119, 0,   182, 195, 9,   123, 93, 182, 37,  79, 255,
                          9,   226, 255, 55,  255, 255, 64, 255, 255, 64}},
        {"rfBicubic/7", {140, 0,   200, 199, 9,   120, 74, 182, 20,  68, 255,
                         0,   223, 255, 53,  255, 255, 71, 255, 255, 64}},
        {"rfLanczos3/6x5",
         {12,  144, 245, 130, 43, 30, 96,  105, 147, 180, 137, 59,  200, 65, 23,
          215, 245, 128, 161, 94, 55, 134, 184, 186, 64,  149, 155, 21,  60, 222}},
        {"rfMitchell/6x5",
         {51,  140, 195, 131, 77,  44, 105, 112, 133, 166, 136, 77,  164, 82, 62,
          190, 198, 132, 131, 103, 90, 123, 154, 175, 81,  133, 139, 47,  92, 205}},
        {"rfFastLinear/6x5",
         {12,  163, 191, 90, 51,  30,  124, 106, 127, 188, 122, 88,  173, 81,  91,
          206, 167, 146, 92, 126, 115, 57,  155, 203, 64,  141, 123, 7,   150, 222}},
        {"rfBilinear/6x5",
         {106, 112, 189, 122, 89,  89, 72,  50,  238, 169, 134, 134, 126, 129, 57,
          154, 203, 203, 141, 151, 7,  150, 222, 222, 141, 151, 7,   150, 222, 222}},
        {"rfBicubic/6x5",
         {72,  96,  225, 136, 64,  75, 32,  32,  246, 192, 130, 138, 134, 122, 62,
          153, 217, 206, 180, 163, 2,  133, 243, 231, 167, 152, 7,   138, 238, 222}},
        {"rfLanczos3/3x2", {93, 160, 84, 125, 86, 192}},
        {"rfMitchell/3x2", {108, 141, 104, 115, 104, 170}},
        {"rfFastLinear/3x2", {113, 146, 172, 100, 127, 255}},
        {"rfBilinear/3x2", {96, 152, 83, 112, 105, 165}},
        {"rfBicubic/3x2", {96, 152, 83, 112, 105, 165}},
        {"rfLanczos3/7x2", {120, 100, 101, 163, 200, 147, 66, 99, 122, 133, 84, 61, 122, 210}},
        {"rfMitchell/7x2", {112, 109, 114, 145, 166, 132, 90, 103, 116, 125, 100, 85, 132, 186}},
        {"rfFastLinear/7x2", {106, 114, 127, 157, 146, 93, 79, 200, 86, 36, 182, 219, 147, 128}},
        {"rfBilinear/7x2", {123, 159, 149, 133, 74, 63, 63, 115, 119, 98, 104, 176, 191, 191}},
        {"rfBicubic/7x2", {126, 162, 166, 132, 74, 54, 63, 120, 119, 84, 102, 176, 201, 191}},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        // The split is made at the slash, not at the first digit, because a filter name such as
        // rfLanczos3 contains a digit itself.
        const std::string filter = name.substr(0, name.find('/'));
        const std::string size = name.substr(name.find('/') + 1);
        // An x in the size selects the grey image and a second side; without it the RGB row is
        // used and the height stays 1.
        const bool is2d = size.find('x') != std::string::npos;
        // std::stoi stops at the first character that is not a digit, so "6x5" gives 6 here
        // without being cut first.
        const int w = std::stoi(size);
        const int h = is2d ? std::stoi(size.substr(size.find('x') + 1)) : 1;
        // Each path is held to the reference bytes themselves, with no tolerance, so an error
        // shared by all the paths is caught as well.
        for (VectorPath path : {VectorPath::Scalar, VectorPath::Sse, VectorPath::Avx2}) {
            const Image out = Resampled(is2d ? grey : row, w, h, FilterByName(filter), path);
            EXPECT_EQ(out.form(), is2d ? PixelForm::Grey8 : PixelForm::Rgb24) << name;
            EXPECT_EQ(Bytes(out), c.expected) << name << " path " << static_cast<int>(path);
        }
    }
}

TEST(Resample, KernelIndicesFarOutsideAShortLineMirrorOnceThenClamp) {
    // BSpline, 2 pixels to 1: s = 1/2, c = 0, reach 4; weights round(K(j/2) x 128) are
    // 85 (j = 0), 61 (|j| = 1), 21 (|j| = 2), 3 (|j| = 3). Index -3 mirrors to 3 and is
    // clamped to 1 (not mirrored a second time to 0), index 3 mirrors to 0, index 2 to 1:
    // pixel 0 weighs 85 + 3 = 88, pixel 1 weighs 3 + 21 + 61 + 61 + 21 = 167. The other
    // pass (1 to 1) puts every weight on the one pixel.
    const std::vector<int> expected = {167, 88, 100};
    // The same two pixels lie side by side here and one above the other below, so each pass meets
    // the short line in turn. The weights sum to 88 + 167 = 255: red (0, 255) gives 167, green
    // (255, 0) gives 88, and blue, 100 in both, stays 100.
    const Image row = FromBytes(2, 1, PixelForm::Rgb24, {0, 255, 100, 255, 0, 100});
    const Image column = FromBytes(1, 2, PixelForm::Rgb24, {0, 255, 100, 255, 0, 100});
    for (VectorPath path : {VectorPath::Scalar, VectorPath::Sse, VectorPath::Avx2}) {
        EXPECT_EQ(Bytes(Resampled(row, 1, 1, rfBSpline, path)), expected);
        EXPECT_EQ(Bytes(Resampled(column, 1, 1, rfBSpline, path)), expected);
    }
}

TEST(Resample, NearestTruncatesAndKeepsEveryForm) {
    // 5 -> 3: ratio 5/3, columns trunc(0), trunc(1.67), trunc(3.33) = 0, 1, 3.
    const Image grey = FromBytes(5, 1, PixelForm::Grey8, {0, 10, 20, 30, 40});
    EXPECT_EQ(Bytes(Resampled(grey, 3, 1, rfNone)), (std::vector<int>{0, 10, 30}));
    // 2 -> 5: columns 0, 0, 0, 1, 1.
    const Image two = FromBytes(2, 1, PixelForm::Rgb24, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(Bytes(Resampled(two, 5, 1, rfNone)),
              (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}));

    Image pal(4, 2, PixelForm::Palette);
    pal.palette() = {{1, 2, 3}, {9, 8, 7}};
    pal.row(1)[3] = 1;
    // rfNone copies palette indices and never mixes them, so the result can stay a palette image
    // with the same table.
    const Image p = Resampled(pal, 2, 1, rfNone);
    EXPECT_EQ(p.form(), PixelForm::Palette);
    EXPECT_EQ(p.palette(), pal.palette());

    Image bw(16, 2, PixelForm::Bilevel);
    bw.row(0)[0] = 0xF0;  // columns 0..3 white
    // With a ratio of 16 / 4 = 4 this column lies between the sampled ones, so it must leave no
    // trace; a filter that averaged would let it through.
    bw.row(0)[1] = 0x01;  // column 15 white
    const Image b = Resampled(bw, 4, 1, rfNone);
    EXPECT_EQ(b.form(), PixelForm::Bilevel);
    EXPECT_EQ(b.row(0)[0] & 0xF0, 0x80);  // columns 0, 4, 8, 12: only the first is white
}

TEST(Resample, ConstantImagesStayConstantUnderEveryFilter) {
    // The source is 13 x 9, so the list covers both sides reduced, both or one enlarged, and
    // single-pixel results.
    const int sizes[][2] = {{3, 2}, {10, 7}, {23, 5}, {6, 19}, {1, 1}, {40, 1}};
    for (PixelForm form : {PixelForm::Rgb24, PixelForm::Grey8}) {
        Image img(13, 9, form);
        img.fill({77, 140, 203});
        // The colour is read back instead of repeating the fill value, because Grey8 stores one
        // level and cannot hold the three different channels.
        const Rgb colour = img.pixel(0, 0);
        for (TResampleFilter f : kColourFilters) {
            for (const auto& s : sizes) {
                const Image out = Resampled(img, s[0], s[1], f);
                ASSERT_EQ(out.width(), s[0]);
                // One flag for the whole picture gives a single message per filter and size
                // instead of one for each wrong pixel.
                bool same = true;
                for (int y = 0; y < out.height(); ++y)
                    for (int x = 0; x < out.width(); ++x) same = same && out.pixel(x, y) == colour;
                EXPECT_TRUE(same) << "filter " << f << " to " << s[0] << "x" << s[1];
            }
        }
    }
}

TEST(Resample, ExtremeReductionsWithKernelsDoNotTurnBlack) {
    // 2000 -> 3 reduces by 1000: every weight x 256 x s rounds to 0, which would leave no
    // weights and a black result; the weights are then taken without the factor s.
    Image img(2000, 2, PixelForm::Rgb24);
    img.fill({90, 160, 220});
    // These are the filters that work with a table of weights, the same range that the alpha test
    // treats as having a kernel of their own.
    for (TResampleFilter f :
         {rfTriangle, rfHermite, rfBell, rfBSpline, rfLanczos3, rfMitchell, rfNearest, rfLinear}) {
        for (VectorPath path : {VectorPath::Scalar, VectorPath::Avx2}) {
            const Image out = Resampled(img, 3, 1, f, path, 2);
            for (int x = 0; x < 3; ++x) EXPECT_EQ(out.pixel(x, 0), (Rgb{90, 160, 220})) << f;
        }
    }
}

TEST(Resample, TransparentPixelsTakeTheNeutralColourAndStayTransparent) {
    // Left half fully transparent in loud red, right half opaque blue.
    Image img(16, 8, PixelForm::Rgb24);
    // The loop below writes alpha only for the left half, so the right half depends on addAlpha()
    // starting opaque; the check for 255 further down would fail otherwise.
    img.addAlpha();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = img.row(y) + x * 3;
            if (x < 8) {
                p[0] = 255, p[1] = 0, p[2] = 0;
                img.alphaRow(y)[x] = 0;
            } else {
                p[0] = 0, p[1] = 0, p[2] = 255;
            }
        }
    // The flag is kept apart from the alpha bytes, and writing through a row pointer cannot update
    // it, so it is set by hand once the plane has its zeros.
    img.setAlphaFull(false);
    // The reference source: the same picture without alpha and with grey 128 under the transparent
    // half. If the hidden red took part in the averages, outputs near the border would mix red
    // into the blue and differ from it.
    Image neutral = img;
    neutral.removeAlpha();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            std::fill(neutral.row(y) + x * 3, neutral.row(y) + x * 3 + 3, 128);

    for (TResampleFilter f : kAllFilters) {
        const Image out = Resampled(img, 8, 4, f);
        ASSERT_TRUE(out.hasAlpha()) << f;
        EXPECT_FALSE(out.alphaFull()) << f;
        // The border lies between source columns 7 and 8. Halving the width stretches even the
        // reach of Lanczos3 to 3 x 2 = 6 source columns, so the outermost outputs on both sides
        // see only one kind of alpha and must be exactly 0 and 255.
        EXPECT_EQ(out.alphaRow(2)[0], 0) << "deep inside the transparent area, filter " << f;
        EXPECT_EQ(out.alphaRow(2)[7], 255) << f;
        // The colour planes are those of the image whose hidden pixels are 128.
        const Image ref = Resampled(neutral, 8, 4, f);
        EXPECT_EQ(Bytes(out), Bytes(ref)) << "filter " << f;
    }
    // The alpha plane: kernel filters use their kernel, the others fast linear.
    Image alphaOnly(16, 8, PixelForm::Grey8);
    // The alpha plane is copied into a grey image, so a plain one-channel resampling can serve as
    // its reference.
    for (int y = 0; y < 8; ++y) std::copy(img.alphaRow(y), img.alphaRow(y) + 16, alphaOnly.row(y));
    for (TResampleFilter f : {rfLanczos3, rfBilinear, rfProjectBW, rfFastLinear, rfNone}) {
        const Image out = Resampled(img, 7, 3, f);
        // The || binds before the ?:, so rfNone and the filters from rfTriangle to rfLinear are
        // used as they are, and the rest, such as rfBilinear and rfProjectBW, are replaced by fast
        // linear. The test depends on the enum's order for this range.
        const TResampleFilter alphaFilter =
            (f >= rfTriangle && f <= rfLinear) || f == rfNone ? f : rfFastLinear;
        const Image ref = Resampled(alphaOnly, 7, 3, alphaFilter);
        EXPECT_EQ(out.alpha(), std::vector<std::uint8_t>(ref.pixels().begin(), ref.pixels().end()))
            << f;
    }
}

TEST(Resample, FullAlphaFlagIsCarriedOver) {
    Image img = Photo(9, 9);
    img.addAlpha(255);
    // Mitchell has negative weights, so a plane of 255 must come through with the flag still
    // telling the truth about it.
    const Image out = Resampled(img, 4, 4, rfMitchell);
    EXPECT_TRUE(out.hasAlpha());
    EXPECT_TRUE(out.alphaFull());
}

TEST(Resample, ProjectBlackWinsKeepsAThinLineAndWhiteWinsLosesIt) {
    for (PixelForm form : {PixelForm::Rgb24, PixelForm::Bilevel}) {
        Image page(40, 40, form);
        page.fill({255, 255, 255});
        for (int y = 0; y < 40; ++y) {  // a one-pixel black line in column 17
            // The line is drawn once as three zero bytes per row and once by clearing bit 17 & 7 =
            // 1 of byte 17 >> 3 = 2, since a set bit is white.
            if (form == PixelForm::Rgb24)
                std::fill(page.row(y) + 17 * 3, page.row(y) + 17 * 3 + 3, 0);
            else
                page.row(y)[17 >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (17 & 7)));
        }
        const Image bw = Resampled(page, 10, 10, rfProjectBW);
        const Image wb = Resampled(page, 10, 10, rfProjectWB);
        // The result has one bit per pixel whatever the source's form was.
        ASSERT_EQ(bw.form(), PixelForm::Bilevel);
        ASSERT_EQ(wb.form(), PixelForm::Bilevel);
        for (int y = 0; y < 10; ++y) {
            // Neighbouring blocks share their edge column: x = 4 covers 12..16 and x = 6 covers
            // 20..24. Column 17 is inside a single block, so just one output column turns black; a
            // line in column 16 would darken two.
            for (int x = 0; x < 10; ++x) {
                // Column 17 lies in the block of x = 5 (columns 16..20).
                EXPECT_EQ(bw.pixel(x, y).r, x == 5 ? 0 : 255) << x << "," << y;
                // Each block that holds the line also holds white columns, and one white pixel is
                // enough when white wins.
                EXPECT_EQ(wb.pixel(x, y).r, 255) << x << "," << y;
            }
        }
    }
}

TEST(Resample, ProjectThresholdsAre128) {
    // Black wins needs all three below 128; white wins all three above 128.
    const Image img =
        FromBytes(4, 1, PixelForm::Rgb24, {127, 127, 127, 128, 0, 0, 129, 129, 129, 128, 255, 255});
    // Output 1 is black through column 0 (127 in all channels), since (128, 0, 0) does not count
    // as black: one channel is not below 128. Output 2 covers columns 1 and 2, finds no black
    // pixel and becomes white.
    const Image bw = Resampled(img, 4, 1, rfProjectBW);
    // Outputs 2 and 3 are both white through column 2 (129 in all channels). Column 3 would not do
    // on its own, because its red is 128 and not above it.
    const Image wb = Resampled(img, 4, 1, rfProjectWB);
    // Blocks at the same size: x = 0 -> column 0, x -> columns x-1 .. x.
    const int bwExpected[] = {0, 0, 255, 255};
    const int wbExpected[] = {0, 0, 255, 255};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(bw.pixel(x, 0).r, bwExpected[x]) << x;
        EXPECT_EQ(wb.pixel(x, 0).r, wbExpected[x]) << x;
    }
}

TEST(Resample, OtherFormsGiveTheResultsOfTheEquivalent24BitImage) {
    Image grey = Photo(21, 14, PixelForm::Grey8);
    Image bw(21, 14, PixelForm::Bilevel);
    Image pal(21, 14, PixelForm::Palette);
    // Three entries, because the indices below are taken modulo 3 and must stay inside the table.
    pal.palette() = {{10, 20, 30}, {200, 100, 50}, {0, 255, 128}};
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 21; ++x) {
            if ((x * y + x) % 3 == 0)
                bw.row(y)[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            pal.row(y)[x] = static_cast<std::uint8_t>((x + 2 * y) % 3);
        }
    for (TResampleFilter f : kColourFilters) {
        // One size reduces and the other enlarges, as a filter may take different routes for the
        // two.
        for (const auto& size : {std::pair{9, 6}, std::pair{40, 30}}) {
            const Image g = Resampled(grey, size.first, size.second, f);
            EXPECT_EQ(g.form(), PixelForm::Grey8) << f;
            // The grey picture is computed in one channel and its RGB copy in three; equal bytes
            // show that both use the same weights and rounding.
            const Image g24 = Resampled(grey.toRgb24(), size.first, size.second, f);
            EXPECT_EQ(Bytes(g.toRgb24()), Bytes(g24)) << "grey, filter " << f;

            // Averages of black and white are greys, which one bit cannot hold, so the result
            // widens to RGB. The palette image below widens for a similar reason: a mixed colour
            // need not be in its table.
            const Image b = Resampled(bw, size.first, size.second, f);
            EXPECT_EQ(b.form(), PixelForm::Rgb24) << f;
            EXPECT_EQ(Bytes(b), Bytes(Resampled(bw.toRgb24(), size.first, size.second, f)))
                << "bilevel, filter " << f;

            const Image p = Resampled(pal, size.first, size.second, f);
            EXPECT_EQ(p.form(), PixelForm::Rgb24) << f;
            EXPECT_EQ(Bytes(p), Bytes(Resampled(pal.toRgb24(), size.first, size.second, f)))
                << "palette, filter " << f;
        }
    }
}

TEST(Resample, SameBitsForEveryPathAndThreadCount) {
    const Image photo = Photo(301, 203);
    // Against 301 x 203 these are a reduction, an enlargement, narrower but taller, the unchanged
    // size, and a single column.
    const int sizes[][2] = {{97, 61}, {640, 433}, {150, 500}, {301, 203}, {1, 40}};
    for (TResampleFilter f : kAllFilters) {
        for (const auto& s : sizes) {
            // The scalar path on one thread is the yardstick; each other combination must
            // reproduce it bit for bit, so a result never depends on the machine or its load.
            const Image ref = Resampled(photo, s[0], s[1], f, VectorPath::Scalar, 1);
            // 61 and 433 rows cannot be shared equally among 3, 5 or 7 threads, so a mistake at
            // the edge of an uneven share would show as a difference.
            for (auto [path, threads] :
                 {std::pair{VectorPath::Avx2, 7}, std::pair{VectorPath::Sse, 3},
                  std::pair{VectorPath::Scalar, 5}, std::pair{VectorPath::Avx2, 1}}) {
                const Image out = Resampled(photo, s[0], s[1], f, path, threads);
                EXPECT_EQ(out.pixels(), ref.pixels())
                    << "filter " << f << " to " << s[0] << "x" << s[1] << " path "
                    << static_cast<int>(path) << " threads " << threads;
            }
        }
    }
}

TEST(Resample, GreyAndAlphaPlanesGiveSameBitsOnEveryPath) {
    const Image grey = Photo(257, 130, PixelForm::Grey8);
    Image withAlpha = Photo(257, 130);
    withAlpha.addAlpha();
    // The first 40 columns are fully transparent, so the neutral colour is used on each path, and
    // the rest runs through 0..255 so that partly transparent pixels are covered as well.
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 257; ++x)
            withAlpha.alphaRow(y)[x] = static_cast<std::uint8_t>(x < 40 ? 0 : (x * 3 + y) % 256);
    withAlpha.setAlphaFull(false);
    const int sizes[][2] = {{80, 41}, {700, 300}};
    // The cast gives both list elements the type const Image*; with one const and one non-const
    // pointer the list's type could not be deduced.
    for (const Image* img : {&grey, static_cast<const Image*>(&withAlpha)}) {
        for (TResampleFilter f : kAllFilters) {
            for (const auto& s : sizes) {
                const Image ref = Resampled(*img, s[0], s[1], f, VectorPath::Scalar, 1);
                for (VectorPath path : {VectorPath::Sse, VectorPath::Avx2}) {
                    const Image out = Resampled(*img, s[0], s[1], f, path, 4);
                    EXPECT_EQ(out.pixels(), ref.pixels()) << "filter " << f << " " << s[0];
                    // Colour and alpha may be computed by different filters, so the alpha plane
                    // needs a comparison of its own.
                    EXPECT_EQ(out.alpha(), ref.alpha()) << "filter " << f << " " << s[0];
                }
            }
        }
    }
}

TEST(Resample, DegenerateSizesAgreeOnEveryPath) {
    // One-pixel sides, enlarging from one pixel, reducing to one pixel, and widths whose
    // last vector reads end exactly at the row's end.
    const int cases[][4] = {{1, 1, 7, 3},  {5, 1, 1, 1},  {1, 9, 3, 2},   {2, 2, 1, 1},
                            {3, 3, 65, 2}, {64, 3, 5, 7}, {17, 2, 16, 2}, {700, 2, 3, 1}};
    // Each entry is source width, source height, target width, target height.
    for (const auto& c : cases) {
        const Image photo = Photo(c[0], c[1]);
        for (TResampleFilter f : kAllFilters) {
            const Image ref = Resampled(photo, c[2], c[3], f, VectorPath::Scalar, 1);
            ASSERT_EQ(ref.width(), c[2]);
            for (VectorPath path : {VectorPath::Sse, VectorPath::Avx2}) {
                EXPECT_EQ(Resampled(photo, c[2], c[3], f, path, 4).pixels(), ref.pixels())
                    << "filter " << f << " " << c[0] << "x" << c[1] << " to " << c[2] << "x"
                    << c[3];
            }
        }
    }
}

TEST(Resample, FastLinearBoxEndsAndTheKeptDirection) {
    // Hand-derived. 28 -> 18: s = 18/28 and 9 / s computes as 13.999999999999998. The
    // horizontal pass adds 1e-10 before truncating, so box 8 is 12..14 and holds the one
    // bright pixel 14 (255 / 3 = 85); the vertical pass does not, so its box 8 is 12..13.
    // Box 9 is 13..15 either way.
    std::vector<int> line(28, 0);
    // A single bright pixel makes the box limits visible: a box is 0 if it misses pixel 14 and 85
    // if it holds it among three.
    line[14] = 255;
    std::vector<int> expectRow(18, 0), expectColumn(18, 0);
    expectRow[8] = expectRow[9] = 85;
    expectColumn[9] = 85;
    // 3 x 3 -> 2 x 3: horizontally boxes 0..1 and the single last pixel 1; vertically the
    // scale is exactly 1 while the other is not, so each row is averaged with the next
    // and the last row is kept: (15 + 55) / 2, (20 + 61) / 2, (55 + 150) / 2, ...
    const std::vector<int> square = {10, 20, 30, 50, 61, 70, 100, 200, 0};
    // Both passes truncate. The middle row gives (50 + 61) / 2 = 55 and the single pixel 61, the
    // last row 150 and 200; then (20 + 61) / 2 = 40, (55 + 150) / 2 = 102 and (61 + 200) / 2 =
    // 130.
    const struct {
        int w, h;
        // A reference to line or square above, which must therefore outlive the table.
        const std::vector<int>& in;
        int outW, outH;
        std::vector<int> expected;
    } cases[] = {
        {28, 1, line, 18, 1, expectRow},
        {1, 28, line, 1, 18, expectColumn},
        {3, 3, square, 2, 3, {35, 40, 102, 130, 150, 200}},
    };
    for (const auto& c : cases) {
        const Image img = FromBytes(c.w, c.h, PixelForm::Grey8, c.in);
        for (VectorPath path : {VectorPath::Scalar, VectorPath::Avx2}) {
            EXPECT_EQ(Bytes(Resampled(img, c.outW, c.outH, rfFastLinear, path)), c.expected)
                << c.w << "x" << c.h << " to " << c.outW << "x" << c.outH;
        }
    }
}

TEST(Resample, FastLinearBoxAveragesTruncateForSmallAndHugeBoxes) {
    // Boxes of 1501 and 4501 pixels: the first divides by multiplication, the second by
    // a divide instruction; both must give the truncated mean.
    for (int w : {3000, 9000}) {
        // The box length is w / 2 + 1, so 3000 gives 1501 pixels and 9000 gives 4501.
        Image img(w, 1, PixelForm::Grey8);
        for (int x = 0; x < w; ++x)
            img.row(0)[x] = static_cast<std::uint8_t>((x * 7 + x / 13) % 256);
        const Image out = Resampled(img, 2, 1, rfFastLinear);
        // Box of destination 0: source 0 .. trunc(1 / s + 1e-10) = w / 2; destination 1 is
        // the last and takes the single pixel trunc(1 / s).
        long long sum = 0;
        // The box includes its end pixel, hence <= here and the + 1 in the divisor below.
        for (int x = 0; x <= w / 2; ++x) sum += img.row(0)[x];
        // Integer division drops the remainder, so a result rounded to nearest would be one too
        // high whenever the fraction is a half or more.
        EXPECT_EQ(out.row(0)[0], sum / (w / 2 + 1)) << w;
        EXPECT_EQ(out.row(0)[1], img.row(0)[w / 2]) << w;
    }
}

TEST(Resample, AbortFlagStopsWithEngineAborted) {
    Image img = Photo(64, 64);
    EngineControl control;
    // The flag is raised before the call, so the run must notice it and throw; returning normally
    // would let the caller take an unfinished picture for a result.
    control.abort = true;
    EXPECT_THROW(Resample(img, 32, 32, rfLanczos3, control), EngineAborted);
}

TEST(Resample, AbortRaisedDuringARunStopsBetweenBands) {
    for (int threads : {1, 4}) {
        EngineControl control;
        // The flag is raised in control only after settings is built, so the test also needs
        // settings to refer to this control and not to hold a copy.
        const resample_detail::RunSettings settings{control, threads, VectorPath::Auto};
        // Bands may run on several threads at once, so the counters are atomic.
        std::atomic<int> rowsDone{0};
        std::atomic<int> secondPhaseRows{0};
        // A band is the half-open range y0 to y1, so it holds y1 - y0 rows.
        auto first = [&](int y0, int y1) {
            rowsDone += y1 - y0;
            control.abort = true;  // as if the user cancelled while the first band ran
        };
        auto second = [&](int y0, int y1) { secondPhaseRows += y1 - y0; };
        EXPECT_THROW(resample_detail::ForRowBandsPhases(
                         settings, {{4000, 1 << 20, first}, {4000, 1 << 20, second}}),
                     EngineAborted)
            << threads;
        // Bands already running may still finish, and how many do varies with four threads, so
        // only an upper bound is checked: some of the 4000 rows must have been skipped.
        EXPECT_LT(rowsDone.load(), 4000) << threads;
        // The second phase must not start once the first has been aborted, as it would work on
        // rows that were never filled.
        EXPECT_EQ(secondPhaseRows.load(), 0) << threads;
    }
}

TEST(Resample, WorkspaceResamplesTheCurrentLayer) {
    Workspace ws;
    // A new workspace already has one layer, which is the current one, so its image can be set
    // directly.
    ws.layers()[0].image = Photo(641, 300);
    // The -1 must reach the size rule unchanged: 300 x 640 / 641 = 299.5 is cut to 299, where
    // rounding would give 300.
    ws.Resample(640, -1, rfFastLinear);
    EXPECT_EQ(ws.currentImage().width(), 640);
    EXPECT_EQ(ws.currentImage().height(), 299);
}
