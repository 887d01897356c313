// SPDX-License-Identifier: GPL-3.0-or-later
// A photo's result looked at before the run: the same bytes as the file a run writes with
// the same options, nothing in the output folder, the run's failure reasons, cancel; and
// the output-size estimate over such results.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>

#include "processing/job_start.h"
#include "processing/pipeline.h"
#include "processing/preview_result.h"
#include "processing/run_estimate.h"
#include "support/photo_fixtures.h"
#include "util/paths.h"

namespace tess {
namespace {

using testing::EntriesOf;
using testing::ReadBytes;
using testing::RecordingSink;
using testing::WriteBytes;
using testing::WritePhoto;

// Compares results built in memory with the files a pipeline run writes, then checks the size
// estimates made from such results. The fixture holds one temporary folder, one set of options and
// one cancel flag; the tests change the options between calls. Its preview and run helpers take
// their snapshots from those same options, so their bytes can be compared directly. The last tests
// check the estimate's arithmetic and texts with plain numbers, without any photo being processed.
struct PreviewJob {
    // Must stay the first member: src and out read its path in their initializers, and members are
    // initialized in declaration order.
    QTemporaryDir dir;
    QString src = dir.path() + "/src";
    QString out = dir.path() + "/out";
    JobOptions o = DefaultJobOptions();
    std::atomic<bool> cancel{false};

    // Makes the source folder but leaves the output folder missing, so a test can tell from its
    // absence that a preview wrote nothing.
    PreviewJob() {
        QDir().mkpath(src);
        o.Output = out;
    }
    // Reads the options at the time of the call, so a change to o counts from the next snapshot
    // on. UpdateTargetSize works on o itself and has to come before the snapshot is taken.
    JobSnapshot snapshotOf(const QString& path) {
        UpdateTargetSize(o);
        return PreviewSnapshot(o, path);
    }
    // The snapshot is made for one path, hence index 0. The fixture's own cancel flag is passed,
    // so a test can set it before the call.
    ResultPreview preview(const QString& path) {
        return PreviewResult(snapshotOf(path), 0, cancel);
    }
    // The file a run with the same options writes for the photo (the output folder is
    // emptied first), and its failure reason.
    QByteArray runResult(const QString& path, QString* reason = nullptr) {
        // A file left by an earlier call would break the count below: big.jpg followed by big.png
        // would make two entries and return nothing.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        const JobSnapshot snapshot = snapshotOf(path);
        Workspace ws;
        // A separate flag, so setting the fixture's cancel does not stop the run used for
        // comparison.
        std::atomic<bool> runCancel{false};
        RecordingSink sink;
        RunPipeline(snapshot, ws, runCancel, sink, PipelineOptions{.photos = 1});
        // Takes the reason from the lines whose text begins with a bracket; if there are several,
        // the last one stands.
        for (const auto& line : sink.lines)
            if (line.text.startsWith('[') && reason) *reason = line.reason;
        const QStringList made = EntriesOf(out);
        // Anything but exactly one file gives empty bytes, which cannot equal a preview that has
        // content.
        if (made.size() != 1) return {};
        return ReadBytes(out + u'/' + made.first());
    }
};

TEST(PreviewResult, TheBytesOfTheFileARunWrites) {
    struct Case {
        const char* name;
        ImageFormat source;
        bool resize;
        bool convert;
        int convertItem;
        const char* format;
    };
    const Case cases[] = {
        {"big.jpg", ImageFormat::Jpeg, true, true, ConvertItems::JPEG, "JPEG"},
        {"big.jpg", ImageFormat::Jpeg, true, true, ConvertItems::PNG, "PNG"},
        {"small.png", ImageFormat::Png, false, true, ConvertItems::JPEG, "JPEG"},
        {"big.jpg", ImageFormat::Jpeg, true, true, ConvertItems::TIFF, "TIFF"},
        {"big.jpg", ImageFormat::Jpeg, true, true, ConvertItems::GIF, "GIF"},
        {"big.jpg", ImageFormat::Jpeg, true, true, ConvertItems::WebP, "WebP"},
        {"big.jpg", ImageFormat::Jpeg, true, true, ConvertItems::AVIF, "AVIF"},
        {"small.png", ImageFormat::Png, true, true, ConvertItems::JXL, "JPEG XL"},
        {"small.png", ImageFormat::Png, true, false, 0, "PNG"},  // its own format
    };
    PreviewJob job;
    WritePhoto(job.src + "/big.jpg", 1500, 1000, ImageFormat::Jpeg);
    WritePhoto(job.src + "/small.png", 300, 200, ImageFormat::Png);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " as " + c.format);
        job.o.Resize = c.resize;
        job.o.Convert = c.convert;
        job.o.ConvertItem = c.convertItem;
        const QString photo = job.src + u'/' + QString::fromLatin1(c.name);
        // The run at the end of the previous case made this folder, so it has to go before the
        // preview or the check that it does not exist would fail.
        QDir(job.out).removeRecursively();
        const ResultPreview preview = job.preview(photo);
        ASSERT_TRUE(preview.failure.isEmpty()) << preview.failure.toStdString();
        // Nothing written: the output folder is not even made.
        EXPECT_FALSE(QFileInfo::exists(job.out));
        EXPECT_EQ(preview.facts.formatName.toStdString(), c.format);
        EXPECT_EQ(preview.facts.bytes, preview.bytes.size());
        // The run comes last in each case because it creates the output folder.
        EXPECT_EQ(preview.bytes, job.runResult(photo));
    }
    // Rename alone: the byte copy, in memory too.
    job.o.Resize = job.o.Convert = false;
    job.o.Rename = true;
    job.o.RenameText = "r";
    const ResultPreview copy = job.preview(job.src + "/big.jpg");
    EXPECT_TRUE(copy.failure.isEmpty()) << copy.failure.toStdString();
    EXPECT_EQ(copy.bytes, ReadBytes(job.src + "/big.jpg"));
    EXPECT_EQ(copy.bytes, job.runResult(job.src + "/big.jpg"));
    job.o.Rename = false;

