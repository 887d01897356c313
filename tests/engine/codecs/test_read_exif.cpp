// SPDX-License-Identifier: GPL-3.0-or-later
// The bounded EXIF and Photoshop-resource parser: both byte orders, the EXIF sub-IFD, and
// offsets or counts that point outside the block; the orientation, and the in-place
// rewrite of the orientation and the pixel size.

#include <gtest/gtest.h>

#include "engine/codecs/exif.h"
#include "engine/codecs/exif_fixture.h"
#include "engine/codecs/reader_fixtures.h"
#include "engine/codecs/reader_test.h"

using namespace tess;
using fixtures::Bytes;

namespace {

// A big-endian block: IFD0 with Make (inline, 4 bytes), Orientation, ResolutionUnit and
// the EXIF pointer; the sub-IFD with ISOSpeed and DateTimeOriginal.
Bytes BigEndianExif() {
    Bytes b = {'M', 'M', 0, 42, 0, 0, 0, 8};
    auto u16 = [&](unsigned v) {
        b.push_back(static_cast<std::uint8_t>(v >> 8));
        b.push_back(static_cast<std::uint8_t>(v));
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    u16(4);
    u16(TIFFTAG_MAKE), u16(TIFF_ASCII), u32(4), b.insert(b.end(), {'A', 'c', 'm', 0});
    u16(TIFFTAG_ORIENTATION), u16(TIFF_SHORT), u32(1), u16(6), u16(0);
    u16(TIFFTAG_RESOLUTIONUNIT), u16(TIFF_SHORT), u32(1), u16(3), u16(0);
    const std::uint32_t sub = 8 + 2 + 4 * 12 + 4;
    u16(TIFFTAG_EXIFIFD), u16(TIFF_LONG), u32(1), u32(sub);
    u32(0);
    u16(2);
    u16(EXIFTAG_ISOSPEEDRATINGS), u16(TIFF_SHORT), u32(1), u16(400), u16(0);
    const std::uint32_t text = sub + 2 + 2 * 12 + 4;
    u16(EXIFTAG_DATETIMEORIGINAL), u16(TIFF_ASCII), u32(20), u32(text);
    u32(0);
    const std::string when = "2026:12:21 10:00:00";
    b.insert(b.end(), when.begin(), when.end());
    b.push_back(0);
    return b;
}

}  // namespace

TEST(ExifTest, ReadsBothByteOrdersAndTheSubIfd) {
    ExifSummary le;
    const Bytes little = fixtures::MakeExif("Pier", 300, 150, 2);
    ASSERT_TRUE(ParseExif(little.data(), little.size(), le));
    EXPECT_EQ(le.imageDescription, "Pier");
    EXPECT_DOUBLE_EQ(le.xResolution, 300);
    EXPECT_DOUBLE_EQ(le.yResolution, 150);
    EXPECT_EQ(le.resolutionUnit, 2);

    ExifSummary be;
    const Bytes big = BigEndianExif();
    ASSERT_TRUE(ParseExif(big.data(), big.size(), be));
    EXPECT_EQ(be.make, "Acm");
    EXPECT_EQ(be.orientation, 6);
    EXPECT_EQ(be.resolutionUnit, 3);
    EXPECT_EQ(be.isoSpeed, 400);
    EXPECT_EQ(be.dateTimeOriginal, "2026:12:21 10:00:00");
}

TEST(ExifTest, OffsetsOutsideTheBlockAreSkipped) {
    ExifSummary s;
    EXPECT_FALSE(ParseExif(nullptr, 0, s));
    const Bytes junk = {'J', 'F', 'I', 'F', 0, 0, 0, 0};
    EXPECT_FALSE(ParseExif(junk.data(), junk.size(), s));

    Bytes b = fixtures::MakeExif("Pier", 300, 150, 2);
    // Every cut of the block parses without reading past it (the sanitizer builds check).
    for (std::size_t n = 0; n <= b.size(); ++n) {
        ExifSummary cut;
        ParseExif(b.data(), n, cut);
    }
    // The description's offset points far outside: the tag is dropped, the rest stays.
    b[8 + 2 + 8] = 0xF0, b[8 + 2 + 9] = 0xFF;
    ExifSummary bad;
    ASSERT_TRUE(ParseExif(b.data(), b.size(), bad));
    EXPECT_TRUE(bad.imageDescription.empty());
    EXPECT_DOUBLE_EQ(bad.xResolution, 300);
    // An IFD claiming 65535 entries in a short block.
    Bytes many = {'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    EXPECT_TRUE(ParseExif(many.data(), many.size(), s));
}

TEST(ExifTest, IptcFromPhotoshopResources) {
    // A resource with a padded name first, then the IPTC one with odd-length data.
    Bytes irb = {'8', 'B', 'I', 'M', 0x03, 0xED, 3, 'a', 'b', 'c', 0, 0, 0, 2, 9, 9};
    const Bytes iptc = {0x1C, 0x02, 0x05, 0x00, 0x03, 'x', 'y', 'z', '!'};
    const Bytes head = {'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0, 0, 0, 0, 9};
    irb.insert(irb.end(), head.begin(), head.end());
    irb.insert(irb.end(), iptc.begin(), iptc.end());
    irb.push_back(0);  // pad
    EXPECT_EQ(IptcFromPhotoshopResources(irb.data(), irb.size()), iptc);
    // A length beyond the block gives nothing.
    Bytes bad = irb;
    bad[16 + 11] = 0xFF;
    EXPECT_TRUE(IptcFromPhotoshopResources(bad.data(), bad.size()).empty());
    EXPECT_TRUE(IptcFromPhotoshopResources(nullptr, 0).empty());
}

TEST(ExifTest, OrientationIsOneUnlessTheBlockSaysTwoToEight) {
    using fixtures::MakeExifBlock;
    struct Case {
        Bytes block;
        int orientation;
    } cases[] = {
        {MakeExifBlock(true, {{TIFFTAG_ORIENTATION, TIFF_SHORT, 6}}), 6},
        {MakeExifBlock(false, {{TIFFTAG_ORIENTATION, TIFF_SHORT, 8}}), 8},
        {MakeExifBlock(true, {{TIFFTAG_ORIENTATION, TIFF_LONG, 3}}), 3},
        {MakeExifBlock(true, {{TIFFTAG_ORIENTATION, TIFF_SHORT, 0}}), 1},
        {MakeExifBlock(true, {{TIFFTAG_ORIENTATION, TIFF_SHORT, 9}}), 1},
        {MakeExifBlock(true, {{TIFFTAG_IMAGEWIDTH, TIFF_SHORT, 9}}), 1},
        // Only IFD0 speaks for the picture; the thumbnail's orientation is its own.
        {MakeExifBlock(true, {}, {}, {{TIFFTAG_ORIENTATION, TIFF_SHORT, 6}}), 1},
        {BigEndianExif(), 6},
        {{}, 1},
        {{'J', 'F', 'I', 'F', 0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ExifOrientation(c.block), c.orientation);
}

// The block after a rewrite: the same size, the named values changed and nothing else.
TEST(ExifTest, RewriteSetsOrientationAndPixelSizeInPlace) {
    using fixtures::MakeExifBlock;
    for (bool little : {true, false}) {
        auto camera = [&](std::uint32_t pixelWidth, std::uint16_t widthType) {
            return MakeExifBlock(
                little,
                {{TIFFTAG_IMAGEWIDTH, TIFF_LONG, 4000},
                 {TIFFTAG_IMAGELENGTH, TIFF_LONG, 3000},
                 {TIFFTAG_ORIENTATION, TIFF_SHORT, 6}},
                {{EXIFTAG_PIXELXDIMENSION, widthType, pixelWidth},
                 {EXIFTAG_PIXELYDIMENSION, TIFF_LONG, 3000}},
                {{TIFFTAG_ORIENTATION, TIFF_SHORT, 6}, {TIFFTAG_IMAGEWIDTH, TIFF_SHORT, 160}});
        };
        const Bytes source = camera(4000, TIFF_SHORT);
        Bytes block = source;
        ExifRewrite upright;
        upright.upright = true;
        upright.widthPx = 480;
        upright.heightPx = 640;
        EXPECT_TRUE(RewriteExif(block, upright));
        const Bytes expected = MakeExifBlock(
            little,
            {{TIFFTAG_IMAGEWIDTH, TIFF_LONG, 480},
             {TIFFTAG_IMAGELENGTH, TIFF_LONG, 640},
             {TIFFTAG_ORIENTATION, TIFF_SHORT, 1}},
            {{EXIFTAG_PIXELXDIMENSION, TIFF_SHORT, 480}, {EXIFTAG_PIXELYDIMENSION, TIFF_LONG, 640}},
            {{TIFFTAG_ORIENTATION, TIFF_SHORT, 6}, {TIFFTAG_IMAGEWIDTH, TIFF_SHORT, 160}});
        EXPECT_EQ(block, expected) << (little ? "II" : "MM");
        // Once more: nothing left to change.
        EXPECT_FALSE(RewriteExif(block, upright));

        // A width beyond a SHORT makes that entry a LONG; the orientation is left alone.
        block = source;
        ExifRewrite wide;
        wide.widthPx = 70000;
        wide.heightPx = 20;
        EXPECT_TRUE(RewriteExif(block, wide));
        ExifSummary s;
        ASSERT_TRUE(ParseExif(block.data(), block.size(), s));
        EXPECT_EQ(s.pixelWidth, 70000);
        EXPECT_EQ(s.pixelHeight, 20);
        EXPECT_EQ(s.orientation, 6);
        EXPECT_EQ(block.size(), source.size());

        // Nothing asked: nothing changes.
        block = source;
        EXPECT_FALSE(RewriteExif(block, ExifRewrite{}));
        EXPECT_EQ(block, source);
    }
}

TEST(ExifTest, RewriteAddsNoTagAndLeavesOtherDataAlone) {
    ExifRewrite all;
    all.upright = true;
    all.widthPx = 10;
    all.heightPx = 20;
    // No orientation and no size tags: nothing is added.
    const Bytes plain = fixtures::MakeExif("Pier", 300, 150, 2);
    Bytes block = plain;
    EXPECT_FALSE(RewriteExif(block, all));
    EXPECT_EQ(block, plain);
    // Not TIFF-structured.
    Bytes junk = {'J', 'F', 'I', 'F', 0, 0, 0, 0, 1, 2};
    const Bytes junkBefore = junk;
    EXPECT_FALSE(RewriteExif(junk, all));
    EXPECT_EQ(junk, junkBefore);
    // Every cut of a full block is rewritten without touching a byte past its end (the
    // sanitizer builds check) and leaves the header and the entry counts as they were.
    const Bytes full = fixtures::MakeExifBlock(
        true, {{TIFFTAG_ORIENTATION, TIFF_SHORT, 6}},
        {{EXIFTAG_PIXELXDIMENSION, TIFF_SHORT, 4000}, {EXIFTAG_PIXELYDIMENSION, TIFF_SHORT, 3000}});
    for (std::size_t n = 0; n <= full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        RewriteExif(cut, all);
        ASSERT_EQ(cut.size(), n);
        for (std::size_t i = 0; i < std::min<std::size_t>(n, 10); ++i) EXPECT_EQ(cut[i], full[i]);
    }
}

// A box meant for the upright picture: a quarter-turned JPEG is reduced as far as its
// upright size allows, no further (which would enlarge it again) and no less.
struct ExifJpegTest : fixtures::ReaderTest {};
TEST_F(ExifJpegTest, ReductionBoxFollowsTheOrientationWhenAskedTo) {
    struct Case {
        int orientation;
        bool uprightBox;
        int boxW, boxH;
        int decodedW;  // of the stored 2400 x 1100
    } cases[] = {
        {6, true, 1024, 256, 2400}, {6, false, 1024, 256, 1200}, {1, true, 1024, 256, 1200},
        {8, true, 256, 1024, 1200}, {8, false, 256, 1024, 2400}, {7, true, 1100, 300, 2400},
    };
    for (const Case& c : cases) {
        fixtures::JpegSpec spec;
        spec.width = 2400;
        spec.height = 1100;
        spec.quality = 50;
        spec.markers = {{0xE1, fixtures::ExifApp1(fixtures::MakeExifBlock(
                                   true, {{TIFFTAG_ORIENTATION, TIFF_SHORT,
                                           static_cast<std::uint32_t>(c.orientation)}}))}};
        const std::string path = put("turned.jpg", fixtures::MakeJpeg(spec));
        LoadHint hint;
        hint.wantedWidth = c.boxW;
        hint.wantedHeight = c.boxH;
        hint.jpegAutoReduce = true;
        hint.uprightBox = c.uprightBox;
        const LoadResult r = ReadImage(path, hint, params, control, image);
        EXPECT_EQ(image.width(), c.decodedW) << c.orientation << " " << c.boxW << "x" << c.boxH;
        EXPECT_EQ(r.storedWidth, 2400);
    }
}
