// The main window's settings at creation and at closing, offscreen.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/unit_Main.h"
#include "options/settings_file.h"

namespace {

struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool seen = false;
};

// Waits for the next visible message box, records it and closes it, so that a
// modal exec() in the code under test returns.
void closeNextMessageBox(SeenBox* seen, int triesLeft = 500) {
    QTimer::singleShot(10, [seen, triesLeft] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            seen->seen = true;
            box->accept();
            return;
        }
        if (triesLeft > 0) closeNextMessageBox(seen, triesLeft - 1);
    });
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
    }

    void createsWithTheLoadedSettings() {
        QTemporaryDir dir;
        const QString path = dir.filePath("tessarine.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nResizeItem=2\nOutput=\n[Output]\nJPEGQuality=55\n");
        file.close();

        Tfrm_Main window(path);
        QCOMPARE(window.objectName(), QStringLiteral("frm_Main"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvisk Tessarine"));
        QCOMPARE(window.options().JPEGQuality, qint16(55));
        QCOMPARE(window.options().Output, tess::DefaultOutputFolder());  // empty Output filled
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.options().TargetWidth, 320);  // derived when first shown
        QCOMPARE(window.options().TargetHeight, 480);
    }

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
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(oldText);
            file.close();
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        } else {
            QFile blocker(dir.filePath("not-a-folder"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            path = dir.filePath("not-a-folder/tessarine.ini");
        }

        Tfrm_Main window(path);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        SeenBox seen;
        closeNextMessageBox(&seen);
        QVERIFY(!window.close());
        QVERIFY(seen.seen);
        QCOMPARE(seen.title, QStringLiteral("Corvisk Tessarine"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.text, "Unable to write to " + path + ".");
        QVERIFY(window.isVisible());
        if (readOnlyFile) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), oldText);
        }
    }

    void normalCloseWritesTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("config/tessarine/tessarine.ini");  // folder made on save

        QPointer<Tfrm_Main> window = new Tfrm_Main(path);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const tess::JobOptions shown = window->options();

        QVERIFY(window->close());
        QTRY_VERIFY(window.isNull());
        QVERIFY(QFile::exists(path));
        tess::JobOptions loaded;
        QVERIFY(tess::LoadSettings(path, loaded));
        QCOMPARE(loaded.Output, shown.Output);
        QVERIFY(loaded == shown);
    }

  private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
