// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's project commands (New, Open, Save, Save As) and the openers of the
// output settings and custom size dialogs, offscreen, with the file dialogs replaced.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "app/dialog_test_support.h"
#include "app/project_dialogs.h"
#include "app/unit_CustomSize.h"
#include "app/unit_Main.h"
#include "app/unit_Settings.h"
#include "app/window_fixture.h"
#include "project/project_file.h"

namespace {

// Drives the main window through its actions and checks the outcome in the title, the photo list,
// the message boxes and the bytes on disk. Each test gets a fresh window from init(), while the
// temporary folders last for the whole run, so a project file written by one test is still there
// for the next. The file dialogs are hooks that return m_openAnswer and m_saveAnswer, so a test
// sets the answer before it triggers the action. Real modal dialogs block the code that opens
// them, so the code that handles them is queued on a timer first.
const QString kTitle = QStringLiteral("Corvisk Tessarine");

// A file that cannot be opened gives a marker text instead of empty bytes, so a comparison cannot
// mistake it for an empty file.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as the content.
QStringList PathsOf(const Tfrm_Main& window) {
    QStringList paths;
    for (const tess::PhotoItem& row : window.photos()) paths << row.fullPath;
    return paths;
}

// Runs check on the next modal dialog of type T once it shows, then closes it with
// close(dialog); the test fails (rather than hangs) when none shows.
template <typename T>
void OnNextDialog(std::function<void(T&)> check, bool* seen, int triesLeft = 500) {
    // The caller queues this before it opens the dialog; the timer then fires inside the dialog's
    // own event loop, while the caller is blocked.
    QTimer::singleShot(10, [check, seen, triesLeft] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            *seen = true;
            // The check has to end the dialog itself, by OK or reject(), because the modal call
            // that opened it returns only then.
            check(*dialog);
            return;
        }
        // No modal widget and one of another type both count as not yet: the next look is 10 ms
        // later, and 500 retries make about 5 seconds. After that *seen stays false, which the
        // caller verifies.
        if (triesLeft > 0) OnNextDialog<T>(check, seen, triesLeft - 1);
    });
}

}  // namespace

