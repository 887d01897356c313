// SPDX-License-Identifier: GPL-3.0-or-later
// The intake dialog over real folders, offscreen, and the intake sources' helpers.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "app/intake_sources.h"
#include "app/unit_Insert.h"
#include "intake/intake_rules.h"
#include "util/paths.h"

using tess::PhotoItem;

namespace {

// Runs the modal intake dialog over files made in a temporary folder, and checks the helpers that
// read paths from the clipboard, from dropped data and from the file choosers. RunIntake is the
// common way through the dialog: it collects the texts and rows that the signals deliver into an
// Intake and lets a test step in through hooks while a stage is running. AddStageGate stops the
// add stage at a chosen candidate, so the tests that abort do not depend on the machine's speed.
// The files are made once, before the first test, and shared by all of them.
void WriteFile(const QString& path, const QByteArray& bytes = {}) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// The format is given by the caller instead of being taken from the name, so that names such as
// x.jpe can be written too.
void WriteImage(const QString& path, int width, int height, const char* format) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined contents, so it is filled before it is saved.
    image.fill(Qt::blue);
    // A failure here marks the test as failed but returns only from this helper.
    QVERIFY2(image.save(path, format), qPrintable(path));
}

// A 2x1 GIF: Qt reads GIF but does not write it.
QByteArray TinyGif() {
    return QByteArray::fromHex(
        "47494638396102000100800000000000ffffff21f90401000000002c00000000020001000002024c01003b");
}

// One intake through the dialog as the window runs it: exec() until it closes itself.
struct Intake {
    // In the order of the hand-over, all batches joined.
    QList<PhotoItem> rows;
    QStringList texts;  // every text the label took, in order
    // How often the dialog handed over rows, whatever the size of each batch.
    int batches = 0;
    // Stays -1 until exec() returns; the time limit also ends the dialog with -1.
    int result = -1;
    bool timedOut = false;
};

using Hook = std::function<void(Tfrm_Insert&, Intake&)>;

// Holds the add stage at one candidate until released (at most 20 s), so that a test
// acts while the stage runs, however fast the machine: the add stage's pause hook.
class AddStageGate {
  public:
    explicit AddStageGate(int at) : m_at(at) {}
    void pause(int index) {
        // Every other candidate passes without touching the lock.
        if (index != m_at) return;
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is checked before waiting, so a release that came first is not missed and
        // the stage does not stop at all.
        m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; });
    }
    // Called from the test's side while the add stage waits in pause(). The gate stays open from
    // then on.
    void release() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        // Notified after the lock is given back, so the woken stage can take it straight away.
        m_changed.notify_all();
    }

  private:
    // Never changes after construction and can therefore be read without the lock.
    const int m_at;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Read and written only under m_mutex.
    bool m_open = false;
};

// Runs one dialog from start to end and returns all that it reported. The hooks are called from
// inside the signals, while exec() is still running, so a test can press a button or ask for a
// close in the middle of a stage.
Intake RunIntake(const QStringList& names, const QSet<QString>& listed = {},
                 const Hook& onText = {}, const Hook& onRows = {}, AddStageGate* gate = nullptr) {
    Intake intake;
    // The paths already listed are handed over as a function, which answers here with its own copy
    // of the set.
    Tfrm_Insert dialog(
        names, [listed] { return listed; }, nullptr);
    // Set before exec(), so the pause is in place when the add stage begins.
    if (gate) dialog.setAddStagePause([gate](int index) { gate->pause(index); });
    QObject::connect(&dialog, &Tfrm_Insert::progressShown, [&](const QString& text) {
        // Stored before the hook runs, so a hook can rely on texts.last() being the text just
        // shown.
        intake.texts.append(text);
        if (onText) onText(dialog, intake);
    });
    QObject::connect(&dialog, &Tfrm_Insert::rowsAdded, [&](const QList<PhotoItem>& rows) {
        // Counted before the hook as well: a hook sees the rows of the batch that called it.
        intake.rows += rows;
        ++intake.batches;
        if (onRows) onRows(dialog, intake);
    });
    // A dialog that never closes fails the test instead of hanging it.
    QTimer::singleShot(60000, &dialog, [&] {
        intake.timedOut = true;
        dialog.done(-1);
    });
    // Returns when the dialog closes itself, is aborted or runs into the time limit.
    intake.result = dialog.exec();
    return intake;
}

