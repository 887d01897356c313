// SPDX-License-Identifier: GPL-3.0-or-later
// Every photo comes out as it would alone: results that do not depend on the photos (or
// jobs) before them, photos turned upright by their EXIF orientation with the resize box
// applied to the upright picture, EXIF written again that tells the truth, and the
// .tiff / .jpx spellings kept in their format.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

#include "support/photo_fixtures.h"
#include "engine/codecs/exif.h"
#include "engine/codecs/exif_fixture.h"
#include "processing/job_start.h"
#include "processing/pipeline.h"
#include "util/paths.h"

namespace tess {
namespace {

using testing::Decode;
using testing::FormatOf;
using testing::Local;
using testing::ReadBytes;
using testing::RecordingSink;
using testing::SizeOf;
using testing::TestImage;
using testing::WritePhoto;

struct Folders {
    QTemporaryDir dir;
    QString src = dir.path() + "/src";
    QString out = dir.path() + "/out";
    Folders() {
        QDir().mkpath(src);
        QDir().mkpath(out);
    }
};

// Runs the photos (file names in src) as one job on ws; false when a photo failed.
bool RunJob(const JobOptions& options, const QString& src, const QStringList& names,
            Workspace& ws) {
    QList<PhotoItem> rows;
    for (const QString& name : names) rows.append(PhotoItem{name, QString(), src + "/" + name});
    JobOptions o = options;
    UpdateTargetSize(o);
    std::atomic<bool> cancel{false};
    RecordingSink sink;
    return RunPipeline(TakeSnapshot(o, rows), ws, cancel, sink).failed == 0;
}

// The photos of the leaks that were: each sets a field of the writer parameters that the
// next one's file says nothing about.
QStringList WriteMixedPhotos(const QString& src) {
    Image grey(40, 30, PixelForm::Grey8);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) grey.row(y)[x] = static_cast<std::uint8_t>(x * 6 + y);
    WriterParams greyJpeg;
    greyJpeg.JpegColorSpace = TJpegColorSpace::GrayScale;
    greyJpeg.ResolutionX = greyJpeg.ResolutionY = 72;
    greyJpeg.JpegProgressive = true;
    WritePhoto(src + "/grey.jpg", grey, ImageFormat::Jpeg, greyJpeg);

    WritePhoto(src + "/colour.png", TestImage(40, 30), ImageFormat::Png);

    WriterParams cmykJpeg;
    cmykJpeg.JpegColorSpace = TJpegColorSpace::CMYK;
    WritePhoto(src + "/cmyk.jpg", TestImage(36, 28), ImageFormat::Jpeg, cmykJpeg);

    Image alpha = TestImage(40, 30);
    alpha.addAlpha();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) alpha.alphaRow(y)[x] = x < 10 ? 0 : 255;
    alpha.updateAlphaFull();
    WritePhoto(src + "/alpha.png", alpha, ImageFormat::Png);

    WritePhoto(src + "/plain.gif", TestImage(40, 30), ImageFormat::Gif);
    return {"grey.jpg", "colour.png", "cmyk.jpg", "alpha.png", "plain.gif"};
}

