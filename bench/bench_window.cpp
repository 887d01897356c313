// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window under the offscreen platform, timed from the user's side:
//  - the longest gap of the UI event loop (late ticks of a 5 ms timer) during a run of N
//    photos of 6 to 24 MP, during the preview of a 24 MP JPEG and a 20 MP PNG, and during
//    an intake of 20,000 files in 200 folders through the intake dialog;
//  - the intake's time against the core's two stages alone, and how soon Abort closes it;
//  - the UI time of 20,000 coloured log lines in the log view, and in a QTextEdit with a
//    rich-text insert per line for comparison;
//  - the preview latency from the click to the painted picture (24 MP JPEG);
//  - the memory of a list of 20,000 rows above the empty window.
//
//   build/bench/bench_window [--photos N] [--skip-run] [--skip-intake]
// Photos and files are made in a temporary folder (the photos as hard links of four
// originals, so that 300 of them cost four encodes).

#include <unistd.h>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>

#include "app/log_view.h"
#include "app/photo_list.h"
#include "app/preview_pane.h"
#include "app/unit_Insert.h"
#include "app/unit_Main.h"
#include "intake/intake_rules.h"

namespace {

// Late ticks of a 5 ms timer on the UI thread: the longest gap between two ticks.
class GapMeter {
  public:
    GapMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0) m_maxGapNs = std::max(m_maxGapNs, now - m_last);
            m_last = now;
        });
    }
    void start() {
        m_maxGapNs = 0;
        m_last = -1;
        m_clock.start();
        m_timer.start();
    }
    double stopMs() {
        m_timer.stop();
        return m_maxGapNs / 1e6;
    }

  private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_maxGapNs = 0;
};

double RssMb() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0) : 0;
}

// A photo-like picture: gradients and noise, so that JPEG and PNG sizes are realistic.
QImage MakePicture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28);
            row[3 * x] = uchar((x * 255 / w + n) & 0xff);
            row[3 * x + 1] = uchar((y * 255 / h + n) & 0xff);
            row[3 * x + 2] = uchar(((x + y) * 127 / (w + h) + 64 + n) & 0xff);
        }
    }
    return image;
}

void SpinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QAbstractItemView* ListOf(Tfrm_Main& w) {
    return w.findChild<QAbstractItemView*>(QStringLiteral("lw_Files"));
}

void SelectRow(Tfrm_Main& w, int row) {
    QAbstractItemView* list = ListOf(w);
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The list's click handler: the preview refresh.
    QMetaObject::invokeMethod(list, "clickedAnywhere");
}