QStringList PathsOf(const QList<PhotoItem>& rows) {
    QStringList paths;
    for (const PhotoItem& row : rows) paths.append(row.fullPath);
    return paths;
}

// True when every shown text is one of the expected ones, in the expected order, and the
// last expected one was shown: merging may drop texts, never reorder them.
bool ShownInOrder(const QStringList& shown, const QStringList& expected) {
    // The position after the last match; each further text is searched from there on. With A, B, C
    // expected, showing A, C passes, while showing B, A fails because A is not found behind B.
    qsizetype at = 0;
    for (const QString& text : shown) {
        at = expected.indexOf(text, at);
        // A text that is unknown, out of order or shown once too often ends up here.
        if (at < 0) return false;
        ++at;
    }
    // Texts may be dropped on the way, but the last one has to appear. If nothing is expected,
    // nothing may have been shown.
    return !expected.isEmpty() ? !shown.isEmpty() && shown.last() == expected.last()
                               : shown.isEmpty();
}

// "Adding images... i of n" for a candidate before the last: the stage is still running.
bool MidAddStage(const QString& text) {
    // Anchored at both ends, so the texts of the search stage do not match.
    static const QRegularExpression pattern(
        QStringLiteral("^Adding images\\.\\.\\. (\\d+) of (\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    // The counter starts at 0, so the last text of ten candidates is "9 of 10". "8 of 10" still
    // counts as the middle of the stage, since 8 is less than 9, but "9 of 10" does not.
    return match.hasMatch() && match.captured(1).toInt() < match.captured(2).toInt() - 1;
}

// Builds the data as a drop or the clipboard would offer it, with a single format; the caller owns
// it.
std::unique_ptr<QMimeData> Mime(const QString& format, const QByteArray& bytes) {
    auto data = std::make_unique<QMimeData>();
    data->setData(format, bytes);
    return data;
}

}  // namespace

Q_DECLARE_METATYPE(QList<PhotoItem>)

class TestIntakeDialog : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The folder of mixed files.
        const QString mixed = m_dir.filePath("mixed");
        // Every picture has a different size, so the expected sizes also show that no row got the
        // size of another. The names cover capital letters and a second JPEG ending.
        WriteImage(mixed + "/a.JPG", 3, 2, "JPEG");
        WriteImage(mixed + "/b.jpeg", 5, 4, "JPEG");
        // The length is given because the bytes end in a NUL, at which a plain string would stop.
        WriteFile(mixed + "/c.tiff", QByteArray("II*\0", 4));
        WriteFile(mixed + "/d.txt", "notes");
        // The leading dot makes it a hidden file, and the search has to find it all the same.
        WriteFile(mixed + "/.e.gif", TinyGif());
        WriteImage(mixed + "/sub/f.png", 7, 6, "PNG");
        WriteImage(m_dir.filePath("x.jpe"), 1, 1, "JPEG");
        WriteFile(m_dir.filePath("notes.txt"), "text");
        // The name is that of a photo but the contents are not: the file is listed, without a
        // size.
        WriteFile(m_dir.filePath("broken.jpg"), "no picture here");

        // A tree large enough that neither stage ends before the first hand-over.
        m_big = m_dir.filePath("big");
        // 40 folders with 500 empty files each make 20000 candidates. Their names are enough; no
        // picture data is needed.
        for (int folder = 0; folder < 40; ++folder) {
            // Padded with zeros, as in f007/p0042.jpg, so that sorting the paths as text gives the
            // same order as sorting by number.
            const QString path =
                QStringLiteral("%1/f%2").arg(m_big).arg(folder, 3, 10, QChar(u'0'));
            QVERIFY(QDir().mkpath(path));
            for (int file = 0; file < 500; ++file) {
                WriteFile(QStringLiteral("%1/p%2.jpg").arg(path).arg(file, 4, 10, QChar(u'0')));
            }
        }
        m_bigCount = 40 * 500;
    }

    // Runs after each test, also after one that failed. A hook can refer to local variables of its
    // test, so it must not stay installed beyond it.
    void cleanup() {
        SetAskPhotoFilesHook({});
        SetAskPhotoFolderHook({});
    }

    void theDialogAsShown() {
        QWidget owner;
        owner.setGeometry(200, 150, 800, 600);
        owner.show();
        Tfrm_Insert dialog(
            {}, [] { return QSet<QString>(); }, &owner);
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(dialog.isModal());
        auto* label = dialog.findChild<QLabel*>("lbl_Add");
        auto* button = dialog.findChild<QPushButton*>("Button1");
        QVERIFY(label && button);
        QCOMPARE(label->text(), QStringLiteral("Searching for photos..."));
        QCOMPARE(label->alignment(), Qt::AlignHCenter | Qt::AlignBottom);
        QCOMPARE(button->text(), QStringLiteral("Abort"));
        // Looked up as plain QObjects, so the check works for a child of whatever class.
        for (const char* name : {"pnl_Scan", "Image1", "thr_Search", "thr_Add", "tmr_Refresh"}) {
            QVERIFY2(dialog.findChild<QObject*>(name), name);
        }
        QVERIFY(!dialog.findChild<QLabel*>("Image1")->pixmap().isNull());
        QPoint centre;
        // Taken from inside exec(), when the dialog has been shown and placed; before that its
        // position would not be final.
        QTimer::singleShot(0, &dialog, [&] { centre = dialog.geometry().center(); });
        // With no names there is nothing to search, and the dialog closes itself as accepted.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        const QPoint offset = centre - owner.geometry().center();
        // Two pixels either way leave room for rounding when a width or height is odd.
        QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2,
                 qPrintable(QStringLiteral("%1,%2 vs %3,%4")
                                .arg(centre.x())
                                .arg(centre.y())
                                .arg(owner.geometry().center().x())
                                .arg(owner.geometry().center().y())));
    }

    // "listed" holds the paths the window already has, "rows" and "sizes" the result, and "texts"
    // the full sequence from which shown texts may be missing.
    void addsTheAcceptedPhotos_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<QStringList>("texts");

        const QString d = m_dir.path();
        const QString m = d + "/mixed";
        // d.txt is not a photo and yields neither a row nor a count. The files of the folder
        // itself come before those of its subfolder.
        QTest::newRow("mixed folder")
            << QStringList{m} << QStringList{}
            << QStringList{m + "/.e.gif", m + "/a.JPG", m + "/b.jpeg", m + "/c.tiff",
                           m + "/sub/f.png"}
            << QStringList{"2x1", "3x2", "5x4", "", "7x6"}  // c.tiff: a header only
            << QStringList{"Searching for photos... 1 found", "Searching for photos... 2 found",
                           "Searching for photos... 3 found", "Searching for photos... 4 found",
                           "Searching for photos... 5 found", "Adding images... 0 of 5",
                           "Adding images... 1 of 5",         "Adding images... 2 of 5",
                           "Adding images... 3 of 5",         "Adding images... 4 of 5"};
        // Without names both stages have nothing to do, and no progress text appears.
        QTest::newRow("empty names")
            << QStringList{} << QStringList{} << QStringList{} << QStringList{} << QStringList{};
        // Files named directly count as found before they are judged: x.jpe twice, notes.txt and
        // broken.jpg make 4, and missing.jpg does not count. The add stage then drops the text
        // file and the second x.jpe, which leaves two rows.
        QTest::newRow("files named directly, twice, and a name naming nothing")
            << QStringList{d + "/x.jpe", d + "/notes.txt", d + "/x.jpe", d + "/missing.jpg",
                           d + "/broken.jpg"}
            << QStringList{} << QStringList{d + "/x.jpe", d + "/broken.jpg"}
            << QStringList{"1x1", ""}
            << QStringList{"Searching for photos... 1 found", "Searching for photos... 2 found",
                           "Searching for photos... 3 found", "Searching for photos... 4 found",
                           "Adding images... 0 of 4",         "Adding images... 1 of 4",
                           "Adding images... 2 of 4",         "Adding images... 3 of 4"};
        // a.JPG is found and counted like any other, so the progress runs over 2 although only one
        // row is added.
        QTest::newRow("rows already listed stay single")
            << QStringList{m + "/sub", m + "/a.JPG"} << QStringList{m + "/a.JPG"}
            << QStringList{m + "/sub/f.png"} << QStringList{"7x6"}
            << QStringList{"Searching for photos... 1 found", "Searching for photos... 2 found",
                           "Adding images... 0 of 2", "Adding images... 1 of 2"};
    }

    void addsTheAcceptedPhotos() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, sizes);
        QFETCH(QStringList, texts);
        const QSet<QString> listedSet(listed.begin(), listed.end());
        const Intake intake = RunIntake(names, listedSet);
        QVERIFY(!intake.timedOut);
        QCOMPARE(intake.result, int(QDialog::Accepted));
        QCOMPARE(PathsOf(intake.rows), rows);
        QStringList shownSizes;
        for (const PhotoItem& row : intake.rows) {
            // The name shown in the list is the file name without its folder.
            QCOMPARE(row.displayName, QFileInfo(row.fullPath).fileName());
            shownSizes.append(row.sizeText);
        }
        QCOMPARE(shownSizes, sizes);
        // Not compared for equality, because how many texts are merged depends on timing.
        QVERIFY2(ShownInOrder(intake.texts, texts), qPrintable(intake.texts.join(" | ")));
    }

    void rowsArriveInCandidateOrderInBatches() {
        const Intake intake = RunIntake({m_big});
        QVERIFY(!intake.timedOut);
        QCOMPARE(intake.rows.size(), m_bigCount);
        QStringList paths = PathsOf(intake.rows);
        QStringList sorted = paths;
        sorted.sort();  // the tree's names sort like the search walks it
        QCOMPARE(paths, sorted);
        // Fewer hand-overs than photos: rows have to arrive in groups, not one signal for each.
        QVERIFY(intake.batches < m_bigCount);
        // Unmerged, each stage would show one text for every photo, 2 * 20000 in all. Fewer means
        // that texts were merged.
        QVERIFY(intake.texts.size() < 2 * m_bigCount);
        // The last text must not be lost in the merging: "19999 of 20000", as the counter starts
        // at 0.
        QCOMPARE(intake.texts.last(), tess::AddProgressText(m_bigCount - 1, m_bigCount));
    }

    // Whatever the label shows first belongs to the search stage; aborting there adds nothing.
    void abortWhileSearchingAddsNothing() {
        // Presses Abort as soon as a text appears, which is still in the search of the large tree.
        const Intake intake = RunIntake({m_big}, {}, [](Tfrm_Insert& dialog, Intake&) {
            dialog.findChild<QPushButton*>("Button1")->click();
        });
        QVERIFY(!intake.timedOut);
        QCOMPARE(intake.result, int(QDialog::Rejected));
        QVERIFY(intake.texts.first().startsWith("Searching for photos..."));
        QVERIFY(intake.rows.isEmpty());
    }

    // Aborted halfway through the add stage: the rows handed over stay, no further row
    // arrives. A text before the last candidate's was posted before that candidate's row,
    // so fewer rows than photos have been handed over when it shows.
    void abortWhileAddingKeepsTheRowsSoFar() {
        // -1 means that the hook has not acted yet; it also keeps the hook from acting twice.
        qsizetype rowsAtAbort = -1;
        // Stops the stage at candidate 10000 of 20000, so it cannot finish before the abort is
        // pressed.
        AddStageGate gate(m_bigCount / 2);
        const Intake intake = RunIntake(
            {m_big}, {},
            [&](Tfrm_Insert& dialog, Intake& run) {
                // Passes over the search texts, the end of the add stage and anything shown after
                // the abort.
                if (rowsAtAbort >= 0 || !MidAddStage(run.texts.last())) return;
                // Taken before the click, since this is the number that must not grow any more.
                rowsAtAbort = run.rows.size();
                dialog.findChild<QPushButton*>("Button1")->click();
                // Comes after the click, so the stage wakes up with the abort already requested.
                // Without it the stage would stay at the gate until its time limit.
                gate.release();
            },
            {}, &gate);
        QVERIFY(!intake.timedOut);
        // Fails if no text from the middle of the add stage was ever shown, in which case nothing
        // was tested.
        QVERIFY(rowsAtAbort >= 0);
        QCOMPARE(intake.result, int(QDialog::Rejected));
        QCOMPARE(intake.rows.size(), rowsAtAbort);
        QVERIFY(intake.rows.size() < m_bigCount);
    }

    // A close request (the window system's, or Esc) while a stage runs acts as Abort: the
    // dialog stays until the stage has ended, then closes by itself.
    void closeRequestWhileAStageRunsActsAsAbort_data() {
        // Two ways to ask for the close, each in both stages.
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<bool>("whileAdding");
        QTest::newRow("close, searching") << false << false;
        QTest::newRow("close, adding") << false << true;
        QTest::newRow("escape, searching") << true << false;
        QTest::newRow("escape, adding") << true << true;
    }

    void closeRequestWhileAStageRunsActsAsAbort() {
        QFETCH(bool, byEscape);
        QFETCH(bool, whileAdding);
        qsizetype rowsAtRequest = -1;
        bool visibleAfterRequest = false;
        AddStageGate gate(m_bigCount / 2);
        const Hook request = [&](Tfrm_Insert& dialog, Intake& run) {
            // In the search case the very first text triggers the request; in the add case it
            // waits for the middle of that stage.
            if (rowsAtRequest >= 0 || (whileAdding && !MidAddStage(run.texts.last()))) return;
            rowsAtRequest = run.rows.size();
            if (byEscape) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialog.close();
            }
            // Read directly after the request: the dialog must not vanish while its stage is still
            // at work.
            visibleAfterRequest = dialog.isVisible();
            // In the search case the stage has not come to the gate yet. Opening it early does no
            // harm, because the gate stays open.
            gate.release();
        };
        const Intake intake = RunIntake({m_big}, {}, request, {}, &gate);
        QVERIFY(!intake.timedOut);
        QVERIFY(rowsAtRequest >= 0);
        QVERIFY(visibleAfterRequest);
        QCOMPARE(intake.result, int(QDialog::Rejected));
        QCOMPARE(intake.rows.size(), rowsAtRequest);
        // Aborted during the search, the add stage never hands anything over.
        if (!whileAdding) QVERIFY(intake.rows.isEmpty());
        QVERIFY(intake.rows.size() < m_bigCount);
    }

    // Destroyed while a stage runs (its owner went away): the stage stops, nothing crashes,
    // no row is handed over afterwards.
    void destroyedWhileAStageRuns() {
        int rowsSeen = 0;
        // Held by pointer so that the test can destroy it at a chosen moment, and shown without
        // exec(), which would not return in time.
        auto dialog = std::make_unique<Tfrm_Insert>(
            QStringList{m_big}, [] { return QSet<QString>(); }, nullptr);
        QObject::connect(dialog.get(), &Tfrm_Insert::rowsAdded,
                         [&](const QList<PhotoItem>& rows) { rowsSeen += rows.size(); });
        QSignalSpy shown(dialog.get(), &Tfrm_Insert::progressShown);
        dialog->show();
        // The first progress text proves that a stage is under way.
        QVERIFY(shown.wait(20000));
        dialog.reset();
        const int atDestruction = rowsSeen;
        // Gives anything still queued the chance to arrive; a row delivered now would change the
        // count.
        QCoreApplication::processEvents();
        QCOMPARE(rowsSeen, atDestruction);
    }

    void localPathsOf_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("paths");
        // The web address is left out, %20 becomes a blank, and the slash at the end of a folder
        // is kept.
        QTest::newRow("uri-list")
            << "text/uri-list"
            << QByteArray(
                   "file:///tmp/a.jpg\r\nhttp://example.com/b.jpg\r\nfile:///tmp/with%20blank/\r\n")
            << QStringList{"/tmp/a.jpg", "/tmp/with blank/"};
        // A file on another host is not a local path, while "localhost" names this machine.
        QTest::newRow("uri-list, other host and localhost")
            << "text/uri-list"
            << QByteArray("file://fileserver/share/c.jpg\r\nfile://localhost/tmp/d.png\r\n")
            << QStringList{"/tmp/d.png"};
        // The first line says what was done with the files and is not a path. The last line has no
        // line break and must still be read.
        QTest::newRow("gnome copy")
            << "x-special/gnome-copied-files"
            << QByteArray("copy\nfile:///tmp/a.jpg\nfile:///tmp/%C3%A9t%C3%A9")
            << QStringList{"/tmp/a.jpg", QString::fromUtf8("/tmp/été")};
        // A Latin-1 name keeps its byte: the path holds it as the core's names do.
        QTest::newRow("uri-list, a name that is not UTF-8")
            << "text/uri-list" << QByteArray("file:///tmp/caf%E9.jpg\r\n")
            << QStringList{tess::PathFromLocal(std::string("/tmp/caf\xE9.jpg"))};
        QTest::newRow("gnome cut")
            << "x-special/gnome-copied-files" << QByteArray("cut\nfile:///tmp/b.jpg\n")
            << QStringList{"/tmp/b.jpg"};
        // A path offered only as plain text is not taken for a file.
        QTest::newRow("text") << "text/plain" << QByteArray("/tmp/a.jpg") << QStringList{};
        QTest::newRow("only remote URLs")
            << "text/uri-list" << QByteArray("https://example.com/a.jpg\r\n") << QStringList{};
    }

    void localPathsOf() {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, paths);
        const auto data = Mime(format, bytes);
        QCOMPARE(LocalPathsOf(data.get()), paths);
        // The quick question has to agree with the full list in every row.
        QCOMPARE(HasLocalPaths(data.get()), !paths.isEmpty());
    }

    void localPathsOfBothFormatsListsEachFileOnce() {
        // File managers offer the same selection in several formats at once, so the path is given
        // here in three and must come out once.
        auto data = Mime("x-special/gnome-copied-files", "copy\nfile:///tmp/a.jpg\n");
        data->setUrls({QUrl::fromLocalFile("/tmp/a.jpg")});
        data->setText("/tmp/a.jpg");
        QCOMPARE(LocalPathsOf(data.get()), QStringList{"/tmp/a.jpg"});
        // No data at all is allowed and gives an empty list.
        QVERIFY(LocalPathsOf(nullptr).isEmpty());
    }

    void readClipboardFiles() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Created without an owner because setMimeData() takes it over; the test must not delete
        // it.
        auto* files = new QMimeData;
        files->setUrls({QUrl::fromLocalFile("/tmp/a.jpg"), QUrl::fromLocalFile("/tmp/dir")});
        clipboard->setMimeData(files);
        QCOMPARE(ReadClipboardFiles(), (QStringList{"/tmp/a.jpg", "/tmp/dir"}));
        // Replaces the files set before, and a path as text is not a copied file.
        clipboard->setText("/tmp/a.jpg");
        QVERIFY(ReadClipboardFiles().isEmpty());
    }

    void thePhotoFilesDialog() {
        const std::unique_ptr<QFileDialog> dialog(CreatePhotoFilesDialog(nullptr));
        // The order matters: the positions 0, 5 and 13 are used below to choose a filter.
        const QStringList descriptions{
            "All (" + tess::SearchMasks().join(';') + ")",
            "Portable Network Graphics (*.png)",
            "JPEG Image File (*.jpg)",
            "JPEG Image File (*.jpeg)",
            "Bitmaps (*.bmp)",
            "Icons (*.ico)",
            "GIF Image (*.gif)",
            "TIFF Image (*.tif;*.tiff)",
            "JPEG 2000 (*.j2k;*.jp2;*.jpx)",
            "WebP Image (*.webp)",
            "AVIF Image (*.avif)",
            "HEIC/HEIF Image (*.heic;*.heif)",
            "JPEG XL Image (*.jxl)",
            "Camera RAW (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)",
            "All files (*)"};
        QCOMPARE(dialog->nameFilters(), descriptions);
        QCOMPARE(dialog->selectedNameFilter(), descriptions.first());
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        QVERIFY(dialog->filter().testFlag(QDir::Hidden));
        QVERIFY(!dialog->filter().testFlag(QDir::CaseSensitive));  // IMG_0001.JPG is a *.jpg
        // The file list filters by the patterns the description stands for, every one.
        auto* model = dialog->findChild<QFileSystemModel*>();
        QVERIFY(model);
        QCOMPARE(model->nameFilters(), tess::SearchMasks());
        // This is the name that Qt's own file dialog gives its filter list, so the dialog must not
        // be the desktop's native one.
        auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
        QVERIFY(combo);
        combo->setCurrentIndex(0);
        // setCurrentIndex() does not send the signals that a user's choice does, so the test sends
        // both itself.
        Q_EMIT combo->activated(0);
        Q_EMIT combo->textActivated(combo->itemText(0));
        QCOMPARE(model->nameFilters().size(), tess::SearchMasks().size());
        // The camera formats, the longest of the single descriptions: all ten patterns have to
        // reach the model.
        combo->setCurrentIndex(13);
        Q_EMIT combo->activated(13);
        Q_EMIT combo->textActivated(combo->itemText(13));
        QCOMPARE(model->nameFilters(), (QStringList{"*.dng", "*.cr2", "*.cr3", "*.nef", "*.arw",
                                                    "*.orf", "*.rw2", "*.raf", "*.pef", "*.srw"}));
        combo->setCurrentIndex(5);
        Q_EMIT combo->activated(5);
        Q_EMIT combo->textActivated(combo->itemText(5));
        QCOMPARE(model->nameFilters(), QStringList{"*.ico"});

        // The preview shows the file last made current, with its size.
        auto* preview = dialog->findChild<QWidget*>("img_Preview");
        QVERIFY(preview);
        // Two files directly after each other: the preview has to end with the second, whichever
        // is ready first.
        Q_EMIT dialog->currentChanged(m_dir.filePath("mixed/b.jpeg"));
        Q_EMIT dialog->currentChanged(m_dir.filePath("mixed/sub/f.png"));
        const auto labels = preview->findChildren<QLabel*>();
        // The first label holds the picture, the second the size.
        QCOMPARE(labels.size(), 2);
        QTRY_COMPARE(labels[1]->text(), QStringLiteral("7x6"));
        QVERIFY(!labels[0]->pixmap().isNull());
        // A file that is not a picture clears the size left by the one before.
        Q_EMIT dialog->currentChanged(m_dir.filePath("mixed/d.txt"));
        QTRY_VERIFY(labels[1]->text().isEmpty());
    }

    // Beside the preview the file list still shows its four columns uncut.
    void thePhotoFilesDialogOpensWideEnough() {
        const std::unique_ptr<QFileDialog> dialog(CreatePhotoFilesDialog(nullptr));
        dialog->setDirectory(m_dir.path());
        dialog->show();
        // The widths of the columns and of the view mean something only once the dialog is on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* files = dialog->findChild<QTreeView*>("treeView");
        QVERIFY(files);
        // The header's length is the sum of all column widths; if it is within the viewport, no
        // column is cut off and no sideways scrolling is needed.
        QTRY_VERIFY(files->header()->length() <= files->viewport()->width());
    }

    void thePhotoFolderDialog() {
        const std::unique_ptr<QFileDialog> dialog(CreatePhotoFolderDialog(nullptr));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select a directory containing photos."));
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        // Only folders are offered, since a file could not be chosen here anyway.
        QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
    }

    void theDialogHooksReplaceTheDialogs() {
        QWidget* seenParent = nullptr;
        QWidget parent;
        // Stands in for the real dialog, which would wait for a user. It notes the parent it was
        // given, to show that the caller's widget is passed on.
        SetAskPhotoFilesHook([&](QWidget* p) {
            seenParent = p;
            return QStringList{"/tmp/a.jpg", "/tmp/b.png"};
        });
        SetAskPhotoFolderHook([](QWidget*) { return QString(); });
        QCOMPARE(AskPhotoFiles(&parent), (QStringList{"/tmp/a.jpg", "/tmp/b.png"}));
        QCOMPARE(seenParent, &parent);
        // An empty answer from the hook is returned as it is.
        QVERIFY(AskPhotoFolder(&parent).isEmpty());
    }

    // Every picture of the window parses and draws something at the size it is shown at.
    void theIconsRender() {
        Tfrm_Insert dialog({}, {}, nullptr);  // registers the icon resources
        const QStringList names{"new",        "open",      "save",         "add-folder",
                                "add-photos", "remove",    "process",      "output-settings",
                                "help",       "tessarine", "task-checked", "task-unchecked"};
        for (const QString& name : names) {
            QSvgRenderer renderer(":/icons/" + name + ".svg");
            QVERIFY2(renderer.isValid(), qPrintable(name));
            // The task pictures are checked at 16 pixels, all others at 24.
            const int px = name.startsWith("task-") ? 16 : 24;
            QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
            // Starts fully transparent, so that only what the picture draws is counted.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter);
            // Ends the painting before the pixels are read back.
            painter.end();
            int opaque = 0;
            for (int y = 0; y < px; ++y) {
                // The comparison adds 1 for each pixel that is more than half opaque and 0 for the
                // others.
                for (int x = 0; x < px; ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
            }
            // More than a quarter of the area has to be covered: over 144 of 576 pixels at size
            // 24, over 64 of 256 at size 16. A picture that parses but draws nothing fails here.
            QVERIFY2(opaque > px * px / 4, qPrintable(name));
        }
    }

  private:
    // Holds every file of these tests and removes them with the test object.
    QTemporaryDir m_dir;
    QString m_big;
    // The number of files below m_big, set once they are all written.
    int m_bigCount = 0;
};

// Makes a QApplication first, which the dialogs, the clipboard and the pictures need.
QTEST_MAIN(TestIntakeDialog)
#include "tst_intake_dialog.moc"