TEST(PipelineFidelity, EachResultIsTheSameAsThePhotoProcessedAlone) {
    Folders f;
    const QStringList photos = WriteMixedPhotos(f.src);
    QStringList reversed = photos;
    std::reverse(reversed.begin(), reversed.end());
    for (int output = -1; output < kConvertItemCount; ++output) {  // -1: keep the format
        for (bool useOriginal : {false, true}) {
            JobOptions o = DefaultJobOptions();
            o.Output = f.out;
            o.Resize = false;
            o.Convert = output >= 0;
            o.ConvertItem = std::max(output, 0);
            o.UseOriginal = useOriginal;
            o.DCT = 1;  // IFAST: every JPEG is decoded with it, the first one too
            const QString what =
                QStringLiteral("output %1%2")
                    .arg(output)
                    .arg(useOriginal ? QStringLiteral(", UseOriginal") : QString());
            SCOPED_TRACE(what.toStdString());

            QMap<QString, QByteArray> alone;
            for (const QString& photo : photos) {
                Workspace fresh;
                ASSERT_TRUE(RunJob(o, f.src, {photo}, fresh)) << photo.toStdString();
                const QStringList results = QDir(f.out).entryList(QDir::Files);
                ASSERT_EQ(results.size(), 1);
                alone[results[0]] = ReadBytes(f.out + "/" + results[0]);
                QFile::remove(f.out + "/" + results[0]);
            }
            // Both orders as two jobs on one workspace: nothing passes from photo to photo
            // nor from job to job.
            Workspace shared;
            for (const QStringList& order : {photos, reversed}) {
                ASSERT_TRUE(RunJob(o, f.src, order, shared));
                for (auto it = alone.begin(); it != alone.end(); ++it) {
                    EXPECT_TRUE(ReadBytes(f.out + "/" + it.key()) == it.value())
                        << it.key().toStdString() << " differs after other photos";
                    QFile::remove(f.out + "/" + it.key());
                }
            }
        }
    }
}

// "No change" keeps each photo's own colour space: a colour PNG after a grey JPEG is a
// colour JPEG, a colour PNG is written YCbCr whatever came before.
TEST(PipelineFidelity, NoChangeColourSpaceIsThePhotosOwn) {
    Folders f;
    WriteMixedPhotos(f.src);
    JobOptions o = DefaultJobOptions();
    o.Output = f.out;
    o.Resize = false;
    Workspace ws;
    ASSERT_TRUE(RunJob(o, f.src, {"grey.jpg", "colour.png", "cmyk.jpg", "alpha.png"}, ws));
    const std::pair<const char*, TJpegColorSpace> expected[] = {
        {"grey.jpg", TJpegColorSpace::GrayScale},
        {"colour.jpg", TJpegColorSpace::YCbCr},
        {"cmyk.jpg", TJpegColorSpace::CMYK},
        {"alpha.jpg", TJpegColorSpace::YCbCr}};
    for (const auto& [name, space] : expected) {
        WriterParams read;
        EngineControl control;
        Image img;
        ReadImage(Local(f.out + "/" + name), {}, read, control, img);
        EXPECT_EQ(read.JpegColorSpace, space) << name;
    }
}

// A stored 1000 x 800 JPEG whose EXIF says Orientation 6 (shown turned a quarter
// clockwise), with its top-left quadrant red and the rest blue, and the camera's pixel
// size in the EXIF sub-IFD.
QString WriteSidewaysJpeg(const QString& path, int orientation = 6) {
    Image img(1000, 800, PixelForm::Rgb24);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1000; ++x) {
            const bool red = x < 500 && y < 400;
            std::uint8_t* p = img.row(y) + 3 * x;
            p[0] = red ? 230 : 20, p[1] = 20, p[2] = red ? 20 : 230;
        }
    WriterParams params;
    params.Exif = fixtures::MakeExifBlock(
        true, {{TIFFTAG_ORIENTATION, TIFF_SHORT, static_cast<std::uint32_t>(orientation)}},
        {{EXIFTAG_PIXELXDIMENSION, TIFF_SHORT, 1000}, {EXIFTAG_PIXELYDIMENSION, TIFF_SHORT, 800}});
    WritePhoto(path, img, ImageFormat::Jpeg, params);
    return path;
}

bool IsRed(const Image& img, double fx, double fy) {
    const Rgb c =
        img.pixel(static_cast<int>(fx * img.width()), static_cast<int>(fy * img.height()));
    return c.r > 150 && c.b < 100;
}

