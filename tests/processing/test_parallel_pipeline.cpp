// SPDX-License-Identifier: GPL-3.0-or-later
// Several photos at once against one at a time: every case builds the same files twice,
// runs them with 1 and with several photos at once, and compares every file of the
// source and output folders byte for byte, and every sink call (lines, colours, reasons,
// positions, starts). Then cancel: after the k-th line and at any moment, only committed
// results and no temporary file remain.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDirIterator>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "support/photo_fixtures.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "options/resize_presets.h"
#include "processing/job_start.h"
#include "processing/photo_pool.h"
#include "processing/photo_steps.h"
#include "processing/pipeline.h"
#include "processing/run.h"
#include "util/paths.h"

namespace tess {
namespace {

using testing::EntriesOf;
using testing::RecordingSink;
using testing::SolidImage;
using testing::WriteBytes;
using testing::WritePhoto;

// One job in a folder of its own: photos under src (and src2), results under out.
struct ParallelJob {
    QTemporaryDir dir;
    // Taken from dir, so dir must stay declared before it: members are initialised in declaration
    // order. src and out build on root in the same way. The folder is removed when the job is
    // destroyed, so a result has to be read while the job is still alive.
    QString root = dir.path();
    QString src = root + "/src";
    QString out = root + "/out";
    JobOptions o = DefaultJobOptions();
    QList<PhotoItem> rows;

    ParallelJob() {
        QDir().mkpath(src);
        QDir().mkpath(out);
        o.Output = out;
        // With these four steps off a case switches on just what it is about. Rename on its own
        // leaves the job on the copy path, while resizing sends it through the image path.
        o.Resize = o.Convert = o.Rename = o.Watermark = false;
    }
    QString photo(const QString& relative, int w, int h, ImageFormat kind) {
        const QString path = root + "/" + relative;
        WritePhoto(path, w, h, kind);
        return path;
    }
    // The path is not checked, so a case can queue a file that does not exist or list one file
    // twice. The order of the calls is the order of the list, which fixes the numbering and which
    // row counts as the later one.
    void row(const QString& path) { rows.append(PhotoItem{FileNameOfPath(path), QString(), path}); }
    void resize(int w, int h) {
        o.Resize = true;
        // The custom preset makes the box come from CustomWidth and CustomHeight. The target size
        // itself is brought up to date later, by UpdateTargetSize() in snapshot().
        o.ResizeItem = kCustomPresetIndex;
        o.CustomWidth = w;
        o.CustomHeight = h;
    }
    // Call this after the last change to o or rows. A test that alters an option afterwards takes
    // a new snapshot, as the memory test does for AutoRotate.
    JobSnapshot snapshot() {
        UpdateTargetSize(o);
        return TakeSnapshot(o, rows);
    }
};

// Every file under the job's folder, by path relative to it, with its bytes.
std::map<QString, QByteArray> FilesOf(const QString& root) {
    std::map<QString, QByteArray> files;
    // Hidden and system files are listed too, so that a leftover file with a dotted name also
    // shows up as a difference between two runs.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Cuts the root and the slash after it: with root /tmp/x, the file /tmp/x/out/a.jpg gets
        // the key out/a.jpg. Two runs in different temporary folders thus have comparable keys,
        // and the map sorts them whatever order the iterator gives.
        files[path.mid(root.size() + 1)] = testing::ReadBytes(path);
    }
    return files;
}

// Holds copies of what a run left behind, since the job and its folder are gone by the time
// RunOnce() returns.
struct RunRecord {
    std::vector<QString> events;
    QStringList lines;  // text | colour | reason, the job's folder written as <root>
    std::map<QString, QByteArray> files;
    RunOutcome outcome;
};

// Builds a fresh job on each call because a run may replace its own sources; a second run in the
// same folder would start from other files. The setup therefore has to write the same input each
// time it is called.
RunRecord RunOnce(const std::function<void(ParallelJob&)>& setup, int photos,
                  std::int64_t budget = 0) {
    ParallelJob job;
    setup(job);
    Workspace ws;
    std::atomic<bool> cancel{false};
    RecordingSink sink;
    RunRecord r;
    r.outcome = RunPipeline(job.snapshot(), ws, cancel, sink,
                            PipelineOptions{.photos = photos, .memoryBudgetBytes = budget});
    r.events = sink.events;
    for (const auto& l : sink.lines) {
        QString reason = l.reason;
        // The temporary folder has another name in each run, so a reason that quotes a path would
        // differ without this replacement.
        reason.replace(job.root, "<root>");
        r.lines.append(l.text + " | " + QString::number(static_cast<int>(l.colour)) + " | " +
                       reason);
    }
    // Read after the pipeline has returned and before job goes out of scope, which deletes the
    // folder. The sources are included, so a run that damages an input is noticed as well.
    r.files = FilesOf(job.root);
    return r;
}

void ExpectSameRun(const RunRecord& one, const RunRecord& many) {
    EXPECT_EQ(many.events, one.events);
    EXPECT_EQ(many.lines, one.lines);
    EXPECT_EQ(many.outcome.processed, one.outcome.processed);
    EXPECT_EQ(many.outcome.failed, one.outcome.failed);
    EXPECT_EQ(many.outcome.cancelled, one.outcome.cancelled);
    QStringList oneNames, manyNames;
    for (const auto& [name, bytes] : one.files) oneNames.append(name);
    for (const auto& [name, bytes] : many.files) manyNames.append(name);
    // The names are asserted first: a missing file ends the comparison here, and at() below cannot
    // throw for a name that one run lacks.
    ASSERT_EQ(manyNames, oneNames);
    for (const auto& [name, bytes] : one.files) {
        // Compared as a plain truth value, so a failure prints the file's name and not the
        // contents of two images.
        EXPECT_TRUE(many.files.at(name) == bytes) << "bytes differ: " << name.toStdString();
    }
}

void RenameInPlaceOfTwelve(ParallelJob& j) {
    QStringList names;
    for (int i = 1; i <= 12; ++i) names.append(QStringLiteral("img%1.png").arg(i));
    // Sorted as text, so img10.png comes second and is to become img2.png, which is the source of
    // row 5. Numeric order would give most photos their own name back and there would be no clash
    // to test.
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        j.row(j.photo("src/" + name, 20 + name.mid(3).toInt(), 30, ImageFormat::Png));
    }
    // Results go into the folder of the sources, which is what makes a new name collide with a
    // photo still in the list.
    j.o.Output = j.src;
    j.o.Rename = true;
    j.o.RenameText = "img";
}

