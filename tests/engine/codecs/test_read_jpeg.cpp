// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/codecs/image_reader.h"
#include "engine/codecs/reader_test.h"
#include "engine/imaging/engine_error.h"

namespace fs = std::filesystem;
using namespace tess;

namespace {

using ReadJpegTest = fixtures::ReaderTest;

// The largest channel difference between the image and the fixture colour.
int MaxError(const Image& img, bool grey) {
    // Every pixel counts, so one bad pixel raises the result. An image with no pixels gives 0, so
    // a bound on this value says something only once the size is known to be right.
    int worst = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            std::uint8_t want[3];
            fixtures::Colour(x, y, img.width(), img.height(), want);
            const Rgb got = img.pixel(x, y);
            const int g[3] = {got.r, got.g, got.b};
            for (int c = 0; c < 3; ++c) {
                // For a grey image all three channels are held to the second channel of the
                // fixture colour, so a tint in the result shows up as an error too.
                const int w = grey ? want[1] : want[c];
                worst = std::max(worst, std::abs(g[c] - w));
            }
        }
    }
    return worst;
}

}  // namespace

TEST_F(ReadJpegTest, EachSourceKindLoadsItsPixelsAndRecordsItsParameters) {
    struct Case {
        const char* name;
        // The recorded colour space follows the out column, not in: the ycck row is fed CMYK
        // samples but is recorded as YCbCrK.
        J_COLOR_SPACE in, out;
        bool progressive;
        PixelForm form;
        TJpegColorSpace recorded;
        int samples;
    };
    const Case cases[] = {
        {"grey", JCS_GRAYSCALE, JCS_GRAYSCALE, false, PixelForm::Grey8, TJpegColorSpace::GrayScale,
         1},
        {"ycbcr", JCS_RGB, JCS_YCbCr, false, PixelForm::Rgb24, TJpegColorSpace::YCbCr, 3},
        {"ycbcr-progressive", JCS_RGB, JCS_YCbCr, true, PixelForm::Rgb24, TJpegColorSpace::YCbCr,
         3},
        {"rgb", JCS_RGB, JCS_RGB, false, PixelForm::Rgb24, TJpegColorSpace::RGB, 3},
        {"cmyk", JCS_CMYK, JCS_CMYK, false, PixelForm::Rgb24, TJpegColorSpace::CMYK, 4},
        {"ycck", JCS_CMYK, JCS_YCCK, true, PixelForm::Rgb24, TJpegColorSpace::YCbCrK, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::JpegSpec spec;
        // 37 is four blocks of 8 plus 5 columns and 21 is two blocks plus 5 rows, so the right and
        // bottom edges end in partly filled blocks.
        spec.width = 37;  // not a multiple of 8
        spec.height = 21;
        spec.in = c.in;
        spec.out = c.out;
        spec.progressive = c.progressive;
        const std::string path = put(std::string(c.name) + ".jpg", fixtures::MakeJpeg(spec));
        // Preset to the opposite of the file, so the check after the read passes only if the
        // reader wrote the field itself.
        params.JpegProgressive = !c.progressive;
        const LoadResult r = ReadImage(path, {}, params, control, image);
        EXPECT_EQ(r.format, ImageFormat::Jpeg);
        EXPECT_EQ(r.storedWidth, 37);
        EXPECT_EQ(r.storedHeight, 21);
        // The size checks are fatal because MaxError derives the expected colours from the image's
        // own size; with a wrong size it would compare against another pattern.
        ASSERT_EQ(image.width(), 37);
        ASSERT_EQ(image.height(), 21);
        EXPECT_EQ(image.form(), c.form);
        EXPECT_FALSE(image.hasAlpha());
        EXPECT_LE(MaxError(image, c.in == JCS_GRAYSCALE), 12);
        EXPECT_EQ(params.JpegColorSpace, c.recorded);
        EXPECT_EQ(params.JpegProgressive, c.progressive);
        EXPECT_EQ(params.BitsPerSample, 8);
        // This counts the components in the file, not in the loaded image: the CMYK rows give 4
        // although their pixels arrive as Rgb24.
        EXPECT_EQ(params.SamplesPerPixel, c.samples);
    }
}

TEST_F(ReadJpegTest, CmykWithoutAdobeMarkerIsStraightInk) {
    // The fixture stores inverted CMYK (255 = no ink) with K = 255. Without the Adobe
    // marker that says so, the same values mean full ink everywhere: black.
    fixtures::JpegSpec spec;
    spec.in = spec.out = JCS_CMYK;
    fixtures::Bytes b = fixtures::MakeJpeg(spec);
    // The scan starts after the two-byte start-of-image marker, and the bound on i + 3 keeps both
    // length bytes inside the buffer.
    for (std::size_t i = 2; i + 3 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xEE) {
            // The length is big-endian and counts its own two bytes but not the two marker bytes,
            // hence the extra 2 in the erase. Length bytes 0x00 0x0E mean 14, so 16 bytes go.
            const std::size_t len = (b[i + 2] << 8) | b[i + 3];
            b.erase(b.begin() + static_cast<long>(i), b.begin() + static_cast<long>(i + 2 + len));
            break;
        }
    ReadImage(put("plain-cmyk.jpg", b), {}, params, control, image);
    EXPECT_EQ(params.JpegColorSpace, TJpegColorSpace::CMYK);
    int worst = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Rgb p = image.pixel(x, y);
            // The braces turn the channels into int, because the list form of std::max needs all
            // its elements to have one type.
            worst = std::max({worst, int{p.r}, int{p.g}, int{p.b}});
        }
    EXPECT_LE(worst, 3);
}

