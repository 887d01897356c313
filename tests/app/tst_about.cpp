// SPDX-License-Identifier: GPL-3.0-or-later
// The about box and the Help command, offscreen.

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include "app/application_identity.h"
#include "app/box_answerer.h"
#include "app/help_command.h"
#include "app/unit_About.h"
#include "app/unit_Main.h"
#include "app/unit_Settings.h"
#include "app/window_fixture.h"
#include "options/job_options.h"

using tess::testing::BoxAnswerer;
using tess::testing::UrlCatcher;

namespace {

// Drives the about box, the help command and the main window while a UrlCatcher stands in for the
// desktop's https and file handlers, so no browser starts and the opened addresses can be
// compared. The tests share that one catcher, which init empties before each of them. Message
// boxes would block the call under test, so a BoxAnswerer presses their OK button. Two tests read
// the manual one folder above the test program, so they need a build tree that holds it.
const QString kHome = QStringLiteral("https://home.test/");

}  // namespace

class TestAbout : public QObject {
    Q_OBJECT

    UrlCatcher m_catcher;

  private Q_SLOTS:
    void initTestCase() {
        // The slot is found by its name at run time, so "open" must match the slot in UrlCatcher.
        // The scheme must be that of kHome.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_catcher, "open");
    }
    void cleanupTestCase() {
        // The registration belongs to the whole application and points at m_catcher, so it is
        // removed before the test object is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
    // Qt Test also calls this before each data row, so no row sees the addresses of another.
    void init() { m_catcher.opened.clear(); }

    void showsNameVersionAndCopyright() {
        QWidget owner;
        Tfrm_About about(&owner, kHome);
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QVERIFY(about.isModal());
        QCOMPARE(about.minimumSize(), about.maximumSize());  // not resizable
        QVERIFY(about.width() >= 434 && about.height() >= 325);
        auto* name = about.findChild<QLabel*>("lbl_BA");
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("Corvisk Tessarine\u2122"));
        QVERIFY(name->font().bold());
        auto* version = about.findChild<QLabel*>("lbl_Version");
        QVERIFY(version);
        const QStringList lines = version->text().split(u'\n');
        // A failed QCOMPARE returns from the test, so the two indexes below are never used on a
        // shorter list.
        QCOMPARE(lines.size(), 2);
        // The adjacent literals are joined by the compiler, which requires TESSARINE_VERSION to be
        // defined as a string literal.
        QCOMPARE(lines[0], QStringLiteral("Version " TESSARINE_VERSION));
        QVERIFY(lines[1].startsWith(QStringLiteral("Copyright")));
        auto* picture = about.findChild<QLabel*>("TntImage1");
        QVERIFY(picture);
        QVERIFY(!picture->pixmap().isNull());
        auto* text = about.findChild<QTextEdit*>("TntRichEdit1");
        QVERIFY(text);
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(text->toPlainText().contains(QStringLiteral("libjpeg-turbo")));
        auto* link = about.findChild<QLabel*>("TntLabel4");
        QVERIFY(link);
        QCOMPARE(link->text(), kHome);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(link->font().underline());
        auto* ok = about.findChild<QPushButton*>("TntButton1");
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());
    }

    void enterEscapeAndOkCloseIt_data() {
        QTest::addColumn<int>("key");  // 0: click OK
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("OK") << 0;
    }
    void enterEscapeAndOkCloseIt() {
        QFETCH(int, key);
        Tfrm_About about(nullptr, kHome);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // Connected before the key or click, because a spy records only the signals sent after its
        // creation.
        QSignalSpy finished(&about, &QDialog::finished);
        // The key goes to the widget that has the focus, as real typing would, and to the dialog
        // itself when none has it.
        if (key)
            QTest::keyClick(about.focusWidget() ? about.focusWidget() : &about, Qt::Key(key));
        else
            QTest::mouseClick(about.findChild<QPushButton*>("TntButton1"), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!about.isVisible());
    }

    void theLinkOpensTheHomePageAndTheBoxStays() {
        Tfrm_About about(nullptr, kHome);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(about.findChild<QLabel*>("TntLabel4"), Qt::LeftButton);
        // Comparing the whole list also proves that one click opens the address only once.
        QCOMPARE(m_catcher.opened, QList<QUrl>{QUrl(kHome)});
        QVERIFY(about.isVisible());
    }

    void helpOpensTheManualOrSaysItIsMissing() {
        QTemporaryDir root;
        // OpenHelpFile is given the bin folder and has to find the manual in the share folder next
        // to it, as ../share/tessarine/tessarine.html.
        const QString bin = root.filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QDir().mkpath(root.filePath("share/tessarine")));
        const QString manual = root.filePath("share/tessarine/tessarine.html");
        QFile file(manual);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The manual stays empty: the lookup needs the file to exist, not to have content.
        file.close();

        // Lives through both calls: the first must leave its list empty, the second must add
        // exactly one box.
        BoxAnswerer answerer(QMessageBox::Ok);
        OpenHelpFile(nullptr, bin);
        QCOMPARE(m_catcher.opened, QList<QUrl>{QUrl::fromLocalFile(manual)});
        QVERIFY(answerer.seen.isEmpty());

        // The same call again with only the file gone, so the different outcome comes from its
        // absence alone.
        QVERIFY(QFile::remove(manual));
        m_catcher.opened.clear();
        OpenHelpFile(nullptr, bin);
        QVERIFY(m_catcher.opened.isEmpty());
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Information"));
        QCOMPARE(answerer.seen[0].text,
                 QStringLiteral("The help file is not found. Please re-install the program."));
        QCOMPARE(answerer.seen[0].icon, QMessageBox::Information);
        QCOMPARE(answerer.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // F1 and "Help" look beside the program (here the test's own folder, which has no
    // manual); "About..." shows the box modally over the window.
    void theWindowsHelpAndAboutCommands() {
        QTemporaryDir dir;
        fixture::Window window(dir.path());
        {
            // The inner block destroys the answerer, and its polling timer with it, before the
            // about box opens.
            BoxAnswerer answerer(QMessageBox::Ok);
            QTest::keyClick(window.get(), Qt::Key_F1);
            QTRY_COMPARE(answerer.seen.size(), 1);
            QCOMPARE(answerer.seen[0].text,
                     QStringLiteral("The help file is not found. Please re-install the program."));
        }
        QString shownTitle;
        bool modal = false;
        // Queued before trigger(), which does not return until the box is closed. The timer fires
        // inside the box's own event loop, notes what it sees and presses Escape; without it the
        // test would hang in trigger(). The locals captured by reference are still alive then.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<Tfrm_About*>(QApplication::activeModalWidget()));
            auto* about = qobject_cast<Tfrm_About*>(QApplication::activeModalWidget());
            shownTitle = about->windowTitle();
            // Records that the box belongs to the window; that it is modal follows from
            // activeModalWidget() having returned it.
            modal = about->parentWidget() == window.get();
            QTest::keyClick(about, Qt::Key_Escape);
        });
        window->findChild<QAction*>("About1")->trigger();
        QCOMPARE(shownTitle, QStringLiteral("About"));
        QVERIFY(modal);
        QVERIFY(!window->findChild<Tfrm_About*>());  // destroyed once closed
    }

    // The build puts the manual beside build/tessarine, so the program run from the build
    // tree finds it.
    void theBuildTreeHasTheManual() {
        const QString buildFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
        QVERIFY(QFileInfo(buildFolder + QStringLiteral("/tessarine.html")).isFile());
    }

    // The manual (its copy in the build tree) describes every setting of the output
    // settings dialog, by its caption.
    void theManualNamesEverySettingOfTheOutputSettings() {
        QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/../tessarine.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString manual = QString::fromUtf8(file.readAll());
        tess::JobOptions options;
        Tfrm_Settings dialog(options);
        QStringList captions;
        auto* pages = dialog.findChild<QTabWidget*>();
        QVERIFY(pages);
        for (int i = 0; i < pages->count(); ++i) captions << pages->tabText(i);
        for (auto* box : dialog.findChildren<QCheckBox*>()) captions << box->text();
        for (auto* button : dialog.findChildren<QRadioButton*>()) captions << button->text();
        for (auto* group : dialog.findChildren<QGroupBox*>()) captions << group->title();
        // Labels ending in a colon are taken as captions of settings, and the colon is cut off, so
        // "Size:" is looked up as "Size". Other labels are passed over.
        for (auto* label : dialog.findChildren<QLabel*>())
            if (label->text().endsWith(u':')) captions << label->text().chopped(1);
        // The mark of the default entry is no part of its caption: "X (Default)" becomes "X " and,
        // trimmed, "X".
        for (auto* list : dialog.findChildren<QComboBox*>())
            for (int i = 0; i < list->count(); ++i)
                captions << list->itemText(i).remove(QStringLiteral("(Default)")).trimmed();
        // Guards the loop below, which would pass without checking anything if no captions had
        // been collected.
        QVERIFY(captions.contains(QStringLiteral("Keep proportions of source image")));
        // An empty caption passes, since each text contains the empty text.
        for (const QString& caption : captions)
            QVERIFY2(manual.contains(caption, Qt::CaseInsensitive),
                     qPrintable(caption + " is not in the manual"));
    }

    // The desktop would append a display name of the program to every caption, so that
    // "Update" read "Update - Corvisk Tessarine".
    void theBoxesKeepTheirOwnCaptions() {
        // The identity is global to the process, so the name is kept here and put back at the end
        // for whatever runs later.
        const QString name = QCoreApplication::applicationName();
        SetUpApplicationIdentity();
        // Qt answers with the application name when no display name is set, so equality means that
        // no different one is in force.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.corvisk.Tessarine"));
        QCoreApplication::setApplicationName(name);
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
