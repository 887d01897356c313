// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the main-window tests: photos made in code, a window over a settings file
// of its own, an intake of names through the real dialog, and the message boxes the
// window shows, recorded and closed.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "app/unit_Main.h"

namespace fixture {

// A photo of w x h: a red glyph on blue, saved in the format of the path's extension.
inline bool writePhoto(const QString& path, int w = 64, int h = 48) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 200));
    for (int y = h / 4; y < h / 2; ++y)
        for (int x = w / 4; x < w / 3; ++x) image.setPixelColor(x, y, Qt::red);
    return image.save(path);
}

// The window's settings and recent lists go under home, never the user's own.
inline void useHome(const QTemporaryDir& home) {
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(bytes) == bytes.size();
}

template <class T = QWidget>
T* find(const QObject* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

// A window over a settings file in dir, shown and active (window shortcuts need it).
struct Window {
    explicit Window(const QString& dir, const QByteArray& settings = {}) {
        const QString path = dir + "/tessarine.ini";
        if (!settings.isEmpty()) writeFile(path, settings);
        window = std::make_unique<Tfrm_Main>(path);
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
        QCoreApplication::processEvents();
    }
    Tfrm_Main* operator->() const { return window.get(); }
    Tfrm_Main* get() const { return window.get(); }

    QAbstractItemView* list() const { return find<QAbstractItemView>(window.get(), "lw_Files"); }
    QString status() const { return find<QLabel>(window.get(), "sts_Panel")->text(); }
    QStringList names() const {
        QStringList out;
        for (const auto& p : window->photos()) out.append(p.displayName);
        return out;
    }
    // Takes names into the list through the intake dialog, as a source does.
    void add(const QStringList& names) {
        window->setIntakeNames(names);
        window->RunIntake();
        // The offscreen platform has no window manager to hand the keyboard back.
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
    }
    void select(const QList<int>& rows) {
        QItemSelectionModel* sel = list()->selectionModel();
        sel->clearSelection();
        for (int r : rows)
            sel->select(list()->model()->index(r, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    std::unique_ptr<Tfrm_Main> window;
};

// Records the URLs the window asks the desktop to open instead of opening them.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
  public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int count = 0;
};

// Records and answers (button) every message box that shows until the guard goes.
class BoxWatcher : public QObject {
  public:
    explicit BoxWatcher(QMessageBox::StandardButton answer = QMessageBox::Ok) : m_answer(answer) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible()) continue;
                seen.title = box->windowTitle();
                seen.text = box->text();
                seen.icon = box->icon();
                ++seen.count;
                QAbstractButton* b = box->button(m_answer);
                if (b)
                    b->click();
                else
                    box->reject();
            }
        });
        m_timer.start();
    }
    SeenBox seen;

  private:
    QTimer m_timer;
    QMessageBox::StandardButton m_answer;
};

}  // namespace fixture
