// SPDX-License-Identifier: GPL-3.0-or-later
// Job start: the lines it logs, the output folder found or made, the snapshot; and the
// completion lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>

#include "support/photo_fixtures.h"
#include "engine/codecs/image_format.h"
#include "processing/completion.h"
#include "processing/job_start.h"
#include "processing/pipeline.h"

namespace tess {
namespace {

using testing::RecordingSink;
using testing::WriteBytes;

// These tests drive the start and the end of a job with a recording sink, which keeps the lines
// with their colour and reason. StartJob gets options, rows, the sink and a snapshot; it logs the
// tasks, looks for the output folder, makes it if it is missing, and fills the snapshot once the
// folder is there. The status it returns tells how far it got. The later tests check the values a
// snapshot derives from the options, the closing lines of CompleteRun, and the queued sink that
// carries lines between threads.
JobOptions Options(const QString& output) {
    JobOptions o = DefaultJobOptions();
    o.Output = output;
    return o;
}

TEST(JobStart, NoTaskLogsNothing) {
    QTemporaryDir dir;
    JobOptions o = Options(dir.path());
    // The default options have Resize and Convert on, so all four switches are cleared to reach
    // the state without a task.
    o.Resize = o.Convert = o.Rename = o.Watermark = false;
    RecordingSink sink;
    JobSnapshot snapshot;
    // The status alone reports this case: not even the "Tasks:" heading reaches the sink, and the
    // message is a constant checked on its own.
    EXPECT_EQ(StartJob(o, {}, sink, snapshot), JobStartStatus::NoTask);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_STREQ(kNoTaskMessage,
                 "Select at least one task: resize, convert, rename or add watermark.");
}

// ConvertItem picks the format by its index, 0 to 4 for JPEG, PNG, BMP, GIF and TIFF. An index
// outside that range, such as -1 or 9, drops the convert line even though Convert is on, and the
// other tasks keep theirs.
TEST(JobStart, TaskSummaryLines) {
    struct Case {
        bool resize, convert, rename, watermark;
        int convertItem;
        QStringList lines;
    } cases[] = {
        {true, true, false, false, 1, {" - Resize images", " - Convert to PNG"}},
        {true, true, true, true, 4, {" - Resize images", " - Convert to TIFF", " - Rename images"}},
        {false, true, false, false, 0, {" - Convert to JPEG"}},
        {false, true, false, false, 2, {" - Convert to BMP"}},
        {false, true, false, false, 3, {" - Convert to GIF"}},
        {false, true, false, false, -1, {}},
        {false, true, true, false, 9, {" - Rename images"}},  // no line for another item
        {false, false, false, true, 0, {}},                   // the watermark has no line
    };
    for (const Case& c : cases) {
        JobOptions o = DefaultJobOptions();
        o.Resize = c.resize;
        o.Convert = c.convert;
        o.Rename = c.rename;
        o.Watermark = c.watermark;
        o.ConvertItem = c.convertItem;
        EXPECT_EQ(TaskSummaryLines(o), c.lines);
    }
}

// The Convert list the task panel shows, the summary lines and the writers all name the
// same five formats: the format table's Convert items.
TEST(JobStart, ConvertCaptionsAgreeWithTheFormatTable) {
    const QStringList captions = ConvertCaptions();
    // The loop below indexes captions up to kConvertItemCount, so a list of another length has to
    // end the test here.
    ASSERT_EQ(captions.size(), kConvertItemCount);
    for (int i = 0; i < kConvertItemCount; ++i) {
        const ImageFormat format = FormatOfConvertItem(i);
        EXPECT_EQ(captions[i], QString::fromLatin1(FormatName(format)) + " Format (*" +
                                   QString::fromLatin1(OutputExtension(format)) + ")");
    }
}

// Watermark counts as a task, so the run starts, but it adds no summary line. The heading is
// therefore followed directly by the folder lookup.
TEST(JobStart, WatermarkOnlyRunProceedsWithBareHeading) {
    QTemporaryDir dir;
    JobOptions o = Options(dir.path());
    o.Resize = o.Convert = o.Rename = false;
    o.Watermark = true;
    RecordingSink sink;
    JobSnapshot snapshot;
    ASSERT_EQ(StartJob(o, {}, sink, snapshot), JobStartStatus::Started);
    EXPECT_EQ(sink.texts(),
              (QStringList{"Tasks:", "Looking for directory " + dir.path() + "... Found"}));
    EXPECT_EQ(sink.lines[0].colour, LogColour::Black);
    EXPECT_EQ(sink.lines[1].colour, LogColour::Green);
}

// With Convert off, a list holding a camera RAW photo says that it becomes a JPEG; other
// lists keep their summary as it was.
TEST(JobStart, RawPhotosKeptAsJpegAreAnnounced) {
    QTemporaryDir dir;
    JobOptions o = Options(dir.path());
    o.Resize = true;
    o.Convert = false;
    const QString line = " - Camera RAW photos are written as JPEG with the JPEG settings";
    // The test creates none of these photo files, so the announcement has to follow from the rows
    // alone. The second list mixes a PNG with "b.NEF": one RAW photo among others is enough, and a
    // capital extension counts.
    for (const auto& [rows, said] :
         {std::pair{QList<PhotoItem>{{"a.png", "1x1", "/p/a.png"}}, false},
          std::pair{QList<PhotoItem>{{"a.png", "1x1", "/p/a.png"}, {"b.NEF", "1x1", "/p/b.NEF"}},
                    true}}) {
        RecordingSink sink;
        JobSnapshot snapshot;
        ASSERT_EQ(StartJob(o, rows, sink, snapshot), JobStartStatus::Started);
        EXPECT_EQ(sink.texts().contains(line), said);
    }
    // With Convert on, the RAW photo goes to the chosen format like the others, so the line about
    // JPEG must not appear.
    o.Convert = true;
    RecordingSink sink;
    JobSnapshot snapshot;
    StartJob(o, {{"b.dng", "1x1", "/p/b.dng"}}, sink, snapshot);
    EXPECT_FALSE(sink.texts().contains(line));
}

TEST(JobStart, TrailingSeparatorShownAsTypedAndDroppedFromTheSnapshot) {
    QTemporaryDir dir;
    JobOptions o = Options(dir.path() + "/");
    // Convert is on by default and would change the extension of the target; with it off, "b.png"
    // keeps its name in the path checked at the end.
    o.Convert = false;
    RecordingSink sink;
    JobSnapshot snapshot;
    const QList<PhotoItem> rows = {{"b.png", "1x1", "/p/b.png"}, {"a.png", "1x1", "/q/a.png"}};
    ASSERT_EQ(StartJob(o, rows, sink, snapshot), JobStartStatus::Started);
    EXPECT_EQ(sink.texts().last(), "Looking for directory " + dir.path() + "/... Found");
    // The log repeats the text as typed, but the snapshot holds the folder without its last slash.
    // Targets are joined with a slash of their own, so a kept one would give "//b.png".
    EXPECT_EQ(snapshot.OutputFolder, dir.path());
    // Rows in list order, as given.
    ASSERT_EQ(snapshot.Photos.size(), 2);
    EXPECT_EQ(snapshot.Photos[0].displayName, "b.png");
    EXPECT_EQ(snapshot.Photos[1].fullPath, "/q/a.png");
    EXPECT_EQ(TargetOf(snapshot, 0).path, dir.path() + "/b.png");
}

TEST(JobStart, MissingFolderCreatedWithItsParents) {
    QTemporaryDir dir;
    // Neither "one" nor "two" exists yet, so making the folder takes two steps.
    const QString out = dir.path() + "/one/two";
    RecordingSink sink;
    JobSnapshot snapshot;
    ASSERT_EQ(StartJob(Options(out), {}, sink, snapshot), JobStartStatus::Started);
    EXPECT_EQ(sink.texts(), (QStringList{"Tasks:", " - Resize images", " - Convert to JPEG",
                                         "Looking for directory " + out + "... Not found",
                                         "Creating output directory " + out + "... OK"}));
    EXPECT_EQ(sink.lines[3].colour, LogColour::Red);
    EXPECT_EQ(sink.lines[4].colour, LogColour::Green);
    EXPECT_TRUE(QFileInfo(out).isDir());
}

TEST(JobStart, ExistingFileAsFolderFails) {
    QTemporaryDir dir;
    const QString out = dir.path() + "/file";
    // A plain file sits at the output path. It exists, yet the lookup says "Not found", since only
    // a folder will do, and the creation then fails on it.
    WriteBytes(out, "not a folder");
    RecordingSink sink;
    JobSnapshot snapshot;
    // A marker value: if StartJob wrote to the snapshot before the folder was certain, the last
    // check would see it changed.
    snapshot.OutputFolder = "untouched";
    ASSERT_EQ(StartJob(Options(out), {}, sink, snapshot), JobStartStatus::FolderNotMade);
    const QStringList texts = sink.texts();
    // Six lines: the heading, two default tasks, the lookup, the creation and a closing "Done.".
    // The count is asserted because the checks below index up to 5.
    ASSERT_EQ(texts.size(), 6);
    EXPECT_EQ(texts[3], "Looking for directory " + out + "... Not found");
    EXPECT_EQ(texts[4], "Creating output directory " + out + "... Error");
    EXPECT_EQ(sink.lines[4].colour, LogColour::Red);
    // The reason travels in a field beside the text, so the line itself still ends in a plain "...
    // Error".
    EXPECT_EQ(sink.lines[4].reason,
              "Cannot create " + out + ": a part of the path is not a folder");
    EXPECT_EQ(texts[5], "Done.");
    EXPECT_EQ(sink.lines[5].colour, LogColour::Black);
    EXPECT_EQ(snapshot.OutputFolder, "untouched");
}

TEST(JobStart, AFolderThatCannotBeMadeSaysWhy) {
    // The reason names the first folder that could not be made and the system's word.
    QTemporaryDir dir;
    WriteBytes(dir.path() + "/file", "not a folder");
    QDir(dir.path()).mkdir("locked");
    // Read and execute without write: the folder can be entered, but nothing can be made inside
    // it.
    QFile::setPermissions(dir.path() + "/locked", QFile::ReadOwner | QFile::ExeOwner);
    struct Case {
        QString out, reason;
    };
    // For "file/sub/deeper" the reason names "file/sub": "file" is there already, so "sub" is the
    // first part that has to be made, and "deeper" is never reached.
    QList<Case> cases = {
        {dir.path() + "/file/sub/deeper",
         "Cannot create " + dir.path() + "/file/sub: a part of the path is not a folder"}};
    // Root is not held back by permission bits and could make the folder, so the "locked" case is
    // added only for other users.
    if (::geteuid() != 0)
        cases.append({dir.path() + "/locked/a/b",
                      "Cannot create " + dir.path() + "/locked/a: permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out.toStdString());
        RecordingSink sink;
        JobSnapshot snapshot;
        ASSERT_EQ(StartJob(Options(c.out), {}, sink, snapshot), JobStartStatus::FolderNotMade);
        ASSERT_EQ(sink.lines.size(), 6u);
        EXPECT_EQ(sink.lines[4].reason, c.reason);
        // Only the creation line carries a reason; the lookup before it reports "Not found"
        // without one.
        EXPECT_TRUE(sink.lines[3].reason.isEmpty());
    }
    // Write access is given back before the temporary folder is removed, as anything inside
    // "locked" could not be deleted without it.
    QFile::setPermissions(dir.path() + "/locked",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(JobStart, EmptyFolderText) {
    RecordingSink sink;
    JobSnapshot snapshot;
    // Empty text has a status of its own, apart from FolderNotMade, and the log stops at the
    // lookup: no creation line and no "Done." follow.
    ASSERT_EQ(StartJob(Options(""), {}, sink, snapshot), JobStartStatus::FolderTextEmpty);
    EXPECT_EQ(sink.texts().last(), "Looking for directory ... Not found");
    EXPECT_STREQ(kEmptyFolderError, "Unable to create directory");
}

TEST(JobStart, EngineValuesDerivedFromTheOptions) {
    struct Case {
        int filterIndex;
        TResampleFilter filter;
    } cases[] = {{0, rfNone},     {1, rfLinear},     {2, rfFastLinear},  {7, rfLanczos3},
                 {11, rfBicubic}, {13, rfProjectWB}, {14, rfFastLinear}, {-1, rfFastLinear}};
    // Indexes 14 and -1 both give rfFastLinear, the filter of index 2, so a number outside the
    // list still yields a usable filter.
    for (const Case& c : cases) {
        JobOptions o = DefaultJobOptions();
        o.ResizeFilter = static_cast<qint16>(c.filterIndex);
        EXPECT_EQ(TakeSnapshot(o, {}).Filter, c.filter) << c.filterIndex;
    }
    JobOptions o = DefaultJobOptions();
    o.TIFFCompression = 5;
    o.RLE = true;
    o.PNGFilter = 9;
    o.DCT = 2;
    o.ColorSpace = 2;
    const WriterValues v = TakeSnapshot(o, {}).Writer;
    EXPECT_EQ(v.TiffCompression, TTiffCompression::LZW);
    EXPECT_EQ(v.BmpCompression, TBmpCompression::RLE);
    EXPECT_EQ(v.PngFilter, TPngFilter::None);
    EXPECT_EQ(v.JpegDctMethod, TJpegDctMethod::FLOAT);
    // The colour space comes as a pair, a flag that says to set it and the value to set;
    // ColorSpace 2 gives true and GrayScale.
    EXPECT_TRUE(v.SetJpegColorSpace);
    EXPECT_EQ(v.JpegColorSpace, TJpegColorSpace::GrayScale);
}

TEST(Completion, DoneTexts) {
    // The minutes form starts above 60: 60 stays "60 seconds" and 61 becomes 1 minute and 1
    // second. 125 splits into 2 * 60 + 5. The plural is used even for 1.
    const std::pair<int, const char*> cases[] = {
        {0, "Done in 0 seconds."},
        {60, "Done in 60 seconds."},
        {61, "Done in 1 minutes and 1 seconds."},
        {120, "Done in 2 minutes and 0 seconds."},
        {125, "Done in 2 minutes and 5 seconds."},
        {180, "Done in 3 minutes and 0 seconds."},
    };
    for (const auto& [s, text] : cases) EXPECT_EQ(DoneText(s), text);
}

TEST(Completion, CancelledRunFillsTheProgressFirst) {
    RecordingSink sink;
    CompleteRun(true, 3, 10, sink);
    // The events list mixes positions and lines in the order they came, which is what shows that
    // the bar jumps to the total of 10 before the cancel line is logged.
    EXPECT_EQ(sink.events, (std::vector<QString>{"pos:10", "line:Process cancelled...",
                                                 "line:Done in 3 seconds."}));
    EXPECT_EQ(sink.lines[0].colour, LogColour::Red);
    EXPECT_EQ(sink.lines[1].colour, LogColour::Black);
    RecordingSink plain;
    CompleteRun(false, 0, 10, plain);
    // A run that was not cancelled gets its closing line only; CompleteRun leaves the progress
    // position alone.
    EXPECT_EQ(plain.events, (std::vector<QString>{"line:Done in 0 seconds."}));
}

// The window's sink: lines and positions posted from a worker arrive in order.
TEST(QueuedLogSink, DeliversInOrderAcrossThreads) {
    // QCoreApplication keeps a reference to argc, so the variable has to outlive it.
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    QueuedLogSink sink;
    QStringList got;
    QObject receiver;
    // The queued connection makes the lambda run in the thread of the receiver, so only the main
    // thread touches the list, though the worker sends.
    QObject::connect(
        &sink, &QueuedLogSink::lineAppended, &receiver,
        [&](const QString& text, int colour) { got.append(text + QString::number(colour)); },
        Qt::QueuedConnection);
    // Both signals go to the same receiver and so through one event queue, which keeps lines and
    // positions in the order they were sent.
    QObject::connect(
        &sink, &QueuedLogSink::progressPositionChanged, &receiver,
        [&](int pos) { got.append(QStringLiteral("pos%1").arg(pos)); }, Qt::QueuedConnection);
    QThread* worker = QThread::create([&sink] {
        for (int i = 1; i <= 200; ++i) {
            sink.appendLogLine(QStringLiteral("line%1:").arg(i), LogColour::Green);
            sink.setProgressPosition(i);
        }
    });
    worker->start();
    // Waiting first means all 400 events are queued before the main thread handles them, so one
    // processEvents call is enough.
    worker->wait();
    QCoreApplication::processEvents();
    delete worker;
    ASSERT_EQ(got.size(), 400);
    for (int i = 1; i <= 200; ++i) {
        // Green arrives as the number 1 behind the text. For i = 7, entry 12 is "line7:1" and
        // entry 13 is "pos7".
        EXPECT_EQ(got[2 * (i - 1)], QStringLiteral("line%1:1").arg(i));
        EXPECT_EQ(got[2 * (i - 1) + 1], QStringLiteral("pos%1").arg(i));
    }
}

}  // namespace
}  // namespace tess