    // The resized result's pixel size comes from its header.
    job.o.Resize = true;
    job.o.Convert = true;
    job.o.ConvertItem = ConvertItems::JPEG;
    const ResultPreview resized = job.preview(job.src + "/big.jpg");
    EXPECT_EQ(resized.facts.widthPx, 640);
    // 1500 x 1000 brought to 640 wide gives 1000 x 640 / 1500 = 426.67; the fraction is dropped,
    // not rounded up to 427.
    EXPECT_EQ(resized.facts.heightPx, 426);
    const PictureFacts source = SourceFacts(job.src + "/big.jpg");
    EXPECT_EQ(source.widthPx, 1500);
    EXPECT_EQ(source.heightPx, 1000);
    EXPECT_EQ(source.formatName, QStringLiteral("JPEG"));
    EXPECT_EQ(source.bytes, QFileInfo(job.src + "/big.jpg").size());
}

// A size target and a folder tree: the run's bytes still, and still nothing written
// (no folder below the output folder, no probe file in it).
TEST(PreviewResult, SizeTargetAndFolderTreeWriteNothing) {
    PreviewJob job;
    WritePhoto(job.src + "/sub/a.jpg", 1200, 900, ImageFormat::Jpeg);
    job.o.TargetSizeKB = 20;
    job.o.KeepFolders = true;
    UpdateTargetSize(job.o);
    // Built by hand because snapshotOf takes a path alone and could not pass the relative folder
    // "sub". The preview and the run below share this one snapshot.
    const JobSnapshot snapshot =
        TakeSnapshot(job.o, {PhotoItem{"a.jpg", QString(), job.src + "/sub/a.jpg", "sub"}});
    const ResultPreview made = PreviewResult(snapshot, 0, job.cancel);
    ASSERT_TRUE(made.failure.isEmpty()) << made.failure.toStdString();
    EXPECT_LE(made.bytes.size(), 20 * 1024);
    EXPECT_FALSE(QFileInfo::exists(job.out));

    // Made only now, after the check that the preview left no folder behind.
    QDir().mkpath(job.out);
    Workspace ws;
    std::atomic<bool> runCancel{false};
    RecordingSink sink;
    RunPipeline(snapshot, ws, runCancel, sink, PipelineOptions{.photos = 1});
    EXPECT_EQ(made.bytes, ReadBytes(job.out + "/sub/a.jpg"));
}

