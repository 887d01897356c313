// SPDX-License-Identifier: GPL-3.0-or-later
// The photo's properties from its header alone, and the preview picture, against what a
// full read of the same file says.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/photo_fixtures.h"
#include "engine/codecs/exif_fixture.h"
#include "engine/codecs/image_reader.h"
#include "processing/photo_info.h"

namespace tess {
namespace {

using testing::Local;
using testing::WritePhoto;

struct Written {
    const char* name;
    ImageFormat format;
    PixelForm form;
};

// Colour pictures come from the shared test image. The other forms are filled here, one byte for
// each pixel.
Image ImageOf(PixelForm form, int w, int h) {
    if (form == PixelForm::Rgb24) return testing::TestImage(w, h);
    Image image(w, h, form);
    if (form == PixelForm::Palette) {
        // Sixteen colours, matching the % 16 below. Both must change together, since a pixel value
        // beyond the palette would point at no colour.
        for (int i = 0; i < 16; ++i)
            image.palette().push_back({std::uint8_t(16 * i), std::uint8_t(255 - 16 * i), 7});
    }
    // Diagonal stripes with values from 0 to 15: x = 20, y = 15 gives 35 % 16 = 3. In a palette
    // picture this is an index, in a grey one a dark shade.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.row(y)[x] = static_cast<std::uint8_t>((x + y) % 16);
    return image;
}

// Every format and pixel form the writers give: the header says what the reader records.
TEST(PhotoInfo, PropertiesAgreeWithAFullRead) {
    QTemporaryDir dir;
    const Written cases[] = {
        {"rgb.jpg", ImageFormat::Jpeg, PixelForm::Rgb24},
        {"grey.jpg", ImageFormat::Jpeg, PixelForm::Grey8},
        {"rgb.png", ImageFormat::Png, PixelForm::Rgb24},
        {"grey.png", ImageFormat::Png, PixelForm::Grey8},
        {"palette.png", ImageFormat::Png, PixelForm::Palette},
        {"rgb.bmp", ImageFormat::Bmp, PixelForm::Rgb24},
        {"palette.bmp", ImageFormat::Bmp, PixelForm::Palette},
        {"palette.gif", ImageFormat::Gif, PixelForm::Palette},
        {"rgb.tif", ImageFormat::Tiff, PixelForm::Rgb24},
        {"grey.tif", ImageFormat::Tiff, PixelForm::Grey8},
        {"rgb.ico", ImageFormat::Ico, PixelForm::Rgb24},
        {"rgb.jp2", ImageFormat::Jp2, PixelForm::Rgb24},
    };
    for (const Written& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        WritePhoto(path, ImageOf(c.form, 48, 32), c.format);
        // New for each case, because ReadImage() fills in the sample counts that the bit depth is
        // checked against; nothing may carry over from the file before.
        WriterParams params;
        EngineControl control;
        Image read;
        const LoadResult full = ReadImage(Local(path), LoadHint{}, params, control, read);
        const PhotoDetails details = PhotoProperties(path);
        ASSERT_TRUE(details.readable);
        EXPECT_EQ(details.format.toStdString(), FormatName(full.format));
        EXPECT_EQ(details.width, full.storedWidth);
        EXPECT_EQ(details.height, full.storedHeight);
        // The reader keeps bits for one sample and the number of samples apart, while the
        // properties give their product: 8 x 3 = 24 for an RGB picture.
        EXPECT_EQ(details.bitDepth, params.BitsPerSample * params.SamplesPerPixel);
    }
}

// A PNG whose pixel data is cut off still has its properties (no pixel is decoded), and
// its EXIF chunk is read even when it follows the image data.
TEST(PhotoInfo, PropertiesNeedNoPixelData) {
    QTemporaryDir dir;
    WriterParams params;
    params.Exif = fixtures::MakeExifBlock(true, {{TIFFTAG_ORIENTATION, TIFF_SHORT, 6}});
    const QString jpeg = dir.filePath("camera.jpg");
    WritePhoto(jpeg, testing::TestImage(64, 40), ImageFormat::Jpeg, params);
    QByteArray bytes = testing::ReadBytes(jpeg);
    // Cut in the middle of the scan: a decode fails, the header is whole.
    testing::WriteBytes(jpeg, bytes.left(bytes.size() / 2));
    PhotoDetails details = PhotoProperties(jpeg);
    ASSERT_TRUE(details.readable);
    EXPECT_EQ(details.width, 64);
    // Orientation 6 means the picture is shown after a quarter turn. The width above is still 64,
    // so the properties give the size as stored, not as seen.
    EXPECT_EQ(details.orientation, 6);

    const QString png = dir.filePath("cut.png");
    WritePhoto(png, testing::TestImage(300, 200), ImageFormat::Png);
    bytes = testing::ReadBytes(png);
    // The PNG signature takes 8 bytes and the IHDR chunk 25, so the first 60 bytes hold the whole
    // header but not the pixel data of a 300 x 200 picture.
    testing::WriteBytes(png, bytes.left(60));
    details = PhotoProperties(png);
    ASSERT_TRUE(details.readable);
    EXPECT_EQ(details.width, 300);
    EXPECT_EQ(details.height, 200);
    EXPECT_EQ(details.bitDepth, 24);

    // Text in place of a header and a file of no bytes at all: both must come back as not
    // readable, even though the name ends in .jpg.
    for (const QByteArray& notAPhoto : {QByteArray("not a JPEG"), QByteArray()}) {
        const QString path = dir.filePath("broken.jpg");
        testing::WriteBytes(path, notAPhoto);
        EXPECT_FALSE(PhotoProperties(path).readable);
    }
    EXPECT_FALSE(PhotoProperties(dir.path()).readable);  // a folder
}

TEST(PhotoInfo, PreviewFitsTheBoxUprightAndStopsOnAbort) {
    QTemporaryDir dir;
    WriterParams params;
    params.Exif = fixtures::MakeExifBlock(true, {{TIFFTAG_ORIENTATION, TIFF_SHORT, 6}});
    const QString path = dir.filePath("sideways.jpg");
    WritePhoto(path, testing::TestImage(800, 400), ImageFormat::Jpeg, params);
    const PreviewPicture picture = PreviewImage(path, QSize(100, 100));
    ASSERT_FALSE(picture.isNull());
    // Stored as 800 x 400, the photo is 400 x 800 once upright. Fitted to 100 x 100, its height
    // sets the scale of 1/8, which gives 50 x 100.
    EXPECT_EQ(QSize(picture.width, picture.height), QSize(50, 100));
    EXPECT_EQ(QSize(picture.photoWidth, picture.photoHeight), QSize(400, 800));
    EXPECT_EQ(picture.form, PreviewPicture::Form::Rgb24);
    // 15,000 bytes: the rows follow each other without padding, so a row starts every 150 bytes.
    EXPECT_EQ(picture.pixels.size(), std::size_t{50} * 100 * 3);
    // Set before the call, so the result does not depend on timing. An aborted preview is a null
    // picture, just like that of a missing file.
    const std::atomic<bool> aborted{true};
    EXPECT_TRUE(PreviewImage(path, QSize(100, 100), &aborted).isNull());
    EXPECT_TRUE(PreviewImage(dir.filePath("missing.jpg"), QSize(100, 100)).isNull());
}

}  // namespace
}  // namespace tess
