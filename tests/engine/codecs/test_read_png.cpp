// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/codecs/image_reader.h"
#include "engine/codecs/reader_test.h"
#include "engine/imaging/engine_error.h"

namespace fs = std::filesystem;
using namespace tess;

namespace {

using ReadPngTest = fixtures::ReaderTest;

// Builds PNG files from a PngSpec, reads them through ReadImage, and compares the image and the
// recorded parameters with what the spec asked for. The fixture supplies params, control and
// image, and reads within one test share them, so a later read has to replace what an earlier one
// left. Expected pixels come from the fixture's raw samples scaled by To8, never from the reader's
// own output. Further tests cover texts, background, resolution and EXIF data, and a read stopped
// from its progress callback.
int To8(unsigned v, int depth) {
    const unsigned max = (1u << depth) - 1;
    // Half of max is added so that the division rounds to nearest: at depth 2, sample 1 gives (255
    // + 1) / 3 = 85. At depth 16 the largest product, 65535 * 255, still fits in 32 bits.
    return static_cast<int>((v * 255u + max / 2) / max);
}

}  // namespace

// Every colour type at every depth it allows, interlaced or not, with and without tRNS:
// each pixel and its alpha compared with what the fixture stored.
TEST_F(ReadPngTest, EveryColourTypeAndDepthLoadsExactly) {
    // The first four fields describe the file to build, the last three what the reader must
    // report. samples leaves alpha out, so GA expects 1 and RGBA expects 3.
    struct Case {
        int colorType, depth;
        bool interlace, trns;
        PixelForm form;
        bool alpha;
        int samples;
    };
    const int G = PNG_COLOR_TYPE_GRAY, GA = PNG_COLOR_TYPE_GRAY_ALPHA, RGB = PNG_COLOR_TYPE_RGB,
              RGBA = PNG_COLOR_TYPE_RGB_ALPHA, PAL = PNG_COLOR_TYPE_PALETTE;
    // Only 1-bit grey without tRNS stays Bilevel; with tRNS it widens to Grey8, as 2-, 4- and
    // 16-bit grey do. Palette files keep their palette at every depth.
    const Case cases[] = {
        {G, 1, false, false, PixelForm::Bilevel, false, 1},
        {G, 1, true, false, PixelForm::Bilevel, false, 1},
        {G, 1, false, true, PixelForm::Grey8, true, 1},
        {G, 2, false, false, PixelForm::Grey8, false, 1},
        {G, 4, true, false, PixelForm::Grey8, false, 1},
        {G, 8, false, false, PixelForm::Grey8, false, 1},
        {G, 8, false, true, PixelForm::Grey8, true, 1},
        {G, 16, true, false, PixelForm::Grey8, false, 1},
        {GA, 8, false, false, PixelForm::Grey8, true, 1},
        {GA, 16, true, false, PixelForm::Grey8, true, 1},
        {RGB, 8, false, false, PixelForm::Rgb24, false, 3},
        {RGB, 8, true, true, PixelForm::Rgb24, true, 3},
        {RGB, 16, false, false, PixelForm::Rgb24, false, 3},
        {RGBA, 8, false, false, PixelForm::Rgb24, true, 3},
        {RGBA, 8, true, false, PixelForm::Rgb24, true, 3},
        {RGBA, 16, false, false, PixelForm::Rgb24, true, 3},
        {PAL, 1, false, false, PixelForm::Palette, false, 1},
        {PAL, 2, true, false, PixelForm::Palette, false, 1},
        {PAL, 4, false, true, PixelForm::Palette, true, 1},
        {PAL, 8, true, true, PixelForm::Palette, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << c.colorType << " depth " << c.depth
                     << (c.interlace ? " adam7" : "") << (c.trns ? " tRNS" : ""));
        fixtures::PngSpec s;
        s.colorType = c.colorType;
        s.bitDepth = c.depth;
        s.interlace = c.interlace;
        // Depths 1, 2 and 4 get a full palette of 2, 4 or 16 entries. Depth 8 stops at 200, so the
        // size check below also covers a palette shorter than the 256 possible indices.
        s.paletteSize = c.colorType == PAL ? std::min(1 << c.depth, 200) : 0;
        // Fewer alphas than palette entries: index 3 gets 77, and index 4 onwards has no alpha of
        // its own and must read as 255.
        if (c.trns && c.colorType == PAL) s.trns = {0, 128, 255, 77};
        if (c.trns && c.colorType != PAL) s.trnsColour = true;
        const std::string path = put("t.png", fixtures::MakePng(s));
        // Starts at the opposite of the right answer, so a reader that never sets it fails the
        // check below.
        params.PngInterlaced = !c.interlace;
        const LoadResult r = ReadImage(path, {}, params, control, image);
        EXPECT_EQ(r.format, ImageFormat::Png);
        ASSERT_EQ(image.width(), s.width);
        ASSERT_EQ(image.height(), s.height);
        EXPECT_EQ(image.form(), c.form);
        EXPECT_EQ(image.hasAlpha(), c.alpha);
        EXPECT_EQ(params.BitsPerSample, c.depth);
        EXPECT_EQ(params.SamplesPerPixel, c.samples);
        EXPECT_EQ(params.PngInterlaced, c.interlace);
        if (c.colorType == PAL) {
            ASSERT_EQ(image.palette().size(), static_cast<std::size_t>(s.paletteSize));
            // The remainder keeps the probe inside small palettes: entry 1 of 2 or 4, entry 5 of
            // 16 or 200.
            const png_color e = fixtures::PngPaletteEntry(5 % s.paletteSize);
            EXPECT_EQ(image.palette()[5 % s.paletteSize], (Rgb{e.red, e.green, e.blue}));
        }
        // Going from 16 to 8 bits can round or cut: sample 200 is 1 by To8 but 0 by its high byte.
        // Other depths must match exactly.
        const int tol = c.depth == 16 ? 1 : 0;
        // Colour and alpha mismatches are counted, so a broken case gives one failure at the end
        // and not one for each pixel.
        int bad = 0;
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                const Rgb got = image.pixel(x, y);
                Rgb want;
                int wantAlpha = 255;
                if (c.colorType == PAL) {
                    const unsigned i = fixtures::PngSample(s, x, y, 0);
                    // The index is compared as well as the colour, since two entries of equal
                    // colour would hide a wrong index.
                    EXPECT_EQ(image.row(y)[x], i);
                    const png_color e = fixtures::PngPaletteEntry(static_cast<int>(i));
                    want = {e.red, e.green, e.blue};
                    if (i < s.trns.size()) wantAlpha = s.trns[i];
                } else if ((c.colorType & PNG_COLOR_MASK_COLOR) == 0) {
                    const auto v =
                        static_cast<std::uint8_t>(To8(fixtures::PngSample(s, x, y, 0), c.depth));
                    want = {v, v, v};
                    if (c.colorType == GA)
                        wantAlpha = To8(fixtures::PngSample(s, x, y, 1), c.depth);
                    // The transparent grey is the one at pixel (0, 0). Raw samples are compared,
                    // before scaling, because tRNS names a sample at the file's own depth.
                    if (c.trns &&
                        fixtures::PngSample(s, x, y, 0) == fixtures::PngSample(s, 0, 0, 0))
                        wantAlpha = 0;
                } else {
                    want = {
                        static_cast<std::uint8_t>(To8(fixtures::PngSample(s, x, y, 0), c.depth)),
                        static_cast<std::uint8_t>(To8(fixtures::PngSample(s, x, y, 1), c.depth)),
                        static_cast<std::uint8_t>(To8(fixtures::PngSample(s, x, y, 2), c.depth))};
                    if (c.colorType == RGBA)
                        wantAlpha = To8(fixtures::PngSample(s, x, y, 3), c.depth);
                    // One differing channel is enough to keep an RGB pixel opaque; all three must
                    // equal those of pixel (0, 0).
                    bool same = true;
                    for (int k = 0; k < 3; ++k)
                        same = same &&
                               fixtures::PngSample(s, x, y, k) == fixtures::PngSample(s, 0, 0, k);
                    if (c.trns && same) wantAlpha = 0;
                }
                if (std::abs(got.r - want.r) > tol || std::abs(got.g - want.g) > tol ||
                    std::abs(got.b - want.b) > tol)
                    ++bad;
                if (c.alpha && std::abs(image.alphaRow(y)[x] - wantAlpha) > tol) ++bad;
            }
        }
        EXPECT_EQ(bad, 0);
        if (c.alpha) {
            // alphaFull() has to agree with the alpha bytes themselves: a single one below 255
            // makes it false.
            bool full = true;
            for (std::uint8_t a : image.alpha()) full = full && a == 255;
            EXPECT_EQ(image.alphaFull(), full);
        }
    }
}