TEST(PreviewResult, TheQualityChangesTheBytes) {
    PreviewJob job;
    WritePhoto(job.src + "/a.jpg", 800, 600, ImageFormat::Jpeg);
    job.o.JPEGQuality = 90;
    const ResultPreview high = job.preview(job.src + "/a.jpg");
    job.o.JPEGQuality = 20;
    const ResultPreview low = job.preview(job.src + "/a.jpg");
    // Both results must have content first: an empty low-quality result would pass the size
    // comparison.
    ASSERT_FALSE(high.bytes.isEmpty());
    ASSERT_FALSE(low.bytes.isEmpty());
    EXPECT_LT(low.bytes.size(), high.bytes.size());
}

TEST(PreviewResult, FailuresCarryTheReasonOfTheRun) {
    PreviewJob job;
    WriteBytes(job.src + "/broken.jpg", "no JPEG at all");
    const ResultPreview broken = job.preview(job.src + "/broken.jpg");
    EXPECT_TRUE(broken.bytes.isEmpty());
    EXPECT_FALSE(broken.cancelled);
    QString runReason;
    job.runResult(job.src + "/broken.jpg", &runReason);
    // Without this, two empty reasons would count as equal and the comparison below would prove
    // nothing.
    EXPECT_FALSE(runReason.isEmpty());
    EXPECT_EQ(broken.failure, runReason);

    // No task: the start's warning.
    WritePhoto(job.src + "/a.jpg", 80, 60, ImageFormat::Jpeg);
    job.o.Resize = job.o.Convert = job.o.Rename = job.o.Watermark = false;
    EXPECT_EQ(job.preview(job.src + "/a.jpg").failure, QString::fromLatin1(kNoTaskMessage));
}

TEST(PreviewResult, ACancelDropsTheResult) {
    PreviewJob job;
    WritePhoto(job.src + "/a.jpg", 400, 300, ImageFormat::Jpeg);
    job.cancel.store(true);
    const ResultPreview cancelled = job.preview(job.src + "/a.jpg");
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.bytes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(job.out));
}

TEST(PreviewResult, TheRunEstimateSamplesPhotosSpreadOverTheList) {
    PreviewJob job;
    QList<PhotoItem> rows;
    const int sizes[][2] = {{900, 600}, {300, 200}, {1200, 900}, {640, 480}};
    for (int i = 0; i < 4; ++i) {
        const QString path = job.src + QStringLiteral("/p%1.jpg").arg(i);
        WritePhoto(path, sizes[i][0], sizes[i][1], ImageFormat::Jpeg);
        rows.append(PhotoItem{FileNameOfPath(path), QString(), path});
    }
    WriteBytes(job.src + "/broken.jpg", "no JPEG at all");
    // Inserting at 2 moves the later photos down: the rows are p0, p1, broken, p2, p3.
    rows.insert(2, PhotoItem{"broken.jpg", QString(), job.src + "/broken.jpg"});
    UpdateTargetSize(job.o);
    const JobSnapshot snapshot = TakeSnapshot(job.o, rows);

    // Three of five: positions 0, 1 and 3; the broken photo at 2 is not among them.
    RunEstimate three = EstimateRunOutput(snapshot, 3, job.cancel);
    qint64 total = 0;
    // The total covers all five files, the broken one too, since the estimate scales the mean
    // ratio up to the whole list.
    for (const PhotoItem& row : rows) total += QFileInfo(row.fullPath).size();
    double ratios = 0;
    // The expected value is worked out by hand: the mean of each photo's own result-to-source
    // ratio, so a large photo weighs no more than a small one.
    for (const int i : {0, 1, 3}) {
        const ResultPreview made = PreviewResult(snapshot, i, job.cancel);
        ratios += double(made.bytes.size()) / double(QFileInfo(rows[i].fullPath).size());
    }
    EXPECT_EQ(three.sourceBytes, total);
    EXPECT_EQ(three.sampled, 3);
    EXPECT_TRUE(three.failed.isEmpty());
    EXPECT_EQ(three.bytes, std::llround(ratios / 3 * double(total)));
    EXPECT_FALSE(QFileInfo::exists(job.out));

    // Every photo: the broken one is left out of the mean and named.
    const RunEstimate all = EstimateRunOutput(snapshot, 10, job.cancel);
    // Ten asked for out of five takes every row; one fails, which leaves four in the mean.
    EXPECT_EQ(all.sampled, 4);
    EXPECT_EQ(all.failed, QList<int>({2}));
    EXPECT_EQ(all.failureReasons.size(), 1);
    EXPECT_GT(all.bytes, 0);

    // Kept to the end because the flag stays set and would cancel any later preview or estimate.
    job.cancel.store(true);
    EXPECT_TRUE(EstimateRunOutput(snapshot, 2, job.cancel).cancelled);
}

