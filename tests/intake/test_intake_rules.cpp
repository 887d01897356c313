// SPDX-License-Identifier: GPL-3.0-or-later
// The intake: search masks, the add-stage checks, duplicates by exact path, the size
// text, link loops, abort, and the order of the list.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocale>
#include <QSet>
#include <atomic>

#include "support/photo_fixtures.h"
#include "intake/intake_rules.h"
#include "intake/photo_order.h"

namespace tess {
namespace {

using testing::HandMadeBmp;
using testing::WriteBytes;

struct Intake {
    QList<PhotoItem> rows;
    QList<int> searchCounts;
    QStringList addProgress;
    QSet<QString> listed;
    std::atomic<bool> abort{false};

    int run(const QStringList& names) {
        SearchCallbacks search;
        search.progress = [this](int n) { searchCounts.append(n); };
        AddCallbacks add;
        add.progress = [this](int i, int n) { addProgress.append(AddProgressText(i, n)); };
        add.row = [this](const PhotoItem& row) { rows.append(row); };
        return RunIntakeStages(names, listed, abort, search, add);
    }
    QStringList names() const {
        QStringList out;
        for (const PhotoItem& r : rows) out.append(r.displayName);
        out.sort();
        return out;
    }
};

TEST(IntakeRules, SearchMasksAndAcceptedExtensions) {
    EXPECT_EQ(SearchMasks(),
              (QStringList{"*.jpg",  "*.jpeg", "*.png", "*.gif", "*.bmp",  "*.tif",  "*.tiff",
                           "*.j2k",  "*.jp2",  "*.jpx", "*.ico", "*.webp", "*.avif", "*.heic",
                           "*.heif", "*.jxl",  "*.dng", "*.cr2", "*.cr3",  "*.nef",  "*.arw",
                           "*.orf",  "*.rw2",  "*.raf", "*.pef", "*.srw"}));
    // The twelve of the classic formats and those of WebP, AVIF, HEIF, JPEG XL and the
    // camera RAW files; the order is the format table's.
    QStringList accepted = AcceptedExtensions();
    accepted.sort();
    QStringList stated = {".BMP",  ".GIF",  ".JPG", ".JPE", ".JPEG", ".PNG",  ".J2K",
                          ".JP2",  ".JPX",  ".ICO", ".TIF", ".TIFF", ".WEBP", ".AVIF",
                          ".HEIC", ".HEIF", ".JXL", ".DNG", ".CR2",  ".CR3",  ".NEF",
                          ".ARW",  ".ORF",  ".RW2", ".RAF", ".PEF",  ".SRW"};
    stated.sort();
    EXPECT_EQ(accepted, stated);
    struct Case {
        const char* name;
        bool found;
        bool accepted;
    } cases[] = {
        {"a.JPG", true, true},       {"b.jpeg", true, true},    {"x.jpe", false, true},
        {"c.tiff", true, true},      {"c.TIF", true, true},     {"d.txt", false, false},
        {"c.TIFF", true, true},      {"h.jpx", true, true},     {"h.JPX", true, true},
        {"e.Jp2", true, true},       {"f.j2K", true, true},     {"g.ico", true, true},
        {".jpg", true, true},        {"noext", false, false},   {"dir.jpg/name", false, false},
        {"a.jpg.txt", false, false}, {"a.txt.PNG", true, true}, {"a.jfif", false, false},
        {"a.dib", false, false},     {"a.j2c", false, false},   {"a.t\u0131f", false, false},
        {"i.HEIC", true, true},      {"i.webp", true, true},    {"r.NEF", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesSearchMask(FileNameOfPath(c.name)), c.found) << c.name;
        EXPECT_EQ(HasAcceptedExtension(c.name), c.accepted) << c.name;
    }
}

// The folder of the add-stage example: a.JPG, b.jpeg, c.tiff, d.txt, hidden .e.gif, and
// f.png in a subfolder (a hidden subfolder too).
TEST(IntakeRules, FolderSearchAndAddStage) {
    QTemporaryDir dir;
    const QString d = dir.path();
    for (const char* name :
         {"a.JPG", "b.jpeg", "c.tiff", "d.txt", ".e.gif", "sub/f.png", ".hidden/g.bmp", "x.jpe"}) {
        WriteBytes(d + "/" + name, HandMadeBmp(3, 2, {1, 2, 3}));
    }
    Intake intake;
    intake.run({d});
    EXPECT_EQ(intake.names(),
              (QStringList{".e.gif", "a.JPG", "b.jpeg", "c.tiff", "f.png", "g.bmp"}));
    // Folder results carry the folder's absolute path and one "/".
    for (const PhotoItem& row : intake.rows) {
        EXPECT_TRUE(row.fullPath.startsWith(d + "/")) << row.fullPath.toStdString();
        EXPECT_FALSE(row.fullPath.contains("//"));
    }
    // x.jpe is never searched for, but accepted when named directly.
    Intake direct;
    direct.run({d + "/x.jpe", d + "/d.txt"});
    ASSERT_EQ(direct.rows.size(), 1);
    EXPECT_EQ(direct.rows[0].displayName, "x.jpe");
    EXPECT_EQ(direct.rows[0].fullPath, d + "/x.jpe");
    // d.txt is a candidate (counted by the search), skipped by the add stage.
    EXPECT_EQ(direct.searchCounts.last(), 2);
    EXPECT_EQ(SearchProgressText(12), "Searching for photos... 12 found");
}

TEST(IntakeRules, DuplicatesByExactPath) {
    QTemporaryDir dir;
    const QString d = dir.path();
    WriteBytes(d + "/P.JPG", "x");
    WriteBytes(d + "/p.jpg", "y");
    Intake intake;
    intake.run({d + "/P.JPG", d + "/P.JPG", d + "/p.jpg", d});
    // P.JPG and p.jpg are two photos; the same path named twice (and found again in
    // the folder) is one row.
    ASSERT_EQ(intake.rows.size(), 2);
    EXPECT_EQ(intake.rows[0].fullPath, d + "/P.JPG");
    EXPECT_EQ(intake.rows[1].fullPath, d + "/p.jpg");
    // A later intake of the same path adds nothing.
    EXPECT_EQ(intake.run({d + "/p.jpg"}), 0);
    EXPECT_EQ(intake.rows.size(), 2);
}

TEST(IntakeRules, SizeTextAndUnreadableHeader) {
    QTemporaryDir dir;
    const QString d = dir.path();
    WriteBytes(d + "/photo.bmp", HandMadeBmp(13, 7, {200, 10, 10}));
    WriteBytes(d + "/broken.jpg", "this is no picture");
    WriteBytes(d + "/liar.png", HandMadeBmp(4, 4, {0, 0, 0}));  // content is not PNG
    Intake intake;
    intake.run({d + "/photo.bmp", d + "/broken.jpg", d + "/liar.png"});
    ASSERT_EQ(intake.rows.size(), 3);
    EXPECT_EQ(intake.rows[0], (PhotoItem{"photo.bmp", "13x7", d + "/photo.bmp"}));
    // Unreadable headers still give rows, with an empty size text.
    EXPECT_EQ(intake.rows[1], (PhotoItem{"broken.jpg", "", d + "/broken.jpg"}));
    EXPECT_EQ(intake.rows[2].sizeText, "");
}

TEST(IntakeRules, AddProgressAndNamesThatNameNothing) {
    QTemporaryDir dir;
    const QString d = dir.path();
    for (const char* n : {"1.png", "2.png", "3.png"}) WriteBytes(d + "/" + n, "z");
    Intake intake;
    intake.run({d + "/1.png", d + "/missing.png", "", d + "/2.png", d + "/3.png"});
    EXPECT_EQ(intake.addProgress, (QStringList{"Adding images... 0 of 3", "Adding images... 1 of 3",
                                               "Adding images... 2 of 3"}));
    EXPECT_EQ(intake.rows.size(), 3);
    // A search with nothing to find ends at once.
    Intake empty;
    EXPECT_EQ(empty.run({}), 0);
    EXPECT_TRUE(empty.addProgress.isEmpty());
}

TEST(IntakeRules, SymbolicLinksFollowedWithoutLooping) {
    QTemporaryDir dir;
    const QString d = dir.path();
    WriteBytes(d + "/real/in.png", "z");
    WriteBytes(d + "/top/own.png", "z");
    ASSERT_EQ(::symlink(QFile::encodeName(d + "/real").constData(),
                        QFile::encodeName(d + "/top/linked").constData()),
              0);
    // A loop back to the top folder, and one to itself.
    ASSERT_EQ(::symlink("..", QFile::encodeName(d + "/top/up").constData()), 0);
    ASSERT_EQ(::symlink(".", QFile::encodeName(d + "/real/self").constData()), 0);
    Intake intake;
    intake.run({d + "/top"});
    QStringList paths;
    for (const PhotoItem& r : intake.rows) paths.append(r.fullPath);
    paths.sort();
    // The linked folder is searched under its link's name; every real folder once.
    EXPECT_EQ(paths, (QStringList{d + "/top/linked/in.png", d + "/top/own.png"}));
}

TEST(IntakeRules, RelativeFolderGivesAbsolutePathsAndFilesStayAsGiven) {
    QTemporaryDir dir;
    const QString d = dir.path();
    WriteBytes(d + "/rel/a.png", "z");
    WriteBytes(d + "/b.png", "z");
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(d));
    Intake intake;
    intake.run({"rel/", "b.png"});
    QDir::setCurrent(old);
    ASSERT_EQ(intake.rows.size(), 2);
    EXPECT_EQ(intake.rows[0].fullPath, QFileInfo(d).canonicalFilePath() + "/rel/a.png");
    EXPECT_EQ(intake.rows[1].fullPath, "b.png");
}

// A folder name is searched as given: "." and empty segments fold away, a ".." is kept,
// since after a link it names the link target's parent, not the textual one.
TEST(IntakeRules, FolderNameSearchedAsNamed) {
    QTemporaryDir dir;
    const QString d = dir.path();
    WriteBytes(d + "/top/own.png", "z");
    WriteBytes(d + "/deep/side.png", "z");
    WriteBytes(d + "/deep/real/in.png", "z");
    ASSERT_EQ(::symlink(QFile::encodeName(d + "/deep/real").constData(),
                        QFile::encodeName(d + "/top/linked").constData()),
              0);
    const struct {
        QString name;
        QStringList paths;
    } cases[] = {
        {d + "/top/./", {d + "/top/linked/in.png", d + "/top/own.png"}},
        {d + "//top//", {d + "/top/linked/in.png", d + "/top/own.png"}},
        {d + "/top/linked/..", {d + "/top/linked/../real/in.png", d + "/top/linked/../side.png"}},
    };
    for (const auto& c : cases) {
        Intake intake;
        intake.run({c.name});
        QStringList paths;
        for (const PhotoItem& r : intake.rows) paths.append(r.fullPath);
        paths.sort();
        EXPECT_EQ(paths, c.paths) << c.name.toStdString();
    }
}

// Only files are found: a pipe is no candidate, named by its own entry or through a link.
TEST(IntakeRules, SpecialFilesAreNotFoundWhateverTheEntryType) {
    QTemporaryDir dir;
    const QString d = dir.path();
    WriteBytes(d + "/a.png", "z");
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/p.jpg").constData(), 0600), 0);
    ASSERT_EQ(::symlink("p.jpg", QFile::encodeName(d + "/q.jpg").constData()), 0);
    Intake intake;
    intake.run({d});
    EXPECT_EQ(intake.searchCounts.last(), 1);
    EXPECT_EQ(intake.names(), QStringList{"a.png"});
}

TEST(IntakeRules, AbortDuringSearchAddsNothingAbortDuringAddKeepsRows) {
    QTemporaryDir dir;
    const QString d = dir.path();
    for (int i = 0; i < 6; ++i) WriteBytes(d + QStringLiteral("/%1.png").arg(i), "z");

    Intake searching;
    QSet<QString> listed;
    SearchCallbacks search;
    search.progress = [&](int n) {
        if (n == 2) searching.abort = true;
    };
    AddCallbacks add;
    add.row = [&](const PhotoItem& r) { searching.rows.append(r); };
    EXPECT_EQ(RunIntakeStages({d}, listed, searching.abort, search, add), 0);
    EXPECT_TRUE(searching.rows.isEmpty());

    Intake adding;
    AddCallbacks add2;
    add2.row = [&](const PhotoItem& r) {
        adding.rows.append(r);
        if (adding.rows.size() == 2) adding.abort = true;
    };
    RunIntakeStages({d}, listed, adding.abort, {}, add2);
    EXPECT_EQ(adding.rows.size(), 2);
}

TEST(PhotoOrder, ByDisplayNameWithTheLocalesCollation) {
    // Under the C locale the root collation still puts b.jpg before C.jpg.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        const PhotoOrder order(locale);
        QList<PhotoItem> rows;
        for (const char* name : {"C.jpg", "IMG_9.jpg", "b.jpg", "IMG_10.jpg", "a.jpg"}) {
            order.insert(rows, PhotoItem{name, "", QString("/x/") + name});
        }
        QStringList names;
        for (const PhotoItem& r : rows) names.append(r.displayName);
        EXPECT_EQ(names, (QStringList{"a.jpg", "b.jpg", "C.jpg", "IMG_10.jpg", "IMG_9.jpg"}))
            << locale.name().toStdString();
    }
    // Equal names keep the order in which they came.
    const PhotoOrder order(QLocale::c());
    QList<PhotoItem> rows;
    order.insert(rows, PhotoItem{"same.jpg", "", "/one/same.jpg"});
    order.insert(rows, PhotoItem{"z.jpg", "", "/one/z.jpg"});
    order.insert(rows, PhotoItem{"same.jpg", "", "/two/same.jpg"});
    EXPECT_EQ(rows[0].fullPath, "/one/same.jpg");
    EXPECT_EQ(rows[1].fullPath, "/two/same.jpg");
}

}  // namespace
}  // namespace tess