TEST(PipelineFidelity, AutoRotateTurnsUprightAndResizesTheUprightPicture) {
    struct Case {
        bool autoRotate;
        bool resize;
        int convertItem;  // -1: keep the format
        const char* result;
        int w, h;
        int orientation;  // in the result's EXIF, 0 when the result has none
    } cases[] = {
        {true, false, ConvertItems::PNG, "side.png", 800, 1000, 0},
        {false, false, ConvertItems::PNG, "side.png", 1000, 800, 0},
        // Upright, the portrait under 640 x 480 is 384 x 480; as stored, 640 x 512.
        {true, true, ConvertItems::JPEG, "side.jpg", 384, 480, 1},
        {false, true, ConvertItems::JPEG, "side.jpg", 640, 512, 6},
        {true, false, -1, "side.jpg", 800, 1000, 1},
        {false, false, -1, "side.jpg", 1000, 800, 6},
    };
    Folders f;
    WriteSidewaysJpeg(f.src + "/side.jpg");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.result) + (c.autoRotate ? " upright" : " as stored") +
                     (c.resize ? ", resized" : ""));
        JobOptions o = DefaultJobOptions();
        o.Output = f.out;
        o.AutoRotate = c.autoRotate;
        o.Resize = c.resize;
        o.Convert = c.convertItem >= 0;
        o.ConvertItem = std::max(c.convertItem, 0);
        Workspace ws;
        ASSERT_TRUE(RunJob(o, f.src, {"side.jpg"}, ws));
        const QString result = f.out + "/" + c.result;
        EXPECT_EQ(SizeOf(result), std::make_pair(c.w, c.h));
        const Image img = Decode(result);
        // Upright, the stored top-left quadrant is the top-right one.
        EXPECT_EQ(IsRed(img, 0.75, 0.25), c.autoRotate);
        EXPECT_EQ(IsRed(img, 0.25, 0.25), !c.autoRotate);
        EXPECT_FALSE(IsRed(img, 0.25, 0.75));
        EXPECT_FALSE(IsRed(img, 0.75, 0.75));
        if (c.orientation == 0) continue;
        WriterParams read;
        EngineControl control;
        Image back;
        ReadImage(Local(result), {}, read, control, back);
        ExifSummary exif;
        ASSERT_TRUE(ParseExif(read.Exif.data(), read.Exif.size(), exif));
        EXPECT_EQ(exif.orientation, c.orientation);
        EXPECT_EQ(exif.pixelWidth, c.w);
        EXPECT_EQ(exif.pixelHeight, c.h);
        QFile::remove(result);
    }
}

// The watermark is turned upright too: a sideways logo is laid over the photo as its
// viewer shows it.
TEST(PipelineFidelity, AutoRotateTurnsTheWatermarkToo) {
    Folders f;
    WritePhoto(f.src + "/p.png", testing::SolidImage(1200, 1200, {255, 255, 255}),
               ImageFormat::Png);
    const QString logo = WriteSidewaysJpeg(f.dir.path() + "/logo.jpg");
    for (bool autoRotate : {true, false}) {
        JobOptions o = DefaultJobOptions();
        o.Output = f.out;
        o.Resize = false;
        o.ConvertItem = ConvertItems::PNG;
        o.AutoRotate = autoRotate;
        o.Watermark = true;
        o.WatermarkPath = logo;
        o.LayerPosition = 0;  // top left
        Workspace ws;
        ASSERT_TRUE(RunJob(o, f.src, {"p.png"}, ws));
        const Image img = Decode(f.out + "/p.png");
        // Upright the logo is 800 wide and 1000 tall, red in its top-right quadrant.
        const Rgb upright = img.pixel(600, 250);
        const Rgb stored = img.pixel(250, 200);
        EXPECT_EQ(upright.r > 150 && upright.b < 100, autoRotate);
        EXPECT_EQ(stored.r > 150 && stored.b < 100, !autoRotate);
        EXPECT_EQ(img.pixel(1100, 1100), (Rgb{255, 255, 255}));
        // Covered only by the logo as stored (1000 x 800), or only upright (800 x 1000).
        const Rgb white{255, 255, 255};
        EXPECT_EQ(img.pixel(900, 100) == white, autoRotate);
        EXPECT_EQ(img.pixel(100, 900) == white, !autoRotate);
    }
}

