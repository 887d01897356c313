// SPDX-License-Identifier: GPL-3.0-or-later
// The per-photo pipeline end to end on small photos written in the test: the copy path,
// the resize decision, output names and writers, the log and progress, failures that
// leave no partial file, and cancel.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/resource.h>

#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "support/photo_fixtures.h"
#include "processing/job_start.h"
#include "processing/pipeline.h"
#include "util/paths.h"

namespace tess {
namespace {

using testing::Decode;
using testing::EntriesOf;
using testing::FormatOf;
using testing::HandMadeBmp;
using testing::ReadBytes;
using testing::RecordingSink;
using testing::SizeOf;
using testing::SolidImage;
using testing::WriteBytes;
using testing::WritePhoto;

// A small tmpfs over a folder for the guard's lifetime (root, and a system that allows
// the mount); mounted() false otherwise.
class ScopedTmpfs {
  public:
    // Encodes the folder name once into m_path, so the destructor hands umount the same bytes. A
    // failed mount is not an error here: it is only recorded, and the case decides whether to
    // skip. Once mounted, the new file system hides whatever the folder held before.
    ScopedTmpfs(const QString& folder, const char* options, unsigned long flags = 0)
        : m_path(QFile::encodeName(folder)) {
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", flags, options) == 0;
    }
    // Unmounts only what this guard mounted itself. Without the check, a failed mount would lead
    // to an umount call on a folder that may carry somebody else's mount.
    ~ScopedTmpfs() {
        if (m_mounted) ::umount(m_path.constData());
    }
    // A copy would hold the same path and unmount it a second time.
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
    bool mounted() const { return m_mounted; }

  private:
    QByteArray m_path;
    bool m_mounted = false;
};

// One job over photos in a source folder, results in an output folder.
struct Job {
    // Must stay the first member: src and out below are initialised from its path, and members are
    // built in declaration order. It is also destroyed last, after everything that uses the
    // folder.
    QTemporaryDir dir;
    QString src = dir.path() + "/src";
    QString out = dir.path() + "/out";
    JobOptions o;
    QList<PhotoItem> rows;
    Workspace ws;
    // Atomic because some cases raise it from the test's thread while the run goes on in a worker.
    std::atomic<bool> cancel{false};
    RecordingSink sink;
    RunOutcome outcome;
    // One photo at a time: the cases below hook into its one workspace and its order of
    // work; test_parallel_pipeline compares runs of several photos at once against it.
    PipelineOptions pipeline{.photos = 1};
    // A shared_ptr to void still runs the destructor of the type it was made with, so a mount or a
    // process limit fits equally. Declared last, it is released before dir, so a mount is gone
    // before the temporary folder is removed.
    std::shared_ptr<void> guard;  // whatever a case keeps in place while the job runs

