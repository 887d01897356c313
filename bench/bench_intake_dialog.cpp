// SPDX-License-Identifier: GPL-3.0-or-later
// The intake through its dialog, under the offscreen platform: 20,000 photos in 200
// folders. Prints, with the machine's core count:
//  - the core's two stages alone on one thread (the floor);
//  - the same intake through Tfrm_Insert: total time and its ratio to the floor, and the
//    longest gap of the user-interface event loop, seen as the late ticks of a 5 ms timer;
//  - Abort latency: from the click to the dialog's close, while searching and while adding.
// Each figure is the best (the gaps: the worst) of a few passes over a warm file cache.
//
//   bench_intake_dialog [FOLDERS [FILES-PER-FOLDER [PASSES]]]

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>

#include "app/unit_Insert.h"
#include "app/worker.h"
#include "intake/intake_rules.h"

namespace {

// A small photo with an Exif-sized APP1 segment before its frame header, as a camera
// writes it, so that the header probe walks past a marker as it does on real photos.
QByteArray PhotoBytes(const char* format) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    if (qstrcmp(format, "JPEG") == 0) {
        QByteArray app1("\xFF\xE1", 2);
        const int length = 2 + 6 + 8000;
        app1.append(char(length >> 8)).append(char(length & 0xFF));
        app1.append("Exif\0\0", 6).append(QByteArray(8000, '\0'));
        bytes.insert(2, app1);
    }
    return bytes;
}

int MakeTree(const QString& root, int folders, int perFolder) {
    const QByteArray jpeg = PhotoBytes("JPEG");
    const QByteArray png = PhotoBytes("PNG");
    int count = 0;
    for (int f = 0; f < folders; ++f) {
        const QString folder = QStringLiteral("%1/shoot-%2").arg(root).arg(f, 3, 10, QChar(u'0'));
        QDir().mkpath(folder);
        for (int i = 0; i < perFolder; ++i) {
            const bool isPng = i % 10 == 9;
            QFile file(QStringLiteral("%1/IMG_%2.%3")
                           .arg(folder)
                           .arg(i, 4, 10, QChar(u'0'))
                           .arg(isPng ? "png" : "jpg"));
            if (!file.open(QIODevice::WriteOnly)) return -1;
            file.write(isPng ? png : jpeg);
            ++count;
        }
    }
    return count;
}

double CoreAlone(const QStringList& names, int& rows) {
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> abort{false};
    QSet<QString> listed;
    const QStringList candidates = tess::SearchCandidates(names, abort, {[](int) {}});
    tess::AddCallbacks callbacks;
    callbacks.progress = [](int, int) {};
    callbacks.row = [](const tess::PhotoItem&) {};
    rows = tess::AddCandidates(candidates, listed, abort, callbacks);
    return clock.nsecsElapsed() / 1e6;
}

// The longest gap of an idle event loop while the core runs on a bare thread: what the
// machine itself costs the 5 ms timer, for comparison with the dialog's figure.
double BareThreadGap(const QStringList& names) {
    double longest = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    QEventLoop loop;
    QThread* thread = QThread::create([&names] {
        int rows = 0;
        CoreAlone(names, rows);
    });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    sinceTick.start();
    ticker.start();
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    return longest;
}

struct DialogRun {
    double totalMs = 0;
    double longestGapMs = 0;  // the longest time between two ticks of the 5 ms timer
    int lateTicks = 0;        // ticks more than 5 ms late
    int ticks = 0;
    int rows = 0;
    int batches = 0;
    double abortLatencyMs = -1;
    bool abortedMidStage = false;  // the stage's worker was still running at the click
};

enum class AbortAt { Never, Searching, Adding };