// A resize without a turn rewrites the pixel size and leaves the orientation; a photo of
// orientation 1 keeps its EXIF block as it was when its size stays.
TEST(PipelineFidelity, ExifPixelSizeIsTheResults) {
    Folders f;
    WriteSidewaysJpeg(f.src + "/flat.jpg", 1);
    JobOptions o = DefaultJobOptions();
    o.Output = f.out;
    Workspace ws;
    ASSERT_TRUE(RunJob(o, f.src, {"flat.jpg"}, ws));
    WriterParams read;
    EngineControl control;
    Image back;
    ReadImage(Local(f.out + "/flat.jpg"), {}, read, control, back);
    ExifSummary exif;
    ASSERT_TRUE(ParseExif(read.Exif.data(), read.Exif.size(), exif));
    EXPECT_EQ(exif.orientation, 1);
    EXPECT_EQ(std::make_pair(exif.pixelWidth, exif.pixelHeight), std::make_pair(640, 512));

    o.Resize = false;
    ASSERT_TRUE(RunJob(o, f.src, {"flat.jpg"}, ws));
    WriterParams source;
    ReadImage(Local(f.src + "/flat.jpg"), {}, source, control, back);
    ReadImage(Local(f.out + "/flat.jpg"), {}, read, control, back);
    EXPECT_EQ(read.Exif, source.Exif);
}

// .tiff and .jpx photos are written in their format under their own name, and the
// orientation is the EXIF block's alone.
TEST(PipelineFidelity, TiffAndJpxSpellingsKeepTheirFormat) {
    Folders f;
    WritePhoto(f.src + "/scan.tiff", 50, 40, ImageFormat::Tiff);
    WritePhoto(f.src + "/Scan2.TIFF", 50, 40, ImageFormat::Tiff);
    WritePhoto(f.src + "/map.jpx", 50, 40, ImageFormat::Jp2);
    JobOptions o = DefaultJobOptions();
    o.Output = f.out;
    o.Convert = false;
    Workspace ws;
    ASSERT_TRUE(RunJob(o, f.src, {"scan.tiff", "Scan2.TIFF", "map.jpx"}, ws));
    EXPECT_EQ(FormatOf(f.out + "/scan.tiff"), ImageFormat::Tiff);
    EXPECT_EQ(FormatOf(f.out + "/Scan2.TIFF"), ImageFormat::Tiff);
    EXPECT_EQ(FormatOf(f.out + "/map.jpx"), ImageFormat::Jp2);
    EXPECT_EQ(SizeOf(f.out + "/map.jpx"), std::make_pair(50, 40));
}

// A 1-bit palette of two colours (not black and white) keeps them when a resize or a
// watermark mixes its pixels: the 1-bit outputs come back to the two colours instead of
// turning the photo black and white.
TEST(PipelineFidelity, OneBitPaletteKeepsItsColoursAfterResizeAndWatermark) {
    Folders f;
    const Rgb red{220, 30, 30}, blue{30, 30, 220};
    Image two(1000, 800, PixelForm::Palette);
    two.palette() = {red, blue};
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1000; ++x) two.row(y)[x] = static_cast<std::uint8_t>((x / 3) % 2);
    WriterParams oneBit;
    oneBit.BitsPerSample = 1;
    oneBit.SamplesPerPixel = 1;
    WritePhoto(f.src + "/two.png", two, ImageFormat::Png, oneBit);
    WritePhoto(f.dir.path() + "/logo.png", testing::SolidImage(300, 300, {0, 255, 0}),
               ImageFormat::Png);
    struct Case {
        int convertItem;  // -1: keep the format
        const char* result;
        bool resize;
        bool watermark;
    } cases[] = {
        {ConvertItems::PNG, "two.png", true, false},
        {ConvertItems::BMP, "two.bmp", true, false},
        {ConvertItems::GIF, "two.gif", true, false},
        {ConvertItems::TIFF, "two.tif", true, false},
        {-1, "two.png", true, false},
        {ConvertItems::PNG, "two.png", false, true},
        {ConvertItems::TIFF, "two.tif", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.result) + (c.resize ? " resized" : " watermarked"));
        JobOptions o = DefaultJobOptions();
        o.Output = f.out;
        o.Resize = c.resize;
        o.Convert = c.convertItem >= 0;
        o.ConvertItem = std::max(c.convertItem, 0);
        o.Watermark = c.watermark;
        o.WatermarkPath = f.dir.path() + "/logo.png";
        o.Opacity = 128;
        Workspace ws;
        ASSERT_TRUE(RunJob(o, f.src, {"two.png"}, ws));
        const QString result = f.out + "/" + c.result;
        const Image img = Decode(result);
        ASSERT_FALSE(img.empty());
        int reds = 0, blues = 0, others = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const Rgb p = img.pixel(x, y);
                (p == red ? reds : p == blue ? blues : others)++;
            }
        }
        EXPECT_GT(reds, 0);
        EXPECT_GT(blues, 0);
        EXPECT_EQ(others, 0);
        QFile::remove(result);
    }
}