// what is shown by SCOPED_TRACE when a case fails, since the test's own parameter is just an
// index. setup runs once for each run that is compared.
struct EquivalenceCase {
    const char* what;
    std::function<void(ParallelJob&)> setup;
};

const EquivalenceCase kCases[] = {
    {"the standard job on JPEGs of several sizes, portrait and landscape",
     [](ParallelJob& j) {
         j.resize(320, 240);
         j.o.Convert = true;
         j.o.ConvertItem = 0;
         j.o.JPEGQuality = 80;
         // The sizes differ widely in cost, so a small photo can be finished long before a large
         // one ahead of it and has to wait for its turn. 200 x 150 already fits the 320 x 240 box,
         // and 321 x 240 is too wide by a single pixel.
         const int sizes[][2] = {{1280, 960},  {640, 480}, {200, 150},   {900, 1400},
                                 {2100, 700},  {321, 240}, {1024, 1024}, {700, 520},
                                 {1600, 1200}, {333, 999}, {1280, 720},  {480, 640}};
         int i = 0;
         for (const auto& s : sizes) {
             j.row(j.photo(QStringLiteral("src/p%1.jpg").arg(i++), s[0], s[1], ImageFormat::Jpeg));
         }
     }},
    {"mixed formats and sizes, kept in their own formats",
     [](ParallelJob& j) {
         // Convert stays off, so each photo is written in the format it came in. The 120 x 90 and
         // 90 x 60 photos are smaller than the box, the others exceed it in at least one
         // direction.
         j.resize(200, 150);
         j.row(j.photo("src/a.jpg", 800, 600, ImageFormat::Jpeg));
         j.row(j.photo("src/b.png", 300, 500, ImageFormat::Png));
         j.row(j.photo("src/c.bmp", 420, 200, ImageFormat::Bmp));
         j.row(j.photo("src/d.gif", 250, 250, ImageFormat::Gif));
         j.row(j.photo("src/e.tif", 640, 480, ImageFormat::Tiff));
         j.row(j.photo("src/f.jpg", 120, 90, ImageFormat::Jpeg));
         j.row(j.photo("src/g.png", 90, 60, ImageFormat::Png));
         j.row(j.photo("src/h.jpg", 500, 1000, ImageFormat::Jpeg));
     }},
    {"rename numbering on the copy path",
     [](ParallelJob& j) {
         j.o.Rename = true;
         j.o.RenameText = " Trip ";
         // Twelve rows take the number from one digit to two, and the extensions alternate between
         // png and upper-case JPG.
         for (int i = 0; i < 12; ++i) {
             const QString name = QStringLiteral("src/%1.%2").arg(i).arg(i % 2 ? "JPG" : "png");
             j.row(j.photo(name, 40 + i, 30, i % 2 ? ImageFormat::Jpeg : ImageFormat::Png));
         }
     }},
    {"rename numbering on the image path, converted to PNG",
     [](ParallelJob& j) {
         j.resize(100, 100);
         j.o.Rename = true;
         j.o.RenameText = "x";
         j.o.Convert = true;
         j.o.ConvertItem = 1;
         for (int i = 0; i < 11; ++i) {
             j.row(j.photo(QStringLiteral("src/IMG%1.jpg").arg(i), 300 + 10 * i, 200,
                           ImageFormat::Jpeg));
         }
     }},
    {"the same target twice: the later row wins",
     [](ParallelJob& j) {
         j.resize(160, 120);
         // This row, src2/same.jpg and src3/same.jpg share the target out/same.jpg. The first is
         // by far the largest, so without waiting it could finish last and replace the result of a
         // later row.
         j.row(j.photo("src/same.jpg", 900, 700, ImageFormat::Jpeg));
         j.row(j.photo("src/other.jpg", 300, 200, ImageFormat::Jpeg));
         j.row(j.photo("src2/same.jpg", 200, 180, ImageFormat::Jpeg));
         j.row(j.photo("src/more.jpg", 500, 400, ImageFormat::Jpeg));
         j.row(j.photo("src3/same.jpg", 640, 200, ImageFormat::Jpeg));
     }},
    {"a result written over a later row's source",
     [](ParallelJob& j) {
         j.resize(120, 90);
         // Row 1's result replaces out/b.jpg, which row 4 reads: row 4 must see it.
         j.row(j.photo("src/b.jpg", 1000, 800, ImageFormat::Jpeg));
         j.row(j.photo("src/c.jpg", 700, 500, ImageFormat::Jpeg));
         j.row(j.photo("src/d.jpg", 400, 300, ImageFormat::Jpeg));
         j.row(j.photo("out/b.jpg", 300, 300, ImageFormat::Jpeg));
         j.row(j.photo("src/e.jpg", 500, 500, ImageFormat::Jpeg));
     }},
    {"a copy over a later row's source, and a copy onto itself",
     [](ParallelJob& j) {
         j.o.Rename = true;
         j.o.RenameText = "";
         j.row(j.photo("src/a.png", 30, 20, ImageFormat::Png));
         j.row(j.photo("out/b.png", 31, 21, ImageFormat::Png));
         j.row(j.photo("src2/b.png", 32, 22, ImageFormat::Png));
         // Lists out/b.png again without writing it anew, so what this row reads depends on what
         // the earlier rows did to that file.
         j.row(j.root + "/out/b.png");
         j.row(j.photo("src/c.png", 33, 23, ImageFormat::Png));
     }},
    {"a result written over the watermark of later rows",
     [](ParallelJob& j) {
         j.resize(150, 150);
         j.o.Watermark = true;
         j.o.WatermarkPath = j.out + "/wm.png";
         j.o.LayerPosition = 8;
         j.o.Opacity = 128;
         WritePhoto(j.o.WatermarkPath, SolidImage(20, 20, Rgb{255, 0, 0}), ImageFormat::Png);
         j.row(j.photo("src/a.jpg", 600, 400, ImageFormat::Jpeg));
         // The result of this row lands on out/wm.png, the path of the watermark itself. The old
         // mark is red and this photo is blue, so a row that picks up the mark at the wrong time
         // gets visibly different bytes.
         WritePhoto(j.root + "/src/wm.png", SolidImage(300, 300, Rgb{0, 0, 255}), ImageFormat::Png);
         j.row(j.root + "/src/wm.png");
         j.row(j.photo("src/b.jpg", 600, 400, ImageFormat::Jpeg));
         j.row(j.photo("src/c.jpg", 400, 600, ImageFormat::Jpeg));
     }},
    {"failing photos in the middle",
     [](ParallelJob& j) {
         j.resize(200, 200);
         j.o.Convert = true;
         j.o.ConvertItem = 1;
         j.row(j.photo("src/1.jpg", 500, 400, ImageFormat::Jpeg));
         j.row(j.photo("src/2.jpg", 400, 500, ImageFormat::Jpeg));
         // Starts like a JPEG but holds no picture. The 17 bytes are 4 of signature, 12 characters
         // of text and the closing zero of the literal.
         WriteBytes(j.src + "/3.jpg", QByteArray("\xFF\xD8\xFF\xE0 not a photo", 17));
         j.row(j.src + "/3.jpg");
         j.row(j.photo("src/4.jpg", 300, 300, ImageFormat::Jpeg));
         // Queued but never written, so this row fails for lack of a file, where row 3 fails on
         // its contents. The rows after both must still be numbered and reported as in a single
         // run.
         j.row(j.src + "/missing.jpg");
         j.row(j.photo("src/6.jpg", 800, 300, ImageFormat::Jpeg));
         j.row(j.photo("src/7.jpg", 250, 250, ImageFormat::Jpeg));
     }},
    // img1 .. img12 in the list's order (img1, img10, img11, img12, img2, ...), renamed in
    // place to img + n: every result but the first would replace another photo of the list,
    // checked as it is put in place, in list order.
    {"rename in place over the list's own photos, image path",
     [](ParallelJob& j) {
         RenameInPlaceOfTwelve(j);
         j.resize(64, 64);
     }},
    {"rename in place over the list's own photos, copy path",
     [](ParallelJob& j) { RenameInPlaceOfTwelve(j); }},
    {"keep format of a folder onto itself",
     [](ParallelJob& j) {
         // Each result replaces its own source. The rows do not touch each other's files, unlike
         // in the two rename cases above.
         j.o.Output = j.src;
         j.resize(128, 128);
         for (int i = 0; i < 9; ++i) {
             j.row(j.photo(QStringLiteral("src/%1.jpg").arg(i), 300 + 40 * i, 260,
                           ImageFormat::Jpeg));
         }
     }},
};

