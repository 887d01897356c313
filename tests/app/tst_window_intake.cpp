// SPDX-License-Identifier: GPL-3.0-or-later
// Photos reaching the window's list through every source, offscreen: a folder, Abort in
// either stage, drops on the list and on the empty-list tip, Paste, and the command line.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <functional>

#include "app/intake_sources.h"
#include "app/unit_Insert.h"
#include "app/window_fixture.h"

using fixture::find;

namespace {

QMimeData* FileUrls(const QStringList& paths, const QString& text = {}) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
    data->setUrls(urls);
    if (!text.isEmpty()) data->setText(text);
    return data;
}

void Drop(QWidget* target, QMimeData* data) {
    const QPoint pos = target->rect().center();
    QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropEvent(QPointF(pos), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
    delete data;
}

// Runs an action once, synchronously, when a widget of type W is first shown.
template <typename W>
class OnShowOf : public QObject {
  public:
    explicit OnShowOf(std::function<void(W*)> action) : m_action(std::move(action)) {
        qApp->installEventFilter(this);
    }
    ~OnShowOf() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        W* widget = event->type() == QEvent::Show ? qobject_cast<W*>(watched) : nullptr;
        if (m_action && widget) {
            const std::function<void(W*)> action = std::move(m_action);
            m_action = nullptr;
            action(widget);
        }
        return false;
    }

  private:
    std::function<void(W*)> m_action;
};

// Clicks "Abort" of the intake dialog once its label first shows a text starting with
// prefix, or, for an empty prefix, once its first rows have reached the list; notes how
// many rows the list held then.
class AbortWhen : public QObject {
  public:
    // Hooked as the dialog shows, before either stage can have ended.
    AbortWhen(const QString& prefix, const Tfrm_Main* window)
        : m_onShow([this, prefix, window](Tfrm_Insert* dialog) {
              auto abortNow = [this, dialog, window] {
                  if (aborted) return;
                  aborted = true;
                  rowsAtAbort = static_cast<int>(window->photos().size());
                  dialog->findChild<QPushButton*>("Button1")->click();
              };
              if (prefix.isEmpty())  // once the first rows have reached the list
                  QObject::connect(dialog, &Tfrm_Insert::rowsAdded, dialog, abortNow,
                                   Qt::QueuedConnection);
              else
                  QObject::connect(dialog, &Tfrm_Insert::progressShown, dialog,
                                   [prefix, abortNow](const QString& t) {
                                       if (t.startsWith(prefix)) abortNow();
                                   });
          }) {}
    bool aborted = false;
    int rowsAtAbort = -1;

  private:
    OnShowOf<Tfrm_Insert> m_onShow;
};

}  // namespace