namespace tess {
namespace {

// Each row remembers its path below the folder it was found in: two added folders with
// the same subfolder names, a file added by itself, and a folder inside another added
// folder (its photos were found first through the outer folder, which the row keeps).
TEST(IntakeRules, RowsKnowTheirPathBelowTheAddedFolder) {
    QTemporaryDir dir;
    const QString d = dir.path();
    for (const char* sub : {"/A/2023", "/B/2023/june", "/C"}) QDir().mkpath(d + sub);
    for (const char* file : {"/A/2023/x.bmp", "/B/2023/x.bmp", "/B/2023/june/y.bmp", "/B/top.bmp",
                             "/C/single.bmp"})
        WriteBytes(d + file, HandMadeBmp(2, 2, {1, 2, 3}));
    Intake intake;
    intake.run({d + "/A", d + "/B", d + "/C/single.bmp", d + "/B/2023"});
    QStringList seen;
    for (const PhotoItem& r : intake.rows)
        seen.append(r.fullPath.mid(d.size()) + " -> " + r.relativeFolder);
    seen.sort();
    EXPECT_EQ(seen, QStringList({"/A/2023/x.bmp -> 2023", "/B/2023/june/y.bmp -> 2023/june",
                                 "/B/2023/x.bmp -> 2023", "/B/top.bmp -> ",
                                 "/C/single.bmp -> "}));
}

}  // namespace
}  // namespace tess