TEST(PreviewResult, InMemoryFileReadsBack) {
    // The length is given because the text holds a zero byte: 10 + 1 + 8 = 19. Without it the
    // array would end at "some bytes".
    const QByteArray bytes("some bytes\0and more", 19);
    const InMemoryFile file(bytes);
    ASSERT_FALSE(file.path().isEmpty());
    EXPECT_EQ(ReadBytes(file.path()), bytes);
}

TEST(OutputEstimate, MeanRatioTimesTheListsSourceBytes) {
    OutputEstimate estimate;
    EXPECT_TRUE(estimate.isEmpty());
    // -1 means that there is no estimate yet, which differs from an estimate of 0 bytes.
    EXPECT_EQ(estimate.estimateBytes(1000), -1);
    estimate.add("a", 1000, 250);   // 0.25
    estimate.add("b", 4000, 2000);  // 0.5
    estimate.add("c", 0, 10);       // an empty source says nothing
    estimate.add("d", 100, -1);     // nor does an unknown result
    EXPECT_EQ(estimate.count(), 2);
    // (0.25 + 0.5) / 2 = 0.375. Dividing the summed bytes instead, 2250 / 5000, would give 0.45.
    EXPECT_DOUBLE_EQ(estimate.meanRatio(), 0.375);
    EXPECT_EQ(estimate.estimateBytes(8000), 3000);
    // A photo looked at again replaces its own sample.
    estimate.add("a", 1000, 500);
    // "a" now counts as 0.5, so the mean is 0.5 and 8000 gives 4000. Keeping its old sample as
    // well would give about 3333.
    EXPECT_EQ(estimate.estimateBytes(8000), 4000);
    estimate.clear();
    EXPECT_EQ(estimate.estimateBytes(8000), -1);
}

TEST(OutputEstimate, TextsAndPositions) {
    // The values sit at the edges: 1048064 is 1023.5 KB and moves up to "1.0 MB" rather than
    // reading 1024 KB, and 3 x 2^40 stays in GB, the largest unit here. The shift needs qint64, as
    // a 32-bit int cannot be shifted by 40.
    const std::pair<qint64, const char*> sizes[] = {
        {0, "0 bytes"},         {1023, "1023 bytes"},
        {1024, "1 KB"},         {186368, "182 KB"},
        {1048064, "1.0 MB"},    {8493466, "8.1 MB"},
        {1503238554, "1.4 GB"}, {qint64(3) << 40, "3072.0 GB"},
    };
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(ByteSizeText(bytes).toStdString(), text);
    EXPECT_EQ(EstimateText(1503238554), QStringLiteral("about 1.4 GB in all"));

    // Position i is i x 10 / 3 rounded down: 0, 3, 6. Asking for more than the list holds gives
    // each position once, and a zero on either side gives an empty list.
    EXPECT_EQ(SpreadPositions(10, 3), QList<int>({0, 3, 6}));
    EXPECT_EQ(SpreadPositions(3, 5), QList<int>({0, 1, 2}));
    EXPECT_EQ(SpreadPositions(0, 5), QList<int>());
    EXPECT_EQ(SpreadPositions(5, 0), QList<int>());

    QTemporaryDir dir;
    WriteBytes(dir.path() + "/a", QByteArray(100, 'x'));
    WriteBytes(dir.path() + "/b", QByteArray(23, 'x'));
    // The path with no file behind it adds nothing: 100 + 23 = 123.
    EXPECT_EQ(TotalSourceBytes({dir.path() + "/a", dir.path() + "/b", dir.path() + "/gone"}), 123);
}

}  // namespace
}  // namespace tess
