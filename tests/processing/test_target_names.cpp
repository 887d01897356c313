// SPDX-License-Identifier: GPL-3.0-or-later
// Where results go: the rename rules (plain text and templates, the first number), the
// folder tree kept below the output folder, and the rules for taken targets against a
// prepared output folder (replace, skip, keep both; photos sharing a name).

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "support/photo_fixtures.h"
#include "processing/job_start.h"
#include "processing/listed_sources.h"
#include "processing/target_names.h"
#include "util/paths.h"

namespace tess {
namespace {

struct Plan {
    QTemporaryDir dir;
    QString out = dir.path() + "/out";
    JobOptions o;
    QList<PhotoItem> rows;

    Plan() {
        QDir().mkpath(out);
        o = DefaultJobOptions();
        o.Output = out;
    }
    void add(const QString& path, const QString& relative = {}) {
        rows.append(PhotoItem{FileNameOfPath(path), QString(), path, relative});
    }
    void existing(const QString& name) { testing::WriteBytes(out + "/" + name, "x"); }
    JobSnapshot snapshot() {
        UpdateTargetSize(o);
        return TakeSnapshot(o, rows);
    }
    // The targets relative to the output folder; "skip:" before a skipped one.
    QStringList targets(bool numberShared = false) {
        QStringList names;
        for (const PlannedTarget& t : PlanTargets(snapshot(), numberShared)) {
            QString name = t.path.startsWith(out + "/") ? t.path.mid(out.size() + 1) : t.path;
            names.append(t.skipped ? "skip:" + name : name);
        }
        return names;
    }
};

TEST(TargetNames, RenameRules) {
    const struct {
        const char* text;
        int start;
        bool convert;
        QStringList expected;
    } cases[] = {
        {"Trip", 1, false, {"Trip1.JPG", "Trip2.png"}},  // the rule of older versions
        {"Trip", 10, false, {"Trip10.JPG", "Trip11.png"}},
        {"  ", 1, false, {"a.JPG", "b.png"}},  // blank: own names
        {"{n:3}_{name}", 1, true, {"001_a.jpg", "002_b.jpg"}},
        {"{folder}_{n}", 0, true, {"src_0.jpg", "src_1.jpg"}},
        {"{camera}", 1, true, {"a.jpg", "b.jpg"}},  // nothing known: the source's name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Plan p;
        p.o.Rename = true;
        p.o.Resize = false;
        p.o.Convert = c.convert;
        p.o.RenameText = c.text;
        p.o.RenameStart = c.start;
        p.add(p.dir.path() + "/src/a.JPG");
        p.add(p.dir.path() + "/src/b.png");
        EXPECT_EQ(p.targets(), c.expected);
    }
}

TEST(TargetNames, FolderTreeKept) {
    Plan p;
    p.o.Convert = true;
    // Two added folders with the same subfolder names, a file added by itself, and a
    // photo two levels down.
    p.add("/in/A/2023/x.jpg", "2023");
    p.add("/in/B/2023/x.jpg", "2023");
    p.add("/in/B/x.jpg", "");
    p.add("/in/B/2023/june/y.jpg", "2023/june");
    EXPECT_EQ(p.targets(), QStringList({"x.jpg", "x.jpg", "x.jpg", "y.jpg"}));
    p.o.KeepFolders = true;
    EXPECT_EQ(p.targets(), QStringList({"2023/x.jpg", "2023/x.jpg", "x.jpg", "2023/june/y.jpg"}));
    // Only photos with the same relative path share a target.
    EXPECT_EQ(SharedTargets(p.snapshot()).size(), 1);
    p.o.KeepFolders = false;
    EXPECT_EQ(SharedTargets(p.snapshot()).size(), 2);
}

TEST(TargetNames, ExistingFilesAgainstAPreparedFolder) {
    // a.jpg and c.jpg are there before the run; b and the second a are new; the second a
    // shares its name with the first.
    const struct {
        int mode;
        bool numberShared;
        QStringList expected;
    } cases[] = {
        {ExistingFileModes::Replace, false, {"a.jpg", "b.jpg", "a.jpg", "c.jpg"}},
        {ExistingFileModes::Replace, true, {"a.jpg", "b.jpg", "a (3).jpg", "c.jpg"}},
        {ExistingFileModes::Skip, false, {"skip:a.jpg", "b.jpg", "skip:a.jpg", "skip:c.jpg"}},
        {ExistingFileModes::KeepBoth, false, {"a (3).jpg", "b.jpg", "a (4).jpg", "c (2).jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Plan p;
        p.existing("a.jpg");
        p.existing("a (2).jpg");  // taken as well: numbering goes on past it
        p.existing("c.jpg");
        p.o.ExistingFiles = c.mode;
        p.add("/in/1/a.jpg");
        p.add("/in/1/b.jpg");
        p.add("/in/2/a.jpg");
        p.add("/in/1/c.png");  // converted to c.jpg
        EXPECT_EQ(p.targets(c.numberShared), c.expected);
    }
}

TEST(TargetNames, SeveralPhotosToOneNameAreNumberedInOrder) {
    Plan p;
    p.o.ExistingFiles = ExistingFileModes::KeepBoth;
    p.o.Convert = false;
    for (int i = 0; i < 4; ++i) p.add(QString("/in/%1/IMG.JPG").arg(i));
    p.add("/in/x/noext");
    p.add("/in/y/noext");
    EXPECT_EQ(p.targets(), QStringList({"IMG.JPG", "IMG (2).JPG", "IMG (3).JPG", "IMG (4).JPG",
                                        "noext", "noext (2)"}));
    EXPECT_EQ(NumberedPath("/o/a.b.tif", 12), "/o/a.b (12).tif");
}

}  // namespace
}  // namespace tess
