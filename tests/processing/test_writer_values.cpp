// SPDX-License-Identifier: GPL-3.0-or-later
// The one mapping of JobOptions' list indices to writer values, and its effect on the
// writer parameters.

#include <gtest/gtest.h>

#include "options/job_options.h"
#include "processing/job_start.h"

using namespace tess;

// Checks how MakeWriterValues turns the options' list indices and numbers into typed writer
// values, and how ApplyWriterValues carries those into WriterParams. The first two tests look at
// the values alone, for good and for out-of-range indices. The later ones also apply them to a
// WriterParams, where it shows whether a field was set, limited to its range or left as it was.
TEST(MakeWriterValues, ListIndicesMapToWriterValues) {
    JobOptions o;
    o.JPEGQuality = 55;
    o.Progressive = true;
    o.Smooth = 12;
    o.Huffman = true;
    // Indices count from 0, so 2 is the third item; it is also the last, as 3 is out of range in
    // the next test.
    o.DCT = 2;
    o.TIFFCompression = 8;
    o.ColorSpace = 4;
    o.Interlaced = true;
    o.PNGFilter = 2;
    o.Compression = 9;
    o.RLE = true;
    o.GIFInterlaced = true;
    const WriterValues v = MakeWriterValues(o);
    EXPECT_EQ(v.JpegQuality, 55);
    EXPECT_TRUE(v.JpegProgressive);
    EXPECT_EQ(v.JpegSmoothing, 12);
    EXPECT_TRUE(v.JpegOptimalHuffman);
    EXPECT_EQ(v.JpegDctMethod, TJpegDctMethod::FLOAT);
    EXPECT_EQ(v.TiffCompression, TTiffCompression::PACKBITS);
    EXPECT_TRUE(v.SetJpegColorSpace);
    EXPECT_EQ(v.JpegColorSpace, TJpegColorSpace::CMYK);
    EXPECT_TRUE(v.PngInterlaced);
    EXPECT_EQ(v.PngFilter, TPngFilter::Paeth);
    EXPECT_EQ(v.PngCompression, 9);
    EXPECT_EQ(v.BmpCompression, TBmpCompression::RLE);
    EXPECT_TRUE(v.GifInterlaced);
}

TEST(MakeWriterValues, OutOfRangeIndicesGiveTheFirstValueOfTheList) {
    // One index below the list, the first one past its end (2 is still valid for DCT and
    // PNGFilter) and one far beyond.
    for (int bad : {-1, 3, 99}) {
        JobOptions o;
        o.DCT = bad;
        o.PNGFilter = bad;
        o.TIFFCompression = bad == 3 ? 9 : bad;  // 9 and 10 are the Deflate values: not items
        // 9 is still a valid level, so 10 is the first one past the end. It falls back to 0 and is
        // not cut to 9.
        o.Compression = bad == 3 ? 10 : bad;
        const WriterValues v = MakeWriterValues(o);
        EXPECT_EQ(v.JpegDctMethod, TJpegDctMethod::ISLOW) << bad;
        EXPECT_EQ(v.PngFilter, TPngFilter::None) << bad;
        EXPECT_EQ(v.TiffCompression, TTiffCompression::UNCOMPRESSED) << bad;
        EXPECT_EQ(v.PngCompression, 0) << bad;
    }
}

TEST(MakeWriterValues, ColorSpaceNoChangeAndNegativeLeaveTheFieldAboveFiveGivesRgb) {
    struct Case {
        int item;
        TJpegColorSpace before;
        TJpegColorSpace after;
    };
    // Where a change is expected, before differs from after, so a field left untouched cannot
    // pass. For 0 and -3 the two are equal, because nothing may be written. Item 6 is past the
    // list and gives RGB, the same as item 1, not "no change".
    const Case cases[] = {
        {0, TJpegColorSpace::GrayScale, TJpegColorSpace::GrayScale},
        {-3, TJpegColorSpace::CMYK, TJpegColorSpace::CMYK},
        {1, TJpegColorSpace::GrayScale, TJpegColorSpace::RGB},
        {2, TJpegColorSpace::YCbCr, TJpegColorSpace::GrayScale},
        {3, TJpegColorSpace::GrayScale, TJpegColorSpace::YCbCr},
        {5, TJpegColorSpace::GrayScale, TJpegColorSpace::YCbCrK},
        {6, TJpegColorSpace::GrayScale, TJpegColorSpace::RGB},
    };
    for (const Case& c : cases) {
        JobOptions o;
        o.ColorSpace = c.item;
        WriterParams p;
        p.JpegColorSpace = c.before;
        ApplyWriterValues(p, MakeWriterValues(o));
        EXPECT_EQ(p.JpegColorSpace, c.after) << "item " << c.item;
    }
}

// The keys of the WebP, AVIF, HEIC and JPEG XL writers: the defaults as they are, a value
// beyond its range at the nearest end (as the dialog's sliders show it), a chroma index
// outside its list as 4:2:0; each reaches its writer parameter.
TEST(WriterValues, NewerFormatKeysAtTheNearestEndOfTheirRanges) {
    // The names ending in an underscore, and chroma444, are the expected results of the inputs
    // above them.
    struct Case {
        qint16 quality, speed, chroma, effort;
        bool lossless;
        int quality_, speed_, effort_;
        bool chroma444;
    };
    // The first row is within range and passes unchanged. The second goes below: quality 0 becomes
    // 1, speed -1 becomes 0 and effort 0 becomes 1. The third goes above: 150 becomes 100, 11
    // becomes 10 and 12 becomes 9. Of the chroma indices used, only 1 gives 4:4:4.
    const Case cases[] = {
        {55, 4, 1, 3, true, 55, 4, 3, true},
        {0, -1, 2, 0, false, 1, 0, 1, false},
        {150, 11, -1, 12, false, 100, 10, 9, false},
    };
    {
        const WriterValues v = MakeWriterValues(JobOptions{});
        EXPECT_EQ(v.WebpQuality, 80);
        EXPECT_EQ(v.AvifQuality, 60);
        EXPECT_EQ(v.AvifSpeed, 6);
        EXPECT_FALSE(v.AvifChroma444);
        EXPECT_EQ(v.HeicQuality, 80);
        EXPECT_EQ(v.JxlQuality, 90);
        EXPECT_EQ(v.JxlEffort, 7);
        EXPECT_FALSE(v.WebpLossless || v.JxlLossless);
    }
    for (const Case& c : cases) {
        JobOptions o;
        o.WebPQuality = o.AVIFQuality = o.HEICQuality = o.JXLQuality = c.quality;
        o.AVIFSpeed = c.speed;
        o.AVIFChroma = c.chroma;
        o.JXLEffort = c.effort;
        o.WebPLossless = o.JXLLossless = c.lossless;
        WriterParams p;
        ApplyWriterValues(p, MakeWriterValues(o));
        EXPECT_EQ(p.WebpQuality, c.quality_) << c.quality;
        EXPECT_EQ(p.AvifQuality, c.quality_) << c.quality;
        EXPECT_EQ(p.HeicQuality, c.quality_) << c.quality;
        EXPECT_EQ(p.JxlQuality, c.quality_) << c.quality;
        EXPECT_EQ(p.AvifSpeed, c.speed_) << c.speed;
        EXPECT_EQ(p.JxlEffort, c.effort_) << c.effort;
        EXPECT_EQ(p.AvifChroma444, c.chroma444) << c.chroma;
        EXPECT_EQ(p.WebpLossless, c.lossless);
        EXPECT_EQ(p.JxlLossless, c.lossless);
    }
}
