// SPDX-License-Identifier: GPL-3.0-or-later
// The main window offscreen: settings at creation and closing, the command table, the
// list-dependent command states and count texts, Remove, Select All, opening a photo,
// the shortcut routing, the task panel and the splitter rule.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QtTest>

#include "app/properties_dialog.h"
#include "app/unit_Main.h"
#include "app/window_fixture.h"
#include "intake/intake_rules.h"
#include "options/resize_presets.h"
#include "options/settings_file.h"

using fixture::find;

// Runs the application's main window under Qt Test, finding its widgets and actions by object name
// and checking what a user would see after clicks, key presses and closing. Tests that need a
// window build their own on a fresh temporary folder, so they share just the home folder and the
// five photos that initTestCase() writes before anything else runs. A function ending in _data
// fills a table, and Qt Test then calls the function of the same name once per row, which reads
// its values with QFETCH. Object names, captions and row numbers in the expectations are therefore
// part of the contract with the window.
class TestMainWindow : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test calls this once before the other tests, and a failure here keeps them from running.
    // The home folder is handed to the fixture before any window exists.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        fixture::useHome(m_home);
        // Five photos whose names sort as a, B, c, D, e with the list's collation.
        for (const char* name : {"c.png", "a.png", "e.png", "B.png", "D.png"})
            QVERIFY(fixture::writePhoto(m_photos.filePath(name)));
    }

    void createsWithTheLoadedSettings() {
        QTemporaryDir dir;
        const QString path = dir.filePath("tessarine.ini");
        // ResizeItem counts presets from zero, so 2 is the third entry, the 320x480 one expected
        // below. Output is present but empty, which is a different case from a path that was typed
        // in.
        QVERIFY(fixture::writeFile(path,
                                   "[General]\nResizeItem=2\nOutput=\n[Output]\nJPEGQuality=55\n"));

        Tfrm_Main window(path);
        QCOMPARE(window.objectName(), QStringLiteral("frm_Main"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvisk Tessarine"));
        QCOMPARE(window.options().JPEGQuality, qint16(55));
        QCOMPARE(window.options().Output, tess::DefaultOutputFolder());  // empty Output filled
        QCOMPARE(find<QLineEdit>(&window, "txt_Output")->text(), tess::DefaultOutputFolder());
        QCOMPARE(find<QComboBox>(&window, "cb_Resize")->currentText(),
                 QStringLiteral("320x480 (iPhone)"));
        // The window has not been shown yet, so isVisible() would be false for any child.
        // isVisibleTo() asks whether the panel would appear once the window does.
        QVERIFY(find(&window, "pnl_Tip")->isVisibleTo(&window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The target size is not in the settings file; it follows from preset 2. QTRY_COMPARE
        // keeps the event loop running until the value arrives, and the height can then be
        // compared directly.
        QTRY_COMPARE(window.options().TargetWidth, 320);  // derived when first shown
        QCOMPARE(window.options().TargetHeight, 480);
        QVERIFY(find(&window, "pnl_Project")->isVisible());
        QVERIFY(!find(&window, "pnl_Log")->isVisible());
    }

    // Two ways for saving to fail: the folder for the file cannot be made, or the file exists but
    // refuses writing. The second also lets the test check that the old content survives.
    void unwritableSettingsKeepTheWindowOpen_data() {
        QTest::addColumn<bool>("readOnlyFile");
        QTest::newRow("folder that cannot be created") << false;
        QTest::newRow("read-only settings file") << true;
    }

    void unwritableSettingsKeepTheWindowOpen() {
        QFETCH(bool, readOnlyFile);
        QTemporaryDir dir;
        QString path;
        QByteArray oldText;
        if (readOnlyFile) {
            path = dir.filePath("tessarine.ini");
            oldText = "[General]\nResizeItem=1\n; kept\n";
            QVERIFY(fixture::writeFile(path, oldText));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        } else {
            // An ordinary file takes the name that the settings path uses as a folder, so creating
            // that folder must fail whatever the permissions are.
            QVERIFY(fixture::writeFile(dir.filePath("not-a-folder"), "x"));
            path = dir.filePath("not-a-folder/tessarine.ini");
        }

        Tfrm_Main window(path);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The watcher has to exist before close(), because the message box comes and goes inside
        // that call.
        fixture::BoxWatcher boxes;
        // close() returns false when the window ignores the close event. A failed save must end
        // this way, so that the user does not lose settings along with the window.
        QVERIFY(!window.close());
        QCOMPARE(boxes.seen.count, 1);
        QCOMPARE(boxes.seen.title, QStringLiteral("Corvisk Tessarine"));
        QCOMPARE(boxes.seen.icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen.text, "Unable to write to " + path + ".");
        QVERIFY(window.isVisible());
        if (readOnlyFile) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The file must be byte for byte the same, including the "; kept" line, which a
            // rewrite from parsed values could drop.
            QCOMPARE(file.readAll(), oldText);
        }
    }

    void normalCloseWritesTheFileWithThePanelsValues() {
        QTemporaryDir dir;
        const QString path = dir.filePath("config/tessarine/tessarine.ini");  // folder made on save

        // WA_DeleteOnClose makes the window delete itself, so it must live on the heap and not on
        // the stack. The QPointer turns null when that happens, which is how the test sees the
        // deletion.
        QPointer<Tfrm_Main> window = new Tfrm_Main(path);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        find<QLineEdit>(window, "txt_Output")->setText(dir.filePath("typed"));
        find<QCheckBox>(window, "chk_Rename")->setChecked(true);
        find<QLineEdit>(window, "txt_Rename")->setText("trip");
        // The options are copied now because the window is gone by the time the file is read back.
        const tess::JobOptions shown = window->options();

        QVERIFY(window->close());
        // Qt defers the deletion to the event loop, so the pointer need not be null as soon as
        // close() returns.
        QTRY_VERIFY(window.isNull());
        tess::JobOptions loaded;
        QVERIFY(tess::LoadSettings(path, loaded));
        QCOMPARE(loaded.Output, dir.filePath("typed"));
        QCOMPARE(loaded.RenameText, QStringLiteral("trip"));
        QVERIFY(loaded.Rename);
        // Comparing the whole structure also catches a field that is lost or changed between
        // writing and reading, beyond the three checked by name above.
        QVERIFY(loaded == shown);
    }

    // Every menu item with its caption and shortcut, in order, and the toolbar.
    void theCommandTable() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        // Flattens a menu to one string per entry, so a single comparison covers order, object
        // name, caption and shortcut text. The shortcut follows a tab in the caption: New1 gives
        // "New1=New\tCtrl+N", and a separator gives "-".
        auto itemsOf = [](QMenu* menu) {
            QStringList items;
            for (QAction* a : menu->actions())
                items.append(a->isSeparator() ? QStringLiteral("-")
                                              : a->objectName() + '=' + a->text());
            return items;
        };
        QMenuBar* bar = find<QMenuBar>(w.get(), "tb_Menu");
        QStringList menus;
        for (QAction* a : bar->actions()) menus.append(a->menu()->objectName() + '=' + a->text());
        QCOMPARE(menus,
                 QStringList({"File1=File", "Edit1=Edit", "Settings1=Settings", "Help3=Help"}));
        QCOMPARE(itemsOf(find<QMenu>(w.get(), "File1")),
                 QStringList({"New1=New\tCtrl+N", "Open1=Open...\tCtrl+O", "-",
                              "Save1=Save\tCtrl+S", "SaveAs1=Save As...", "-",
                              "Start1=Process Photos\tF9", "-", "Exit1=Exit\tCtrl+Q"}));
        QCOMPARE(itemsOf(find<QMenu>(w.get(), "Edit1")),
                 QStringList({"Paste1=Paste\tCtrl+V", "SelectAll1=Select All\tCtrl+A", "-",
                              "AddFolder1=Add Folder...", "Add1=Add Photos...\tCtrl+D", "-",
                              "Remove1=Remove\tDel", "Properties1=Properties...\tF4"}));
        QCOMPARE(itemsOf(find<QMenu>(w.get(), "Settings1")),
                 QStringList({"OutputSettings1=Output Settings...\tF10", "-",
                              "Checkforupdateonstartup1=Check for Update on Startup", "-",
                              "RestoreDefaultSettings1=Restore Default Settings"}));
        QCOMPARE(itemsOf(find<QMenu>(w.get(), "Help3")),
                 QStringList({"Help1=Help\tF1", "-", "Checkforupdate1=Check for Update...", "-",
                              "About1=About..."}));
        // The list's popup menu must offer the same entries in the same order as the Edit menu, so
        // a change to one expectation belongs in both.
        QCOMPARE(itemsOf(find<QMenu>(w.get(), "mnu_Popup")),
                 QStringList({"Paste1=Paste\tCtrl+V", "SelectAll1=Select All\tCtrl+A", "-",
                              "AddFolder1=Add Folder...", "Add1=Add Photos...\tCtrl+D", "-",
                              "Remove1=Remove\tDel", "Properties1=Properties...\tF4"}));
        QVERIFY(find<QAction>(w.get(), "Checkforupdateonstartup1")->isCheckable());

        QStringList toolbar;
        auto* tb = find<QToolBar>(w.get(), "tb_Main");
        // The names compared are those of the buttons, not of the actions, hence
        // widgetForAction(). Separators are sorted out first because they have no caption to
        // compare.
        for (QAction* a : tb->actions())
            toolbar.append(a->isSeparator()
                               ? QStringLiteral("-")
                               : tb->widgetForAction(a)->objectName() + '=' + a->toolTip());
        QCOMPARE(
            toolbar,
            QStringList({"btn_New=New (Ctrl+N)", "btn_Open=Open (Ctrl+O)", "btn_Save=Save (Ctrl+S)",
                         "-", "btn_AddFolder=Add Folder", "btn_Add=Add Photos (Ctrl+D)",
                         "btn_Remove=Remove (Del)", "-", "btn_Start=Process Photos (F9)",
                         "AdvToolBarButton1=Output Settings (F10)", "-", "btn_Help=Help (F1)"}));
        for (QAction* a : tb->actions()) QVERIFY(a->isSeparator() || !a->icon().isNull());
    }

    // The commands that depend on the list, and the count text, for 0, 1 and 5 rows.
    void listStateTable_data() {
        // "selected" holds row numbers from zero. "removeEnabled" also stands for Properties and
        // "startEnabled" also for Select All: the first pair needs a selection, the second just a
        // row in the list.
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("tip");
        QTest::addColumn<bool>("removeEnabled");
        QTest::addColumn<bool>("startEnabled");
        QTest::newRow("empty") << 0 << QList<int>{} << "" << true << false << false;
        QTest::newRow("one row") << 1 << QList<int>{} << "1 image" << false << false << true;
        QTest::newRow("one row selected")
            << 1 << QList<int>{0} << "1 image (1 selected)" << false << true << true;
        QTest::newRow("five rows") << 5 << QList<int>{} << "5 images" << false << false << true;
        // Rows 1 and 3 are B.png and D.png, so the selection has a gap and the count cannot come
        // from a contiguous range.
        QTest::newRow("five, two selected")
            << 5 << QList<int>{1, 3} << "5 images (2 selected)" << false << true << true;
    }

    void listStateTable() {
        QFETCH(int, rows);
        QFETCH(QList<int>, selected);
        QFETCH(QString, status);
        QFETCH(bool, tip);
        QFETCH(bool, removeEnabled);
        QFETCH(bool, startEnabled);
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        // Already in the list's sort order, so that row i shows all[i] whatever number of photos
        // is taken from the front.
        const QStringList all = {"a.png", "B.png", "c.png", "D.png", "e.png"};
        QStringList names;
        for (int i = 0; i < rows; ++i) names.append(m_photos.filePath(all[i]));
        // With no rows the intake is not run at all, so the "empty" case checks the window as it
        // was created.
        if (rows > 0) w.add(names);
        w.select(selected);

        QCOMPARE(w.status(), status);
        QCOMPARE(find(w.get(), "pnl_Tip")->isVisible(), tip);
        for (const char* name : {"Remove1", "Properties1"})
            QCOMPARE(find<QAction>(w.get(), name)->isEnabled(), removeEnabled);
        for (const char* name : {"Start1", "SelectAll1"})
            QCOMPARE(find<QAction>(w.get(), name)->isEnabled(), startEnabled);
        // The toolbar buttons are checked apart from the menu actions, since both have to follow
        // the list.
        QCOMPARE(find(w.get(), "btn_Remove")->isEnabled(), removeEnabled);
        QCOMPARE(find(w.get(), "btn_Start")->isEnabled(), startEnabled);
    }

    void rowsArriveSortedAndTheIntakeLeavesTheBareCount() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        // Given in reverse order on purpose: the rows must come out sorted, not in order of
        // arrival.
        w.add({m_photos.filePath("e.png"), m_photos.filePath("c.png"), m_photos.filePath("a.png")});
        QCOMPARE(w.names(), QStringList({"a.png", "c.png", "e.png"}));
        QCOMPARE(w.list()->model()->index(0, 1).data().toString(), QStringLiteral("64x48"));
        w.select({0, 1});
        QCOMPARE(w.status(), QStringLiteral("3 images (2 selected)"));
        // Three rows plus three names, of which a.png is already listed, make five rows. B.png and
        // D.png must be sorted in between the existing rows and not appended.
        w.add({m_photos.filePath("B.png"), m_photos.filePath("D.png"), m_photos.filePath("a.png")});
        QCOMPARE(w.names(),
                 QStringList({"a.png", "B.png", "c.png", "D.png", "e.png"}));  // a.png once
        QCOMPARE(w.status(), QStringLiteral("5 images"));  // until the selection changes
        QCOMPARE(w->focusWidget(), w.list());
        // The names waiting for intake must be used up, or a later intake could start with
        // leftovers.
        QVERIFY(w->IntakeNames().isEmpty());
    }

    void remove_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("status");
        // The row label counts from one while the list counts from zero: "rows 2 and 4" are
        // indexes 1 and 3, so B.png and D.png go.
        QTest::newRow("rows 2 and 4")
            << QList<int>{1, 3} << QStringList{"a.png", "c.png", "e.png"} << "3 images";
        QTest::newRow("all rows") << QList<int>{0, 1, 2, 3, 4} << QStringList{} << "";
    }

    void remove() {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, left);
        QFETCH(QString, status);
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        w.add(allPhotos());
        w.select(selected);
        w.list()->setFocus();
        // Removal goes through the Del key rather than the action, so the shortcut is covered too.
        QTest::keyClick(w.list(), Qt::Key_Delete);
        QCOMPARE(w.names(), left);
        // No neighbouring row may become selected in place of the removed ones. That is why the
        // status has no "(n selected)" part and Remove ends up disabled, even when three rows are
        // left.
        QCOMPARE(w.list()->selectionModel()->selectedRows().size(), 0);
        QCOMPARE(w.status(), status);
        QCOMPARE(find(w.get(), "pnl_Tip")->isVisible(), left.isEmpty());
        QVERIFY(!find<QAction>(w.get(), "Remove1")->isEnabled());
    }

    void selectAllAndEnterOpenTheFirstSelected() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        w.add(allPhotos());
        w.list()->setFocus();
        QTest::keyClick(w.list(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w.list()->selectionModel()->selectedRows().size(), 5);
        QCOMPARE(w.status(), QStringLiteral("5 images (5 selected)"));

        // One recorder serves both key presses below, so a size that stays at 1 proves that the
        // second press added nothing.
        fixture::UrlRecorder opened;
        // Three rows are selected but one photo may open. Row 2, c.png, is both the first one
        // given and the topmost of the three.
        w.select({2, 4, 3});
        QTest::keyClick(w.list(), Qt::Key_Return);
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(m_photos.filePath("c.png"))});
        w.select({});
        QTest::keyClick(w.list(), Qt::Key_Return);
        QCOMPARE(opened.urls.size(), 1);  // nothing selected: nothing opens
    }

    // Menu shortcuts go before the focused control, but a text box keeps its editing
    // keys, and a disabled command's key is consumed without effect.
    void shortcutRouting() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        auto* output = find<QLineEdit>(w.get(), "txt_Output");

        // F9 with an empty list: consumed, nothing happens (no warning box, no page switch).
        fixture::BoxWatcher boxes;
        w.list()->setFocus();
        QTest::keyClick(w.list(), Qt::Key_F9);
        // The key is sent from the text box as well, because a disabled command must swallow its
        // key wherever the focus is.
        QTest::keyClick(output, Qt::Key_F9);
        QCOMPARE(boxes.seen.count, 0);
        QVERIFY(find(w.get(), "pnl_Project")->isVisible());

        w.add(allPhotos());
        // Del in the list with nothing selected: nothing happens.
        w.select({});
        QTest::keyClick(w.list(), Qt::Key_Delete);
        QCOMPARE(w.names().size(), 5);

        // Del, Ctrl+A, Ctrl+V in "Save to:" edit the text; the list keeps its rows.
        w.select({0});
        output->setFocus();
        // With the cursor at the start, Del eats the leading slash and "/tmp/abc" becomes
        // "tmp/abc". Row 0 is selected at this point, so Remove is enabled and would take the row
        // if the key went to the menu.
        output->setText("/tmp/abc");
        output->setCursorPosition(0);
        QTest::keyClick(output, Qt::Key_Delete);
        QCOMPARE(output->text(), QStringLiteral("tmp/abc"));
        QCOMPARE(w.names().size(), 5);
        QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(output->selectedText(), QStringLiteral("tmp/abc"));
        QCOMPARE(w.list()->selectionModel()->selectedRows().size(), 1);  // not Select All
        // The clipboard holds a file and a text at once, so the focused control decides which is
        // used. The text box takes the text, which replaces everything because Ctrl+A has just
        // selected it. The clipboard takes ownership of the object, so it must not be deleted
        // here.
        auto* files = new QMimeData;
        files->setUrls({QUrl::fromLocalFile(m_photos.filePath("a.png"))});
        files->setText("pasted");
        QApplication::clipboard()->setMimeData(files);
        QTest::keyClick(output, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(output->text(), QStringLiteral("pasted"));
        QCOMPARE(w.names().size(), 5);

        // F4 there is a menu command (Properties): the dialog opens over the window.
        bool propertiesShown = false;
        // The key press below does not return until the dialog closes, so the timer must be
        // started first. It fires inside the dialog's own event loop, notes which dialog is open
        // and closes it; without it the test would hang.
        QTimer::singleShot(50, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                propertiesShown = d->objectName() == "dlg_Properties";
                d->reject();
            }
        });
        QTest::keyClick(output, Qt::Key_F4);
        QVERIFY(propertiesShown);
    }

    // Enter that closes a dialog over the list is pressed in the dialog; its release,
    // which reaches the list, must not open the selected photo. Keys pressed in the list
    // still act on release, also those a menu shortcut took (Del refreshes the preview).
    void onlyKeysPressedInTheListActOnRelease() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        w.add(allPhotos());
        w.select({1});
        w.list()->setFocus();
        fixture::UrlRecorder opened;
        // Sends the press of Enter alone, without its release, to the dialog. The release is sent
        // to the list further down, just as when a user lets go of the key after the dialog has
        // closed.
        QTimer::singleShot(50, [] {
            if (QWidget* d = QApplication::activeModalWidget()) QTest::keyPress(d, Qt::Key_Return);
        });
        QTest::keyClick(w.list(), Qt::Key_F4);  // Properties; Enter closes it on its press
        QVERIFY(!QApplication::activeModalWidget());
        QApplication::setActiveWindow(w.get());  // no window manager hands it back
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w.list()->setFocus();
        // A release with no matching press in the list. B.png is selected, so a handler that
        // looked at the release alone would open it.
        QTest::keyRelease(w.list(), Qt::Key_Return);
        QVERIFY(opened.urls.isEmpty());
        QTest::keyClick(w.list(), Qt::Key_Return);
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(m_photos.filePath("B.png"))});

        // The signal is given as a string, so it is looked up at run time and the static type that
        // w.list() returns need not declare it.
        QSignalSpy released(w.list(), SIGNAL(keyReleased(int)));
        QTest::keyClick(w.list(), Qt::Key_Delete);
        // The shortcut handles the press of Del, yet the list must still report one release. The
        // photo is removed as well, leaving four of five.
        QCOMPARE(released.size(), 1);
        QCOMPARE(w.names().size(), 4);
    }

    void pasteFollowsTheClipboard() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        auto* paste = find<QAction>(w.get(), "Paste1");
        QApplication::clipboard()->setText("just text");
        // A menu emits aboutToShow just before it opens. Emitting it by hand gives the window its
        // chance to update Paste without a popup that would block the test.
        QMetaObject::invokeMethod(find<QMenu>(w.get(), "Edit1"), "aboutToShow");
        QVERIFY(!paste->isEnabled());
        w.list()->setFocus();
        QTest::keyClick(w.list(), Qt::Key_V, Qt::ControlModifier);  // consumed, no intake
        QCOMPARE(w.names().size(), 0);

        auto* files = new QMimeData;
        files->setUrls({QUrl::fromLocalFile(m_photos.filePath("a.png")),
                        QUrl::fromLocalFile(m_photos.filePath("B.png"))});
        QApplication::clipboard()->setMimeData(files);
        // This time through the popup menu, so both menus are shown to bring Paste up to date.
        QMetaObject::invokeMethod(find<QMenu>(w.get(), "mnu_Popup"), "aboutToShow");
        QVERIFY(paste->isEnabled());
        QTest::keyClick(w.list(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.names(), QStringList({"a.png", "B.png"}));
    }

    void taskPanelEnablingAndIcons() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        auto* pnl = find(w.get(), "pnl_Options");
        // Ties a task's check box to its icon and to the controls that must follow it. A new
        // control on the panel needs an entry here to be covered.
        const struct {
            const char* check;
            const char* icon;
            QList<const char*> controls;
        } rows[] = {{"chk_Resize", "Image2", {"cb_Resize", "btn_Resize"}},
                    {"chk_Convert", "Image3", {"cb_Convert", "btn_Options"}},
                    {"chk_Rename", "Image4", {"txt_Rename"}},
                    {"chk_Watermark", "Image1", {"txt_Watermark", "btn_TextOptions"}}};
        for (const auto& row : rows) {
            auto* check = find<QCheckBox>(pnl, row.check);
            // Both values are worked out before the loop starts, so the first step flips the box
            // and the second restores it. A box that starts checked runs through false, then true.
            // Both steps are real changes, which matters because setting the same state again
            // emits no toggled signal.
            for (bool on : {!check->isChecked(), check->isChecked()}) {
                check->setChecked(on);
                QCOMPARE(find(pnl, row.icon)->property("taskOn").toBool(), on);
                for (const char* c : row.controls) QCOMPARE(find(pnl, c)->isEnabled(), on);
            }
        }
        // The output settings command stays available whatever Convert is.
        find<QCheckBox>(pnl, "chk_Convert")->setChecked(false);
        QVERIFY(find<QAction>(w.get(), "OutputSettings1")->isEnabled());

        auto* presets = find<QComboBox>(pnl, "cb_Resize");
        for (const auto& [index, width, height] :
             {std::tuple{2, 320, 480}, std::tuple{0, 240, 320}}) {
            presets->setCurrentIndex(index);
            // Qt emits activated() for a choice made by the user, not for setCurrentIndex(), so
            // the signal is sent by hand to imitate a pick from the list.
            QMetaObject::invokeMethod(presets, "activated", Q_ARG(int, index));
            QCOMPARE(w->options().TargetWidth, width);
            QCOMPARE(w->options().TargetHeight, height);
        }
    }

    // The folder and picture choosers: titles, filters, OK replaces the text, Cancel not.
    void theTaskPanelsChoosers_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("accept");
        QTest::newRow("folder, OK") << "btn_Browse"
                                    << "txt_Output"
                                    << "Specify a directory where images should be saved." << true;
        QTest::newRow("folder, Cancel")
            << "btn_Browse"
            << "txt_Output"
            << "Specify a directory where images should be saved." << false;
        // The empty title means that the title is not compared for this dialog.
        QTest::newRow("picture, OK") << "btn_TextOptions"
                                     << "txt_Watermark"
                                     << "" << true;
    }

    void theTaskPanelsChoosers() {
        QFETCH(QString, button);
        QFETCH(QString, edit);
        QFETCH(QString, title);
        QFETCH(bool, accept);
        QTemporaryDir dir;
        // The Watermark task is switched on because its button is disabled otherwise, and click()
        // does nothing on a disabled button.
        fixture::Window w(dir.path(), "[Output]\nWatermark=1\n");
        auto* text = w->findChild<QLineEdit*>(edit);
        text->setText("before");
        const QString chosen = edit == "txt_Output" ? m_photos.path() : m_photos.filePath("a.png");
        QString seenTitle;
        QStringList filters;
        QTimer poll;  // until the dialog shows, however long its file list takes
        poll.setInterval(10);
        // click() below blocks while the chooser is open, so this handler does the user's part
        // from within the dialog's event loop. Ticks before the dialog is visible just return and
        // leave the timer running.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            // Stopped before the dialog is touched, so that a later tick cannot answer it a second
            // time.
            poll.stop();
            seenTitle = dialog->windowTitle();
            filters = dialog->nameFilters();
            if (!accept) {
                dialog->reject();
                return;
            }
            if (dialog->fileMode() == QFileDialog::Directory) {
                dialog->setDirectory(chosen);
            } else {
                // Typed into the name box, as a user would.
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(chosen);
            }
            // QFileDialog declares accept() as protected, so it is invoked by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        poll.start();
        w->findChild<QToolButton*>(button)->click();
        QCOMPARE(text->text(), accept ? chosen : QStringLiteral("before"));
        if (!title.isEmpty()) QCOMPARE(seenTitle, title);
        // The first filter must list all masks that the intake accepts, joined by semicolons, so
        // the chooser and the intake agree on what a photo is.
        if (edit == "txt_Watermark")
            QCOMPARE(filters.value(0), "All (" + tess::SearchMasks().join(';') + ")");
    }

    void restoreDefaultSettings_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps everything") << false;
        QTest::newRow("Yes restores all but position and opacity") << true;
    }

    void restoreDefaultSettings() {
        QFETCH(bool, yes);
        QTemporaryDir dir;
        // Starts from values that differ from the defaults, among them a custom size of 1600x1200,
        // so the reset has something to undo.
        fixture::Window w(dir.path(),
                          "[General]\nResizeItem=7\nConvert=0\nRename=1\nRenameText=x\n"
                          "CustomWidth=1600\nCustomHeight=1200\n"
                          "[Output]\nLayerPosition=0\nOpacity=100\nJPEGQuality=20\n");
        const tess::JobOptions before = w->options();
        fixture::BoxWatcher boxes(yes ? QMessageBox::Yes : QMessageBox::No);
        find<QAction>(w.get(), "RestoreDefaultSettings1")->trigger();
        QCOMPARE(boxes.seen.count, 1);
        QCOMPARE(boxes.seen.title, QStringLiteral("Corvisk Tessarine"));
        QCOMPARE(boxes.seen.text,
                 QStringLiteral("Are you sure you want to restore default settings?"));
        QCOMPARE(boxes.seen.icon, QMessageBox::Question);
        if (!yes) {
            QVERIFY(w->options() == before);
            return;
        }
        // Expected are the defaults with two fields put back to the values loaded above. Comparing
        // the whole structure means that a new option is covered without a change here, unless it
        // too should survive the reset.
        tess::JobOptions expected = tess::DefaultJobOptions();
        expected.LayerPosition = 0;
        expected.Opacity = 100;
        QVERIFY(w->options() == expected);
        auto* presets = find<QComboBox>(w.get(), "cb_Resize");
        QCOMPARE(presets->currentText(), QStringLiteral("640x480 (Facebook, Odnoklassniki)"));
        // Entry 8 shows the custom size in its caption, so this proves that the text was rebuilt
        // from 1600x1200 and not just the stored numbers.
        QCOMPARE(presets->itemText(8), QStringLiteral("1280x1024 (Custom size)"));
        QVERIFY(!find<QCheckBox>(w.get(), "chk_Rename")->isChecked());
        QVERIFY(!find(w.get(), "txt_Rename")->isEnabled());
    }

    void theSplitterKeepsBothSidesOpen_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("listWidth");
        // At 800 the list can have its 433, as 800 - 433 - 4 leaves 363 for the right side. At 700
        // it would leave 263, so the list shrinks to 700 - 320 - 4 = 376.
        QTest::newRow("page 800 wide keeps 433") << 800 << 433;
        // The right side keeps 320 beside the 4-pixel splitter handle.
        QTest::newRow("page 700 wide narrows to 376") << 700 << 376;
    }

    void theSplitterKeepsBothSidesOpen() {
        QFETCH(int, windowWidth);
        QFETCH(int, listWidth);
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        auto* splitter = find<QSplitter>(w.get(), "Splitter1");
        w->resize(windowWidth, 600);
        // The layout follows the resize through the event loop, so the page width is awaited
        // before the list width is judged.
        QTRY_COMPARE(find(w.get(), "pnl_Project")->width(), windowWidth);
        QTRY_COMPARE(w.list()->width(), listWidth);
        // Neither side can be dragged below 320 nor snapped shut.
        splitter->setSizes({10, 2000});
        QCOMPARE(splitter->sizes().constFirst(), 320);
        splitter->setSizes({2000, 10});
        QVERIFY(splitter->sizes().constLast() >= 320);
        // The tip stays centred over the list.
        auto* tip = find(w.get(), "pnl_Tip");
        // Both halves are rounded down separately, and the window must round the same way: a list
        // of 320 and a tip of 101 give 160 - 50 = 110, while halving the difference would give
        // 109.
        QCOMPARE(tip->x(), w.list()->width() / 2 - tip->width() / 2);
        QCOMPARE(tip->y(), w.list()->height() / 2 - tip->height() / 2);
    }

    // At the smallest window the list is 320 wide: "Name" gives way so that "Photo Size"
    // stays readable without a horizontal scroll bar, and takes its 280 back on widening.
    void bothColumnsFitTheNarrowestList() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        w.add(allPhotos());
        auto* list = qobject_cast<QTreeView*>(w.list());
        QHeaderView* header = list->header();
        w->resize(640, 480);
        QTRY_COMPARE(list->width(), 320);
        // The column must fit its own header and also the wide sample text "10000x10000" measured
        // in the list's font, since either could be the longer one.
        QTRY_VERIFY(header->sectionSize(1) >= header->sectionSizeHint(1));
        QCOMPARE(header->sectionSize(1) >= list->fontMetrics().horizontalAdvance("10000x10000"),
                 true);
        QTRY_COMPARE(list->horizontalScrollBar()->maximum(), 0);  // nothing to scroll to
        QVERIFY(header->sectionSize(0) < 280);
        w->resize(900, 600);
        QTRY_COMPARE(header->sectionSize(0), 280);
        // Removing every row resets the list; "Name" stays 280 wide.
        w.select({0, 1, 2, 3, 4});
        // The reset that comes with an empty list could also bring the header back to its default
        // widths, so photos are added again before the width is checked.
        find<QAction>(w.get(), "Remove1")->trigger();
        w.add(allPhotos());
        QTRY_COMPARE(header->sectionSize(0), 280);
    }

    // The menu row and the toolbar row are locked: a right-click offers no menu that
    // would hide the toolbar.
    void theToolbarCannotBeHidden() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        for (QWidget* row :
             {find<QWidget>(w.get(), "tb_Menu"), find<QWidget>(w.get(), "tb_Main")}) {
            // A point near the right end of the row. The event is sent directly and handled before
            // sendEvent() returns, so a menu opened by it would already be among the top-level
            // widgets.
            const QPoint at(row->width() - 5, row->height() / 2);
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, row->mapToGlobal(at));
            QApplication::sendEvent(row, &click);
            for (QWidget* top : QApplication::topLevelWidgets())
                QVERIFY2(!(qobject_cast<QMenu*>(top) && top->isVisible()),
                         qPrintable(row->objectName()));
        }
    }

    // The Properties dialog's rows: the file's, then what its header says.
    void propertyRows_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("photoRows");
        QTest::newRow("PNG") << "a.png"
                             << QStringList{"Format=PNG", "Dimensions=64 x 48 pixels",
                                            "Bit depth=24"};
        QTest::newRow("not a photo") << "broken.jpg" << QStringList{};
    }

    void propertyRows() {
        QFETCH(QString, name);
        QFETCH(QStringList, photoRows);
        const QString path = m_photos.filePath(name);
        // a.png exists from the start, while broken.jpg is written here when its row needs it. Its
        // text content gives it a photo's extension without a readable header.
        if (!QFile::exists(path)) QVERIFY(fixture::writeFile(path, "not a JPEG"));
        QStringList rows;
        for (const auto& [caption, value] : PhotoPropertyRows(path))
            rows.append(caption + '=' + value);
        // The rows have fixed places: name and folder first, size at 2, permissions at 6, and
        // photo details from 7 on. A file row added or removed shifts these indexes.
        QCOMPARE(rows.mid(0, 2), QStringList({"Name=" + name, "Folder=" + m_photos.path()}));
        QVERIFY(rows.at(2).startsWith("Size="));
        // For a file that is not a photo this must be empty, so the list ends after its seven file
        // rows.
        QCOMPARE(rows.mid(7), photoRows);
        QVERIFY(rows.at(6).startsWith("Permissions=rw"));
    }

  private:
    // Returns the paths unsorted, so tests that add them depend on the list's sorting. Afterwards
    // rows 0 to 4 are a, B, c, D and e, which the row numbers in the tests rely on.
    QStringList allPhotos() const {
        QStringList out;
        for (const char* n : {"c.png", "a.png", "e.png", "B.png", "D.png"})
            out.append(m_photos.filePath(n));
        return out;
    }

    // Both folders are members so that they outlast the single tests; QTemporaryDir deletes its
    // folder when the test object is destroyed.
    QTemporaryDir m_home;
    QTemporaryDir m_photos;
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