TEST_F(ReadJpegTest, AutomaticReductionPicksTheLargestScaleThatKeepsTheWantedSize) {
    fixtures::JpegSpec spec;
    spec.width = 803;
    spec.height = 601;
    const std::string path = put("big.jpg", fixtures::MakeJpeg(spec));
    struct Case {
        int wantW, wantH;
        bool reduce;
        int outW, outH;  // libjpeg rounds the scaled size up
    };
    // A scale qualifies when the stored size divided by it, rounded down, reaches the wanted size
    // in both directions. The output is rounded up, so 1/8 would really give 101 columns, yet a
    // wanted width of 101 is tested against 100 and moves on to 1/4. A wanted size of 0 x 0 is met
    // by every scale, so it takes 1/8.
    const Case cases[] = {
        {100, 75, true, 101, 76},    // 803 div 8 = 100, 601 div 8 = 75: 1/8
        {101, 75, true, 201, 151},   // 1/8 too small in width: 1/4
        {100, 76, true, 201, 151},   // too small in height: 1/4
        {401, 300, true, 402, 301},  // 803 div 2 = 401, 601 div 2 = 300: 1/2
        {402, 300, true, 803, 601},  // nothing fits: full size
        {0, 0, true, 101, 76},      {100, 75, false, 803, 601},  // full size asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.wantW << "x" << c.wantH << " " << c.reduce);
        LoadHint hint;
        hint.wantedWidth = c.wantW;
        hint.wantedHeight = c.wantH;
        hint.jpegAutoReduce = c.reduce;
        const LoadResult r = ReadImage(path, hint, params, control, image);
        // The stored size stays that of the file whatever scale was decoded; only the image
        // shrinks.
        EXPECT_EQ(r.storedWidth, 803);
        EXPECT_EQ(r.storedHeight, 601);
        EXPECT_EQ(image.width(), c.outW);
        EXPECT_EQ(image.height(), c.outH);
    }
}