    // Both folders exist before a case starts, and results go to out unless the case changes
    // o.Output. Cases edit o freely after this, because nothing reads it until snapshot().
    Job() {
        QDir().mkpath(src);
        QDir().mkpath(out);
        o = DefaultJobOptions();
        o.Output = out;
    }
    // A row for a file (display name = its file name), in the order added.
    QString add(const QString& path) {
        // The file is not checked for existence; the cases about a missing photo rely on adding a
        // row without a file.
        rows.append(PhotoItem{FileNameOfPath(path), QString(), path});
        return path;
    }
    QString addBytes(const QString& name, const QByteArray& bytes) {
        WriteBytes(src + "/" + name, bytes);
        return add(src + "/" + name);
    }
    // The format comes from kind and not from the extension in name, so a ".png" name needs
    // ImageFormat::Png passed as well.
    QString addPhoto(const QString& name, int w, int h, ImageFormat kind = ImageFormat::Jpeg) {
        WritePhoto(src + "/" + name, w, h, kind);
        return add(src + "/" + name);
    }
    JobSnapshot snapshot() {
        // Refreshes the target size in o before the copy is taken, so a case may set ResizeItem at
        // any time before the run.
        UpdateTargetSize(o);
        return TakeSnapshot(o, rows);
    }
    RunOutcome run() {
        // The outcome is also kept in the job, so a case that runs this on a worker thread can
        // read it after the join.
        outcome = RunPipeline(snapshot(), ws, cancel, sink, pipeline);
        return outcome;
    }
    QStringList photoLines() const {
        QStringList out;
        for (const auto& l : sink.lines) {
            // Photo lines start with their number in brackets, which leaves out general lines such
            // as "Process started...". The local list hides the member of the same name, the
            // output folder.
            if (l.text.startsWith('[')) out.append(l.text);
        }
        return out;
    }
    // No temporary file or anything else unexpected is left in the output folder.
    void expectOutputs(const QStringList& names) const {
        // Sorted here so that callers may list names in any order. The sort compares case
        // sensitively, so "Photo.JPG" comes before "b.jpeg". The comparison is of whole lists: one
        // extra entry fails the case just as a missing one does.
        QStringList want = names;
        want.sort();
        EXPECT_EQ(EntriesOf(out), want);
    }
};

// Switches off every step that needs decoded pixels, which puts the run on the copy path. Blank
// text still counts as this mode, but then the files keep their names.
void RenameOnly(JobOptions& o, const QString& text) {
    o.Resize = o.Convert = o.Watermark = false;
    o.Rename = true;
    o.RenameText = text;
}

TEST(PipelineNames, LogLineNumbering) {
    // Numbers are padded to two digits and never cut: 1 gives [01], 10 stays [10] and 123 stays
    // [123].
    EXPECT_EQ(PhotoLogLine(1, "a.jpg", true), "[01] Processing a.jpg... OK");
    EXPECT_EQ(PhotoLogLine(7, "a.jpg", true), "[07] Processing a.jpg... OK");
    EXPECT_EQ(PhotoLogLine(10, "b c.png", false), "[10] Processing b c.png... Error");
    EXPECT_EQ(PhotoLogLine(123, "x.tif", true), "[123] Processing x.tif... OK");
}

TEST(PipelineNames, TargetsAndWriters) {
    struct Case {
        const char* fullPath;
        bool convert;
        int convertItem;
        bool rename;
        const char* renameText;
        // Zero-based position in the list, while the number in the name counts from one: index 2
        // with text "x" gives "x3", index 9 with " Trip " gives " Trip 10".
        int index;
        // A conversion replaces the last extension with the lower-case one of the new format, so
        // a.b.JPG becomes a.b.tif. Without a conversion the photo's own spelling stays, as in
        // pic.Tif. An item outside the list gives no extension at all and the Unknown writer.
        const char* target;  // relative to the output folder
        ImageFormat writer;
    } cases[] = {
        {"/p/IMG.JPG", true, 1, true, "x", 2, "x3.png", ImageFormat::Png},
        {"/p/IMG.JPG", true, 1, false, "x", 2, "IMG.png", ImageFormat::Png},
        {"/p/IMG.JPG", true, 1, true, "  ", 0, "IMG.png", ImageFormat::Png},
        {"/p/a.b.JPG", true, 4, false, "", 0, "a.b.tif", ImageFormat::Tiff},
        {"/p/a.JPG", true, 0, false, "", 0, "a.jpg", ImageFormat::Jpeg},
        {"/p/a.png", true, 2, false, "", 0, "a.bmp", ImageFormat::Bmp},
        {"/p/a.png", true, 3, false, "", 0, "a.gif", ImageFormat::Gif},
        {"/p/Photo.JPG", false, 0, false, "", 0, "Photo.JPG", ImageFormat::Jpeg},
        {"/p/pic.Tif", false, 0, false, "", 0, "pic.Tif", ImageFormat::Tiff},
        {"/p/pic.Tif", false, 0, true, " Trip ", 9, " Trip 10.Tif", ImageFormat::Tiff},
        {"/p/b.jpeg", false, 0, false, "", 0, "b.jpeg", ImageFormat::Jpeg},
        {"/p/x.jpe", false, 0, false, "", 0, "x.jpe", ImageFormat::Jpeg},
        {"/p/i.ico", false, 0, false, "", 0, "i.ico", ImageFormat::Ico},
        {"/p/j.J2K", false, 0, false, "", 0, "j.J2K", ImageFormat::J2k},
        {"/p/j.jp2", false, 0, false, "", 0, "j.jp2", ImageFormat::Jp2},
        {"/p/scan.tiff", false, 0, false, "", 0, "scan.tiff", ImageFormat::Tiff},
        {"/p/scan.TIFF", true, 0, false, "", 0, "scan.jpg", ImageFormat::Jpeg},
        {"/p/map.JPX", false, 0, false, "", 0, "map.JPX", ImageFormat::Jp2},
        {"/p/bad.JPG", true, 9, false, "", 0, "bad", ImageFormat::Unknown},
        // The newer formats are kept as themselves; camera RAW, without a writer, as JPEG.
        {"/p/w.webp", false, 0, false, "", 0, "w.webp", ImageFormat::WebP},
        {"/p/i.HEIC", false, 0, false, "", 0, "i.HEIC", ImageFormat::Heif},
        {"/p/shot.NEF", false, 0, false, "", 0, "shot.jpg", ImageFormat::Jpeg},
        {"/p/shot.dng", false, 0, true, "raw", 0, "raw1.jpg", ImageFormat::Jpeg},
        {"/p/a.png", true, 8, false, "", 0, "a.jxl", ImageFormat::Jxl},
    };
    for (const Case& c : cases) {
        JobSnapshot s;
        // Kept on so that the rows without Convert still describe photos that are decoded and
        // written again, not plain copies. That is why a camera RAW photo gets a .jpg name in
        // these rows.
        s.Options.Resize = true;
        s.Options.Convert = c.convert;
        s.Options.ConvertItem = c.convertItem;
        s.Options.Rename = c.rename;
        s.Options.RenameText = c.renameText;
        s.OutputFolder = "/out";
        // Fills the list up to and including the tested index, so index 9 needs ten entries. They
        // may all be the same photo, since only the one at c.index is looked up.
        for (int i = 0; i <= c.index; ++i) {
            s.Photos.append({FileNameOfPath(c.fullPath), QString(c.fullPath)});
        }
        const PhotoTarget t = TargetOf(s, c.index);
        EXPECT_EQ(t.path, QString("/out/") + c.target) << c.fullPath;
        EXPECT_EQ(t.writer, c.writer) << c.fullPath;
    }
}

// Rename only: byte copies, never decoded (the photos here are not even pictures).
TEST(PipelineCopy, RenameTable) {
    // Text that is empty or all spaces means no rename. Any other text is used untrimmed, so "
    // Trip " keeps both spaces and gives " Trip 1.JPG". The extension keeps its upper or lower
    // case.
    struct Case {
        QString renameText;
        QStringList outputs;
    } cases[] = {
        {"Trip", {"Trip1.JPG", "Trip2.png"}},
        {"", {"a.JPG", "b.png"}},
        {"   ", {"a.JPG", "b.png"}},
        {" Trip ", {" Trip 1.JPG", " Trip 2.png"}},
    };
    for (const Case& c : cases) {
        Job job;
        RenameOnly(job.o, c.renameText);
        job.addBytes("a.JPG", "first file");
        job.addBytes("b.png", "second file");
        job.run();
        job.expectOutputs(c.outputs);
        EXPECT_EQ(ReadBytes(job.out + "/" + c.outputs[0]), "first file");
        EXPECT_EQ(ReadBytes(job.out + "/" + c.outputs[1]), "second file");
        EXPECT_EQ(job.photoLines(),
                  (QStringList{"[01] Processing a.JPG... OK", "[02] Processing b.png... OK"}));
        // Entry 0 is the "Process started..." line, so entry 1 belongs to the first photo.
        EXPECT_EQ(job.sink.lines[1].colour, LogColour::Green);
    }
}

TEST(PipelineCopy, LineThenProgressInOrderAndNumbersWhateverFails) {
    Job job;
    RenameOnly(job.o, "n");
    // A row without a file behind it, so the first copy has to fail.
    job.add(job.src + "/gone.jpg");
    job.addBytes("b.jpg", "b");
    job.run();
    // For each photo the order is start, line, position, and a failed photo advances the position
    // like any other. The maximum is set before the first photo starts.
    EXPECT_EQ(job.sink.events,
              (std::vector<QString>{"line:Process started...", "max:2", "start:1",
                                    "line:[01] Processing gone.jpg... Error", "pos:1", "start:2",
                                    "line:[02] Processing b.jpg... OK", "pos:2"}));
    EXPECT_EQ(job.sink.lines[1].colour, LogColour::Red);
    // The number comes from the row and not from a count of successes: the second photo is n2
    // although n1 was never made.
    job.expectOutputs({"n2.jpg"});
    EXPECT_EQ(job.outcome.failed, 1);
    // Processed counts the failed photo too, so it is 2 here, with 1 of them failed.
    EXPECT_EQ(job.outcome.processed, 2);
}

TEST(PipelineCopy, CopyOntoItselfFailsWithoutTouchingTheFile) {
    Job job;
    RenameOnly(job.o, "");
    // With no rename text and the source folder as output, the target path of each row is the
    // photo in src itself.
    job.o.Output = job.src;
    const QString a = job.addBytes("a.jpg", "precious");
    // The inode is noted because a file replaced by an identical copy would still pass the
    // comparison of bytes, yet would have a new inode.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &before), 0);
    // The same file under another path text, and under another name (a hard link).
    job.add(job.src + "/./a.jpg");
    QDir().mkpath(job.dir.path() + "/hard");
    ASSERT_EQ(::link(QFile::encodeName(a).constData(),
                     QFile::encodeName(job.dir.path() + "/hard/a.jpg").constData()),
              0);
    // Its display name is a.jpg, so its target is src/a.jpg, the same inode under an unrelated
    // path. Comparing path texts, even cleaned ones, would not notice that; the files themselves
    // have to be compared.
    job.add(job.dir.path() + "/hard/a.jpg");
    job.run();
    EXPECT_EQ(job.photoLines(),
              (QStringList{"[01] Processing a.jpg... Error", "[02] Processing a.jpg... Error",
                           "[03] Processing a.jpg... Error"}));
    EXPECT_EQ(ReadBytes(a), "precious");
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The extra link lives in its own folder, so src must hold nothing but the original, without
    // any temporary file.
    EXPECT_EQ(EntriesOf(job.src), QStringList{"a.jpg"});
}

TEST(PipelineCopy, TargetThatIsAFolderFailsAndTheRunGoesOn) {
    Job job;
    RenameOnly(job.o, "");
    job.addBytes("a.jpg", "a");
    job.addBytes("b.jpg", "b");
    QDir().mkpath(job.out + "/a.jpg");  // the target name is taken by a folder
    job.run();
    EXPECT_EQ(job.photoLines(),
              (QStringList{"[01] Processing a.jpg... Error", "[02] Processing b.jpg... OK"}));
    // The a.jpg in this list is the folder made above, not a result.
    job.expectOutputs({"a.jpg", "b.jpg"});
    EXPECT_TRUE(QFileInfo(job.out + "/a.jpg").isDir());
    // The copy must not slip into the folder under some name either, as a shell's cp or mv would
    // do.
    EXPECT_TRUE(EntriesOf(job.out + "/a.jpg").isEmpty());
}

// A pipe that took a listed photo's place fails that photo instead of hanging the run.
TEST(PipelineCopy, PipeInPlaceOfAPhotoFails) {
    // Both ways of reading a photo are tried: as a byte copy and through the decoder. Opening a
    // pipe for reading normally blocks until a writer opens it, and nobody ever does here, so
    // either one could hang.
    for (bool copyPath : {true, false}) {
        Job job;
        if (copyPath) RenameOnly(job.o, "");
        ASSERT_EQ(::mkfifo(QFile::encodeName(job.src + "/p.jpg").constData(), 0600), 0);
        job.add(job.src + "/p.jpg");
        job.addPhoto("q.jpg", 8, 8);
        job.run();
        EXPECT_EQ(job.photoLines(),
                  (QStringList{"[01] Processing p.jpg... Error", "[02] Processing q.jpg... OK"}));
        job.expectOutputs({"q.jpg"});
    }
}

TEST(PipelineCopy, ReplacesAnExistingResult) {
    Job job;
    RenameOnly(job.o, "");
    job.addBytes("a.jpg", "new");
    // Longer than the new content on purpose: writing over it without cutting the file would leave
    // the old tail behind "new".
    WriteBytes(job.out + "/a.jpg", "old content, longer");
    job.run();
    EXPECT_EQ(ReadBytes(job.out + "/a.jpg"), "new");
    job.expectOutputs({"a.jpg"});
}

// The resize decision on a 640 x 480 target, with and without proportions.
TEST(PipelineImage, ResizeTable) {
    // With proportions, a photo that exceeds the target is fitted by its longer side and the other
    // side follows, cut to a whole number: 641 x 300 gives 300 * 640 / 641 = 299.5, so 299. A
    // square one goes by its width, so 1000 x 1000 becomes 640 x 640, taller than the target. For
    // 1000 x 2000 the height leads: 1000 * 480 / 2000 = 240. A photo that fits, such as 600 x 400,
    // is left alone.
    struct Case {
        int w, h;
        bool proportions;
        int outW, outH;
    } cases[] = {
        {600, 400, true, 600, 400},   {641, 300, true, 640, 299},  {1000, 1000, true, 640, 640},
        {1000, 2000, true, 240, 480}, {641, 300, false, 640, 480}, {640, 480, false, 640, 480},
        {300, 700, false, 640, 480},  // larger in one direction: exactly the target
    };
    Job job;
    // This item stands for the 640 x 480 target that the table assumes.
    job.o.ResizeItem = 3;
    job.o.Convert = true;
    job.o.ConvertItem = 0;
    int i = 0;
    for (const Case& c : cases) {
        // Each file carries its index in the table, so a result can be matched to its case
        // whichever of the two runs wrote it.
        job.addPhoto(QStringLiteral("p%1.jpg").arg(i++), c.w, c.h);
    }
    // Proportions is one option per job: run the two kinds as two jobs on one workspace.
    for (bool proportions : {true, false}) {
        job.o.Proportions = proportions;
        // Taken after Proportions is set, because the snapshot carries the options of that moment.
        JobSnapshot s = job.snapshot();
        JobSnapshot part = s;
        part.Photos.clear();
        for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
            // Rows were added in table order, so index k means the same photo in s.Photos and in
            // cases.
            if (cases[k].proportions == proportions) part.Photos.append(s.Photos[k]);
        }
        // Called directly because job.run() would take a fresh snapshot with all the rows, not
        // just this half.
        RunPipeline(part, job.ws, job.cancel, job.sink, job.pipeline);
    }
    for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
        const auto [w, h] = SizeOf(job.out + QStringLiteral("/p%1.jpg").arg(k));
        EXPECT_EQ(w, cases[k].outW) << cases[k].w << "x" << cases[k].h;
        EXPECT_EQ(h, cases[k].outH) << cases[k].w << "x" << cases[k].h;
    }
    for (const QString& line : job.photoLines())
        EXPECT_TRUE(line.endsWith("OK")) << line.toStdString();
}

