// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "options/isolated_home.h"
#include "options/job_options.h"
#include "options/resize_presets.h"
#include "options/settings_file.h"

using tess::JobOptions;

namespace {

// Tests how the options are read from and written to the settings file, and how one key is set by
// name. The fixture gives a test its own temporary folder, where a raw text is written and
// LoadSettings turns it into JobOptions. Whole structs are compared where a value could land in
// the wrong field, and raw bytes where a save must keep text that is not its own. A load also
// derives the target size, so an expected struct needs its target filled in before the comparison.
// A failed load leaves the defaults, and a failed save leaves the old file.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so the caller's comparison fails and shows it.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file, or creates it, but does not create its folder. The ASSERTs leave only
// this helper: after a failure the calling test goes on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// GoogleTest builds a new fixture for each test, so no file is carried over from one to the next.
// dir must stay declared before path, whose initializer uses it.
struct SettingsFileTest : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath("tessarine/tessarine.ini");

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Only the folder is made, as WriteBytes needs it; the file is left for the tests to
        // write.
        ASSERT_TRUE(QDir().mkpath(dir.filePath("tessarine")));
    }
    // Writes the text as the settings file and loads it into fresh options. A second call in the
    // same test replaces the first file.
    JobOptions load(const QByteArray& text) {
        WriteBytes(path, text);
        JobOptions options;
        QString error;
        EXPECT_TRUE(tess::LoadSettings(path, options, &error)) << error.toStdString();
        return options;
    }
};

// --- loading: one row per value rule

struct LoadCase {
    const char* what;
    const char* text;
    // qint64 holds flags and the narrow and wide integer fields alike, so one table serves them
    // all; a true flag compares as 1.
    std::function<qint64(const JobOptions&)> field;
    qint64 expected;
};