DialogRun ThroughDialog(const QStringList& names, AbortAt abortAt) {
    DialogRun run;
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    Tfrm_Insert dialog(
        names, [] { return QSet<QString>(); }, &owner);

    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QElapsedTimer sinceAbort;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    // Abort at the first tick that finds the stage's worker running (the add stage's once
    // it has handed rows over).
    Worker* const stage =
        abortAt == AbortAt::Never
            ? nullptr
            : dialog.findChild<Worker*>(abortAt == AbortAt::Searching ? QStringLiteral("thr_Search")
                                                                      : QStringLiteral("thr_Add"));
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double gapMs = sinceTick.nsecsElapsed() / 1e6;
        sinceTick.restart();
        ++run.ticks;
        run.longestGapMs = std::max(run.longestGapMs, gapMs);
        if (gapMs > 10.0) ++run.lateTicks;
        const bool due = abortAt == AbortAt::Searching || run.rows > 0;
        if (stage && stage->isRunning() && due && !sinceAbort.isValid()) {
            run.abortedMidStage = true;
            sinceAbort.start();
            dialog.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        }
    });
    QObject::connect(&dialog, &Tfrm_Insert::rowsAdded, [&](const QList<tess::PhotoItem>& rows) {
        run.rows += rows.size();
        ++run.batches;
    });
    QObject::connect(&dialog, &QDialog::finished, [&] {
        run.totalMs = clock.nsecsElapsed() / 1e6;
        if (sinceAbort.isValid()) run.abortLatencyMs = sinceAbort.nsecsElapsed() / 1e6;
    });

    clock.start();
    sinceTick.start();
    ticker.start();
    dialog.exec();
    ticker.stop();
    return run;
}

}  // namespace

// The offscreen platform warns about every window's size hints; the figures matter here.
void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.contains(u"propagateSizeHints")) return;
    if (type != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);
    const int folders = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int perFolder = argc > 2 ? std::max(1, atoi(argv[2])) : 100;
    const int passes = argc > 3 ? std::max(1, atoi(argv[3])) : 5;

    QTemporaryDir dir;
    const int files = MakeTree(dir.path(), folders, perFolder);
    if (files < 0) {
        std::fprintf(stderr, "Cannot write the photos under %s\n", qPrintable(dir.path()));
        return 1;
    }
    const QStringList names{dir.path()};
    std::printf("cores: %d; photos: %d in %d folders; passes: %d\n", QThread::idealThreadCount(),
                files, folders, passes);

    int coreRows = 0;
    CoreAlone(names, coreRows);  // warms the file cache
    double floorMs = std::numeric_limits<double>::max();
    for (int p = 0; p < passes; ++p) floorMs = std::min(floorMs, CoreAlone(names, coreRows));
    std::printf("core stages alone:        %8.1f ms (%d rows)\n", floorMs, coreRows);

    DialogRun best;
    best.totalMs = std::numeric_limits<double>::max();
    double worstGap = 0;
    int lateTicks = 0;
    int ticks = 0;
    for (int p = 0; p < passes; ++p) {
        const DialogRun run = ThroughDialog(names, AbortAt::Never);
        if (run.rows != coreRows) {
            std::fprintf(stderr, "the dialog gave %d rows, the core %d\n", run.rows, coreRows);
            return 1;
        }
        if (run.totalMs < best.totalMs) best = run;
        worstGap = std::max(worstGap, run.longestGapMs);
        lateTicks += run.lateTicks;
        ticks += run.ticks;
    }
    std::printf("through the dialog:       %8.1f ms = %.2f x the core (%d rows in %d batches)\n",
                best.totalMs, best.totalMs / floorMs, best.rows, best.batches);
    std::printf("longest event-loop gap:   %8.1f ms (%d of %d ticks more than 5 ms late)\n",
                worstGap, lateTicks, ticks);
    double bareGap = 0;
    for (int p = 0; p < passes; ++p) bareGap = std::max(bareGap, BareThreadGap(names));
    std::printf("  same, idle loop, core on a bare thread: %.1f ms\n", bareGap);

    for (const AbortAt at : {AbortAt::Searching, AbortAt::Adding}) {
        double worst = 0;
        int rows = 0;
        int midStage = 0;
        for (int p = 0; p < passes; ++p) {
            const DialogRun run = ThroughDialog(names, at);
            worst = std::max(worst, run.abortLatencyMs);
            rows = std::max(rows, run.rows);
            midStage += run.abortedMidStage;
        }
        std::printf(
            "Abort while %s:  %8.1f ms to close (worst of %d, %d of them mid-stage; "
            "at most %d rows kept)\n",
            at == AbortAt::Searching ? "searching" : "adding   ", worst, passes, midStage, rows);
    }
    return 0;
}
