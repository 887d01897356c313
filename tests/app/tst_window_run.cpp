// SPDX-License-Identifier: GPL-3.0-or-later
// A run from the window, offscreen: the log page, its lines and colours, progress, the
// buttons of each state, Cancel, Advance, Open folder and closing during a run.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QtTest>

#include "app/log_view.h"
#include "app/window_fixture.h"
#include "options/settings_file.h"

using fixture::find;

namespace {

// Starts batch runs from the window through its Start1 action and checks them by the log, the
// state of the buttons and the files written. A test passes the text from SettingsFor to a fixture
// window, adds photos and triggers Start1; once a worker is running, the test polls btn_Process,
// whose becoming enabled marks the end of the run, and then reads the log through LogLines or
// LogTexts. Starts that are refused end inside the trigger and are checked at once. Environment
// variables hold for the whole process, so a test that sets one unsets it again.
struct Line {
    QString text;
    tess::LogColour colour;
};

// Copies the log as it stands, so the result does not grow with a run still going; call again to
// see newer lines.
QList<Line> LogLines(const QWidget* window) {
    QList<Line> out;
    const LogModel& model = find<LogView>(window, "log_Main")->lines();
    for (int i = 0; i < model.rowCount(); ++i)
        out.append({model.line(i).text, model.line(i).colour});
    return out;
}

// Keeps the order and number of LogLines, so an index found in one is valid in the other.
QStringList LogTexts(const QWidget* window) {
    QStringList out;
    for (const Line& l : LogLines(window)) out.append(l.text);
    return out;
}

// extra has to end with a newline, or its last key would run into Output=. The result ends with
// one too, which lets a caller append a further section, as the watermark test does.
QByteArray SettingsFor(const QString& output, const QByteArray& extra = {}) {
    // The first of two equal keys is the one read: extra goes first.
    return "[General]\n" + extra + "Output=" + output.toUtf8() +
           "\nResize=1\nResizeItem=0\nConvert=1\nConvertItem=1\n";
}

}  // namespace