TEST(PipelineImage, KeepFormatWritesEachPhotoByItsOwnWriter) {
    Job job;
    job.o.Convert = false;
    // The photos are 50 x 40 and fit this target, so their sizes play no part and only the choice
    // of writer is tested.
    job.o.ResizeItem = 3;
    job.addPhoto("Photo.JPG", 50, 40, ImageFormat::Jpeg);
    job.addPhoto("b.jpeg", 50, 40, ImageFormat::Jpeg);
    job.addPhoto("pic.Tif", 50, 40, ImageFormat::Tiff);
    job.addPhoto("c.png", 50, 40, ImageFormat::Png);
    job.addPhoto("d.Bmp", 50, 40, ImageFormat::Bmp);
    job.addPhoto("e.gif", 50, 40, ImageFormat::Gif);
    job.addPhoto("f.ico", 50, 40, ImageFormat::Ico);
    job.addPhoto("g.j2k", 50, 40, ImageFormat::J2k);
    job.addPhoto("h.JP2", 50, 40, ImageFormat::Jp2);
    job.run();
    job.expectOutputs(
        {"Photo.JPG", "b.jpeg", "c.png", "d.Bmp", "e.gif", "f.ico", "g.j2k", "h.JP2", "pic.Tif"});
    const std::pair<const char*, ImageFormat> formats[] = {
        {"Photo.JPG", ImageFormat::Jpeg}, {"b.jpeg", ImageFormat::Jpeg},
        {"pic.Tif", ImageFormat::Tiff},   {"c.png", ImageFormat::Png},
        {"d.Bmp", ImageFormat::Bmp},      {"e.gif", ImageFormat::Gif},
        {"f.ico", ImageFormat::Ico},      {"g.j2k", ImageFormat::J2k},
        {"h.JP2", ImageFormat::Jp2}};
    for (const auto& [name, format] : formats) {
        // The right name does not prove the right writer, so the format of the written file is
        // checked as well.
        EXPECT_EQ(FormatOf(job.out + "/" + name), format) << name;
    }
    EXPECT_EQ(job.outcome.failed, 0);
}