class TestWindowIntake : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        fixture::useHome(m_home);
        const QString mixed = m_photos.filePath("mixed");
        for (const char* name : {"a.JPG", "b.jpeg", "sub/f.png"})
            QVERIFY(fixture::writePhoto(mixed + '/' + name));
        // A 2x1 GIF (Qt reads GIF but does not write it), hidden.
        QVERIFY(fixture::writeFile(
            mixed + "/.e.gif", QByteArray::fromHex("47494638396102000100800000000000ffffff21f904010"
                                                   "00000002c00000000020001000002024c01003b")));
        QVERIFY(fixture::writeFile(mixed + "/c.tiff", "II*\0"));
        QVERIFY(fixture::writeFile(mixed + "/d.txt", "text"));
        QVERIFY(fixture::writePhoto(m_photos.filePath("x.png")));
        QVERIFY(fixture::writePhoto(m_photos.filePath("y.bmp")));
        // A tree large enough that Abort comes while a stage still runs.
        for (int d = 0; d < 20; ++d)
            for (int f = 0; f < 100; ++f)
                QVERIFY(fixture::writeFile(
                    m_photos.filePath(QString("many/d%1/p%2.jpg").arg(d).arg(f)), "x"));
    }

    void aFolderOfMixedFiles() {
        fixture::Window w(m_dir.path());
        w.add({m_photos.filePath("mixed")});
        QCOMPARE(w.names(), QStringList({".e.gif", "a.JPG", "b.jpeg", "c.tiff", "f.png"}));
        QCOMPARE(w.status(), QStringLiteral("5 images"));
        QVERIFY(!find(w.get(), "pnl_Tip")->isVisible());
    }

    void abort_data() {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("someRows");
        QTest::newRow("while searching") << "Searching for photos..." << false;
        QTest::newRow("while adding") << "" << true;
    }

    void abort() {
        QFETCH(QString, when);
        QFETCH(bool, someRows);
        fixture::Window w(m_dir.path());
        AbortWhen aborter(when, w.get());
        w.add({m_photos.filePath("many")});
        QVERIFY(aborter.aborted);
        // The rows handed over before Abort stay; none come after it.
        const int rows = static_cast<int>(w.names().size());
        QCOMPARE(rows, aborter.rowsAtAbort);
        QCOMPARE(rows > 0, someRows);
        QCOMPARE(w.status(), rows == 0   ? QString()
                             : rows == 1 ? QStringLiteral("1 image")
                                         : QString::number(rows) + " images");
        QVERIFY(w->IntakeNames().isEmpty());
    }

    void dropsOnTheTipAndOnTheList() {
        fixture::Window w(m_dir.path());
        // The empty list's tip takes a drop like the list.
        Drop(find(w.get(), "pnl_Tip"), FileUrls({m_photos.filePath("x.png")}));
        QCOMPARE(w.names(), QStringList({"x.png"}));
        // A folder and two photos at once: each photo once.
        Drop(w.list()->viewport(), FileUrls({m_photos.filePath("mixed"), m_photos.filePath("x.png"),
                                             m_photos.filePath("y.bmp")}));
        QCOMPARE(w.names(),
                 QStringList({".e.gif", "a.JPG", "b.jpeg", "c.tiff", "f.png", "x.png", "y.bmp"}));
    }

    // A drop that reaches the window while an intake runs starts no second intake and
    // does not change the names of the running one.
    void aDropDuringAnIntakeIsIgnored() {
        fixture::Window w(m_dir.path());
        // The drop comes as the intake dialog shows: before either stage can have ended,
        // since their end handlers are queued behind this event.
        bool dropped = false;
        OnShowOf<Tfrm_Insert> onShow([&](Tfrm_Insert*) {
            dropped = true;
            Drop(w.list()->viewport(), FileUrls({m_photos.filePath("x.png")}));
        });
        w.add({m_photos.filePath("mixed")});
        QVERIFY(dropped);
        QCOMPARE(w.names(), QStringList({".e.gif", "a.JPG", "b.jpeg", "c.tiff", "f.png"}));
    }

    void pasteOfFilesAndOfText() {
        fixture::Window w(m_dir.path());
        QApplication::clipboard()->setText(m_photos.filePath("x.png"));
        find<QAction>(w.get(), "Paste1")->trigger();  // the dialog opens and closes, nothing added
        QCOMPARE(w.names(), QStringList());
        QApplication::clipboard()->setMimeData(
            FileUrls({m_photos.filePath("y.bmp"), m_photos.filePath("x.png")}, "ignored text"));
        find<QAction>(w.get(), "Paste1")->trigger();
        QCOMPARE(w.names(), QStringList({"x.png", "y.bmp"}));
    }

    void theCommandLineAtFirstShowing() {
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_photos.path()));
        {
            auto window = std::make_unique<Tfrm_Main>(m_dir.filePath("tessarine.ini"));
            window->setIntakeNames({"x.png", "mixed/sub"});
            window->show();
            QTRY_COMPARE(window->photos().size(), 2);
            QCOMPARE(window->photos().at(0).fullPath, m_photos.filePath("mixed/sub/f.png"));
            QCOMPARE(window->photos().at(1).fullPath, QStringLiteral("x.png"));  // as given
            QVERIFY(window->IntakeNames().isEmpty());
        }
        QVERIFY(QDir::setCurrent(old));
    }

    void theAddCommandsUseTheirDialogs() {
        fixture::Window w(m_dir.path());
        SetAskPhotoFilesHook([&](QWidget*) { return QStringList{m_photos.filePath("y.bmp")}; });
        SetAskPhotoFolderHook([&](QWidget*) { return m_photos.filePath("mixed/sub"); });
        find<QAction>(w.get(), "Add1")->trigger();
        find<QAction>(w.get(), "AddFolder1")->trigger();
        QCOMPARE(w.names(), QStringList({"f.png", "y.bmp"}));
        // Cancelled dialogs: no intake dialog at all.
        SetAskPhotoFilesHook([](QWidget*) { return QStringList(); });
        SetAskPhotoFolderHook([](QWidget*) { return QString(); });
        bool dialogShown = false;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (qobject_cast<Tfrm_Insert*>(QApplication::activeModalWidget())) dialogShown = true;
        });
        probe.start(1);
        find<QAction>(w.get(), "Add1")->trigger();
        find<QAction>(w.get(), "AddFolder1")->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!dialogShown);
        SetAskPhotoFilesHook({});
        SetAskPhotoFolderHook({});
    }

  private:
    QTemporaryDir m_home;
    QTemporaryDir m_dir;
    QTemporaryDir m_photos;
};

QTEST_MAIN(TestWindowIntake)
#include "tst_window_intake.moc"