class ParallelEquivalence : public ::testing::TestWithParam<int> {};

TEST_P(ParallelEquivalence, SameFilesAndSinkCallsAsOneAtATime) {
    const EquivalenceCase& c = kCases[GetParam()];
    SCOPED_TRACE(c.what);
    const RunRecord one = RunOnce(c.setup, 1);
    // Guards the comparisons below: two runs that both reported nothing would otherwise count as
    // equal.
    ASSERT_FALSE(one.lines.isEmpty());
    for (const int photos : {4, 8}) {
        SCOPED_TRACE(photos);
        ExpectSameRun(one, RunOnce(c.setup, photos));
    }
    // A budget smaller than any photo: one at a time after all, the same result.
    SCOPED_TRACE("a budget of 1 MB");
    // 1 MB is also the least the pipeline accepts as a budget; PhotosAndBudgetOfTheOptions below
    // shows a smaller value being raised to it.
    ExpectSameRun(one, RunOnce(c.setup, 4, std::int64_t{1} << 20));
}

// The upper end of Range() is excluded, so the indexes run from 0 to the last entry, and a case
// added to kCases is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, ParallelEquivalence,
                         ::testing::Range(0, static_cast<int>(std::size(kCases))));

// Twenty photos, the standard job, cancelled from the sink after line k: k lines, k
// results, no temporary file, the same calls as a one-at-a-time run cancelled there.
TEST(ParallelPipeline, CancelAfterTheKthLine) {
    const auto setup = [](ParallelJob& j) {
        j.resize(160, 120);
        j.o.Convert = true;
        j.o.ConvertItem = 0;
        for (int i = 0; i < 20; ++i) {
            // Names are padded to two digits, 00.jpg to 19.jpg, so their order as text is the
            // order of the list.
            j.row(j.photo(QStringLiteral("src/%1.jpg").arg(i, 2, 10, QChar('0')), 640, 480,
                          ImageFormat::Jpeg));
        }
    };
    for (const int k : {1, 3, 7, 19}) {
        SCOPED_TRACE(k);
        std::vector<QString> oneEvents;
        // The run with one photo must come first: it fills oneEvents, which the run with four is
        // then compared to.
        for (const int photos : {1, 4}) {
            ParallelJob job;
            setup(job);
            Workspace ws;
            std::atomic<bool> cancel{false};
            RecordingSink sink;
            // Runs inside the pipeline's own call to the sink, so the cancel falls at a fixed
            // point, right after position k, and not at a moment that depends on timing.
            sink.onProgressPosition = [&](int position) {
                if (position != k) return;
                RequestCancel(cancel, ws);
                // The photos already begun finish their work meanwhile, held back.
                if (photos > 1) std::this_thread::sleep_for(std::chrono::milliseconds(30));
            };
            const RunOutcome outcome =
                RunPipeline(job.snapshot(), ws, cancel, sink, PipelineOptions{.photos = photos});
            EXPECT_TRUE(outcome.cancelled);
            // Exactly k, even though with four at once later photos may already be under way. For
            // k = 3 the output folder must hold 00.jpg, 01.jpg and 02.jpg and nothing else.
            EXPECT_EQ(outcome.processed, k);
            QStringList want;
            for (int i = 0; i < k; ++i)
                want.append(QStringLiteral("%1.jpg").arg(i, 2, 10, QChar('0')));
            EXPECT_EQ(EntriesOf(job.out), want);
            if (photos == 1) {
                oneEvents = sink.events;
            } else {
                EXPECT_EQ(sink.events, oneEvents);
            }
        }
    }
}