TEST(PipelineImage, ConvertWithRenameNamesByNumber) {
    Job job;
    job.o.Convert = true;
    job.o.ConvertItem = 1;
    job.o.Rename = true;
    job.o.RenameText = "x";
    job.addPhoto("A.jpg", 20, 10);
    job.addPhoto("B.jpg", 20, 10);
    job.addPhoto("IMG.JPG", 20, 10);
    job.run();
    job.expectOutputs({"x1.png", "x2.png", "x3.png"});
    EXPECT_EQ(FormatOf(job.out + "/x3.png"), ImageFormat::Png);
}

TEST(PipelineImage, SameDisplayNameTwiceLastOneWins) {
    Job job;
    job.o.Convert = false;
    // The two photos lie in different folders but share a display name, and the target is built
    // from that name, so both aim at out/same.png.
    WritePhoto(job.src + "/one/same.png", SolidImage(8, 8, {255, 0, 0}), ImageFormat::Png);
    WritePhoto(job.src + "/two/same.png", SolidImage(8, 8, {0, 0, 255}), ImageFormat::Png);
    job.add(job.src + "/one/same.png");
    job.add(job.src + "/two/same.png");
    job.run();
    EXPECT_EQ(job.photoLines(),
              (QStringList{"[01] Processing same.png... OK", "[02] Processing same.png... OK"}));
    job.expectOutputs({"same.png"});
    // PNG keeps pixels exactly, so the colour tells which photo was written last: the blue one
    // from the second row.
    EXPECT_EQ(Decode(job.out + "/same.png").pixel(3, 3), (Rgb{0, 0, 255}));
}

TEST(PipelineImage, OutputFolderIsThePhotosFolder) {
    Job job;
    job.o.Convert = false;
    // The trailing slash must not upset the target paths. Unlike the copy path, where this fails,
    // a decoded photo may replace its own source.
    job.o.Output = job.src + "/";
    const QString a = job.addPhoto("a.jpg", 1000, 800);
    const QString b = job.addPhoto("b.png", 700, 100, ImageFormat::Png);
    job.run();
    // The width leads: 800 * 640 / 1000 = 512 here, and 100 * 640 / 700 = 91.4, cut to 91, for the
    // second photo.
    EXPECT_EQ(SizeOf(a), std::make_pair(640, 512));
    EXPECT_EQ(SizeOf(b), std::make_pair(640, 91));
    EXPECT_EQ(EntriesOf(job.src), (QStringList{"a.jpg", "b.png"}));
}

// A result that would replace its own source replaces it only when complete: cut short,
// the source keeps its bytes and no temporary file stays beside it.
TEST(PipelineImage, FailedResultOverItsSourceLeavesTheSource) {
    Job job;
    job.o.Convert = false;
    job.o.Output = job.src;
    const QString a = job.addPhoto("a.png", 64, 300, ImageFormat::Png);
    const QByteArray before = ReadBytes(a);
    // Raises the workspace's abort flag directly and leaves job.cancel alone, so the photo ends by
    // the abort itself and not by a cancelled run.
    job.ws.control.progress = [&](int percent) {
        if (percent > 0 && percent < 100) job.ws.control.abort = true;
    };
    job.run();
    EXPECT_EQ(job.photoLines(), QStringList{"[01] Processing a.png... Error"});
    EXPECT_EQ(ReadBytes(a), before);
    EXPECT_EQ(EntriesOf(job.src), QStringList{"a.png"});
}