TEST_F(ReadPngTest, RecordsTextsBackgroundAndResolution) {
    fixtures::PngSpec s;
    s.texts = {{"Title", "Caf\xe9"}, {"Author", "K."}};  // tEXt is Latin-1
    s.itxtKey = "Description";
    // The literal is split because a hex escape takes every hex digit that follows, and the final
    // e would become part of \x9f.
    s.itxtText =
        "Stra\xc3\x9f"
        "e";  // iTXt is UTF-8
    s.background = true;
    s.bkgd.red = 10;
    s.bkgd.green = 20;
    s.bkgd.blue = 30;
    s.phys = true;
    const std::string path = put("meta.png", fixtures::MakePng(s));
    // A stale entry that must be gone after the read: the list is replaced, not added to.
    params.PngTexts = {{"old", "old"}};
    ReadImage(path, {}, params, control, image);
    const std::vector<std::pair<std::string, std::string>> want = {{"Title", "Caf\xc3\xa9"},
                                                                   {"Author", "K."},
                                                                   {"Description",
                                                                    "Stra\xc3\x9f"
                                                                    "e"}};
    EXPECT_EQ(params.PngTexts, want);
    EXPECT_EQ(params.PngBackground, (Rgb{10, 20, 30}));
    EXPECT_NEAR(params.ResolutionX, 72.009, 1e-3);  // 2835 pixels per metre
    // 3937 pixels per metre times 0.0254 is 99.9998 per inch, so the two axes are told apart.
    EXPECT_NEAR(params.ResolutionY, 99.9998, 1e-3);

    // A palette background is the palette's colour; no pHYs leaves the resolution.
    fixtures::PngSpec p;
    p.colorType = PNG_COLOR_TYPE_PALETTE;
    p.background = true;
    p.bkgd.index = 3;
    const std::string path2 = put("pal.png", fixtures::MakePng(p));
    // The first read left 72.009 here; 55 shows that the second read does not touch the value.
    params.ResolutionX = 55;
    ReadImage(path2, {}, params, control, image);
    const png_color e = fixtures::PngPaletteEntry(3);
    EXPECT_EQ(params.PngBackground, (Rgb{e.red, e.green, e.blue}));
    EXPECT_TRUE(params.PngTexts.empty());
    EXPECT_DOUBLE_EQ(params.ResolutionX, 55);
}