// A cancel from another thread at any moment: the lines are photos 1..m in order, every
// one but the last "OK"; the results are exactly those of the "OK" lines; nothing else.
TEST(ParallelPipeline, CancelAtAnyMomentLeavesOnlyCommittedResults) {
    for (const int delayMs : {0, 2, 5, 10, 20, 40}) {
        SCOPED_TRACE(delayMs);
        ParallelJob job;
        job.resize(320, 240);
        job.o.Convert = true;
        job.o.ConvertItem = 1;
        for (int i = 0; i < 16; ++i) {
            job.row(job.photo(QStringLiteral("src/%1.jpg").arg(i, 2, 10, QChar('0')), 1200, 900,
                              ImageFormat::Jpeg));
        }
        // Taken before the thread starts, so that the delay is not used up by writing the sixteen
        // test photos.
        const JobSnapshot snapshot = job.snapshot();
        Workspace ws;
        std::atomic<bool> cancel{false};
        RecordingSink sink;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            RequestCancel(cancel, ws);
        });
        // The outcome is not checked: depending on the machine the cancel can come before the
        // first photo or after the last. What follows has to hold in each of these cases.
        RunPipeline(snapshot, ws, cancel, sink, PipelineOptions{.photos = 6});
        // Joined before the loop body ends, because the thread refers to ws, cancel and delayMs,
        // and destroying a thread that is still joinable ends the program.
        canceller.join();
        QStringList want;
        int n = 0;
        int photoLines = 0;
        // Counted in a pass of its own, since the check below must know which photo line is the
        // last one. Lines that do not begin with a bracket are not about a photo.
        for (const auto& l : sink.lines) photoLines += l.text.startsWith('[') ? 1 : 0;
        for (const auto& l : sink.lines) {
            if (!l.text.startsWith('[')) continue;
            ++n;
            // Only the photo in progress at the cancel may have been cut short.
            if (n < photoLines) {
                EXPECT_TRUE(l.text.endsWith("OK")) << l.text.toStdString();
            }
            const QString name = QStringLiteral("%1.jpg").arg(n - 1, 2, 10, QChar('0'));
            // n counts from 1 and the file names from 0, so the third line must begin with "[03]
            // Processing 02.jpg...". A skipped or swapped photo breaks this at once.
            EXPECT_TRUE(l.text.startsWith(
                QStringLiteral("[%1] Processing %2...").arg(n, 2, 10, QChar('0')).arg(name)));
            if (l.text.endsWith("OK")) {
                // The sources are .jpg and the job converts to PNG, so an OK line for 02.jpg
                // stands for 02.png in the output folder.
                want.append(QStringLiteral("%1.png").arg(n - 1, 2, 10, QChar('0')));
            } else {
                EXPECT_EQ(l.reason, "Cancelled before it was finished");
            }
        }
        EXPECT_EQ(EntriesOf(job.out), want);
    }
}