TEST(PipelineImage, FailedPhotoLeavesTheWorkspaceClearAndTheRunGoesOn) {
    Job job;
    job.o.ConvertItem = 1;
    job.addPhoto("a.jpg", 30, 20);
    // A .jpg name over bytes that are no picture, placed between two good photos so that the one
    // after it shows whether the failure left anything behind.
    job.addBytes("broken.jpg", "no picture here");
    job.addPhoto("c.jpg", 30, 20);
    job.run();
    EXPECT_EQ(job.photoLines(),
              (QStringList{"[01] Processing a.jpg... OK", "[02] Processing broken.jpg... Error",
                           "[03] Processing c.jpg... OK"}));
    job.expectOutputs({"a.png", "c.png"});
    // After the run the workspace is back to a single layer at index 0; layers piling up from
    // photo to photo would show here.
    EXPECT_EQ(job.ws.layers().size(), 1u);
    EXPECT_EQ(job.ws.currentIndex(), 0u);
}

TEST(PipelineImage, ConvertItemOutsideTheListFailsThePhoto) {
    Job job;
    // No format belongs to this item. The photo is readable, so it fails for want of a writer and
    // nothing is created.
    job.o.ConvertItem = 9;
    job.addPhoto("a.jpg", 30, 20);
    job.run();
    EXPECT_EQ(job.photoLines(), QStringList{"[01] Processing a.jpg... Error"});
    job.expectOutputs({});
}

TEST(PipelineImage, NoPresetTargetLeavesTheSizeAlone) {
    Job job;
    // A target without a size means no resize, not a photo shrunk to nothing.
    job.o.ResizeItem = 42;  // 0 x 0 target
    job.addPhoto("a.jpg", 300, 200);
    job.run();
    EXPECT_EQ(SizeOf(job.out + "/a.jpg"), std::make_pair(300, 200));
}

TEST(PipelineImage, WriterValuesAppliedUnlessUseOriginal) {
    for (bool useOriginal : {false, true}) {
        Job job;
        job.o.Resize = false;
        job.o.ConvertItem = 0;
        job.o.Progressive = true;
        job.o.UseOriginal = useOriginal;
        job.addPhoto("a.png", 40, 30, ImageFormat::Png);
        job.run();
        // Stops the case here on failure, since the checks below need a result to read.
        ASSERT_EQ(job.outcome.failed, 0);
        // SOF2 marks a progressive JPEG.
        const bool progressive = ReadBytes(job.out + "/a.jpg").contains("\xFF\xC2");
        // In JPEG scan data an FF byte is followed by 00 or a restart marker, so this pair does
        // not turn up by chance among the compressed pixels.
        EXPECT_EQ(progressive, !useOriginal);
        // The run fills the workspace's writer values from the options. With UseOriginal it leaves
        // them out, so Progressive in the options has no effect.
        EXPECT_EQ(job.ws.params.JpegProgressive, !useOriginal);
    }
}

TEST(PipelineImage, WatermarkPlacedAndMissingWatermarkSkipped) {
    Job job;
    // Without a resize the margins count in the photo's own pixels, and PNG output allows exact
    // colours to be compared.
    job.o.Resize = false;
    job.o.ConvertItem = 1;
    job.o.Watermark = true;
    job.o.LayerPosition = 8;  // Bottom Right
    job.o.MarginX = 10;
    job.o.MarginY = 20;
    WritePhoto(job.dir.path() + "/wm.png", SolidImage(100, 50, {255, 0, 0}), ImageFormat::Png);
    job.o.WatermarkPath = job.dir.path() + "/wm.png";
    WritePhoto(job.src + "/p.png", SolidImage(1000, 800, {0, 0, 255}), ImageFormat::Png);
    job.add(job.src + "/p.png");
    job.run();
    const Image img = Decode(job.out + "/p.png");
    ASSERT_EQ(img.width(), 1000);
    // The mark's left edge is 1000 - 10 - 100 = 890 and its top is 800 - 20 - 50 = 730, so it
    // covers 890..989 by 730..779. These two pixels are its first and last corners; the next two
    // lie just outside and must still be blue.
    EXPECT_EQ(img.pixel(890, 730), (Rgb{255, 0, 0}));
    EXPECT_EQ(img.pixel(989, 779), (Rgb{255, 0, 0}));
    EXPECT_EQ(img.pixel(889, 730), (Rgb{0, 0, 255}));
    EXPECT_EQ(img.pixel(990, 780), (Rgb{0, 0, 255}));

    // Missing, a pipe, or a file this user may not read: all taken as no watermark.
    for (const QString kind : {"missing", "pipe", "unreadable"}) {
        SCOPED_TRACE(kind.toStdString());
        // Root reads files whatever their permission bits say, so this kind cannot be arranged for
        // root.
        if (kind == "unreadable" && ::geteuid() == 0) continue;
        Job missing;
        missing.o.Resize = false;
        missing.o.ConvertItem = 1;
        missing.o.Watermark = true;
        missing.o.WatermarkPath = missing.dir.path() + "/nothing.png";
        if (kind == "pipe") {
            // Opening it like an ordinary file could block for ever, as no process writes to this
            // pipe.
            ASSERT_EQ(::mkfifo(QFile::encodeName(missing.o.WatermarkPath).constData(), 0600), 0);
        } else if (kind == "unreadable") {
            WritePhoto(missing.o.WatermarkPath, SolidImage(4, 4, {255, 0, 0}), ImageFormat::Png);
            // Only the owner's write bit is left, so the file exists and is a valid picture but
            // cannot be opened for reading.
            QFile::setPermissions(missing.o.WatermarkPath, QFile::WriteOwner);
        }
        WritePhoto(missing.src + "/p.png", SolidImage(10, 10, {0, 0, 255}), ImageFormat::Png);
        missing.add(missing.src + "/p.png");
        missing.run();
        EXPECT_EQ(missing.photoLines(), QStringList{"[01] Processing p.png... OK"});
        EXPECT_EQ(Decode(missing.out + "/p.png").pixel(9, 9), (Rgb{0, 0, 255}));
    }
}

