// The bounded EXIF and Photoshop-resource parser: both byte orders, the EXIF sub-IFD, and
// offsets or counts that point outside the block.

#include <gtest/gtest.h>

#include "engine/codecs/exif.h"
#include "engine/codecs/reader_fixtures.h"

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