TEST(ParallelPipeline, DependenciesOnEarlierTargets) {
    ParallelJob job;
    job.row(job.photo("src/a.jpg", 8, 8, ImageFormat::Jpeg));   // 0 -> out/a.jpg
    job.row(job.photo("src/b.jpg", 8, 8, ImageFormat::Jpeg));   // 1 -> out/b.jpg
    job.row(job.photo("out/a.jpg", 8, 8, ImageFormat::Jpeg));   // 2 reads 0's target
    job.row(job.photo("src2/b.jpg", 8, 8, ImageFormat::Jpeg));  // 3 writes 1's target
    job.row(job.photo("src/c.jpg", 8, 8, ImageFormat::Jpeg));   // 4 free
    job.row(job.photo("src/d.jpg", 8, 8, ImageFormat::Jpeg));   // 5 free
    // Appended by hand to give a path with ".." in it. It has to be recognised as out/c.jpg, the
    // target of row 4, although the two strings differ.
    job.rows.append(PhotoItem{"c2.jpg", QString(), job.root + "/src/../out/c.jpg"});  // 6 reads 4's
    job.o.Resize = true;
    // Each entry is the index of an earlier row whose target this row reads or writes, or -1 if
    // there is none. Nothing is run here; the answer comes from the snapshot.
    EXPECT_EQ(PhotoDependencies(job.snapshot()), (std::vector<int>{-1, -1, 0, 1, -1, -1, 4}));
}