// Qt Test runs initTestCase() once and init() and cleanup() around every test and every data row.
// The helpers list() and trigger() stand outside the slots section so that they are not run as
// tests.
class TestProjectCommands : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // The home folder is set before init() makes the first window.
        fixture::useHome(m_home);
        QVERIFY(m_photos.isValid());
        // The mixed case is deliberate: by character code B comes before a, without regard to case
        // a comes first, so the order of the rows tells which sorting is used.
        for (const char* name : {"B.png", "a.png", "c.png"})
            QVERIFY(fixture::writePhoto(m_photos.filePath(name), 3, 2));
    }

    // Only the record of proposed names is reset here. The two answers keep the value of the
    // previous test, so a test that opens or saves has to set its own.
    void init() {
        m_fixture = std::make_unique<fixture::Window>(m_home.path());
        m_window = m_fixture->get();
        m_saveProposed.clear();
        // The hooks read the members when they are called, so a test can change an answer between
        // two triggers.
        SetProjectOpenHook([this](QWidget*, const QString&) { return m_openAnswer; });
        SetProjectSaveHook([this](QWidget*, const QString& proposed) {
            m_saveProposed << proposed;
            return m_saveAnswer;
        });
    }

    void cleanup() {
        // The hooks hold pointers into this object, and one test installs a hook that refers to a
        // local variable, so they must not outlive the test.
        SetProjectOpenHook({});
        SetProjectSaveHook({});
        m_window = nullptr;
        m_fixture.reset();
    }

    void saveAsNewOpenAndTheTitle() {
        list({m_photos.filePath("c.png"), m_photos.filePath("a.png")});
        const QString project = m_dir.filePath("Rome.ctj");

        // Save on an untitled project is Save As.
        m_saveAnswer = project;
        trigger("Save1");
        // One call with an empty name: an untitled project has nothing to propose.
        QCOMPARE(m_saveProposed, QStringList{QString()});
        QCOMPARE(m_window->windowTitle(), "Rome.ctj - " + kTitle);
        QCOMPARE(FileBytes(project), tess::ProjectFileBytes(PathsOf(*m_window)));

        trigger("New1");
        QCOMPARE(m_window->windowTitle(), kTitle);
        QVERIFY(m_window->photos().isEmpty());

        // After New, Save As proposes the name the save dialog returned last.
        m_saveAnswer.clear();  // cancelled: nothing changes
        trigger("SaveAs1");
        QCOMPARE(m_saveProposed.last(), project);
        QCOMPARE(m_window->windowTitle(), kTitle);

        // A hand-edited file: B before a, LF only, an empty line, a gone photo, a repeat.
        QVERIFY(fixture::writeFile(
            project, (m_photos.filePath("B.png") + "\n\n" + m_photos.filePath("gone.png") + "\n" +
                      m_photos.filePath("a.png") + "\n" + m_photos.filePath("B.png"))
                         .toUtf8()));
        m_openAnswer = project;
        trigger("Open1");
        QCOMPARE(m_window->windowTitle(), "Rome.ctj - " + kTitle);
        // The file names B, gone, a, B. The repeat and the missing photo are dropped, the empty
        // line is skipped, and the two rows left are sorted without regard to case.
        QCOMPARE(PathsOf(*m_window),
                 (QStringList{m_photos.filePath("a.png"), m_photos.filePath("B.png")}));
        QVERIFY(m_window->IntakeNames().isEmpty());

        // Save writes the current project again, in list order, replacing it completely.
        trigger("Save1");
        // The two entries come from the first Save and the cancelled Save As; the opened project
        // already has a name, so Save writes to it directly.
        QCOMPARE(m_saveProposed.size(), 2);  // no dialog this time
        QCOMPARE(FileBytes(project), tess::ProjectFileBytes(PathsOf(*m_window)));

        // Saving an empty list writes FF FE; opening it gives an empty list and its title.
        trigger("New1");
        m_saveAnswer = m_dir.filePath("empty.ctj");
        trigger("SaveAs1");
        QCOMPARE(FileBytes(m_saveAnswer), QByteArray("\xFF\xFE"));
        // A row is listed first, so that the empty list further down is the work of Open.
        list({m_photos.filePath("c.png")});
        m_openAnswer = m_saveAnswer;
        trigger("Open1");
        QVERIFY(m_window->photos().isEmpty());
        QCOMPARE(m_window->windowTitle(), "empty.ctj - " + kTitle);
    }

    // Open empties the list before the intake fills it again: the status bar says so
    // at once rather than still counting the rows that are gone.
    void openShowsTheEmptiedListWhileTheIntakeRuns() {
        list({m_photos.filePath("a.png")});
        QCOMPARE(child<QLabel>(*m_window, "sts_Panel")->text(), QStringLiteral("1 image"));
        m_openAnswer = m_dir.filePath("two.ctj");
        QVERIFY(tess::WriteProjectFile(m_openAnswer,
                                       {m_photos.filePath("B.png"), m_photos.filePath("c.png")}));
        QString duringIntake = QStringLiteral("<not seen>");
        // Queued before the trigger, so it runs as soon as Open lets events through. If Open never
        // did, the text would stay "<not seen>" and the comparison would fail.
        QTimer::singleShot(0, m_window, [this, &duringIntake] {
            duringIntake = child<QLabel>(*m_window, "sts_Panel")->text();
        });
        trigger("Open1");
        QCOMPARE(duringIntake, QString());
        QCOMPARE(child<QLabel>(*m_window, "sts_Panel")->text(), QStringLiteral("2 images"));
    }

    void openOfANameThatIsNoFileChangesNothing_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancelled") << QString();
        // The folder is shared by all tests, so no test may create a file of this name.
        QTest::newRow("missing name") << m_dir.filePath("missing.ctj");
        QTest::newRow("folder") << m_dir.path();
    }

    void openOfANameThatIsNoFileChangesNothing() {
        QFETCH(QString, answer);
        // The row has to survive: the name is checked before the list is emptied, unlike with a
        // file that exists but cannot be read.
        list({m_photos.filePath("a.png")});
        m_openAnswer = answer;
        trigger("Open1");
        QCOMPARE(PathsOf(*m_window), QStringList{m_photos.filePath("a.png")});
        QCOMPARE(m_window->windowTitle(), kTitle);
    }

    void openOfAnUnreadableFileShowsWhyWithTheListEmptied_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        // Unreadable for root too: address 0 of the process is not mapped.
        QTest::newRow("read error") << "/proc/self/mem"
                                    << "Input/output error";
        // The test makes this file itself, as a path outside /proc.
        QTest::newRow("beyond the size limit")
            << m_dir.filePath("huge.ctj")
            << "The file is larger than 64 MB, more than a project file can be";
    }

    void openOfAnUnreadableFileShowsWhyWithTheListEmptied() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        if (!path.startsWith("/proc")) {
            QFile f(path);  // sparse
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 1 << 30 is 1024 MB, far beyond the limit of 64 MB, yet resizing writes no data. The
            // file is closed at the end of this block, before Open reads it.
            QVERIFY(f.resize(qint64(1) << 30));
        }
        // A titled project first: the title stays.
        list({m_photos.filePath("a.png")});
        m_saveAnswer = m_dir.filePath("kept.ctj");
        trigger("SaveAs1");

        m_openAnswer = path;
        // Created after Save As and before Open, so that it counts only the box that Open shows.
        fixture::BoxWatcher boxes;
        trigger("Open1");
        QCOMPARE(boxes.seen.count, 1);
        QCOMPARE(boxes.seen.title, kTitle);
        QCOMPARE(boxes.seen.text, "Cannot open file \"" + path + "\". " + reason + ".");
        // By the time reading fails the list is already emptied, while the title still names the
        // earlier project.
        QVERIFY(m_window->photos().isEmpty());
        QVERIFY(m_window->IntakeNames().isEmpty());
        QCOMPARE(m_window->windowTitle(), "kept.ctj - " + kTitle);
    }

    void saveOverAReadOnlyFileShowsWhyAndKeepsIt() {
        const QString project = m_dir.filePath("locked.ctj");
        QVERIFY(fixture::writeFile(project, QByteArray("\xFF\xFE", 2)));
        // Root may write in spite of these permissions, so the expected error needs an ordinary
        // user.
        QVERIFY(QFile::setPermissions(project, QFile::ReadOwner | QFile::ReadGroup));
        list({m_photos.filePath("a.png")});
        m_saveAnswer = project;
        fixture::BoxWatcher boxes;
        trigger("SaveAs1");
        QCOMPARE(boxes.seen.count, 1);
        QCOMPARE(boxes.seen.text, "Cannot create file \"" + project + "\". Permission denied.");
        QCOMPARE(FileBytes(project), QByteArray("\xFF\xFE", 2));
        // The title already names the file; the list is as it was.
        QCOMPARE(m_window->windowTitle(), "locked.ctj - " + kTitle);
        QCOMPARE(PathsOf(*m_window), QStringList{m_photos.filePath("a.png")});
    }

    void fileDialogsKeepTheFormatAndTheNames() {
        for (const bool save : {false, true}) {
            // The dialogs have no parent, so the pointer owns them and deletes each at the end of
            // its turn.
            std::unique_ptr<QFileDialog> dialog(
                save ? CreateProjectSaveDialog(nullptr, m_dir.filePath("Rome.ctj"))
                     : CreateProjectOpenDialog(nullptr, QString()));
            QCOMPARE(dialog->objectName(), save ? "dlg_Save" : "dlg_Open");
            QCOMPARE(dialog->nameFilters(), QStringList{"Corvisk Tessarine File (*.ctj)"});
            QCOMPARE(dialog->defaultSuffix(), QStringLiteral("ctj"));
            QCOMPARE(dialog->acceptMode(),
                     save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            // With this option off, the dialog still asks before an existing file is replaced.
            QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
            if (save)
                QCOMPARE(QDir(dialog->directory()).absolutePath(),
                         QDir(m_dir.path()).absolutePath());
        }
        // The open dialog proposes the name it returned last.
        QStringList proposed;
        SetProjectOpenHook([&proposed, this](QWidget*, const QString& name) {
            proposed << name;
            return m_dir.filePath("missing.ctj");
        });
        trigger("Open1");
        // New between the two Opens shows that it does not clear the remembered name.
        trigger("New1");
        trigger("Open1");
        // The name is remembered although no such file exists and the first Open changed nothing.
        QCOMPARE(proposed, (QStringList{QString(), m_dir.filePath("missing.ctj")}));
    }

    void settingsDialogOpensOnThePageOfItsOpener() {
        bool seen = false;
        QString page;
        auto readPage = [&page](Tfrm_Settings& dialog) {
            auto* pages = child<QTabWidget>(dialog, "PageControl1");
            page = pages->tabText(pages->currentIndex());
            dialog.reject();
        };
        OnNextDialog<Tfrm_Settings>(readPage, &seen);
        QTest::keyClick(m_window, Qt::Key_F10);
        QVERIFY(seen);
        QCOMPARE(page, QStringLiteral("General"));

        child<QComboBox>(*m_window, "cb_Convert")->setCurrentIndex(tess::ConvertItems::PNG);
        // Reset, so that the first dialog cannot pass for the second.
        seen = false;
        OnNextDialog<Tfrm_Settings>(readPage, &seen);
        child<QToolButton>(*m_window, "btn_Options")->click();
        QVERIFY(seen);
        QCOMPARE(page, QStringLiteral("PNG"));
    }

    void customSizeDialogChoosesAndRecomputesTheTarget() {
        QComboBox* presets = child<QComboBox>(*m_window, "cb_Resize");
        presets->setCurrentIndex(6);  // "800x600", chosen from code: the target is not derived
        bool seen = false;
        OnNextDialog<Tfrm_Size>(
            [](Tfrm_Size& dialog) {
                QLineEdit* width = child<QLineEdit>(dialog, "txt_Width");
                width->selectAll();
                QTest::keyClicks(width, "1600");
                QLineEdit* height = child<QLineEdit>(dialog, "txt_Height");
                height->selectAll();
                QTest::keyClicks(height, "1200");
                QTest::mouseClick(child<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
            },
            &seen);
        child<QToolButton>(*m_window, "btn_Resize")->click();
        QVERIFY(seen);
        // Item 8 is the custom size: OK selects it and writes the new size into its caption.
        QCOMPARE(presets->currentIndex(), 8);
        QCOMPARE(presets->itemText(8), QStringLiteral("1600x1200 (Custom size)"));
        QCOMPARE(m_window->options().TargetWidth, 1600);
        QCOMPARE(m_window->options().TargetHeight, 1200);

        // Cancel: nothing changes, and the target is derived from the unchanged choice.
        presets->setCurrentIndex(2);  // "320x480 (iPhone)"
        seen = false;
        OnNextDialog<Tfrm_Size>([](Tfrm_Size& dialog) { dialog.reject(); }, &seen);
        child<QToolButton>(*m_window, "btn_Resize")->click();
        QVERIFY(seen);
        QCOMPARE(presets->currentIndex(), 2);
        QCOMPARE(presets->itemText(8), QStringLiteral("1600x1200 (Custom size)"));
        QCOMPARE(m_window->options().CustomWidth, 1600);
        // Choosing item 2 from code left the target at 1600x1200, so 320x480 can only come from
        // the recomputation after the dialog closed. The custom width stays 1600 for later use.
        QCOMPARE(m_window->options().TargetWidth, 320);
        QCOMPARE(m_window->options().TargetHeight, 480);
    }

  private:
    // Expects an empty list and distinct, readable photos; otherwise the count differs. A failed
    // check returns from this helper only, and the calling test goes on, already marked as failed.
    void list(const QStringList& names) {
        m_fixture->add(names);
        QCOMPARE(m_window->photos().size(), names.size());
    }

    // The action's work, with any dialog it opens, is over when this returns, so the caller can
    // check the result on the next line.
    void trigger(const char* action) {
        QAction* a = m_window->findChild<QAction*>(QLatin1String(action));
        QVERIFY2(a, action);
        a->trigger();
    }

    QTemporaryDir m_home;
    QTemporaryDir m_photos;
    QTemporaryDir m_dir;
    std::unique_ptr<fixture::Window> m_fixture;
    // Belongs to m_fixture and is valid only between init() and cleanup().
    Tfrm_Main* m_window = nullptr;
    // An empty answer stands for a cancelled dialog, here and in m_saveAnswer.
    QString m_openAnswer;
    QString m_saveAnswer;
    QStringList m_saveProposed;
};

QTEST_MAIN(TestProjectCommands)
#include "tst_project_commands.moc"