// Clicks "Abort" of the intake dialog `afterMs` after it shows; reports when it closed.
struct AbortProbe {
    qint64 clickedNs = -1;
    qint64 closedNs = -1;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int photoCount = 300;
    bool skipRun = false, skipIntake = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--photos" && i + 1 < argc) photoCount = atoi(argv[++i]);
        if (a == "--skip-run") skipRun = true;
        if (a == "--skip-intake") skipIntake = true;
    }
    std::printf("cores: %d\n", QThread::idealThreadCount());

    QTemporaryDir work;
    qputenv("HOME", work.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", work.filePath("config").toUtf8());
    const QString settings = work.filePath("tessarine.ini");
    {
        QFile f(settings);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(("[General]\nOutput=" + work.filePath("out") +
                 "\nResize=1\nResizeItem=7\nConvert=1\nConvertItem=0\nUpdate=0\n")
                    .toUtf8());
    }

    // Four originals of 6, 12, 18 and 24 MP, and a 20 MP PNG.
    const QString photos = work.filePath("photos");
    QDir().mkpath(photos);
    const QSize sizes[] = {{3000, 2000}, {4240, 2832}, {5200, 3464}, {6000, 4000}};
    QStringList originals;
    for (const QSize& s : sizes) {
        const QString path =
            photos + QStringLiteral("/orig_%1x%2.jpg").arg(s.width()).arg(s.height());
        MakePicture(s.width(), s.height()).save(path, "JPEG", 88);
        originals.append(path);
    }
    const QString png20 = photos + QStringLiteral("/p20mp.png");
    MakePicture(5472, 3648).save(png20, "PNG");

    Tfrm_Main window(settings);
    window.show();
    SpinUntil([] { return false; }, 300);

    // --- memory of 20,000 rows
    {
        auto* model = window.findChild<PhotoListModel*>();
        QList<tess::PhotoItem> rows;
        for (int i = 0; i < 20000; ++i) {
            const QString name =
                QStringLiteral("IMG_%1.jpg").arg((i * 7919) % 20000, 5, 10, QChar('0'));
            rows.append(
                {name, QStringLiteral("4000x3000"),
                 QStringLiteral("/home/user/Pictures/Holiday 2026/folder_%1/").arg(i / 100) +
                     name});
        }
        const double before = RssMb();
        QElapsedTimer clock;
        clock.start();
        for (qsizetype i = 0; i < rows.size(); i += 500) {
            model->insertPhotos(rows.mid(i, 500));
            QCoreApplication::processEvents();
        }
        ListOf(window)->viewport()->repaint();
        std::printf(
            "list: 20,000 rows inserted in sorted order in batches of 500: %.0f ms; "
            "memory %.1f MB above the empty window\n",
            clock.nsecsElapsed() / 1e6, RssMb() - before);
        QMetaObject::invokeMethod(window.findChild<QAction*>(QStringLiteral("SelectAll1")),
                                  "trigger");
        QMetaObject::invokeMethod(window.findChild<QAction*>(QStringLiteral("Remove1")), "trigger");
    }

    // --- preview: a 24 MP JPEG, then a 20 MP PNG
    {
        window.setIntakeNames({originals[3], png20});
        window.RunIntake();
        auto* pane = window.findChild<PreviewPane*>(QStringLiteral("pnl_Preview"));
        GapMeter gaps;
        gaps.start();
        for (int row : {0, 1}) {
            QString shown;
            auto c = QObject::connect(pane, &PreviewPane::pictureReady,
                                      [&](const QString& path, bool) { shown = path; });
            QElapsedTimer clock;
            clock.start();
            SelectRow(window, row);
            SpinUntil([&] { return !shown.isEmpty(); }, 20000);
            pane->image()->repaint();  // painted
            const double ms = clock.nsecsElapsed() / 1e6;
            QObject::disconnect(c);
            std::printf("preview %s: %.1f ms from click to painted picture\n",
                        row == 0 ? "24 MP JPEG" : "20 MP PNG", ms);
        }
        std::printf("preview: longest UI gap %.1f ms\n", gaps.stopMs());

        // The result of the 24 MP JPEG (row 0) after a settings change: Convert to PNG, then
        // back to JPEG, the standard job. Timed from the change (the pane looks at the
        // options every 100 ms and waits 300 ms after the last change) and from the start
        // of the work (tmr_Result firing) to the painted picture.
        auto* convert = window.findChild<QComboBox*>(QStringLiteral("cb_Convert"));
        auto* work = pane->findChild<QTimer*>(QStringLiteral("tmr_Result"));
        SelectRow(window, 0);
        bool made = false;
        auto madeConnection = QObject::connect(pane, &PreviewPane::resultReady,
                                               [&](const QString&, bool) { made = true; });
        pane->setMode(PreviewPane::Mode::Result);
        SpinUntil([&] { return made; }, 20000);
        gaps.start();
        double workMs[2] = {1e9, 1e9}, changeMs[2] = {1e9, 1e9};
        for (int i = 0; i < 6; ++i) {
            const int item = i % 2 == 0 ? 1 : 0;  // PNG, then JPEG
            QElapsedTimer clock;
            qint64 startNs = -1;
            auto c =
                QObject::connect(work, &QTimer::timeout, [&] { startNs = clock.nsecsElapsed(); });
            made = false;
            clock.start();
            convert->setCurrentIndex(item);
            SpinUntil([&] { return made; }, 20000);
            pane->image()->repaint();
            const qint64 endNs = clock.nsecsElapsed();
            QObject::disconnect(c);
            changeMs[item] = std::min(changeMs[item], endNs / 1e6);
            workMs[item] = std::min(workMs[item], (endNs - startNs) / 1e6);
        }
        std::printf(
            "result preview 24 MP JPEG, standard job (1024 x 768, Lanczos3, JPEG 80): "
            "%.1f ms from the start of the work to the painted picture, %.1f ms from the "
            "settings change (best of 3)\n",
            workMs[0], changeMs[0]);
        std::printf("result preview 24 MP JPEG as PNG: %.1f ms of work, %.1f ms from the change\n",
                    workMs[1], changeMs[1]);
        std::printf("result preview: longest UI gap %.1f ms\n", gaps.stopMs());
        QObject::disconnect(madeConnection);
        pane->setMode(PreviewPane::Mode::Original);
        SelectRow(window, -1);
        QMetaObject::invokeMethod(window.findChild<QAction*>(QStringLiteral("SelectAll1")),
                                  "trigger");
        QMetaObject::invokeMethod(window.findChild<QAction*>(QStringLiteral("Remove1")), "trigger");
    }

    // --- the run
    if (!skipRun) {
        QDir().mkpath(photos + QStringLiteral("/run"));
        QStringList names;
        for (int i = 0; i < photoCount; ++i) {
            const QString link =
                photos + QStringLiteral("/run/photo_%1.jpg").arg(i, 4, 10, QChar('0'));
            if (::link(originals[i % 4].toLocal8Bit().constData(),
                       link.toLocal8Bit().constData()) != 0)
                QFile::copy(originals[i % 4], link);
            names.append(link);
        }
        window.setIntakeNames({photos + QStringLiteral("/run")});
        window.RunIntake();
        auto* advance = window.findChild<QPushButton*>(QStringLiteral("btn_Process"));
        GapMeter gaps;
        QElapsedTimer clock;
        gaps.start();
        clock.start();
        QMetaObject::invokeMethod(window.findChild<QAction*>(QStringLiteral("Start1")), "trigger");
        SpinUntil([&] { return !window.isProcessing(); }, 3600 * 1000);
        const double seconds = clock.elapsed() / 1000.0;
        std::printf(
            "run of %d photos (6 to 24 MP, fit 1024x768, JPEG): %.1f s, longest UI gap %.1f ms\n",
            photoCount, seconds, gaps.stopMs());
        advance->click();
        QMetaObject::invokeMethod(window.findChild<QAction*>(QStringLiteral("SelectAll1")),
                                  "trigger");
        QMetaObject::invokeMethod(window.findChild<QAction*>(QStringLiteral("Remove1")), "trigger");
    }

    // --- 20,000 coloured log lines: the log view, and a rich-text box for comparison
    {
        auto* log = window.findChild<LogView*>(QStringLiteral("log_Main"));
        log->clearLines();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 20000; ++i) {
            log->appendLine(
                QStringLiteral("[%1] Processing photo_%1.jpg... OK").arg(i + 1, 2, 10, QChar('0')),
                i % 7 ? tess::LogColour::Green : tess::LogColour::Red);
            if (i % 50 == 0) QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        log->repaint();
        std::printf("log view: 20,000 coloured lines in %.0f ms of UI time\n",
                    clock.nsecsElapsed() / 1e6);

        QTextEdit edit;
        edit.resize(700, 500);
        edit.setReadOnly(true);
        edit.setLineWrapMode(QTextEdit::NoWrap);
        edit.show();
        clock.restart();
        double first2000 = 0;
        for (int i = 0; i < 20000; ++i) {
            QTextCursor cursor(edit.document());
            cursor.movePosition(QTextCursor::End);
            QTextCharFormat format;
            format.setForeground(i % 7 ? QColor(0, 128, 0) : QColor(255, 0, 0));
            if (i > 0) cursor.insertBlock();
            cursor.insertText(QStringLiteral("[%1] Processing photo_%1.jpg... OK").arg(i + 1),
                              format);
            edit.setTextCursor(cursor);
            edit.ensureCursorVisible();
            if (i % 50 == 0) QCoreApplication::processEvents();
            if (i == 1999) first2000 = clock.nsecsElapsed() / 1e6;
        }
        QCoreApplication::processEvents();
        const double all = clock.nsecsElapsed() / 1e6;
        std::printf(
            "QTextEdit, a rich-text insert per line: first 2,000 lines %.0f ms, all 20,000 %.0f "
            "ms\n",
            first2000, all);
        log->clearLines();
    }

    // --- the intake of 20,000 files in 200 folders
    if (!skipIntake) {
        const QString tree = work.filePath("tree");
        for (int d = 0; d < 200; ++d) {
            const QString folder = tree + QStringLiteral("/f%1").arg(d, 3, 10, QChar('0'));
            QDir().mkpath(folder);
            for (int f = 0; f < 100; ++f) {
                QFile file(folder + QStringLiteral("/p%1.jpg").arg(f, 3, 10, QChar('0')));
                if (file.open(QIODevice::WriteOnly)) file.write("x");
            }
        }
        // The core's two stages alone (files are cached by now for both).
        QSet<QString> listed;
        std::atomic<bool> abort{false};
        QElapsedTimer clock;
        tess::SearchCandidates({tree}, abort);  // warm the file cache
        clock.start();
        const int made = tess::RunIntakeStages({tree}, listed, abort, {}, {});
        const double coreMs = clock.nsecsElapsed() / 1e6;

        GapMeter gaps;
        gaps.start();
        clock.restart();
        window.setIntakeNames({tree});
        window.RunIntake();
        const double windowMs = clock.nsecsElapsed() / 1e6;
        std::printf(
            "intake of %d files in 200 folders: core stages %.0f ms, through the dialog %.0f ms "
            "(x%.2f), longest UI gap %.1f ms, rows %lld\n",
            made, coreMs, windowMs, windowMs / coreMs, gaps.stopMs(),
            static_cast<long long>(window.photos().size()));
        QMetaObject::invokeMethod(window.findChild<QAction*>(QStringLiteral("SelectAll1")),
                                  "trigger");
        QMetaObject::invokeMethod(window.findChild<QAction*>(QStringLiteral("Remove1")), "trigger");

        // Abort 30 ms into the search and 30 ms into the add stage: time to the dialog closed.
        for (const char* stage : {"Searching", "Adding"}) {
            QElapsedTimer abortClock;
            qint64 clicked = -1;
            QTimer probe;
            probe.setInterval(1);
            bool hooked = false;
            QObject::connect(&probe, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<Tfrm_Insert*>(QApplication::activeModalWidget());
                if (!dialog || hooked) return;
                hooked = true;
                QObject::connect(
                    dialog, &Tfrm_Insert::progressShown, dialog, [&, dialog](const QString& t) {
                        if (clicked >= 0 || !t.startsWith(QLatin1String(stage))) return;
                        QTimer::singleShot(30, dialog, [&, dialog] {
                            abortClock.start();
                            clicked = 0;
                            dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
                        });
                    });
            });
            probe.start();
            window.setIntakeNames({tree});
            window.RunIntake();
            const double answerMs = clicked >= 0 ? abortClock.nsecsElapsed() / 1e6 : -1;
            std::printf("Abort while %s: the dialog closed %.1f ms after the click\n",
                        stage[0] == 'S' ? "searching" : "adding", answerMs);
            QMetaObject::invokeMethod(window.findChild<QAction*>(QStringLiteral("SelectAll1")),
                                      "trigger");
            QMetaObject::invokeMethod(window.findChild<QAction*>(QStringLiteral("Remove1")),
                                      "trigger");
        }
    }
    window.close();
    return 0;
}
