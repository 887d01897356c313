// SPDX-License-Identifier: GPL-3.0-or-later
// No result replaces another photo of the list before that photo is done with; rows that
// only share a target keep "last one wins". And what a new result's permissions are.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "support/photo_fixtures.h"
#include "processing/job_start.h"
#include "processing/listed_sources.h"
#include "processing/pipeline.h"
#include "util/paths.h"

namespace tess {
namespace {

using testing::EntriesOf;
using testing::ReadBytes;
using testing::RecordingSink;
using testing::WriteBytes;
using testing::WritePhoto;

// These tests run the real pipeline on small photos in a temporary folder and check what it leaves
// on disk. A ListRun holds the folder, the options and the rows; a test fills it, and RunListed
// takes the snapshot, runs it and returns one line and one reason for each photo. The tests then
// compare file bytes, picture size or permission bits with what was expected. Options and rows
// have to be complete before the run, because the snapshot is taken at its start.
struct ListRun {
    QTemporaryDir dir;
    QString src = dir.path() + "/src";
    JobOptions o = DefaultJobOptions();
    QList<PhotoItem> rows;

    // All tasks start off, so a case turns on just what it is about. The output is the source
    // folder itself, which is what lets a result land on a listed photo.
    ListRun() {
        QDir().mkpath(src);
        o.Output = src;  // in place unless a case says otherwise
        o.Resize = o.Convert = o.Rename = o.Watermark = false;
    }
    // Writes the photo and appends its row in one step, so the order of the calls is the order of
    // the list. Without a folder it goes to src. The height is fixed at 4, which leaves the width
    // to tell photos apart.
    QString addPhoto(const QString& name, int w, ImageFormat kind, const QString& folder = {}) {
        const QString path = (folder.isEmpty() ? src : folder) + "/" + name;
        WritePhoto(path, w, 4, kind);
        rows.append(PhotoItem{name, QString(), path});
        return path;
    }
    JobSnapshot snapshot() {
        UpdateTargetSize(o);
        return TakeSnapshot(o, rows);
    }
};

// Two lists with the same index: entry i holds the line of one photo and its reason, which is
// empty when the photo ended "OK".
struct Outcome {
    QStringList lines;
    QStringList reasons;
};

Outcome RunListed(ListRun& r, const PipelineOptions& options = {}) {
    Workspace ws;
    std::atomic<bool> cancel{false};
    RecordingSink sink;
    ClearCancel(cancel, ws);
    RunPipeline(r.snapshot(), ws, cancel, sink, options);
    Outcome out;
    for (const auto& l : sink.lines) {
        // Lines about a single photo begin with a bracket. Headings and closing lines are skipped,
        // so the entries can be compared row by row.
        if (!l.text.startsWith('[')) continue;
        out.lines.append(l.text);
        out.reasons.append(l.reason);
    }
    return out;
}

// The wording expected when a result is refused. The name is that of the listed photo in danger,
// without its folder.
QString WouldReplace(const QString& name) {
    return "would replace " + name + ", which is also in the list";
}

// img1 .. img12 in list order (the photo list's order: img1, img10, img11, img12, img2,
// ...), renamed in place to img + n: photo n's target is another photo's file.
QStringList InListOrder() {
    QStringList names;
    for (int i = 1; i <= 12; ++i) names.append(QStringLiteral("img%1.png").arg(i));
    // Sorting as plain text is the point: in number order each photo would be renamed to its own
    // name. Here row 2 is img10.png and its target is img2.png, which is row 5.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ListedSources, NoResultReplacesAnotherPhotoOfTheList) {
    struct Case {
        const char* name;
        std::function<void(ListRun&)> setUp;
        // Per row: empty for "OK", else the reason of its "... Error".
        std::function<QStringList(const ListRun&)> reasons;
        // Files that must keep the bytes they had before the run.
        QStringList intact;
    };
    const QStringList twelve = InListOrder();
    QStringList renamed12;  // rows 2..12 fail, each naming the row its result would replace
    // Row i + 1 wants the name img(i + 1).png. Rows 2 to 9 aim at photos still to come; rows 10 to
    // 12 aim at img10 to img12, which come earlier but failed and so still count as in need of
    // protection.
    for (int i = 1; i < 12; ++i)
        renamed12.append(WouldReplace(QStringLiteral("img%1.png").arg(i + 1)));
    const Case cases[] = {
        {"rename in place, image path: only photo 1 (its own file) is written",
         [&](ListRun& r) {
             for (const QString& n : twelve) r.addPhoto(n, 5 + n.mid(3).toInt(), ImageFormat::Png);
             r.o.Rename = true;
             r.o.RenameText = "img";
             // Resize sends the photos through decoding and writing instead of a plain copy. On
             // that path photo 1 may be written over its own file, so it is missing from the
             // intact list.
             r.o.Resize = true;  // the image path; photos smaller than the target stay as they are
         },
         [&](const ListRun&) { return QStringList{QString()} + renamed12; },
         QStringList(twelve.mid(1))},
        {"rename in place, copy path: photo 1 is itself, the others another photo",
         [&](ListRun& r) {
             for (const QString& n : twelve) r.addPhoto(n, 5 + n.mid(3).toInt(), ImageFormat::Png);
             r.o.Rename = true;
             // With Rename alone the file is copied. Photo 1 would be copied onto itself, which is
             // an error on this path, so all twelve files keep their bytes.
             r.o.RenameText = "img";
         },
         [&](const ListRun& r) {
             return QStringList{"Cannot copy " + r.src +
                                "/img1.png onto itself: the result would replace the photo"} +
                    renamed12;
         },
         twelve},
        {"converted in place onto a photo still to come",
         [](ListRun& r) {
             // The result of a.bmp would be a.png, the next row, which has not been read yet, so
             // it is refused. a.png is then converted onto its own file and ends "OK".
             r.addPhoto("a.bmp", 6, ImageFormat::Bmp);
             r.addPhoto("a.png", 7, ImageFormat::Png);
             r.o.Convert = true;
             r.o.ConvertItem = 1;  // PNG
         },
         [](const ListRun&) {
             return QStringList{WouldReplace("a.png"), QString()};
         },
         {"a.bmp"}},
        {"onto a photo that is done: last one wins",
         [](ListRun& r) {
             // The same two photos the other way round: a.png is finished when a.bmp gets its
             // turn, so its file may be replaced and both rows end "OK".
             r.addPhoto("a.png", 7, ImageFormat::Png);
             r.addPhoto("a.bmp", 6, ImageFormat::Bmp);
             r.o.Convert = true;
             r.o.ConvertItem = 1;
         },
         [](const ListRun&) {
             return QStringList{QString(), QString()};
         },
         {"a.bmp"}},
        {"onto a photo that failed: it stays as it is",
         [](ListRun& r) {
             WriteBytes(r.src + "/b.png", "not a picture");
             // The row is added by hand because addPhoto would write a proper picture over the
             // damaged file.
             r.rows.append(PhotoItem{"b.png", QString(), r.src + "/b.png"});
             r.addPhoto("b.bmp", 6, ImageFormat::Bmp);
             r.o.Convert = true;
             r.o.ConvertItem = 1;
         },
         [](const ListRun& r) {
             // A photo that could not be read is never done with, so the later b.bmp may not
             // replace it, and both files stay.
             return QStringList{"Cannot read " + r.src +
                                    "/b.png: the file is damaged or not a PNG file (Not a PNG "
                                    "file)",
                                WouldReplace("b.png")};
         },
         {"b.png", "b.bmp"}},
        {"onto a link to a photo of the list, by device and inode",
         [](ListRun& r) {
             const QString other = r.dir.path() + "/other";
             QDir().mkpath(other);
             r.addPhoto("c.bmp", 6, ImageFormat::Bmp);
             r.addPhoto("d.png", 7, ImageFormat::Png, other);
             // c.png is a link to d.png in the other folder. The target path of c.bmp matches no
             // row by name; only the file behind the link shows that it is a listed photo, and the
             // reason names that photo.
             ASSERT_EQ(::symlink(QFile::encodeName(other + "/d.png").constData(),
                                 QFile::encodeName(r.src + "/c.png").constData()),
                       0);
             r.o.Convert = true;
             r.o.ConvertItem = 1;
         },
         [](const ListRun&) {
             // The second row succeeds because its result goes to src/d.png, a new file, while the
             // photo itself lies in the other folder and stays intact.
             return QStringList{WouldReplace("d.png"), QString()};
         },
         {"c.bmp", "../other/d.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListRun r;
        c.setUp(r);
        QHash<QString, QByteArray> before;
        // The bytes are read after the set-up and before the run, so they are the state that has
        // to survive.
        for (const QString& name : c.intact) before.insert(name, ReadBytes(r.src + "/" + name));
        const Outcome got = RunListed(r);
        // The reasons are built per run because some contain the path of this run's temporary
        // folder.
        const QStringList want = c.reasons(r);
        ASSERT_EQ(got.lines.size(), want.size());
        for (int i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got.reasons[i], want[i]) << got.lines[i].toStdString();
            // Line and reason have to agree: "... OK" exactly when there is no reason.
            EXPECT_EQ(got.lines[i].endsWith("... OK"), want[i].isEmpty());
        }
        for (const QString& name : c.intact) {
            EXPECT_EQ(ReadBytes(r.src + "/" + name), before.value(name)) << name.toStdString();
        }
        // Neither a finished nor a refused photo may leave a dot file behind in the folder.
        for (const QString& name : EntriesOf(r.src)) EXPECT_FALSE(name.startsWith('.'));
    }
}

// The same name from two folders: both photos end "OK", the second result is what
// stays, and the pair is reported (the batch command warns about it before the run).
TEST(ListedSources, RowsThatOnlyShareATargetKeepLastOneWins) {
    ListRun r;
    const QString out = r.dir.path() + "/out";
    const QString second = r.dir.path() + "/second";
    QDir().mkpath(out);
    QDir().mkpath(second);
    r.o.Output = out;
    r.o.Convert = true;
    r.o.ConvertItem = 1;
    r.addPhoto("x.bmp", 6, ImageFormat::Bmp);
    // Same name, other folder: both rows aim at out/x.png. The widths 6 and 9 tell afterwards
    // whose result is there.
    r.addPhoto("x.bmp", 9, ImageFormat::Bmp, second);
    r.addPhoto("y.bmp", 5, ImageFormat::Bmp);
    // The pairs come from the snapshot alone, before anything is written. y.bmp shares its target
    // with no row and so adds no pair.
    const QList<SharedTarget> pairs = SharedTargets(r.snapshot());
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs[0].earlier, 0);
    EXPECT_EQ(pairs[0].later, 1);
    EXPECT_EQ(pairs[0].path, out + "/x.png");
    const Outcome got = RunListed(r);
    EXPECT_EQ(got.reasons, QStringList(3, QString()));
    // A width of 9 belongs to the second row, so its result replaced the one from the first.
    EXPECT_EQ(testing::SizeOf(out + "/x.png"), std::make_pair(9, 4));
}

// A new result takes its photo's read and write bits, masked by the umask; a file it
// replaces keeps its own.
TEST(ListedSources, ANewResultIsNoMoreReadableThanItsPhoto) {
    // A new file gets the photo's bits without execute and without what the umask removes: 0666
    // and 0755 both end as 0644 under 022. A replaced file keeps its bits whole: 0664 stays,
    // though the umask would take the group's write bit from a new file.
    struct Case {
        const char* name;
        bool copy;
        mode_t source;
        mode_t existing;  // 0: no file at the target before
        mode_t want;
    } cases[] = {
        {"converted, private photo", false, 0600, 0, 0600},
        {"copied, private photo", true, 0600, 0, 0600},
        {"converted, group-readable photo", false, 0640, 0, 0640},
        {"copied, world-writable photo: the umask still applies", true, 0666, 0, 0644},
        {"converted, executable photo: no execute bits", false, 0755, 0, 0644},
        {"converted over a file of its own", false, 0600, 0664, 0664},
        {"copied over a file of its own", true, 0644, 0600, 0600},
    };
    // The umask belongs to the whole process. It is set to 022 so that the expected modes do not
    // depend on the caller's environment, and the old value is kept to be put back at the end.
    const mode_t mask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListRun r;
        const QString out = r.dir.path() + "/out";
        QDir().mkpath(out);
        r.o.Output = out;
        const QString photo = r.addPhoto("p.bmp", 6, ImageFormat::Bmp);
        ::chmod(QFile::encodeName(photo).constData(), c.source);
        // Rename alone takes the copy path and gives q1.bmp; Convert takes the image path and
        // gives p.png.
        if (c.copy) {
            r.o.Rename = true;
            r.o.RenameText = "q";
        } else {
            r.o.Convert = true;
            r.o.ConvertItem = 1;
        }
        const QString target = out + (c.copy ? "/q1.bmp" : "/p.png");
        if (c.existing != 0) {
            WriteBytes(target, "old");
            ::chmod(QFile::encodeName(target).constData(), c.existing);
        }
        const Outcome got = RunListed(r);
        EXPECT_EQ(got.reasons, QStringList{QString()});
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        // 07777 keeps the permission bits and drops the file type, which st_mode also holds.
        EXPECT_EQ(st.st_mode & 07777, c.want);
    }
    ::umask(mask);
}

// With several photos at once each photo's result takes its own photo's bits, converted
// and copied, and held back for its turn.
TEST(ListedSources, EachPhotoOfARunAtOnceTakesItsOwnPhotosBits) {
    // Neighbouring photos differ in their bits, also after the umask, so a result that took those
    // of the photo next to it would show.
    const mode_t modes[] = {0600, 0640, 0644, 0600, 0660, 0644, 0600, 0640};
    const mode_t mask = ::umask(022);
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copied" : "converted");
        ListRun r;
        const QString out = r.dir.path() + "/out";
        QDir().mkpath(out);
        r.o.Output = out;
        int i = 0;
        for (const mode_t mode : modes) {
            const QString photo =
                r.addPhoto(QStringLiteral("p%1.bmp").arg(i++), 40, ImageFormat::Bmp);
            ::chmod(QFile::encodeName(photo).constData(), mode);
        }
        if (copy) {
            r.o.Rename = true;
            r.o.RenameText = "q";
        } else {
            r.o.Convert = true;
            r.o.ConvertItem = 1;
        }
        // Up to four photos are in work together, so results can be ready out of turn, yet each
        // must keep the bits of its own photo.
        const Outcome got = RunListed(r, PipelineOptions{.photos = 4});
        EXPECT_EQ(got.reasons, QStringList(std::size(modes), QString()));
        for (int n = 0; n < static_cast<int>(std::size(modes)); ++n) {
            // Renamed files count from 1 and the photo names from 0, so photo 0 becomes q1.bmp
            // when copied and p0.png when converted.
            const QString target = out + (copy ? QStringLiteral("/q%1.bmp").arg(n + 1)
                                               : QStringLiteral("/p%1.png").arg(n));
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0) << n;
            // The fifth photo shows the mask at work: 0660 without 022 leaves 0640.
            EXPECT_EQ(st.st_mode & 07777, modes[n] & ~mode_t{022}) << n;
        }
    }
    ::umask(mask);
}

}  // namespace
}  // namespace tess