TEST(ParallelPipeline, MemoryOfAPhotoAtItsDctScale) {
    ParallelJob job;
    job.resize(100, 75);
    job.row(job.photo("src/big.jpg", 900, 700, ImageFormat::Jpeg));  // loads at 1/8: 113 x 88
    job.row(job.photo("src/big.png", 900, 700, ImageFormat::Png));   // PNG: full size
    job.row(job.src + "/missing.jpg");
    // Off for the first checks: with it on, the same JPEG is counted at 1/4, as the end of this
    // test shows.
    job.o.AutoRotate = false;
    const JobSnapshot s = job.snapshot();
    // 8 bytes for each pixel as loaded: 900 / 8 and 700 / 8 rounded up give 113 x 88, so 79,552
    // bytes. The PNG of the same size cannot be loaded smaller and counts 5,040,000.
    EXPECT_EQ(PhotoMemoryBytes(s, 0), 8 * 113 * 88);
    EXPECT_EQ(PhotoMemoryBytes(s, 1), 8 * 900 * 700);
    // The size of a missing file cannot be read, so it takes nothing from the budget; its failure
    // is left to the run.
    EXPECT_EQ(PhotoMemoryBytes(s, 2), 0);
    // A progressive JPEG: its decoder keeps every coefficient of the stored picture (the
    // engine writes 4:2:0: 113 x 88 blocks of luma, 57 x 44 of each chroma, 128 bytes each).
    {
        WriterParams params;
        params.JpegProgressive = true;
        EngineControl control;
        WriteImage(ImageFormat::Jpeg, testing::TestImage(900, 700), params,
                   testing::Local(job.src + "/prog.jpg"), control);
        int pw = 0, ph = 0;
        // Starts at -1, a value no probe should give, so a probe that leaves it untouched is
        // caught.
        std::int64_t decoder = -1;
        ASSERT_TRUE(ProbeLoadSize(testing::Local(job.src + "/prog.jpg"), LoadHint{100, 75, true},
                                  pw, ph, &decoder));
        EXPECT_EQ(std::make_pair(pw, ph), std::make_pair(113, 88));
        // Blocks are 8 x 8, hence 113 x 88 for luma; chroma is 450 x 350, so 57 x 44 twice. That
        // is 14,960 blocks of 64 two-byte coefficients, 1,914,880 bytes, and loading at 1/8 does
        // not reduce it.
        EXPECT_EQ(decoder, (113 * 88 + 2 * 57 * 44) * 128);
        ASSERT_TRUE(
            ProbeLoadSize(testing::Local(job.src + "/big.jpg"), LoadHint{}, pw, ph, &decoder));
        EXPECT_EQ(decoder, 0);  // baseline: a few rows at a time
    }
    // Turned upright, a photo may fit the box at 1/4 only: the header does not say, so
    // it counts at 1/4 (225 x 175).
    job.o.AutoRotate = true;
    // Needs a new snapshot, since s was taken with AutoRotate off. The count is now 315,000 bytes,
    // about four times the one above.
    EXPECT_EQ(PhotoMemoryBytes(job.snapshot(), 0), 8 * 225 * 175);
    int w = 0, h = 0;
    // At 1/4, as libjpeg scales: the size rounded up.
    WritePhoto(job.src + "/odd.jpg", 901, 703, ImageFormat::Jpeg);
    ASSERT_TRUE(
        ProbeLoadSize(testing::Local(job.src + "/odd.jpg"), LoadHint{200, 150, true}, w, h));
    // 901 / 4 = 225.25 and 703 / 4 = 175.75, so rounding down would give 225 x 175 instead.
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(226, 176));
    EXPECT_EQ(testing::SizeOf(job.src + "/odd.jpg"), std::make_pair(901, 703));
    // A real load with the same hint as the probe. The two must agree, or the memory counted for a
    // photo would not be what it takes.
    Image loaded = [&] {
        WriterParams p;
        EngineControl c;
        Image img;
        ReadImage(testing::Local(job.src + "/odd.jpg"), LoadHint{200, 150, true}, p, c, img);
        return img;
    }();
    EXPECT_EQ(std::make_pair(loaded.width(), loaded.height()), std::make_pair(226, 176));
}