// A write that fails half way (the disk fills up) leaves no partial file; the next photo
// is written.
TEST(PipelineFailure, FullDiskLeavesNoPartialFile) {
    Job job;
    // Mounted after Job has made the folder. Declared after job as well, so it is unmounted before
    // the temporary folder is deleted.
    const ScopedTmpfs tmpfs(job.out, "size=256k");
    if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    job.o.Resize = false;
    job.o.ConvertItem = 2;  // BMP: 600 x 600 gives about 1 MB
    job.addPhoto("big.png", 600, 600, ImageFormat::Png);
    // Needs 20 * 20 * 3 = 1200 bytes plus headers, which fit in the 256 KB only if what was
    // written of the first photo has been removed.
    job.addPhoto("small.png", 20, 20, ImageFormat::Png);
    job.run();
    EXPECT_EQ(job.photoLines(),
              (QStringList{"[01] Processing big.png... Error", "[02] Processing small.png... OK"}));
    // The reason names the result the user expects, not the temporary file in which the write
    // stopped.
    EXPECT_EQ(job.sink.lines[1].reason, "Cannot write " + job.out + "/big.bmp: the disk is full");
    job.expectOutputs({"small.bmp"});
}

TEST(PipelineFailure, ImageTargetThatIsAFolderLeavesNoTemporaryFile) {
    Job job;
    job.o.Resize = false;
    job.o.ConvertItem = 0;
    job.addPhoto("a.png", 20, 20, ImageFormat::Png);
    job.addPhoto("b.png", 20, 20, ImageFormat::Png);
    // Takes the name of the first result, so that photo can be finished but not put in place.
    QDir().mkpath(job.out + "/a.jpg");
    job.run();
    EXPECT_EQ(job.photoLines(),
              (QStringList{"[01] Processing a.png... Error", "[02] Processing b.png... OK"}));
    job.expectOutputs({"a.jpg", "b.jpg"});
    // The check above shows that no temporary file stayed beside the folder, this one that none
    // went into it.
    EXPECT_TRUE(EntriesOf(job.out + "/a.jpg").isEmpty());
}

// The output folder disappears between photos (replaced by a file): every later photo
// fails, the run still walks them all.
TEST(PipelineFailure, OutputFolderGoneMidRun) {
    Job job;
    RenameOnly(job.o, "");
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) job.addBytes(n, n);
    // Called at the start of a photo, which with one photo at a time is after the first one is
    // complete and before the second is touched.
    job.sink.onPhotoStarted = [&](int n) {
        if (n == 2) {
            QDir(job.out).removeRecursively();
            // An ordinary file now holds the folder's name, so the folder cannot simply be created
            // again.
            WriteBytes(job.out, "now a file");
        }
    };
    job.run();
    EXPECT_EQ(job.photoLines(),
              (QStringList{"[01] Processing a.jpg... OK", "[02] Processing b.jpg... Error",
                           "[03] Processing c.jpg... Error"}));
    // The first photo still counts as done, although its result went away with the folder.
    EXPECT_EQ(job.outcome.failed, 2);
}

TEST(PipelineCancel, CancelBeforePhotoFiveOfTen) {
    Job job;
    RenameOnly(job.o, "");
    for (int i = 1; i <= 10; ++i)
        job.addBytes(QStringLiteral("%1.jpg").arg(i, 2, 10, QChar('0')), "x");
    job.sink.onPhotoStarted = [&](int n) {
        if (n == 5) RequestCancel(job.cancel, job.ws);
    };
    job.run();
    const QStringList lines = job.photoLines();
    ASSERT_EQ(lines.size(), 5);
    // Only the start of the line is compared: a photo already announced gets its line and its
    // position, and this case leaves open whether it ends OK or Error.
    EXPECT_TRUE(lines[4].startsWith("[05] Processing 05.jpg..."));
    EXPECT_EQ(job.sink.lastPosition, 5);
    EXPECT_TRUE(job.outcome.cancelled);
}

// Cancel while photo 5 of 10 is being written: its write stops, it ends "... Error" and
// leaves nothing; photos 6 to 10 get no line.
TEST(PipelineCancel, CancelDuringPhotoFiveAbortsIt) {
    Job job;
    job.o.Resize = false;
    job.o.ConvertItem = 0;
    for (int i = 1; i <= 10; ++i) {
        job.addPhoto(QStringLiteral("%1.png").arg(i, 2, 10, QChar('0')), 64, 300, ImageFormat::Png);
    }
    int current = 0;
    job.sink.onPhotoStarted = [&](int n) { current = n; };
    job.ws.control.progress = [&](int percent) {
        // Leaving out 0 and 100 puts the cancel inside a running read or write, not at its edge.
        if (current == 5 && percent > 0 && percent < 100) RequestCancel(job.cancel, job.ws);
    };
    job.run();
    const QStringList lines = job.photoLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[4], "[05] Processing 05.png... Error");
    EXPECT_EQ(job.sink.lastPosition, 5);
    EXPECT_TRUE(job.outcome.cancelled);
    job.expectOutputs({"01.jpg", "02.jpg", "03.jpg", "04.jpg"});
    // The flags stay raised until the owner lowers them: then a new run works again.
    EXPECT_TRUE(job.cancel.load());
    EXPECT_TRUE(job.ws.control.aborted());
    // Must go before the second run: the start hook still sets current, so photo 5 would raise the
    // cancel again.
    job.ws.control.progress = nullptr;
    // A run does not lower the flags by itself, as the two checks above show; without this call
    // the next run would be cancelled as well.
    ClearCancel(job.cancel, job.ws);
    job.run();
    EXPECT_EQ(job.outcome.failed, 0);
    EXPECT_FALSE(job.outcome.cancelled);
}