// Text that is no number gives the field's default, so 80 and 1280 mark refused values. Opacity
// 70000 is 0x11170, and its low 16 bits are 0x1170, which is 4464; $FFFF has all 16 bits set and
// reads as -1. 4294967296 is 2 to the power of 32, the first value that needs a 33rd bit. The
// target rows pack both sides into one number: 1600 * 10000 + 1200 = 16001200.
const LoadCase kLoadCases[] = {
    {"quality abc is the default", "[Output]\nJPEGQuality=abc\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 80},
    {"quality 0x5A is hexadecimal", "[Output]\nJPEGQuality=0x5A\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 90},
    {"quality $5a is hexadecimal", "[Output]\nJPEGQuality=$5a\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 90},
    {"a bare 0x is no number", "[Output]\nJPEGQuality=0x\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 80},
    {"a bare $ is no number", "[Output]\nJPEGQuality=$\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 80},
    {"0x with one digit is hexadecimal", "[Output]\nJPEGQuality=0xF\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 15},
    {"a sign before 0x is no number", "[Output]\nJPEGQuality=-0x5A\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 80},
    {"a sign before $ is no number", "[Output]\nJPEGQuality=-$5A\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 80},
    {"hexadecimal digits without a prefix are no number", "[Output]\nJPEGQuality=5A\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 80},
    {"trailing text is no number", "[Output]\nJPEGQuality=90%\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 80},
    {"no range check", "[Output]\nJPEGQuality=-5\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, -5},
    {"blanks around key and value", "[output]\n  jpegquality = 42 \n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 42},
    {"a byte-order mark before the first section", "\xEF\xBB\xBF[Output]\nJPEGQuality=42\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 42},
    {"a key in the wrong section is not read", "[General]\nJPEGQuality=42\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 80},
    {"the first of two equal keys counts", "[Output]\nJPEGQuality=41\nJPEGQuality=42\n",
     [](const JobOptions& o) { return o.JPEGQuality; }, 41},
    {"resize 2 is true", "[General]\nResize=2\n", [](const JobOptions& o) { return o.Resize; }, 1},
    {"resize abc is the default true", "[General]\nResize=abc\n",
     [](const JobOptions& o) { return o.Resize; }, 1},
    {"resize 0 is false", "[General]\nResize=0\n", [](const JobOptions& o) { return o.Resize; }, 0},
    {"opacity keeps the low 16 bits", "[Output]\nOpacity=70000\n",
     [](const JobOptions& o) { return o.Opacity; }, 4464},
    {"low 16 bits read as signed", "[Output]\nMarginX=$FFFF\n",
     [](const JobOptions& o) { return o.MarginX; }, -1},
    {"32-bit fields keep every bit", "[General]\nCustomWidth=70000\n",
     [](const JobOptions& o) { return o.CustomWidth; }, 70000},
    {"decimal beyond 32 bits is no number", "[General]\nCustomWidth=4294967296\n",
     [](const JobOptions& o) { return o.CustomWidth; }, 1280},
    {"watermark lives in Output", "[General]\nWatermark=1\n[Output]\nWatermark=0\n",
     [](const JobOptions& o) { return o.Watermark; }, 0},
    {"preset 8 targets the custom size",
     "[General]\nResizeItem=8\nCustomWidth=1600\nCustomHeight=1200\n",
     [](const JobOptions& o) { return o.TargetWidth * 10000 + o.TargetHeight; }, 16001200},
    {"an index outside the presets targets 0 x 0", "[General]\nResizeItem=12\n",
     [](const JobOptions& o) { return o.TargetWidth * 10000 + o.TargetHeight; }, 0},
};

TEST_F(SettingsFileTest, LoadRules) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.what);
        // Each row loads into new options, so a value from one row cannot hide a failure in the
        // next.
        EXPECT_EQ(c.field(load(c.text)), c.expected);
    }
}

// Every key with a value of its own, each in its section: a key read into the
// wrong field or looked up in the wrong section shows up as one differing field.
TEST_F(SettingsFileTest, EveryKeyIsReadFromItsSectionIntoItsField) {
    // The flags are given the opposite of their defaults, for example Proportions=0 and Huffman=1,
    // so a flag that is not read shows up.
    const JobOptions loaded = load(
        "[Output]\n"
        "Proportions=0\nProgressive=1\nInterlaced=1\nRLE=1\nGIFInterlaced=1\nHuffman=1\n"
        "Watermark=1\nUseOriginal=1\nWatermarkPath=/marks/logo.png\nLayerPosition=2\n"
        "MarginX=11\nMarginY=12\nResizeFilter=3\nPNGFilter=1\nJPEGQuality=55\nOpacity=77\n"
        "Compression=4\nSmooth=13\nColorSpace=5\nDCT=2\nTIFFCompression=6\nAutoRotate=0\n"
        "KeepFolders=1\nExistingFiles=2\nKeepFileTime=1\nTargetSizeKB=300\n"
        "[General]\n"
        "CustomHeight=900\nCustomWidth=1700\nOutput=/out\nResizeItem=7\nConvertItem=4\n"
        "RenameText=trip\nResize=0\nConvert=0\nRename=1\nUpdate=0\nRenameStart=7\nCustomMode=3\n");
    // Starts from the defaults, so a key that the text leaves out must keep its default.
    JobOptions expected;
    expected.Proportions = false;
    expected.Progressive = true;
    expected.Interlaced = true;
    expected.RLE = true;
    expected.GIFInterlaced = true;
    expected.Huffman = true;
    expected.Watermark = true;
    expected.UseOriginal = true;
    expected.WatermarkPath = "/marks/logo.png";
    expected.LayerPosition = 2;
    expected.MarginX = 11;
    expected.MarginY = 12;
    expected.ResizeFilter = 3;
    expected.PNGFilter = 1;
    expected.JPEGQuality = 55;
    expected.Opacity = 77;
    expected.Compression = 4;
    expected.Smooth = 13;
    expected.ColorSpace = 5;
    expected.DCT = 2;
    expected.TIFFCompression = 6;
    expected.AutoRotate = false;
    expected.KeepFolders = true;
    expected.ExistingFiles = 2;
    expected.KeepFileTime = true;
    expected.TargetSizeKB = 300;
    expected.RenameStart = 7;
    expected.CustomMode = 3;
    expected.CustomHeight = 900;
    expected.CustomWidth = 1700;
    expected.Output = "/out";
    expected.ResizeItem = 7;
    expected.ConvertItem = 4;
    expected.RenameText = "trip";
    expected.Resize = false;
    expected.Convert = false;
    expected.Rename = true;
    expected.Update = false;
    // The target is not in the file: it follows from ResizeItem=7, which is 1024 x 768, and not
    // from the custom 1700 x 900.
    expected.TargetWidth = 1024;
    expected.TargetHeight = 768;
    EXPECT_EQ(loaded, expected);

    // The same keys in the other section are not theirs: all defaults.
    const JobOptions swapped = load(
        "[General]\nProportions=0\nJPEGQuality=55\nWatermark=1\nWatermarkPath=/x\n"
        "[Output]\nOutput=/out\nResizeItem=7\nCustomWidth=1700\nUpdate=0\n");
    JobOptions defaults;
    // The load derives a target even when it takes no value from the file, so the expected
    // defaults need the same step.
    tess::UpdateTargetSize(defaults);
    EXPECT_EQ(swapped, defaults);
}

TEST_F(SettingsFileTest, CustomSizeCaptionFollowsTheLoadedSize) {
    // ResizeItem is not in this text, yet the caption of item 8 must already show the loaded size.
    JobOptions options = load("[General]\nCustomWidth=1600\nCustomHeight=1200\n");
    EXPECT_EQ(tess::ResizePresetCaption(8, options), "1600x1200 (Custom size)");

    // 12 is too small for the caption, which falls back to 1280x1024, but neither the stored size
    // nor the target is corrected with it.
    options = load("[General]\nResizeItem=8\nCustomWidth=12\nCustomHeight=1200\n");
    EXPECT_EQ(tess::ResizePresetCaption(8, options), "1280x1024 (Custom size)");
    EXPECT_EQ(options.CustomWidth, 12);  // the size keeps the value read
    EXPECT_EQ(options.TargetWidth, 12);
    EXPECT_EQ(options.TargetHeight, 1200);
}

TEST_F(SettingsFileTest, MissingFileGivesTheDefaultsWithAnEmptyOutput) {
    JobOptions options;
    // Values that the caller already holds must not shine through: both have to be replaced by the
    // defaults.
    options.JPEGQuality = 5;
    options.Output = "/stale";
    // A missing file is no error: the load succeeds.
    EXPECT_TRUE(tess::LoadSettings(dir.filePath("none.ini"), options));
    JobOptions expected;
    tess::UpdateTargetSize(expected);
    EXPECT_EQ(options, expected);
    // The load does not put DefaultOutputFolder here.
    EXPECT_TRUE(options.Output.isEmpty());
}

TEST_F(SettingsFileTest, UnreadableFileFailsWithTheDefaults) {
    JobOptions options;
    options.JPEGQuality = 5;
    QString error;
    // A folder cannot be opened as a file by any user, while taking away the read permission would
    // not stop root.
    EXPECT_FALSE(tess::LoadSettings(dir.path(), options, &error));  // a folder
    EXPECT_EQ(error, "Unable to read " + dir.path());
    // Neither the caller's 5 nor a half-read value: a failed load still resets the options.
    EXPECT_EQ(options.JPEGQuality, 80);
}

TEST_F(SettingsFileTest, AFileOverFourMegabytesIsRefusedAndKept) {
    // Just over the limit (a small file of that size is read as usual).
    const QString path = dir.filePath("big.ini");
    // The quality stands at the front, so a load that read only the first part of the file would
    // return 55 and fail the check.
    QByteArray text = "[Output]\nJPEGQuality=55\n";
    // Pads to 4 * 1024 * 1024 + 1 = 4194305 bytes, one over the limit, with a line of semicolons,
    // which counts as a comment.
    text += QByteArray(4 * 1024 * 1024 + 1 - text.size(), ';');
    {
        // f ends with this block, which flushes and closes the file before LoadSettings opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    JobOptions options;
    options.JPEGQuality = 5;
    QString error;
    EXPECT_FALSE(tess::LoadSettings(path, options, &error));
    EXPECT_EQ(error, "Unable to read " + path +
                         ": the file is larger than 4 MB, more than a settings file can be");
    EXPECT_EQ(options.JPEGQuality, 80);
    // Not replaced by a save either: what it holds is not known.
    EXPECT_FALSE(tess::SaveSettings(path, options, &error));
    // A save edits the text that is already there, so it meets the same limit; the reason follows
    // the usual write message.
    EXPECT_TRUE(error.startsWith("Unable to write to " + path + ": the file is larger"));
    // The refused save must not have shortened or replaced the file.
    EXPECT_EQ(QFileInfo(path).size(), text.size());

    // 4194304 bytes is the largest size still accepted, and now the 55 at the front has to arrive.
    text.chop(1);  // exactly 4 MB
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    // Flushes the buffered text; without it the load could find a shorter file.
    f.close();
    EXPECT_TRUE(tess::LoadSettings(path, options));
    EXPECT_EQ(options.JPEGQuality, 55);
}

TEST_F(SettingsFileTest, StringsAreCutAt2047Characters) {
    // The emoji is four bytes in UTF-8 and two units in a QString. Output therefore keeps one
    // emoji and 2046 letters: 2047 characters, but 2048 units.
    const JobOptions options = load("[General]\nRenameText=" + QByteArray(3000, 'a') +
                                    "\nOutput=\xF0\x9F\x98\x80" + QByteArray(2100, 'b') + "\n");
    EXPECT_EQ(options.RenameText, QString(2047, u'a'));
    // Characters, not UTF-16 units: the emoji counts as one.
    EXPECT_EQ(options.Output, QString::fromUtf8("\xF0\x9F\x98\x80") + QString(2046, u'b'));
}

TEST(ApplySettingValue, UsesTheLoadRulesAndUpdatesTheTarget) {
    JobOptions options;
    // Keys match without regard to case, and the value goes through the same number rules as in
    // the file: 0x5A is 90.
    EXPECT_TRUE(tess::ApplySettingValue(options, "jpegquality", "0x5A"));
    EXPECT_EQ(options.JPEGQuality, 90);
    // Text that is no number sets the default 80 instead of keeping the 90 from above. The call
    // still returns true, because the key is known.
    EXPECT_TRUE(tess::ApplySettingValue(options, "JPEGQuality", "abc"));
    EXPECT_EQ(options.JPEGQuality, 80);
    // Preset 1 is 320 x 240. The target follows without a call to UpdateTargetSize by the test.
    EXPECT_TRUE(tess::ApplySettingValue(options, "ResizeItem", "1"));
    EXPECT_EQ(options.TargetWidth, 320);
    EXPECT_EQ(options.TargetHeight, 240);
    // A text value handed over directly is not trimmed.
    EXPECT_TRUE(tess::ApplySettingValue(options, "RenameText", "  kept as given "));
    EXPECT_EQ(options.RenameText, "  kept as given ");

    // The copy shows that a refused key changes no field at all.
    const JobOptions before = options;
    EXPECT_FALSE(tess::ApplySettingValue(options, "TargetWidth", "5"));  // derived, not a key
    EXPECT_FALSE(tess::ApplySettingValue(options, "Nonsense", "5"));
    EXPECT_EQ(options, before);
}

// --- saving

const char kFreshDefaults[] =
    "[General]\n"
    "Output=/photos/out\n"
    "ResizeItem=3\n"
    "ConvertItem=0\n"
    "RenameText=\n"
    "Resize=1\n"
    "Convert=1\n"
    "Rename=0\n"
    "CustomHeight=1024\n"
    "CustomWidth=1280\n"
    "Update=1\n"
    "RenameStart=1\n"
    "CustomMode=0\n"
    "\n"
    "[Output]\n"
    "UseOriginal=0\n"
    "WatermarkPath=\n"
    "Opacity=255\n"
    "Watermark=0\n"
    "Proportions=1\n"
    "ResizeFilter=7\n"
    "LayerPosition=8\n"
    "MarginX=0\n"
    "MarginY=0\n"
    "Progressive=0\n"
    "JPEGQuality=80\n"
    "Smooth=0\n"
    "ColorSpace=0\n"
    "DCT=0\n"
    "Interlaced=0\n"
    "PNGFilter=0\n"
    "Compression=9\n"
    "GIFInterlaced=0\n"
    "Huffman=0\n"
    "TIFFCompression=0\n"
    "RLE=0\n"
    "AutoRotate=1\n"
    "Metadata=0\n"
    "ColorProfile=0\n"
    "KeepFolders=0\n"
    "ExistingFiles=0\n"
    "KeepFileTime=0\n"
    "TargetSizeKB=0\n"
    "WebPQuality=80\n"
    "WebPLossless=0\n"
    "AVIFQuality=60\n"
    "AVIFSpeed=6\n"
    "AVIFChroma=0\n"
    "HEICQuality=80\n"
    "JXLQuality=90\n"
    "JXLLossless=0\n"
    "JXLEffort=7\n";

TEST_F(SettingsFileTest, FreshFileHoldsEveryKeyInWriteOrder) {
    JobOptions options;
    options.Output = "/photos/out";
    // Two folder levels are missing here, so creating just the last one would not be enough.
    const QString fresh = dir.filePath("new/folder/tessarine.ini");  // folder created on write
    QString error;
    ASSERT_TRUE(tess::SaveSettings(fresh, options, &error)) << error.toStdString();
    // Compares bytes, so the order of keys and sections and the blank line between them count. A
    // new key needs its line in kFreshDefaults at the place where it is written.
    EXPECT_EQ(ReadBytes(fresh), QByteArray(kFreshDefaults));
    // SettingsText gives the same text without touching a file.
    EXPECT_EQ(tess::SettingsText(options), QString::fromLatin1(kFreshDefaults));
    // Hidden files are listed too, so a leftover whose name starts with a dot is found as well.
    EXPECT_EQ(QDir(dir.filePath("new/folder")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"tessarine.ini"});  // no temporary file left behind
}

TEST_F(SettingsFileTest, ExistingFileIsEditedInPlace) {
    // The sections stand in the opposite order to a fresh file, with a foreign key, a foreign
    // section and comments between them, so a save that rebuilt the text instead of editing it
    // would fail.
    WriteBytes(path,
               "; my notes\n"
               "[Output]\n"
               "JPEGQuality=50\n"
               "MyOwn=keep me\n"
               "\n"
               "[Mine]\n"
               "a=b\n"
               "\n"
               "; General follows\n"
               "[General]\n"
               "Output=/old\n"
               "Update=0\n");
    JobOptions options;
    options.Output = "/new";
    options.JPEGQuality = 90;
    ASSERT_TRUE(tess::SaveSettings(path, options));
    // Each section is completed where it stands. The new keys of [Output] go right after MyOwn and
    // before the blank line, so [Mine] and the comment above [General] keep their distance.
    EXPECT_EQ(ReadBytes(path),
              "; my notes\n"
              "[Output]\n"
              "JPEGQuality=90\n"  // replaced where it stood
              "MyOwn=keep me\n"
              "UseOriginal=0\n"  // missing keys: after the section's last entry, in write order
              "WatermarkPath=\n"
              "Opacity=255\n"
              "Watermark=0\n"
              "Proportions=1\n"
              "ResizeFilter=7\n"
              "LayerPosition=8\n"
              "MarginX=0\n"
              "MarginY=0\n"
              "Progressive=0\n"
              "Smooth=0\n"
              "ColorSpace=0\n"
              "DCT=0\n"
              "Interlaced=0\n"
              "PNGFilter=0\n"
              "Compression=9\n"
              "GIFInterlaced=0\n"
              "Huffman=0\n"
              "TIFFCompression=0\n"
              "RLE=0\n"
              "AutoRotate=1\n"
              "Metadata=0\n"
              "ColorProfile=0\n"
              "KeepFolders=0\n"
              "ExistingFiles=0\n"
              "KeepFileTime=0\n"
              "TargetSizeKB=0\n"
              "WebPQuality=80\n"
              "WebPLossless=0\n"
              "AVIFQuality=60\n"
              "AVIFSpeed=6\n"
              "AVIFChroma=0\n"
              "HEICQuality=80\n"
              "JXLQuality=90\n"
              "JXLLossless=0\n"
              "JXLEffort=7\n"
              "\n"
              "[Mine]\n"
              "a=b\n"
              "\n"
              "; General follows\n"
              "[General]\n"
              "Output=/new\n"
              "Update=1\n"
              "ResizeItem=3\n"
              "ConvertItem=0\n"
              "RenameText=\n"
              "Resize=1\n"
              "Convert=1\n"
              "Rename=0\n"
              "CustomHeight=1024\n"
              "CustomWidth=1280\n"
              "RenameStart=1\n"
              "CustomMode=0\n");
}

TEST_F(SettingsFileTest, ForeignBytesAndLineEndsSurvive) {
    // A Latin-1 comment from some other tool is not valid UTF-8; it must come back
    // byte for byte, and a CRLF file stays CRLF.
    const QByteArray foreign = "; caf\xE9\r\n[Other]\r\nname=\xE9t\xE9\r\n";
    // Decoding these bytes as UTF-8 and encoding them again would turn each \xE9 into a
    // replacement character, so the untouched lines have to be carried as raw bytes.
    WriteBytes(path, foreign + "[General]\r\nOutput=/a\r\n");
    JobOptions options;
    options.Output = "/b";
    ASSERT_TRUE(tess::SaveSettings(path, options));
    const QByteArray saved = ReadBytes(path);
    // Output is a replaced line and ResizeItem an added one; both must end in CRLF like the rest.
    EXPECT_TRUE(saved.startsWith(foreign + "[General]\r\nOutput=/b\r\nResizeItem=3\r\n"));
    // A doubled return would appear if a line kept its own return and was then given the file's
    // line end as well.
    EXPECT_FALSE(saved.contains("\r\r")) << saved.toStdString();
    // Equal counts mean that no line ends in a bare LF.
    EXPECT_EQ(saved.count('\n'), saved.count("\r\n"));
}

TEST_F(SettingsFileTest, TextSurvivesARoundTrip) {
    JobOptions options;
    options.Output = QString::fromUtf8("/home/jürgen/Фото/写真 😀");
    // Outer blanks and outer quotes are what a reader that trims or unquotes would lose, so both
    // are tried here.
    options.RenameText = "  blanks at both ends  ";
    options.WatermarkPath = "\"quoted\"";
    options.ResizeItem = 8;
    options.CustomWidth = 1600;
    options.CustomHeight = 1200;
    // A negative value must come back unchanged, since neither direction checks the range.
    options.Opacity = -3;
    // The load derives the target from item 8 as 1600 x 1200, so the saved struct must hold it too
    // or the comparison at the end fails.
    tess::UpdateTargetSize(options);
    ASSERT_TRUE(tess::SaveSettings(path, options));
    EXPECT_TRUE(ReadBytes(path).contains(options.Output.toUtf8()));  // stored as UTF-8

    JobOptions loaded;
    ASSERT_TRUE(tess::LoadSettings(path, loaded));
    EXPECT_EQ(loaded, options);
}

TEST_F(SettingsFileTest, LineBreaksInAValueCannotInjectKeys) {
    JobOptions options;
    // Written as they are, the line breaks would start an [Output] section and a JPEGQuality line
    // of their own, and the first of two equal keys is the one that counts.
    options.RenameText = "x\n[Output]\nJPEGQuality=1";
    ASSERT_TRUE(tess::SaveSettings(path, options));
    JobOptions loaded;
    ASSERT_TRUE(tess::LoadSettings(path, loaded));
    EXPECT_EQ(loaded.JPEGQuality, 80);
    // Each line break is stored as one space; the rest of the text stays, harmless within a single
    // line.
    EXPECT_EQ(loaded.RenameText, "x [Output] JPEGQuality=1");
}

TEST_F(SettingsFileTest, UnwritablePlacesFailWithTheMessage) {
    // An ordinary file where a folder is needed stops root as well, which a missing write
    // permission would not.
    WriteBytes(dir.filePath("plain-file"), "not a folder");
    const QString cases[] = {
        dir.filePath("plain-file/tessarine.ini"),         // folder cannot be created
        dir.filePath("plain-file/deeper/tessarine.ini"),  // nor any folder below it
        dir.filePath("tessarine"),                        // the path is a folder
    };
    for (const QString& target : cases) {
        SCOPED_TRACE(target.toStdString());
        QString error;
        EXPECT_FALSE(tess::SaveSettings(target, JobOptions{}, &error));
        // The message names the path asked for, not the parent folder that could not be made.
        EXPECT_EQ(error, "Unable to write to " + target);
    }
    // The file in the way must not be removed to make room for a folder.
    EXPECT_EQ(ReadBytes(dir.filePath("plain-file")), "not a folder");
}

// A file marked read-only is not replaced, not even by root, who could write it:
// the user made it read-only to keep it as it is.
TEST_F(SettingsFileTest, ReadOnlyFileFailsAndKeepsItsText) {
    const QByteArray old = "[General]\nOutput=/old\n";
    WriteBytes(path, old);
    // Only the file loses its write permission; the folder stays writable. Renaming a new file
    // over the old one would therefore succeed, so the save has to look at the file's own
    // permissions.
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QString error;
    EXPECT_FALSE(tess::SaveSettings(path, JobOptions{}, &error));
    EXPECT_EQ(error, "Unable to write to " + path);
    EXPECT_EQ(ReadBytes(path), old);
    // The refused save must not leave a second file beside the old one either.
    EXPECT_EQ(QDir(dir.filePath("tessarine")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"tessarine.ini"});
}

// Rewriting the file keeps the permissions the user gave it (a private 0600 file
// does not become readable by everyone).
TEST_F(SettingsFileTest, SavingKeepsTheFilesPermissions) {
    WriteBytes(path, "[General]\nOutput=/old\n");
    const QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(path, privateFile));
    ASSERT_TRUE(tess::SaveSettings(path, JobOptions{}));
    // Qt also reports the rights of the current user as the User bits. They are masked out, which
    // leaves the owner, group and other bits to compare.
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              privateFile);
    // Shows that the file really was rewritten; unchanged permissions on an untouched file would
    // prove nothing.
    EXPECT_TRUE(ReadBytes(path).contains("ResizeItem=3"));
}

// A write that fails half-way (here: the file-size limit, which binds root too)
// must leave the old file exactly as it was.
TEST_F(SettingsFileTest, FailedWriteLeavesTheOldFileIntact) {
    const QByteArray old = "[General]\nOutput=/old\n; user's comment\n";
    // Must come before the limit is lowered, since the limit holds for the whole process and not
    // just for SaveSettings.
    WriteBytes(path, old);

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, and SaveSettings has to handle it.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    // Copies both limits and lowers only the soft one. A lowered hard limit could not be raised
    // again without privileges.
    struct rlimit small = saved;
    small.rlim_cur = 64;  // far less than the new text
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    JobOptions options;
    options.Output = "/new";
    // The result is only stored here and checked further down, once the limit is lifted.
    const bool ok = tess::SaveSettings(path, options, &error);
    // Restored before the checks, because the limit would also hit any file the test program
    // writes itself, such as a log. The old signal handling returns only after the limit is gone.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "Unable to write to " + path);
    // Compares the bytes, so a shortened or half-replaced file would show.
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(QDir(dir.filePath("tessarine")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"tessarine.ini"});
}

TEST(DefaultSettingsPath, FollowsXdgConfigHome) {
    // The variable belongs to the whole process and keeps other tests away from the real settings,
    // so it is saved here and put back at the end. The checks in between are EXPECTs, which do not
    // leave the test early and skip that.
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    const QString home = tess::testing::IsolatedHome::home();
    // The trailing slash must not turn into a double one in the path.
    qputenv("XDG_CONFIG_HOME", "/cfg/");
    EXPECT_EQ(tess::DefaultSettingsPath(), "/cfg/tessarine/tessarine.ini");
    qputenv("XDG_CONFIG_HOME", "relative/cfg");  // ignored, as the XDG rules say
    EXPECT_EQ(tess::DefaultSettingsPath(), home + "/.config/tessarine/tessarine.ini");
    // An unset variable takes the same way as a relative one: .config below HOME.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(tess::DefaultSettingsPath(), home + "/.config/tessarine/tessarine.ini");
    qputenv("XDG_CONFIG_HOME", before);
}

}  // namespace

// The keys of the WebP, AVIF, HEIC and JPEG XL writers are reachable by --set and kept as
// given, out-of-range values included (the writers use the nearest end).
TEST(ApplySettingValue, ReachesTheNewerFormatKeys) {
    JobOptions o;
    // Pairs each key with a reader for its own field. The two flags are turned into 1 or 0 so that
    // all readers return int.
    const std::pair<const char*, std::function<int(const JobOptions&)>> keys[] = {
        {"WebPQuality", [](const JobOptions& x) { return x.WebPQuality; }},
        {"WebPLossless", [](const JobOptions& x) { return x.WebPLossless ? 1 : 0; }},
        {"AVIFQuality", [](const JobOptions& x) { return x.AVIFQuality; }},
        {"AVIFSpeed", [](const JobOptions& x) { return x.AVIFSpeed; }},
        {"AVIFChroma", [](const JobOptions& x) { return x.AVIFChroma; }},
        {"HEICQuality", [](const JobOptions& x) { return x.HEICQuality; }},
        {"JXLQuality", [](const JobOptions& x) { return x.JXLQuality; }},
        {"JXLLossless", [](const JobOptions& x) { return x.JXLLossless ? 1 : 0; }},
        {"JXLEffort", [](const JobOptions& x) { return x.JXLEffort; }},
    };
    for (const auto& [key, value] : keys) {
        // 1 differs from the default of each key listed, flags included, so a key that is accepted
        // but stored nowhere fails the next check.
        EXPECT_TRUE(tess::ApplySettingValue(o, key, "1")) << key;
        EXPECT_EQ(value(o), 1) << key;
        // A flag turns any number but 0 into true and could not hand back 300.
        if (std::string(key).find("Lossless") != std::string::npos) continue;
        // 300 must come back unchanged, neither clamped nor refused, and the lower-case spelling
        // must reach the same field.
        EXPECT_TRUE(tess::ApplySettingValue(o, QString(key).toLower(), "300")) << key;
        EXPECT_EQ(value(o), 300) << key;
    }
}