TEST(ParallelPipeline, PhotosAndBudgetOfTheOptions) {
    const int cores = AvailableCores();
    EXPECT_GE(cores, 1);
    // hardware_concurrency() may return 0 when the number is not known, hence the floor of 1. The
    // cores available to the process may be fewer than the machine has.
    EXPECT_LE(cores, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    EXPECT_EQ(PhotosAtOnce({}), std::min(cores, kMaxPhotosAtOnce));
    // A number given by the caller is taken as it is, whatever the count of cores, up to the
    // maximum checked in the next line.
    EXPECT_EQ(PhotosAtOnce({.photos = 3}), 3);
    EXPECT_EQ(PhotosAtOnce({.photos = 1000}), kMaxPhotosAtOnce);
    EXPECT_LE(MemoryBudgetBytes({}), std::int64_t{4} << 30);
    EXPECT_GE(MemoryBudgetBytes({}), std::int64_t{1} << 20);
    EXPECT_EQ(MemoryBudgetBytes({.memoryBudgetBytes = std::int64_t{300} << 20}),
              std::int64_t{300} << 20);
    // A budget below 1 MB is raised to 1 MB, whereas the 300 MB above pass through unchanged.
    EXPECT_EQ(MemoryBudgetBytes({.memoryBudgetBytes = 1}), std::int64_t{1} << 20);
}

// The run's one reader of the environment: unset and empty are 0, good values are taken,
// and the first bad one is named in the error with the limits left as they were.
TEST(ParallelPipeline, RunLimitsFromTheEnvironment) {
    const char* const names[] = {"TESSARINE_THREADS", "TESSARINE_PHOTOS", "TESSARINE_MEMORY_MB"};
    auto clear = [&] {
        for (const char* name : names) ::unsetenv(name);
    };
    // The process may have inherited values for these variables, which would spoil the check for
    // the unset state.
    clear();
    RunLimits limits;
    QString error;
    ASSERT_TRUE(ReadRunLimits(limits, error));
    EXPECT_EQ(limits.threads, 0);
    EXPECT_EQ(limits.photos, 0);
    EXPECT_EQ(limits.memoryMB, 0);
    ::setenv("TESSARINE_THREADS", "2", 1);
    ::setenv("TESSARINE_PHOTOS", "5", 1);
    ::setenv("TESSARINE_MEMORY_MB", "300", 1);
    ASSERT_TRUE(ReadRunLimits(limits, error));
    EXPECT_EQ(limits.threads, 2);
    EXPECT_EQ(limits.photos, 5);
    EXPECT_EQ(limits.memoryMB, 300);
    ::setenv("TESSARINE_PHOTOS", "", 1);
    ASSERT_TRUE(ReadRunLimits(limits, error));
    // The empty value puts photos back from 5 to 0, so a read replaces earlier limits and does not
    // merely add to them.
    EXPECT_EQ(limits.photos, 0);
    struct Bad {
        const char* name;
        const char* value;
        const char* error;
    };
    const Bad cases[] = {
        {"TESSARINE_THREADS", "many", "bad value 'many' for TESSARINE_THREADS"},
        {"TESSARINE_THREADS", "-1", "bad value '-1' for TESSARINE_THREADS"},
        {"TESSARINE_PHOTOS", "0", "bad value '0' for TESSARINE_PHOTOS (expected 1 to 64)"},
        {"TESSARINE_PHOTOS", "65", "bad value '65' for TESSARINE_PHOTOS (expected 1 to 64)"},
        {"TESSARINE_PHOTOS", "four", "bad value 'four' for TESSARINE_PHOTOS (expected 1 to 64)"},
        {"TESSARINE_MEMORY_MB", "-5",
         "bad value '-5' for TESSARINE_MEMORY_MB (expected megabytes, from 1)"},
    };
    for (const Bad& c : cases) {
        clear();
        ::setenv("TESSARINE_PHOTOS", "3", 1);
        // A good read first, so that limits.photos is known to be 3 before the bad value is set.
        ASSERT_TRUE(ReadRunLimits(limits, error));
        ::setenv(c.name, c.value, 1);
        EXPECT_FALSE(ReadRunLimits(limits, error)) << c.name << "=" << c.value;
        EXPECT_EQ(error.toStdString(), c.error);
        EXPECT_EQ(limits.photos, 3);  // unchanged
    }
    // The environment belongs to the whole process, so values left here would reach tests that run
    // later.
    clear();
}

}  // namespace
}  // namespace tess