// Why a photo failed reaches the sink beside its "... Error" line (which stays as it
// was), as a sentence that names what failed. Every other line has no reason.
TEST(PipelineFailure, ReasonsBesideTheErrorLine) {
    // Root is not held back by folder permissions, so one case below needs a different setup and
    // expects a different reason.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        // Puts one photo (its row named `name`) in the job; false when that cannot be
        // arranged on this system.
        std::function<bool(Job&)> setup;
        QString name;
        // A function and not a plain string, because the folders have random names that are known
        // only once the job exists.
        std::function<QString(const Job&)> reason;
        bool reasonIsPrefix = false;  // libraries add their own text after it
    };
    const Case cases[] = {
        {"not a picture",
         [](Job& j) { return !j.addBytes("notes.jpg", "no picture here").isEmpty(); }, "notes.jpg",
         [](const Job& j) {
             return "Cannot read " + j.src +
                    "/notes.jpg: the file is damaged or not a JPEG file (Not a JPEG file";
         },
         true},
        {"truncated",
         [](Job& j) {
             WritePhoto(j.dir.path() + "/whole.png", 64, 300, ImageFormat::Png);
             const QByteArray whole = ReadBytes(j.dir.path() + "/whole.png");
             // The first half keeps the PNG signature and header, so the file is recognised and
             // the decoder runs out of data later.
             j.addBytes("cut.png", whole.left(whole.size() / 2));
             return true;
         },
         "cut.png",
         [](const Job& j) {
             return "Cannot read " + j.src + "/cut.png: the file is damaged or truncated";
         },
         true},
        {"gone",
         [](Job& j) {
             j.add(j.src + "/gone.png");
             return true;
         },
         "gone.png",
         [](const Job& j) { return "Cannot read " + j.src + "/gone.png: no such file or folder"; }},
        {"output folder not writable",
         [root](Job& j) {
             j.addPhoto("a.png", 20, 20, ImageFormat::Png);
             if (!root) return ::chmod(QFile::encodeName(j.out).constData(), 0555) == 0;
             // Root writes anywhere: a read-only file system stands for the folder.
             auto tmpfs = std::make_shared<ScopedTmpfs>(j.out, "size=64k", MS_RDONLY);
             // Handed to the job so that the mount outlives this function and is still there
             // during the run.
             j.guard = tmpfs;
             return tmpfs->mounted();
         },
         "a.png",
         [root](const Job& j) {
             return "Cannot create the temporary file for a.png in " + j.out + ": " +
                    (root ? "the disk is read-only" : "permission denied");
         }},
        {"over the file size limit",
         [](Job& j) {
             j.o.ConvertItem = 2;  // BMP: about 1 MB
             j.addPhoto("big.png", 600, 600, ImageFormat::Png);
             // Ignored, SIGXFSZ lets the write fail with EFBIG instead of ending the test.
             struct Limit {
                 rlimit before{};
                 void (*handler)(int) = nullptr;
                 Limit() {
                     ::getrlimit(RLIMIT_FSIZE, &before);
                     // signal returns the previous handler, which is kept so that the destructor
                     // can put it back.
                     handler = std::signal(SIGXFSZ, SIG_IGN);
                     rlimit small = before;
                     // Lowers only the soft limit. The hard limit stays, so the old value can be
                     // restored without privileges. 64 KB is far below the 600 * 600 * 3 =
                     // 1,080,000 bytes of pixels.
                     small.rlim_cur = 64 * 1024;
                     ::setrlimit(RLIMIT_FSIZE, &small);
                 }
                 // The limit is lifted before the old handler returns, so there is no moment when
                 // a large write could end the process by the signal. Both settings hold for the
                 // whole process, so later cases depend on this.
                 ~Limit() {
                     ::setrlimit(RLIMIT_FSIZE, &before);
                     std::signal(SIGXFSZ, handler);
                 }
             };
             j.guard = std::make_shared<Limit>();
             return true;
         },
         "big.png",
         [](const Job& j) {
             return "Cannot write " + j.out + "/big.bmp: the file is larger than the system allows";
         }},
        {"target is a folder",
         [](Job& j) {
             j.addPhoto("a.png", 20, 20, ImageFormat::Png);
             QDir().mkpath(j.out + "/a.png");
             return true;
         },
         "a.png", [](const Job& j) { return "Cannot write " + j.out + "/a.png: it is a folder"; }},
        {"copy onto itself",
         [](Job& j) {
             RenameOnly(j.o, "");
             j.o.Output = j.src;
             j.addBytes("a.jpg", "precious");
             return true;
         },
         "a.jpg",
         [](const Job& j) {
             return "Cannot copy " + j.src +
                    "/a.jpg onto itself: the result would replace the photo";
         }},
        {"no output format",
         [](Job& j) {
             j.o.ConvertItem = 9;
             j.addPhoto("a.png", 20, 20, ImageFormat::Png);
             return true;
         },
         "a.png",
         [](const Job&) {
             return QStringLiteral(
                 "No output format is selected: the settings name a format this program does not "
                 "write");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Job job;
        // Common settings, made before setup so that a case can override them, as the one with the
        // BMP output does.
        job.o.Resize = false;
        job.o.ConvertItem = 1;  // PNG
        if (!c.setup(job)) {
            std::cout << "skipped: " << c.what << " cannot be arranged here\n";
            // Moves on to the next case; GTEST_SKIP would return from the whole test and drop the
            // remaining ones.
            continue;
        }
        job.run();
        // Takes away the mount or the limit as soon as the run is over, so that the checks and the
        // test's own output are not subject to it.
        job.guard.reset();
        ASSERT_EQ(job.photoLines(), QStringList{"[01] Processing " + c.name + "... Error"});
        const QString expected = c.reason(job);
        for (const auto& line : job.sink.lines) {
            // Each case has one photo, so the one bracketed line is the failed one and any other
            // line must come without a reason.
            if (!line.text.startsWith('[')) {
                EXPECT_TRUE(line.reason.isEmpty()) << line.text.toStdString();
            } else if (c.reasonIsPrefix) {
                EXPECT_TRUE(line.reason.startsWith(expected)) << line.reason.toStdString();
            } else {
                EXPECT_EQ(line.reason, expected);
            }
        }
        // Looks for names that start with a dot, as the temporary files' do. The list as a whole
        // need not be empty: in one case the folder that blocks the target is still there.
        EXPECT_TRUE(EntriesOf(job.out).filter(QRegularExpression("^\\.")).isEmpty())
            << EntriesOf(job.out).join(' ').toStdString();
    }
}

// The test's thread raises the cancel while the worker waits at a chosen point of the run,
// so the moment is exact without any sleep.
class CancelAtPoint {
  public:
    // On the worker: the first call hands over to the test's thread and returns once the
    // cancel is raised; later calls return at once.
    void reached() {
        // The exchange lets a single caller through. That matters because progress calls arrive
        // many times, and setting a promise or taking its future twice throws.
        if (m_done.exchange(true)) return;
        m_hit = true;
        m_reached.set_value();
        // Holds the worker inside its progress or position call, so the run cannot move on until
        // the flags are up.
        m_raised.get_future().wait();
    }
    // Runs the job on a worker thread and raises the cancel there from this thread.
    // Returns false when the run ended without reaching the point.
    bool run(Job& job) {
        // Taken before the worker starts, so the handover cannot be missed however early it comes.
        // The promises work once, so each run needs a new object.
        std::future<void> handover = m_reached.get_future();
        std::thread worker([&] {
            job.run();
            // Covers a run that ends without reaching the point: m_hit stays false, and without
            // this wake-up the wait below would never return.
            if (!m_done.exchange(true)) m_reached.set_value();  // wakes the test's thread
        });
        handover.wait();
        // The plain bool needs no lock: the worker writes it before set_value, and this thread
        // reads it after wait has returned.
        const bool hit = m_hit;
        if (hit) RequestCancel(job.cancel, job.ws);
        // Releases the worker after the flags are raised, never before. If the point was not
        // reached nobody waits for it, and setting it changes nothing.
        m_raised.set_value();
        // The join comes before the return, so the caller can read the job's sink and outcome
        // without a race.
        worker.join();
        return hit;
    }

  private:
    std::atomic<bool> m_done{false};
    bool m_hit = false;  // written before m_reached is set, read after
    std::promise<void> m_reached;
    std::promise<void> m_raised;
};

// Three photos, read and written with progress (64 x 300 PNG to JPEG).
void ThreePhotos(Job& job) {
    job.o.Resize = false;
    job.o.ConvertItem = 0;
    for (const char* name : {"1.png", "2.png", "3.png"}) {
        job.addPhoto(name, 64, 300, ImageFormat::Png);
    }
}

TEST(PipelineCancel, RaisedBeforeTheRunStartsNoPhoto) {
    Job job;
    ThreePhotos(job);
    ClearCancel(job.cancel, job.ws);
    // After the owner lowered the flags and before the worker starts: never lost.
    RequestCancel(job.cancel, job.ws);
    std::thread worker([&] { job.run(); });
    worker.join();
    // The start line and the maximum still come, but no start event follows them: the flags are
    // looked at before the first photo.
    EXPECT_EQ(job.sink.events, (std::vector<QString>{"line:Process started...", "max:3"}));
    EXPECT_EQ(job.outcome.processed, 0);
    EXPECT_TRUE(job.outcome.cancelled);
    job.expectOutputs({});
}

TEST(PipelineCancel, RaisedFromAnotherThreadDuringALoadASaveOrBetweenPhotos) {
    enum class Point { Load, Save, AfterPhotoOne };
    struct Case {
        const char* what;
        Point point;
        QStringList lines;
        QStringList outputs;
        int lastPosition;
    } cases[] = {
        {"during the load of photo 2",
         Point::Load,
         {"[01] Processing 1.png... OK", "[02] Processing 2.png... Error"},
         {"1.jpg"},
         2},
        {"during the save of photo 2",
         Point::Save,
         {"[01] Processing 1.png... OK", "[02] Processing 2.png... Error"},
         {"1.jpg"},
         2},
        {"between photos 1 and 2",
         Point::AfterPhotoOne,
         {"[01] Processing 1.png... OK"},
         {"1.jpg"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Job job;
        ThreePhotos(job);
        CancelAtPoint cancelAt;
        int current = 0;
        // Tells the read from the write, since both report through the same progress function.
        bool loading = false;
        job.sink.onPhotoStarted = [&](int n) {
            current = n;
            loading = true;
        };
        // A read reports 0..100, then the write reports 0..100.
        job.ws.control.progress = [&](int percent) {
            const bool inside = percent > 0 && percent < 100;
            // For photo 2, the values between 0 and 100 that come while loading is true belong to
            // the read, and those after it to the write. The last condition is needed because
            // AfterPhotoOne would otherwise count as "not Load" and stop in the write.
            if (current == 2 && inside && loading == (c.point == Point::Load) &&
                c.point != Point::AfterPhotoOne) {
                cancelAt.reached();
            }
            // The first 100 after a start ends the read. It comes after the check above, so the
            // flag changes only for the calls that follow.
            if (percent == 100) loading = false;
        };
        job.sink.onProgressPosition = [&](int position) {
            // Position 1 is reported after the first photo's line and before the second photo
            // starts, so that one gets no line at all.
            if (c.point == Point::AfterPhotoOne && position == 1) cancelAt.reached();
        };
        ClearCancel(job.cancel, job.ws);
        ASSERT_TRUE(cancelAt.run(job)) << "the run never reached the point";
        EXPECT_EQ(job.photoLines(), c.lines);
        // Two lines mean that photo 2 was cut off and has to say why. In the third case the last
        // line is the OK of photo 1, which has no reason.
        if (c.lines.size() == 2) {
            EXPECT_EQ(job.sink.lines.back().reason, "Cancelled before it was finished");
        }
        EXPECT_TRUE(job.outcome.cancelled);
        EXPECT_EQ(job.sink.lastPosition, c.lastPosition);
        job.expectOutputs(c.outputs);
        // Also holds when the cancel came in the middle of a load: no half-read layer stays in the
        // workspace.
        EXPECT_EQ(job.ws.layers().size(), 1u);
    }
}

}  // namespace
}  // namespace tess