// A watermark keeps the photo's transparency: a PNG with alpha stays transparent where no
// watermark lies and half transparent under a half-opaque one; a JPEG shows white there,
// as it does for the same photo without a watermark.
TEST(PipelineFidelity, WatermarkKeepsThePhotosTransparency) {
    Folders f;
    const Rgb photoColour{30, 160, 90}, markColour{0, 0, 255};
    Image photo = testing::SolidImage(64, 64, photoColour);
    photo.addAlpha();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) photo.alphaRow(y)[x] = 0;  // left half transparent
    photo.updateAlphaFull();
    WritePhoto(f.src + "/cut.png", photo, ImageFormat::Png);
    WritePhoto(f.dir.path() + "/logo.png", testing::SolidImage(32, 32, markColour),
               ImageFormat::Png);
    auto near = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
    };
    const Rgb white{255, 255, 255};
    // (0, 0, 255) at alpha 128 over white: (s 128 + 255 x 127 + 127) / 255.
    const Rgb markOverWhite{127, 127, 255};
    for (int item : {ConvertItems::PNG, ConvertItems::JPEG}) {
        SCOPED_TRACE(item == ConvertItems::PNG ? "PNG" : "JPEG");
        JobOptions o = DefaultJobOptions();
        o.Output = f.out;
        o.Resize = false;
        o.ConvertItem = item;
        o.Watermark = true;
        o.WatermarkPath = f.dir.path() + "/logo.png";
        o.LayerPosition = 0;  // top left, over the transparent half
        o.Opacity = 128;
        Workspace ws;
        ASSERT_TRUE(RunJob(o, f.src, {"cut.png"}, ws));
        const QString result = f.out + (item == ConvertItems::PNG ? "/cut.png" : "/cut.jpg");
        const Image img = Decode(result);
        ASSERT_EQ(img.width(), 64);
        ASSERT_EQ(img.height(), 64);
        if (item == ConvertItems::PNG) {
            ASSERT_TRUE(img.hasAlpha());
            EXPECT_EQ(img.alphaRow(48)[8], 0);   // transparent, no watermark
            EXPECT_EQ(img.alphaRow(8)[8], 128);  // half-opaque watermark over nothing
            EXPECT_EQ(img.pixel(8, 8), markColour);
            EXPECT_EQ(img.alphaRow(48)[48], 255);  // the photo's opaque half
            EXPECT_EQ(img.pixel(48, 48), photoColour);
        } else {
            EXPECT_TRUE(near(img.pixel(8, 48), white));
            EXPECT_TRUE(near(img.pixel(8, 8), markOverWhite));
            EXPECT_TRUE(near(img.pixel(48, 48), photoColour));
        }
        QFile::remove(result);
    }
}

}  // namespace
}  // namespace tess
