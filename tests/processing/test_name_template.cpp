// SPDX-License-Identifier: GPL-3.0-or-later
// Rename templates against the names they give: each token, padding, dates, characters
// no file name can hold, braces and the empty result; and the facts read from photos.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/photo_fixtures.h"
#include "engine/codecs/exif.h"
#include "processing/name_template.h"
#include "processing/photo_facts.h"

namespace tess {
namespace {

NameFacts Facts() {
    NameFacts f;
    f.name = "IMG_0042";
    f.n = 7;
    f.taken = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 6));
    f.widthPx = 640;
    f.heightPx = 427;
    f.camera = "X-T30";
    f.folder = "Holiday";
    return f;
}

TEST(NameTemplate, Tokens) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{name}", "IMG_0042"},
        {"{n}", "7"},
        {"{n:3}", "007"},
        {"{n:1}", "7"},
        {"{n:0}", "7"},
        {"trip-{n:4}", "trip-0007"},
        {"{date}", "2024-03-09"},
        {"{date:%Y%m%d_%H%M%S}", "20240309_140506"},
        {"{date:%d.%m.%y}", "09.03.24"},
        {"{width}x{height}", "640x427"},
        {"{camera}", "X-T30"},
        {"{folder}-{name}", "Holiday-IMG_0042"},
        {"{{name}}", "{name}}"},  // "{{" is a brace, "}" is always text
        {"a{{b", "a{b"},
        {"{unknown}_{n}", "{unknown}_7"},  // an unknown token stays as written
        {"{n:x}", "{n:x}"},
        {"{name", "{name"},           // no closing brace
        {"{date:%Y/%m}", "2024_03"},  // "/" cannot be in a name
        {"{folder}/{name}", "Holiday_IMG_0042"},
        {"{date:}", "IMG_0042"},  // empty: the source's name
        {"{camera}", "X-T30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(IsNameTemplate(c.text));
        EXPECT_EQ(ExpandNameTemplate(c.text, Facts()), QString(c.expected));
    }
}

TEST(NameTemplate, EmptyValuesAndCharacters) {
    NameFacts f = Facts();
    f.camera.clear();
    f.taken = QDateTime();
    EXPECT_EQ(ExpandNameTemplate("{camera}", f), "IMG_0042");  // empty result: {name}
    EXPECT_EQ(ExpandNameTemplate("{date}-{n}", f), "-7");      // no date known
    f.name = QString("a") + QChar(u'\0') + "b/c";
    EXPECT_EQ(ExpandNameTemplate("{name}", f), "a_b_c");
    EXPECT_EQ(ExpandNameTemplate("{camera}", f), "a_b_c");
    EXPECT_FALSE(IsNameTemplate("Trip"));
    EXPECT_EQ(NeedsOfTemplate("{n}_{name}").date, false);
    EXPECT_TRUE(NeedsOfTemplate("{date:%Y}").date);
    EXPECT_TRUE(NeedsOfTemplate("{height}").size);
    EXPECT_TRUE(NeedsOfTemplate("{camera}").camera);
}

TEST(NameTemplate, ExifDates) {
    EXPECT_EQ(DateFromExif("2021:12:31 23:59:58"),
              QDateTime(QDate(2021, 12, 31), QTime(23, 59, 58)));
    EXPECT_FALSE(DateFromExif("0000:00:00 00:00:00").isValid());
    EXPECT_FALSE(DateFromExif("").isValid());
}

// A JPEG with an APP1 EXIF block holding Model and DateTimeOriginal, put in by hand
// after the SOI of a file of the JPEG writer.
QByteArray ExifBlock(const std::string& model, const std::string& taken) {
    // Little-endian TIFF: IFD0 with Model (0x0110) and the EXIF pointer (0x8769), the EXIF
    // IFD with DateTimeOriginal (0x9003).
    QByteArray t("II*\0\x08\0\0\0", 8);
    auto u16 = [&](int v) { t.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i) t.append(char((v >> (8 * i)) & 0xFF));
    };
    const quint32 ifd0 = 8, ifd0Size = 2 + 2 * 12 + 4;
    const quint32 exifIfd = ifd0 + ifd0Size, exifSize = 2 + 12 + 4;
    const quint32 modelAt = exifIfd + exifSize;
    const quint32 takenAt = modelAt + quint32(model.size() + 1);
    u16(2);
    u16(0x0110), u16(2), u32(quint32(model.size() + 1)), u32(modelAt);
    u16(0x8769), u16(4), u32(1), u32(exifIfd);
    u32(0);
    u16(1);
    u16(0x9003), u16(2), u32(quint32(taken.size() + 1)), u32(takenAt);
    u32(0);
    t.append(model.c_str(), qsizetype(model.size() + 1));
    t.append(taken.c_str(), qsizetype(taken.size() + 1));
    QByteArray app1("\xFF\xE1", 2);
    const int length = 2 + 6 + int(t.size());
    app1.append(char(length >> 8)).append(char(length & 0xFF));
    app1.append("Exif\0\0", 6).append(t);
    return app1;
}

TEST(PhotoFacts, DateFromExifElseFileTimeCameraAndName) {
    QTemporaryDir dir;
    const QString plain = dir.path() + "/Trip/plain.jpg";
    const QString tagged = dir.path() + "/Trip/tagged.photo.jpg";
    QDir().mkpath(dir.path() + "/Trip");
    testing::WritePhoto(plain, 40, 30, ImageFormat::Jpeg);
    QByteArray bytes = testing::ReadBytes(plain);
    bytes.insert(2, ExifBlock("Cam 9", "2019:07:04 10:11:12"));
    testing::WriteBytes(tagged, bytes);
    const QDateTime mtime(QDate(2020, 1, 2), QTime(3, 4, 5));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(mtime, QFileDevice::FileModificationTime));
    }
    const TemplateNeeds all{true, true, true};
    JobOptions o;
    o.Resize = false;
    const NameFacts a = PhotoNameFacts(o, tagged, 3, all);
    EXPECT_EQ(a.name, "tagged.photo");
    EXPECT_EQ(a.folder, "Trip");
    EXPECT_EQ(a.camera, "Cam 9");
    EXPECT_EQ(ExpandNameTemplate("{date:%Y%m%d-%H%M%S}_{n:2}", a), "20190704-101112_03");
    EXPECT_EQ(a.widthPx, 40);
    EXPECT_EQ(a.heightPx, 30);
    const NameFacts b = PhotoNameFacts(o, plain, 1, all);
    EXPECT_EQ(b.taken, mtime);  // no EXIF: the file's modification time
    EXPECT_TRUE(b.camera.isEmpty());

    // The result's size under the resize task: 640 x 480 box, proportions kept.
    o.Resize = true;
    o.ResizeItem = 8;
    o.CustomWidth = 20;
    o.CustomHeight = 20;
    UpdateTargetSize(o);
    const NameFacts c = PhotoNameFacts(o, plain, 1, all);
    EXPECT_EQ(c.widthPx, 20);
    EXPECT_EQ(c.heightPx, 15);
}

}  // namespace
}  // namespace tess