TEST_F(ReadPngTest, ExifChunkIsKeptAndGivesDescriptionAndResolution) {
    fixtures::PngSpec s;
    const fixtures::Bytes exif = fixtures::MakeExif("Quay", 200, 150, 2);
    s.exif.assign(exif.begin(), exif.end());
    ReadImage(put("exif.png", fixtures::MakePng(s)), {}, params, control, image);
    EXPECT_EQ(params.Exif, exif);
    EXPECT_EQ(params.TiffImageDescription, "Quay");
    EXPECT_DOUBLE_EQ(params.ResolutionX, 200);  // no pHYs: the EXIF resolution
    EXPECT_DOUBLE_EQ(params.ResolutionY, 150);

    // The EXIF block stays in the spec and still says 200 by 150, so the two sources now disagree.
    s.phys = true;  // pHYs in metres wins
    ReadImage(put("exif-phys.png", fixtures::MakePng(s)), {}, params, control, image);
    EXPECT_NEAR(params.ResolutionX, 72.009, 1e-3);
    EXPECT_EQ(params.TiffImageDescription, "Quay");
}

TEST_F(ReadPngTest, AbortStopsTheRead) {
    fixtures::PngSpec s;
    s.width = 40;
    s.height = 300;
    s.interlace = true;
    const std::string path = put("abort.png", fixtures::MakePng(s));
    // The callback only raises the flag; the reader itself has to notice it before the read is
    // complete, or nothing is thrown.
    control.progress = [&](int p) {
        if (p >= 50) control.abort = true;
    };
    EXPECT_THROW(ReadImage(path, {}, params, control, image), EngineAborted);
}