// Each test has a temporary folder of its own for settings and output, so no test finds the output
// folder of another. The folder is declared before the window and therefore outlives it.
class TestWindowRun : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        fixture::useHome(m_home);
        for (const char* name : {"b.jpg", "a.png", "c.bmp"})
            QVERIFY(fixture::writePhoto(m_photos.filePath(name), 500, 400));
        // The suffix of a photo with content that cannot be decoded: it joins the list like the
        // others and fails during the run.
        QVERIFY(fixture::writeFile(m_photos.filePath("d.jpg"), "not a photo"));
    }

    // The environment's limits are read as the batch command reads them: a bad value is
    // told and starts no run (no line, no folder), and the run starts once it is mended.
    void aBadEnvironmentValueStartsNoRun() {
        QTemporaryDir dir;
        const QString out = dir.filePath("out");
        fixture::Window w(dir.path(), SettingsFor(out));
        w.add(photos());
        // Set after the window was built, so the box appears only if the value is read at Start.
        // For the same reason unsetting it mends the next start of this very window.
        qputenv("TESSARINE_MEMORY_MB", "-5");
        {
            // The scope ends the watcher before the second start, so the count belongs to the
            // first start alone.
            fixture::BoxWatcher boxes;
            find<QAction>(w.get(), "Start1")->trigger();
            QCOMPARE(boxes.seen.count, 1);
            QCOMPARE(boxes.seen.icon, QMessageBox::Critical);
            QCOMPARE(boxes.seen.text,
                     QStringLiteral(
                         "bad value '-5' for TESSARINE_MEMORY_MB (expected megabytes, from 1)."));
        }
        qunsetenv("TESSARINE_MEMORY_MB");
        QVERIFY(find(w.get(), "pnl_Project")->isVisible());
        QVERIFY(LogTexts(w.get()).isEmpty());
        QVERIFY(!QFileInfo::exists(out));
        find<QAction>(w.get(), "Start1")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(find<QPushButton>(w.get(), "btn_Process")->isEnabled(), 20000);
        // b.jpg comes out as b.png because the settings from SettingsFor convert to PNG.
        QVERIFY(QFileInfo::exists(out + "/b.png"));
    }

    void aRunOfAFewPhotos() {
        QTemporaryDir dir;
        const QString out = dir.filePath("out");
        fixture::Window w(dir.path(), SettingsFor(out));
        w.add(photos());
        // Gives the run a selection to clear; without it the check for zero selected rows would
        // prove nothing.
        w.select({1});

        find<QAction>(w.get(), "Start1")->trigger();
        QVERIFY(find(w.get(), "pnl_Log")->isVisible());
        QVERIFY(!find(w.get(), "pnl_Project")->isVisible());
        QCOMPARE(w.list()->selectionModel()->selectedRows().size(), 0);
        for (const char* name : {"tb_Main", "tb_Menu"}) QVERIFY(!find(w.get(), name)->isEnabled());
        for (const char* name : {"File1", "Edit1", "Settings1"})
            QVERIFY(!find<QMenu>(w.get(), name)->isEnabled());
        QVERIFY(!find<QAction>(w.get(), "Help1")->isEnabled());

        auto* advance = find<QPushButton>(w.get(), "btn_Process");
        auto* cancel = find<QPushButton>(w.get(), "btn_Cancel");
        auto* openFolder = find<QPushButton>(w.get(), "btn_OpenFolder");
        // Polling keeps the event loop turning, which the window needs to receive the log lines
        // and the completion of the run.
        QTRY_VERIFY_WITH_TIMEOUT(advance->isEnabled(), 20000);
        QVERIFY(advance->isDefault());
        QVERIFY(!cancel->isEnabled());
        QVERIFY(!cancel->isDefault());
        QVERIFY(openFolder->isEnabled());
        QVERIFY(!find(w.get(), "tb_Main")->isEnabled());  // only Advance gives them back

        const QList<Line> lines = LogLines(w.get());
        QStringList texts;
        for (const Line& l : lines) texts.append(l.text);
        QCOMPARE(texts.mid(0, 6), QStringList({"Tasks:", " - Resize images", " - Convert to PNG",
                                               "Looking for directory " + out + "... Not found",
                                               "Creating output directory " + out + "... OK",
                                               "Process started..."}));
        // photos() hands over b, a, c, d, yet a.png is expected as number 01: the numbers follow
        // the names in sorted order. The lines must also stand in number order, whichever photo is
        // finished first.
        QCOMPARE(texts.mid(6, 4),
                 QStringList({"[01] Processing a.png... OK", "[02] Processing b.jpg... OK",
                              "[03] Processing c.bmp... OK", "[04] Processing d.jpg... Error"}));
        QVERIFY(texts.last().startsWith("Done in "));
        // The indexes count from "Tasks:" at 0: 3 is the folder not found, 4 its creation, 6 the
        // first photo and 9 the broken d.jpg.
        QCOMPARE(lines[3].colour, tess::LogColour::Red);
        QCOMPARE(lines[4].colour, tess::LogColour::Green);
        QCOMPARE(lines[6].colour, tess::LogColour::Green);
        QCOMPARE(lines[9].colour, tess::LogColour::Red);
        QCOMPARE(lines.last().colour, tess::LogColour::Black);
        auto* progress = find<QProgressBar>(w.get(), "prg_Main");
        // One step for each photo, the failed one included; otherwise the bar would stop at 3.
        QCOMPARE(progress->maximum(), 4);
        QCOMPARE(progress->value(), 4);
        QVERIFY(QFile::exists(out + "/b.png"));
        // The newest line is scrolled into view.
        auto* log = find<LogView>(w.get(), "log_Main");
        // The rectangle is relative to the viewport, so a last line hidden below the visible part
        // has its bottom beyond the viewport's height. It is polled because a view may scroll only
        // after a later layout.
        QTRY_VERIFY(log->visualRect(log->model()->index(log->lineCount() - 1, 0)).bottom() <=
                    log->viewport()->height());

        // Open folder: the output folder; after it went, the warning box.
        fixture::UrlRecorder opened;
        openFolder->click();
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(out)});
        // With the folder gone, the same button has to report a failure instead of opening
        // anything.
        QVERIFY(QDir(out).removeRecursively());
        fixture::BoxWatcher boxes;
        openFolder->click();
        QCOMPARE(boxes.seen.count, 1);
        QCOMPARE(boxes.seen.title, QStringLiteral("Warning"));
        QCOMPARE(boxes.seen.text, QStringLiteral("Unable to open the directory."));
        // The title says Warning while the icon is the information one; both are pinned here, so a
        // change to either fails the test.
        QCOMPARE(boxes.seen.icon, QMessageBox::Information);

        // Advance, also by Enter in the log (it is the default button now): back to the
        // project page with everything given back.
        log->setFocus();
        QTest::keyClick(log, Qt::Key_Return);
        QVERIFY(find(w.get(), "pnl_Project")->isVisible());
        for (const char* name : {"tb_Main", "tb_Menu"}) QVERIFY(find(w.get(), name)->isEnabled());
        for (const char* name : {"File1", "Edit1", "Settings1"})
            QVERIFY(find<QMenu>(w.get(), name)->isEnabled());
        QVERIFY(find<QAction>(w.get(), "Help1")->isEnabled());
        // The run leaves the list as it was, with the failed photo still in it.
        QCOMPARE(w.names().size(), 4);
        QCOMPARE(w.status(), QStringLiteral("4 images"));
    }

    // Photos sharing a name: the window asks first. "Number them" gives the later one
    // "NAME (2).ext", "Replace" keeps today's rule, "Cancel" starts nothing.
    void sharedNamesAreAskedAbout_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("files");
        // Two photos named x.jpg both lead to x.png. The numbered file comes first in the expected
        // list because the folder is read sorted by name and a space sorts before a dot.
        QTest::newRow("Number them") << int(QMessageBox::Yes) << QStringList{"x (2).png", "x.png"};
        QTest::newRow("Replace") << int(QMessageBox::No) << QStringList{"x.png"};
        // An empty list stands for no run at all, and the test takes a separate path for it.
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringList{};
    }
    void sharedNamesAreAskedAbout() {
        QFETCH(int, answer);
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        const QString out = dir.filePath("out");
        // Same name in two folders, which is what makes the results collide in the single output
        // folder.
        QVERIFY(fixture::writePhoto(dir.filePath("1/x.jpg"), 50, 40));
        QVERIFY(fixture::writePhoto(dir.filePath("2/x.jpg"), 60, 40));
        fixture::Window w(dir.path(), SettingsFor(out));
        w.add({dir.filePath("1/x.jpg"), dir.filePath("2/x.jpg")});
        QStringList buttons;
        fixture::BoxWatcher boxes(static_cast<QMessageBox::StandardButton>(answer));
        // trigger() does not return until the box is closed, so its buttons can only be read from
        // inside the box's own event loop. A timer fires there, and the short interval lets it
        // look before the box is answered.
        QTimer peek;
        connect(&peek, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(top);
                // Once the texts are read, later ticks do nothing; otherwise each would append the
                // same three again.
                if (!box || !box->isVisible() || !buttons.isEmpty()) continue;
                for (QAbstractButton* b : box->buttons()) buttons << b->text();
            }
        });
        peek.start(1);
        find<QAction>(w.get(), "Start1")->trigger();
        QCOMPARE(boxes.seen.count, 1);
        QCOMPARE(boxes.seen.title, QStringLiteral("Warning"));
        // The count is of photos that clash with an earlier one: two photos sharing a name make 1,
        // not 2.
        QCOMPARE(boxes.seen.text,
                 QStringLiteral("1 photos have the same name as another photo of the list; later "
                                "ones will replace earlier results."));
        // Sorted, so the order in which the box lists its buttons does not matter.
        buttons.sort();
        QCOMPARE(buttons, QStringList({"Cancel", "Number them", "Replace"}));
        // After Cancel no run exists to wait for; the project page stays and not even the output
        // folder is made.
        if (files.isEmpty()) {
            QVERIFY(find(w.get(), "pnl_Project")->isVisible());
            QVERIFY(!QFileInfo::exists(out));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(find(w.get(), "btn_Process")->isEnabled(), 20000);
        QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name), files);
    }

    // A watermark file that is not there: asked first; Continue writes the photos without it.
    void aMissingWatermarkIsAskedAbout() {
        // Each answer gets a fresh folder and window, so the second pass inherits nothing from the
        // cancelled start.
        for (const auto answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
            QTemporaryDir dir;
            const QString out = dir.filePath("out");
            const QString mark = dir.filePath("no-such-mark.png");
            // The watermark keys belong to a section of their own, so they follow the whole
            // [General] text instead of going through extra, which lands inside it.
            fixture::Window w(
                dir.path(),
                SettingsFor(out) + "[Output]\nWatermark=1\nWatermarkPath=" + mark.toUtf8() + "\n");
            w.add({m_photos.filePath("a.png")});
            fixture::BoxWatcher boxes(answer);
            find<QAction>(w.get(), "Start1")->trigger();
            QCOMPARE(boxes.seen.count, 1);
            QCOMPARE(boxes.seen.text, "The watermark file " + mark +
                                          " does not exist. The photos will be written without "
                                          "a watermark.");
            if (answer == QMessageBox::Cancel) {
                QVERIFY(find(w.get(), "pnl_Project")->isVisible());
                continue;
            }
            QTRY_VERIFY_WITH_TIMEOUT(find(w.get(), "btn_Process")->isEnabled(), 20000);
            QVERIFY(LogTexts(w.get()).contains("[01] Processing a.png... OK"));
        }
    }

    void aFailedPhotoShowsItsReasonAsTheTooltip() {
        QTemporaryDir dir;
        // The output folder is the temporary folder itself, which already exists.
        fixture::Window w(dir.path(), SettingsFor(dir.path()));
        w.add({m_photos.filePath("d.jpg")});
        find<QAction>(w.get(), "Start1")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(find(w.get(), "btn_Process")->isEnabled(), 20000);
        auto* log = find<LogView>(w.get(), "log_Main");
        // The row is searched for instead of counted, so extra lines at the head of the log do not
        // matter; -1 means no photo failed.
        int row = -1;
        for (int i = 0; i < log->lineCount(); ++i)
            if (log->lines().line(i).text.endsWith("... Error")) row = i;
        QVERIFY(row >= 0);
        const QString tip = log->model()->index(row, 0).data(Qt::ToolTipRole).toString();
        QCOMPARE(tip, log->lines().line(row).reason);
        // Any other line shows its whole text, for a line wider than the log.
        QCOMPARE(log->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                 log->lines().line(0).text);
    }

    // An empty lines list means the project page never gave way to the log. box holds title and
    // text joined by a bar, or nothing when no box may appear.
    void startsThatStopBeforeTheWorker_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("output");  // "<file>": an existing file
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("box");
        QTest::newRow("no task")
            << QByteArray("Resize=0\nConvert=0\n") << "out" << QStringList{}
            << "Warning|Select at least one task: resize, convert, rename or add watermark.";
        // A plain file already holds the path, so the folder is not found and cannot be created
        // either. Only the log tells of it, closed by "Done.".
        QTest::newRow("folder not creatable")
            << QByteArray() << "<file>"
            << QStringList{"Tasks:",
                           " - Resize images",
                           " - Convert to PNG",
                           "Looking for directory <file>... Not found",
                           "Creating output directory <file>... Error",
                           "Done."}
            << "";
        // Here the log breaks off after the search, without a creation line or "Done.", and a box
        // tells the reason.
        QTest::newRow("empty folder text")
            << QByteArray() << ""
            << QStringList{"Tasks:", " - Resize images", " - Convert to PNG",
                           "Looking for directory ... Not found"}
            << "Corvisk Tessarine|Unable to create directory.";
    }

    void startsThatStopBeforeTheWorker() {
        QFETCH(QByteArray, extra);
        QFETCH(QString, output);
        QFETCH(QStringList, lines);
        QFETCH(QString, box);
        QTemporaryDir dir;
        const QString file = dir.filePath("a-file");
        QVERIFY(fixture::writeFile(file, "x"));
        // The real path is known only once the temporary folder exists, so the data rows carry a
        // placeholder. It is replaced here and, further down, in the expected lines.
        if (output == "<file>") output = file;
        fixture::Window w(dir.path(), SettingsFor(output, extra));
        // Puts the text into the field itself, so the case, the empty one included, does not
        // depend on how the setting was loaded.
        find<QLineEdit>(w.get(), "txt_Output")->setText(output);
        w.add({m_photos.filePath("a.png")});

        fixture::BoxWatcher boxes;
        find<QAction>(w.get(), "Start1")->trigger();
        QCOMPARE(boxes.seen.count, box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) QCOMPARE(boxes.seen.title + '|' + boxes.seen.text, box);
        // Checked straight after the trigger, with no polling: such a start is over before
        // trigger() returns.
        QVERIFY(!w->isProcessing());
        if (lines.isEmpty()) {
            QVERIFY(find(w.get(), "pnl_Project")->isVisible());
            return;
        }
        lines.replaceInStrings("<file>", file);
        QCOMPARE(LogTexts(w.get()), lines);
        // The finished buttons; toolbars and menus stay enabled.
        QVERIFY(find(w.get(), "btn_Process")->isEnabled());
        QVERIFY(find(w.get(), "btn_OpenFolder")->isEnabled());
        QVERIFY(!find(w.get(), "btn_Cancel")->isEnabled());
        QVERIFY(find(w.get(), "tb_Main")->isEnabled());
    }

    void cancelDuringARun() {
        QTemporaryDir dir;
        // Enough large photos that the run is still going when Cancel is pressed.
        QTemporaryDir big;
        QStringList names;
        for (int i = 0; i < 12; ++i) {
            // Padded to two digits, p00 to p11, so that name order equals number order; unpadded,
            // p10 would sort before p2.
            const QString path = big.filePath(QString("p%1.png").arg(i, 2, 10, QChar('0')));
            QVERIFY(fixture::writePhoto(path, 2400, 1800));
            names.append(path);
        }
        fixture::Window w(dir.path(), SettingsFor(dir.filePath("out"), "ResizeItem=7\n"));
        w.add(names);
        // One photo at a time, and Cancel pressed as the first photo line arrives: with
        // every core at work all twelve lines could arrive in one batch before a poll.
        qputenv("TESSARINE_PHOTOS", "1");
        auto* log = find<LogView>(w.get(), "log_Main");
        auto* cancel = find<QPushButton>(w.get(), "btn_Cancel");
        // Connected before the start so that no line is missed. The handler runs for the heading
        // lines as well, hence the search for the first photo's text.
        const QMetaObject::Connection onLine = QObject::connect(
            &log->lines(), &QAbstractItemModel::rowsInserted, cancel, [log, cancel] {
                // The enabled check keeps lines that arrive after the click from pressing Cancel
                // again.
                if (log->plainText().contains("[01] Processing") && cancel->isEnabled())
                    cancel->click();
            });
        find<QAction>(w.get(), "Start1")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(log->plainText().contains("[01] Processing"), 20000);
        QObject::disconnect(onLine);
        // Later tests in this process would otherwise run with one photo at a time too.
        qunsetenv("TESSARINE_PHOTOS");
        QTRY_VERIFY_WITH_TIMEOUT(find(w.get(), "btn_Process")->isEnabled(), 20000);
        const QStringList texts = LogTexts(w.get());
        // A cancelled run still ends with its "Done in" line, so the cancel message is the last
        // but one.
        QCOMPARE(texts.at(texts.size() - 2), QStringLiteral("Process cancelled..."));
        QCOMPARE(LogLines(w.get()).at(texts.size() - 2).colour, tess::LogColour::Red);
        QVERIFY(texts.last().startsWith("Done in "));
        int photoLines = 0;
        // The bracket in the pattern limits the count to numbered photo lines; "Process
        // started..." does not match.
        for (const QString& t : texts) photoLines += t.contains("] Processing ") ? 1 : 0;
        // Fewer than twelve lines show that the run was cut short and did not merely report a
        // cancel after finishing.
        QVERIFY(photoLines < 12);
        auto* progress = find<QProgressBar>(w.get(), "prg_Main");
        QCOMPARE(progress->value(), progress->maximum());  // filled by the completion
    }

    void closingDuringARunCancelsWaitsAndSaves() {
        QTemporaryDir dir;
        QTemporaryDir big;
        QStringList names;
        for (int i = 0; i < 12; ++i) {
            const QString path = big.filePath(QString("p%1.png").arg(i));
            QVERIFY(fixture::writePhoto(path, 2400, 1800));
            names.append(path);
        }
        const QString settings = dir.filePath("tessarine.ini");
        // Held by pointer so the test can destroy the window at a chosen moment and go on checking
        // afterwards.
        auto w = std::make_unique<fixture::Window>(
            dir.path(), SettingsFor(dir.filePath("out"), "ResizeItem=7\n"));
        w->add(names);
        // Changed only in the window, as SettingsFor writes no Rename key; finding it in the file
        // later shows that closing saved the options.
        find<QCheckBox>(w->get(), "chk_Rename")->setChecked(true);
        find<QAction>(w->get(), "Start1")->trigger();
        // Without a run in progress, closing would have nothing to cancel or wait for.
        QVERIFY((*w)->isProcessing());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(w->get()->close());
        // close() returns only when the worker has stopped; the limit bounds that wait.
        QVERIFY(clock.elapsed() < 10000);
        tess::JobOptions saved;
        QVERIFY(tess::LoadSettings(settings, saved));
        QVERIFY(saved.Rename);
        w.reset();  // destroyed with its completion still queued: nothing runs after it
        // Delivers the events still queued, so a completion that reached for the destroyed window
        // would show up here.
        QCoreApplication::processEvents();
        int written = 0;
        for (int i = 0; i < 12; ++i)
            written += QFile::exists(dir.filePath(QString("out/p%1.png").arg(i))) ? 1 : 0;
        QVERIFY(written < 12);
        // No temporary file is left behind in the output folder.
        for (const QString& f : QDir(dir.filePath("out")).entryList(QDir::Files))
            QVERIFY2(f.endsWith(".png"), qPrintable(f));
    }

  private:
    QStringList photos() const {
        QStringList out;
        for (const char* n : {"b.jpg", "a.png", "c.bmp", "d.jpg"}) out.append(m_photos.filePath(n));
        return out;
    }
    QTemporaryDir m_home;
    QTemporaryDir m_photos;
};

// Q_OBJECT stands in a .cpp, so the moc file has to be included below the class; without it the
// program does not link.
QTEST_MAIN(TestWindowRun)
#include "tst_window_run.moc"
