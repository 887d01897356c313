// SPDX-License-Identifier: GPL-3.0-or-later
// Runs with the naming and output choices, from job start to the files: taken targets
// (skip with its grey line, keep both), one after another and several photos at once;
// folder trees made below the output folder; file times; size modes on real photos; the
// size target; and template names that state the result's size.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>

#include "support/photo_fixtures.h"
#include "engine/imaging/workspace.h"
#include "processing/job_start.h"
#include "processing/pipeline.h"
#include "util/paths.h"

namespace tess {
namespace {

using testing::RecordingSink;
using testing::SizeOf;
using testing::WriteBytes;
using testing::WritePhoto;

// Runs whole jobs on small generated JPEG photos in a temporary folder, then checks the files that
// come out and the log lines the sink recorded. A test adds photos and sets options on a
// WorkflowJob; run() turns these into a snapshot through StartJob and hands it to RunPipeline.
// Options are read when run() is called, so they must be set before it, and a second run() on the
// same job works on the same rows and output folder. The order in which photos are added gives the
// numbers in their log lines.
struct WorkflowJob {
    QTemporaryDir dir;
    // Members are initialised in the order they are declared, so dir must stay above src and out,
    // which are built from its path.
    QString src = dir.path() + "/src";
    QString out = dir.path() + "/out";
    JobOptions o = DefaultJobOptions();
    QList<PhotoItem> rows;
    RecordingSink sink;