TEST_F(ReadJpegTest, KeepsEveryMarkerAndParsesExifXmpAndIptc) {
    const fixtures::Bytes exif = fixtures::MakeExif("Harbour at dawn", 180, 180, 2);
    const std::string xmpPacket = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
    const fixtures::Bytes iptcRecords = {0x1C, 0x02, 0x78, 0x00, 0x03, 'a', 'b', 'c'};
    // The closing 8 is the byte count of iptcRecords and has to change with it.
    fixtures::Bytes irb = {'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0, 0, 0, 0, 8};
    irb.insert(irb.end(), iptcRecords.begin(), iptcRecords.end());
    // The explicit lengths here and below keep the zero bytes in the prefixes; a string built from
    // the bare literal would stop at the first zero.
    const fixtures::Bytes app1Exif = fixtures::Concat(std::string("Exif\0\0", 6), exif);
    const fixtures::Bytes app1Xmp =
        fixtures::Concat(std::string("http://ns.adobe.com/xap/1.0/\0", 29),
                         fixtures::Bytes(xmpPacket.begin(), xmpPacket.end()));
    const fixtures::Bytes app13 = fixtures::Concat(std::string("Photoshop 3.0\0", 14), irb);
    const fixtures::Bytes app2 =
        fixtures::Concat(std::string("ICC_PROFILE\0\x01\x01", 14), {1, 2, 3});
    const fixtures::Bytes comment = {'h', 'e', 'l', 'l', 'o'};

    fixtures::JpegSpec spec;
    spec.densityUnit = 0;  // no density: EXIF gives the resolution
    // Order matters, since the checks below compare by index. Two entries share the APP1 code, so
    // only their prefixes tell EXIF from XMP.
    spec.markers = {{JPEG_APP0 + 1, app1Exif},
                    {JPEG_APP0 + 1, app1Xmp},
                    {JPEG_APP0 + 2, app2},
                    {JPEG_APP0 + 13, app13},
                    {JPEG_COM, comment}};
    const std::string path = put("meta.jpg", fixtures::MakeJpeg(spec));
    // A leftover marker from an earlier read must be replaced, not added to; if it survived, the
    // count below would be 7.
    params.JpegMarkers = {{JPEG_COM, {'o', 'l', 'd'}}};
    ReadImage(path, {}, params, control, image);

    // Fatal, because the loop below indexes up to element 5.
    ASSERT_EQ(params.JpegMarkers.size(), 6u);  // JFIF APP0 and the five above, file order
    EXPECT_EQ(params.JpegMarkers[0].code, JPEG_APP0);
    for (std::size_t i = 0; i < spec.markers.size(); ++i) {
        EXPECT_EQ(params.JpegMarkers[i + 1].code, spec.markers[i].first);
        EXPECT_EQ(params.JpegMarkers[i + 1].data, spec.markers[i].second);
    }
    // The parsed fields hold the payload alone: Exif and Xmp come without their prefixes and Iptc
    // without the resource block header, while JpegMarkers keeps the full data.
    EXPECT_EQ(params.Exif, exif);
    EXPECT_EQ(params.Xmp, xmpPacket);
    EXPECT_EQ(params.Iptc, iptcRecords);
    EXPECT_EQ(params.TiffImageDescription, "Harbour at dawn");
    EXPECT_DOUBLE_EQ(params.ResolutionX, 180);
    EXPECT_DOUBLE_EQ(params.ResolutionY, 180);
}

TEST_F(ReadJpegTest, DensityGivesTheResolutionInDotsPerInch) {
    struct Case {
        int unit, x, y;
        double wantX, wantY;
    };
    // Dots per centimetre are multiplied by 2.54: 100 becomes 254 and 40 becomes 101.6.
    const Case cases[] = {
        {1, 72, 96, 72, 96},
        {2, 100, 40, 254, 101.6},  // dots per cm
        {0, 1, 1, 123, 45},        // aspect ratio only: the resolution is left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        fixtures::JpegSpec spec;
        spec.densityUnit = c.unit;
        spec.densityX = c.x;
        spec.densityY = c.y;
        const std::string path = put("d.jpg", fixtures::MakeJpeg(spec));
        // Set again for each case, since the previous read overwrote them; the unit 0 case expects
        // exactly these two values back.
        params.ResolutionX = 123;
        params.ResolutionY = 45;
        ReadImage(path, {}, params, control, image);
        EXPECT_NEAR(params.ResolutionX, c.wantX, 1e-9);
        EXPECT_NEAR(params.ResolutionY, c.wantY, 1e-9);
    }
}

TEST_F(ReadJpegTest, ClearsOnlyTheMetadataBeforeReading) {
    const std::string path = put("plain.jpg", fixtures::MakeJpeg({}));
    // Stale values that the plain file has nothing to replace with, so an empty field afterwards
    // means the reader cleared it.
    params.PngTexts = {{"Title", "old"}};
    params.GifComments = {"old"};
    params.Exif = {1, 2, 3};
    params.TiffDocumentName = "old";
    params.PngInterlaced = true;  // not metadata, not a JPEG field: stays
    params.GifDelay = 7;
    ReadImage(path, {}, params, control, image);
    EXPECT_TRUE(params.PngTexts.empty());
    EXPECT_TRUE(params.GifComments.empty());
    EXPECT_TRUE(params.Exif.empty());
    EXPECT_TRUE(params.TiffDocumentName.empty());
    EXPECT_TRUE(params.PngInterlaced);
    EXPECT_EQ(params.GifDelay, 7);
}

TEST_F(ReadJpegTest, DecodesWithTheDctMethodOfTheParameters) {
    fixtures::JpegSpec spec;
    spec.width = 64;
    spec.height = 64;
    spec.quality = 70;
    const std::string path = put("dct.jpg", fixtures::MakeJpeg(spec));
    params.JpegDctMethod = TJpegDctMethod::ISLOW;
    ReadImage(path, {}, params, control, image);
    // A copy is needed because the second read loads into the same image.
    const PixelBytes islow = image.pixels();
    params.JpegDctMethod = TJpegDctMethod::IFAST;
    ReadImage(path, {}, params, control, image);
    EXPECT_NE(image.pixels(), islow);  // a different inverse DCT gives other rounding
    EXPECT_LE(MaxError(image, false), 14);
}

TEST_F(ReadJpegTest, AbortStopsTheReadAndTheReadNeverLowersTheFlag) {
    fixtures::JpegSpec spec;
    spec.width = 64;
    spec.height = 200;
    const std::string path = put("abort.jpg", fixtures::MakeJpeg(spec));
    int last = -1;
    control.abort = true;  // a cancel raised before the read: it stops the read
    EXPECT_THROW(ReadImage(path, {}, params, control, image), EngineAborted);
    // The flag is still up after the throw, so the caller has to lower it before the next read can
    // succeed, as the next line does.
    EXPECT_TRUE(control.aborted());
    control.abort = false;
    control.progress = [&](int p) { last = p; };
    ReadImage(path, {}, params, control, image);
    EXPECT_EQ(last, 100);
    EXPECT_EQ(image.height(), 200);

    // Raised from inside the progress callback, partway through the read. The image still holds
    // the 200 rows of the previous read at this point, and must end up empty instead of keeping
    // those or a partial result.
    control.progress = [&](int p) {
        if (p >= 30) control.abort = true;
    };
    EXPECT_THROW(ReadImage(path, {}, params, control, image), EngineAborted);
    EXPECT_TRUE(image.empty());
    control.abort = false;

    // A progressive file is consumed whole before the first row: the flag is looked at
    // there too.
    spec.progressive = true;
    const std::string progressive = put("abort-progressive.jpg", fixtures::MakeJpeg(spec));
    // The cancel hangs on a progress report of exactly 0, so the throw expected below also needs
    // the reader to make that report and to check the flag after it.
    control.progress = [&](int p) {
        if (p == 0) control.abort = true;
    };
    EXPECT_THROW(ReadImage(progressive, {}, params, control, image), EngineAborted);
}
