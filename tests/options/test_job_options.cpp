// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "options/isolated_home.h"
#include "options/job_options.h"
#include "options/resize_presets.h"

using tess::JobOptions;

namespace {

// Checks how a resize choice becomes a target size, which captions the option lists offer, the
// default output folder and the reset to the defaults. The target is derived data:
// UpdateTargetSize fills TargetWidth and TargetHeight from ResizeItem and the custom size, so a
// test that sets those fields calls it before it looks at the target. Captions are compared by
// position, because an option holds the index into its list and not the text. The folder test
// relies on the temporary HOME that is set for the whole program before the tests run.
struct TargetCase {
    int resizeItem;
    qint32 customWidth, customHeight;
    qint32 width, height;
};

class TargetSize : public ::testing::TestWithParam<TargetCase> {};

// The index alone picks the size. Each row passes a custom size as well, but only the rows with
// item 8 may use it.
TEST_P(TargetSize, FollowsThePresetTableNotTheCaption) {
    const TargetCase& c = GetParam();
    JobOptions options;
    options.ResizeItem = c.resizeItem;
    options.CustomWidth = c.customWidth;
    options.CustomHeight = c.customHeight;
    // 77 is none of the expected sides, so a target that UpdateTargetSize leaves untouched fails,
    // also for items 9 and -1, where it must write 0 x 0.
    options.TargetWidth = 77;  // stale values must not survive
    options.TargetHeight = 77;
    tess::UpdateTargetSize(options);
    EXPECT_EQ(options.TargetWidth, c.width);
    EXPECT_EQ(options.TargetHeight, c.height);
}

// Item 8 takes the custom size as it is, even 12 x 1200, which CustomPresetCaption does not show.
// An index on either side of 0 to 8 gives 0 x 0.
INSTANTIATE_TEST_SUITE_P(
    Presets, TargetSize,
    ::testing::Values(TargetCase{0, 1280, 1024, 240, 320},  // portrait sizes as written
                      TargetCase{1, 1280, 1024, 320, 240},
                      TargetCase{2, 1280, 1024, 320, 480},  // wider side second
                      TargetCase{3, 1280, 1024, 640, 480}, TargetCase{4, 1280, 1024, 720, 480},
                      TargetCase{5, 1280, 1024, 720, 576}, TargetCase{6, 1280, 1024, 800, 600},
                      TargetCase{7, 1280, 1024, 1024, 768}, TargetCase{8, 1600, 1200, 1600, 1200},
                      TargetCase{8, 12, 1200, 12,
                                 1200},                 // the caption stays designed, the size not
                      TargetCase{9, 1280, 1024, 0, 0},  // no preset selected
                      TargetCase{-1, 1280, 1024, 0, 0}));

// One side of 15 or less replaces the whole pair: 1600 x 15 shows 1280x1024, not 1600x1024. 16 is
// the smallest side that is shown.
TEST(CustomPresetCaption, BothSidesMustBeGreaterThan15) {
    EXPECT_EQ(tess::CustomPresetCaption(1600, 1200), "1600x1200 (Custom size)");
    EXPECT_EQ(tess::CustomPresetCaption(16, 16), "16x16 (Custom size)");
    EXPECT_EQ(tess::CustomPresetCaption(12, 1200), "1280x1024 (Custom size)");
    EXPECT_EQ(tess::CustomPresetCaption(1600, 15), "1280x1024 (Custom size)");
    EXPECT_EQ(tess::CustomPresetCaption(-5, -5), "1280x1024 (Custom size)");
}

// The custom size differs from the fallback 1280x1024, so the last caption can only come from the
// options.
TEST(ResizePresetCaptions, ListTheNinePresetsWithTheCustomSizeLast) {
    JobOptions options;
    options.CustomWidth = 1600;
    options.CustomHeight = 1200;
    const QStringList expected{"240x320 (handheld PC)",
                               "320x240 (iPod)",
                               "320x480 (iPhone)",
                               "640x480 (Facebook, Odnoklassniki)",
                               "720x480 (DVD NTSC)",
                               "720x576 (DVD PAL)",
                               "800x600",
                               "1024x768",
                               "1600x1200 (Custom size)"};
    EXPECT_EQ(tess::ResizePresetCaptions(options), expected);
    // One past the last preset gives an empty text.
    EXPECT_EQ(tess::ResizePresetCaption(9, options), QString());
}

TEST(ItemCaptions, KeepTheirTrailingBlanks) {
    const QStringList filters = tess::ResizeFilterCaptions();
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(filters.size(), 14);
    EXPECT_EQ(filters[0], "None ");
    EXPECT_EQ(filters[7], "Lanczos3 (Default)");
    EXPECT_EQ(filters[10], "Bilinear ");
    EXPECT_EQ(filters[13], "ProjectWB");
    // value() gives an empty string for an index outside the list, so a short list fails the
    // comparison instead of being read out of bounds.
    EXPECT_EQ(tess::ConvertCaptions().value(4), "TIFF Format (*.tif)");
    EXPECT_EQ(tess::CompressionCaptions(),
              QStringList({"None", "1", "2", "3", "4", "5", "6", "7", "8", "Max"}));
    EXPECT_EQ(tess::LayerPositionCaptions().size(), 9);
    EXPECT_EQ(tess::ColorSpaceCaptions().value(5), "YCbCrK");
    EXPECT_EQ(tess::TIFFCompressionCaptions().value(8), "PACKBITS");
}

// Every list, item by item, as the dialogs show it: a caption off by one character
// (a lost trailing blank, "Centre" for "Center") shows up here.
TEST(ItemCaptions, AreTheDesignedTextsInIndexOrder) {
    // The functions listed here take no arguments, so a plain function pointer holds them.
    // ResizePresetCaptions needs the options and is compared in a test of its own.
    const struct {
        const char* field;
        QStringList (*captions)();
        QStringList expected;
    } lists[] = {
        {"ConvertItem",
         tess::ConvertCaptions,
         {"JPEG Format (*.jpg)", "PNG Format (*.png)", "BMP Format (*.bmp)", "GIF Format (*.gif)",
          "TIFF Format (*.tif)", "WebP Format (*.webp)", "AVIF Format (*.avif)",
          "HEIC Format (*.heic)", "JPEG XL Format (*.jxl)"}},
        {"ResizeFilter",
         tess::ResizeFilterCaptions,
         {"None ", "Linear", "FastLinear", "Triangle", "Hermite", "Bell", "BSpline",
          "Lanczos3 (Default)", "Mitchell", "Nearest", "Bilinear ", "Bicubic", "ProjectBW",
          "ProjectWB"}},
        {"LayerPosition",
         tess::LayerPositionCaptions,
         {"Top Left", "Top Center", "Top Right", "Left", "Center", "Right", "Bottom Left",
          "Bottom Center", "Bottom Right"}},
        {"PNGFilter", tess::PNGFilterCaptions, {"None", "Sub", "Paeth"}},
        {"Compression",
         tess::CompressionCaptions,
         {"None", "1", "2", "3", "4", "5", "6", "7", "8", "Max"}},
        {"ColorSpace",
         tess::ColorSpaceCaptions,
         {"No change", "RGB", "GrayScale", "YCbCr", "CMYK", "YCbCrK"}},
        {"DCT", tess::DCTCaptions, {"ISLOW", "IFAST", "FLOAT"}},
        {"TIFFCompression",
         tess::TIFFCompressionCaptions,
         {"UNCOMPRESSED", "CCITT1D", "G3FAX1D", "G3FAX2D", "G4FAX", "LZW", "OLDJPEG", "JPEG",
          "PACKBITS"}},
        {"AVIFChroma", tess::AVIFChromaCaptions, {"4:2:0", "4:4:4"}},
    };
    for (const auto& list : lists) {
        // Names the list in a failure message, since the rows share one check.
        SCOPED_TRACE(list.field);
        EXPECT_EQ(list.captions(), list.expected);
    }
}

TEST(DefaultOutputFolder, IsMyPhotosInThePicturesFolder) {
    // Starts at the temporary HOME, so the result does not depend on the pictures folder of
    // whoever runs the tests.
    EXPECT_EQ(tess::DefaultOutputFolder(),
              tess::testing::IsolatedHome::home() + "/Pictures/My photos");
    const JobOptions defaults = tess::DefaultJobOptions();
    EXPECT_EQ(defaults.Output, tess::DefaultOutputFolder());
    // The size of preset 3: the defaults arrive with their target already worked out.
    EXPECT_EQ(defaults.TargetWidth, 640);
    EXPECT_EQ(defaults.TargetHeight, 480);
}

TEST(RestoreDefaults, KeepsWatermarkPositionAndOpacity) {
    // The values set here differ from the defaults, so a field that the reset skips shows up in
    // the comparison below.
    JobOptions options;
    options.Output = "/somewhere/else";
    options.Resize = false;
    options.ResizeItem = 8;
    options.CustomWidth = 1600;
    options.CustomHeight = 1200;
    options.Convert = false;
    options.ConvertItem = 3;
    options.Rename = true;
    options.RenameText = "holiday";
    options.Watermark = true;
    options.WatermarkPath = "/logo.png";
    options.Update = false;
    options.Proportions = false;
    options.UseOriginal = true;
    options.ResizeFilter = 2;
    options.JPEGQuality = 30;
    options.Compression = 1;
    options.Huffman = true;
    options.MarginX = 10;
    options.MarginY = 20;
    options.LayerPosition = 0;  // "Top Left"
    options.Opacity = 100;
    // Moves the target to 1600 x 1200 first, so the 640 x 480 expected below shows that the reset
    // works it out again.
    tess::UpdateTargetSize(options);

    tess::RestoreDefaults(options);

    // The defaults with the two kept fields put back. Comparing whole structs covers the other
    // fields too, so the margins must return to 0 although the position stays.
    JobOptions expected = tess::DefaultJobOptions();
    expected.LayerPosition = 0;
    expected.Opacity = 100;
    EXPECT_EQ(options, expected);
    EXPECT_EQ(options.TargetWidth, 640);
    EXPECT_EQ(options.TargetHeight, 480);
    EXPECT_EQ(tess::ResizePresetCaption(tess::kCustomPresetIndex, options),
              "1280x1024 (Custom size)");
}

}  // namespace