    WorkflowJob() {
        QDir().mkpath(src);
        QDir().mkpath(out);
        o.Output = out;
        o.Resize = false;
        o.Convert = true;  // JPEG
    }
    QString addPhoto(const QString& relative, int w, int h, const QString& relativeFolder = {}) {
        const QString path = src + "/" + relative;
        WritePhoto(path, w, h, ImageFormat::Jpeg);
        // The row carries only the file name, so "1/a.jpg" and "2/a.jpg" both become a.jpg and aim
        // at the same result.
        rows.append(PhotoItem{FileNameOfPath(path), QString(), path, relativeFolder});
        return path;
    }
    RunOutcome run(int photosAtOnce = 1, bool numberShared = false) {
        UpdateTargetSize(o);
        JobSnapshot snapshot;
        // An EXPECT, because the ASSERT macros need a function that returns void.
        EXPECT_EQ(StartJob(o, rows, sink, snapshot, numberShared), JobStartStatus::Started);
        Workspace ws;
        std::atomic<bool> cancel{false};
        return RunPipeline(snapshot, ws, cancel, sink, PipelineOptions{.photos = photosAtOnce});
    }
    QStringList photoLines() const {
        QStringList lines;
        for (const auto& l : sink.lines) {
            if (l.text.startsWith('[')) lines.append(l.text);
        }
        return lines;
    }
};

TEST(WorkflowRun, ExistingFilesOneAtATimeAndSeveralAtOnce) {
    // The expectations are the same for one photo at a time and for three: neither the order of
    // the lines nor the winner of a shared name may depend on which photo finishes first.
    for (int photos : {1, 3}) {
        SCOPED_TRACE(photos);
        {
            WorkflowJob job;
            job.addPhoto("1/a.jpg", 8, 6);
            job.addPhoto("b.jpg", 8, 6);
            job.addPhoto("2/a.jpg", 10, 6);  // the same target as the first
            // These four bytes are no JPEG, so a write over the file shows at once when it is read
            // back.
            WriteBytes(job.out + "/b.jpg", "kept");
            job.o.ExistingFiles = ExistingFileModes::Skip;
            const RunOutcome outcome = job.run(photos);
            EXPECT_EQ(outcome.failed, 0);  // skipped photos count as done
            EXPECT_EQ(job.photoLines(), QStringList({"[01] Processing a.jpg... OK",
                                                     "[02] Processing b.jpg... Skipped",
                                                     "[03] Processing a.jpg... Skipped"}));
            // The last line belongs to photo 03, so the one before it is the line of b.jpg.
            const auto& skipped = job.sink.lines[job.sink.lines.size() - 2];
            EXPECT_EQ(skipped.colour, LogColour::Grey);
            EXPECT_EQ(skipped.reason, job.out + "/b.jpg");  // its tooltip
            EXPECT_EQ(testing::ReadBytes(job.out + "/b.jpg"), "kept");
            EXPECT_EQ(SizeOf(job.out + "/a.jpg"), std::make_pair(8, 6));
        }
        {
            WorkflowJob job;
            job.addPhoto("1/a.jpg", 8, 6);
            job.addPhoto("b.jpg", 8, 6);
            job.addPhoto("2/a.jpg", 10, 6);
            WriteBytes(job.out + "/b.jpg", "kept");
            job.o.ExistingFiles = ExistingFileModes::KeepBoth;
            EXPECT_EQ(job.run(photos).failed, 0);
            // The list is exact and includes hidden names, so a temporary file left behind would
            // fail here too.
            EXPECT_EQ(testing::EntriesOf(job.out),
                      QStringList({"a (2).jpg", "a.jpg", "b (2).jpg", "b.jpg"}));
            EXPECT_EQ(testing::ReadBytes(job.out + "/b.jpg"), "kept");
            // The width tells the two sources apart: the first photo (8 wide) keeps the plain name
            // and the later one (10 wide) gets the number.
            EXPECT_EQ(SizeOf(job.out + "/a (2).jpg"), std::make_pair(10, 6));
        }
    }
}

TEST(WorkflowRun, SharedNamesNumberedOnRequestOrReplaced) {
    for (bool number : {false, true}) {
        WorkflowJob job;
        job.addPhoto("1/a.jpg", 8, 6);
        job.addPhoto("2/a.jpg", 10, 6);
        JobSnapshot snapshot = TakeSnapshot(job.o, job.rows);
        // Two rows share one target, so one result would be lost. This snapshot serves only the
        // count; run() takes its own.
        EXPECT_EQ(ReplacedResultCount(snapshot), 1);
        job.run(1, number);
        EXPECT_EQ(testing::EntriesOf(job.out),
                  number ? QStringList({"a (2).jpg", "a.jpg"}) : QStringList({"a.jpg"}));
        // Without numbering the later photo replaces the earlier one, which leaves 10 x 6; with it
        // a.jpg is still the first photo's.
        EXPECT_EQ(SizeOf(job.out + "/a.jpg"),
                  number ? std::make_pair(8, 6) : std::make_pair(10, 6));
    }
}

TEST(WorkflowRun, FolderTreeIsMadeBelowTheOutputFolder) {
    WorkflowJob job;
    job.o.KeepFolders = true;
    // The folder below the output comes from the last argument, not from the source path:
    // "A/2023/x.jpg" with "2023" ends at 2023/x.jpg, without the "A".
    job.addPhoto("A/2023/x.jpg", 8, 6, "2023");
    job.addPhoto("B/2023/june/x.jpg", 8, 6, "2023/june");
    job.addPhoto("single.jpg", 8, 6);
    EXPECT_EQ(job.run().failed, 0);
    EXPECT_TRUE(QFileInfo::exists(job.out + "/2023/x.jpg"));
    EXPECT_TRUE(QFileInfo::exists(job.out + "/2023/june/x.jpg"));
    EXPECT_TRUE(QFileInfo::exists(job.out + "/single.jpg"));
    // The copy path too.
    WorkflowJob copies;
    copies.o.KeepFolders = true;
    copies.o.Convert = false;
    copies.o.Rename = true;
    // {n:2} pads the photo's number to two digits, so the first photo becomes x-01.
    copies.o.RenameText = "{name}-{n:2}";
    copies.addPhoto("A/sub/x.jpg", 8, 6, "sub");
    EXPECT_EQ(copies.run().failed, 0);
    EXPECT_TRUE(QFileInfo::exists(copies.out + "/sub/x-01.jpg"));
}

TEST(WorkflowRun, FileTimeKeptOnRequest) {
    for (bool keep : {false, true}) {
        WorkflowJob job;
        const QString photo = job.addPhoto("a.jpg", 8, 6);
        const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
        {
            QFile f(photo);
            // ReadWrite keeps the photo's contents, where WriteOnly alone would empty it. The
            // block closes the file before the job reads it.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        job.o.KeepFileTime = keep;
        // The second round writes over the result of the first, so the rule is checked on a new
        // file and on a replaced one.
        for (int photos : {1, 2}) {
            job.sink.lines.clear();
            job.run(photos);
            const QDateTime written = QFileInfo(job.out + "/a.jpg").lastModified();
            EXPECT_EQ(written == old, keep) << photos;
        }
    }
}

TEST(WorkflowRun, SizeModesOnPhotosNeverEnlarging) {
    WorkflowJob job;
    job.o.Resize = true;
    job.o.ResizeItem = 8;
    job.o.CustomMode = CustomModes::LongEdge;
    // With the long edge at 100, 400 x 200 is scaled by 1/4 to 100 x 50 and the upright photo to
    // 50 x 100. The long edge of small.jpg is 60, already below 100, so it keeps its size.
    job.o.CustomWidth = 100;
    job.addPhoto("land.jpg", 400, 200);
    job.addPhoto("port.jpg", 200, 400);
    job.addPhoto("small.jpg", 60, 40);
    EXPECT_EQ(job.run().failed, 0);
    EXPECT_EQ(SizeOf(job.out + "/land.jpg"), std::make_pair(100, 50));
    EXPECT_EQ(SizeOf(job.out + "/port.jpg"), std::make_pair(50, 100));
    EXPECT_EQ(SizeOf(job.out + "/small.jpg"), std::make_pair(60, 40));
}

TEST(WorkflowRun, TemplateSizeTokensNameTheResult) {
    WorkflowJob job;
    job.o.Resize = true;
    job.o.ResizeItem = 3;  // 640 x 480
    job.o.Rename = true;
    job.o.RenameText = "{name}_{width}x{height}";
    // The width is the tighter limit here: 1333 * 640 / 2001 is 426.35, hence 426. For tall.jpg it
    // is the height: 300 * 480 / 900 is 160.
    job.addPhoto("big.jpg", 2001, 1333);  // decoded at 1/2, then resampled
    job.addPhoto("tall.jpg", 300, 900);
    EXPECT_EQ(job.run().failed, 0);
    EXPECT_EQ(SizeOf(job.out + "/big_640x426.jpg"), std::make_pair(640, 426));
    EXPECT_EQ(SizeOf(job.out + "/tall_160x480.jpg"), std::make_pair(160, 480));
    // By edge and percent, decoded reduced as well: the name says what was written.
    for (const auto& [mode, edge] :
         {std::pair{CustomModes::LongEdge, 500}, std::pair{CustomModes::ShortEdge, 301},
          std::pair{CustomModes::Percent, 23}}) {
        WorkflowJob byEdge;
        byEdge.o.Resize = true;
        byEdge.o.ResizeItem = 8;
        byEdge.o.CustomMode = mode;
        byEdge.o.CustomWidth = edge;
        byEdge.o.Rename = true;
        byEdge.o.RenameText = "{width}x{height}";
        byEdge.addPhoto("big.jpg", 2001, 1333);
        EXPECT_EQ(byEdge.run().failed, 0);
        const QStringList files = testing::EntriesOf(byEdge.out);
        // Ends the test here when the count is wrong, since files[0] is read next.
        ASSERT_EQ(files.size(), 1);
        const auto [w, h] = SizeOf(byEdge.out + "/" + files[0]);
        EXPECT_EQ(files[0], QString("%1x%2.jpg").arg(w).arg(h)) << mode;
        // The photo is wider than high, so its long edge is w and its short edge h. Percent has no
        // edge to compare: both sides become -1, and only the name check above counts for it.
        EXPECT_EQ(mode == CustomModes::LongEdge    ? w
                  : mode == CustomModes::ShortEdge ? h
                                                   : -1,
                  mode == CustomModes::Percent ? -1 : edge);
    }
}

TEST(WorkflowRun, SizeTargetMetOrSaidWhenItCannotBe) {
    WorkflowJob job;
    job.addPhoto("a.jpg", 200, 150);
    job.o.TargetSizeKB = 3;
    EXPECT_EQ(job.run().failed, 0);
    // A KB is 1024 bytes here, so the limit is 3072 bytes.
    EXPECT_LE(QFileInfo(job.out + "/a.jpg").size(), 3 * 1024);
    EXPECT_TRUE(job.sink.lines.back().reason.isEmpty() ||
                !job.sink.lines.back().reason.contains("lowest"));
    // Far below the smallest file: the lowest quality, and the line says so.
    WorkflowJob tiny;
    tiny.addPhoto("a.jpg", 1600, 1200);
    tiny.o.TargetSizeKB = 1;
    // A target that cannot be met is no failure: the photo is still written and its line still
    // says OK, with the remark in the reason.
    EXPECT_EQ(tiny.run().failed, 0);
    const auto it = std::find_if(tiny.sink.lines.begin(), tiny.sink.lines.end(),
                                 [](const auto& l) { return l.text.startsWith("[01]"); });
    ASSERT_NE(it, tiny.sink.lines.end());
    EXPECT_EQ(it->text, "[01] Processing a.jpg... OK");
    EXPECT_TRUE(it->reason.contains("lowest quality")) << it->reason.toStdString();
    EXPECT_GT(QFileInfo(tiny.out + "/a.jpg").size(), 1024);
}

}  // namespace
}  // namespace tess
