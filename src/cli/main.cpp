// tessarine-batch: the window's intake, job start and per-photo pipeline without a
// display, for scripts and servers. It reads the user's settings file (or the one given)
// and never writes it; stdout carries the same lines as the window's process log.

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "cli/batch_arguments.h"
#include "cli/terminal_sink.h"
#include "intake/intake_rules.h"
#include "intake/photo_order.h"
#include "options/job_options.h"
#include "options/settings_file.h"
#include "processing/completion.h"
#include "engine/imaging/workspace.h"
#include "processing/job_start.h"
#include "processing/pipeline.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Cleared by the run when it starts; raised by the first SIGINT or SIGTERM (and is the
// intake's abort flag before that).
std::atomic<bool> g_cancelRequested{false};

void printError(const QString& text) {
    std::fprintf(stderr, "tessarine-batch: %s\n", text.toUtf8().constData());
}

int usageError(const QString& text) {
    printError(text + QStringLiteral(" (see --help)"));
    return kExitUsage;
}

bool wantColour(tess::cli::ColorMode mode) {
    switch (mode) {
        case tess::cli::ColorMode::Always:
            return true;
        case tess::cli::ColorMode::Never:
            return false;
        case tess::cli::ColorMode::Auto:
            break;
    }
    const char* noColor = std::getenv("NO_COLOR");
    if (noColor && *noColor) return false;
    const char* term = std::getenv("TERM");
    if (term && QByteArray(term) == "dumb") return false;
    return ::isatty(STDOUT_FILENO) == 1;
}

// TESSARINE_THREADS=N: the threads the engine may use inside one photo; unset means all
// cores, and so does 0. Returns false for a value that is not such a number.
bool engineThreads(int& threads) {
    threads = 0;
    const QByteArray value = qgetenv("TESSARINE_THREADS");
    if (value.isEmpty()) return true;
    bool ok = false;
    threads = value.toInt(&ok);
    return ok && threads >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList argList = QCoreApplication::arguments();
    argList.removeFirst();

    tess::cli::BatchArguments args;
    QString error;
    if (!tess::cli::ParseBatchArguments(argList, args, error)) return usageError(error);
    if (args.help) {
        std::fputs(tess::cli::HelpText().toUtf8().constData(), stdout);
        return kExitOk;
    }
    if (args.version) {
        std::printf("tessarine-batch %s\n", TESSARINE_VERSION);
        return kExitOk;
    }
    int threads = 0;
    if (!engineThreads(threads)) {
        return usageError(QStringLiteral("bad value '%1' for TESSARINE_THREADS")
                              .arg(QString::fromLocal8Bit(qgetenv("TESSARINE_THREADS"))));
    }

    // Options: the settings file (never written), then the options in their order.
    tess::JobOptions options;
    if (!args.settingsPath.isEmpty()) {
        const QFileInfo info(args.settingsPath);
        if (!info.isFile() || !info.isReadable()) {
            return usageError(QStringLiteral("bad value '%1' for --settings (no readable file)")
                                  .arg(args.settingsPath));
        }
        if (!tess::LoadSettings(args.settingsPath, options, &error)) {
            return usageError(
                QStringLiteral("bad value '%1' for --settings (%2)").arg(args.settingsPath, error));
        }
    } else if (!tess::LoadSettings(tess::DefaultSettingsPath(), options, &error)) {
        printError(error);
        return kExitFailed;
    }
    if (options.Output.isEmpty()) options.Output = tess::DefaultOutputFolder();
    if (!tess::cli::ApplyChanges(args, options, error)) return usageError(error);

    if (args.showSettings) {
        std::fputs(tess::SettingsText(options).toUtf8().constData(), stdout);
        return kExitOk;
    }
    if (args.paths.isEmpty()) return usageError(QStringLiteral("no PATH given"));
    if (!tess::HasTask(options)) {
        printError(QString::fromLatin1(tess::kNoTaskMessage));
        return kExitFailed;
    }

    tess::Workspace workspace;
    workspace.control.threads = threads;
    // Ctrl+C or SIGTERM cancels; a second one ends at once, removing the temporary file of
    // the result being written.
    tess::InstallCancelSignals(g_cancelRequested, workspace);

    const bool progressBar = args.progress && ::isatty(STDERR_FILENO) == 1;
    tess::cli::TerminalSink sink(wantColour(args.color), args.quiet, progressBar);

    // Intake: the rows in display-name order, as the window's list holds them.
    QList<tess::PhotoItem> rows;
    {
        const tess::PhotoOrder order;
        QSet<QString> listed;
        tess::SearchCallbacks search;
        tess::AddCallbacks add;
        if (progressBar) {
            // Every 64th count: a terminal redrawn per file would slow a large intake.
            search.progress = [&sink](int found) {
                if (found % 64 == 0) {
                    sink.status(tess::SearchProgressText(found));
                }
            };
            add.progress = [&sink](int i, int n) {
                if (i % 64 == 0) sink.status(tess::AddProgressText(i, n));
            };
        }
        add.row = [&](const tess::PhotoItem& row) { order.insert(rows, row); };
        tess::RunIntakeStages(args.paths, listed, g_cancelRequested, search, add);
        sink.status(QString());
    }
    if (tess::CancelSignalCount() > 0) {
        sink.finish();
        printError(QStringLiteral("cancelled"));
        return kExitFailed;
    }
    if (rows.isEmpty()) {
        sink.finish();
        printError(QStringLiteral("no photos found"));
        return kExitFailed;
    }

    tess::JobSnapshot snapshot;
    switch (tess::StartJob(options, rows, sink, snapshot)) {
        case tess::JobStartStatus::Started:
            break;
        case tess::JobStartStatus::NoTask:
            printError(QString::fromLatin1(tess::kNoTaskMessage));
            return kExitFailed;
        case tess::JobStartStatus::FolderTextEmpty:
            sink.finish();
            printError(QString::fromLatin1(tess::kEmptyFolderError) + u'.');
            return kExitFailed;
        case tess::JobStartStatus::FolderNotMade:
            return kExitFailed;
    }

    // A signal that came while the job was starting, before the run cleared
    // CancelRequested, still cancels: after the photo in progress, as any other.
    sink.beforePhoto = [&workspace] {
        if (tess::CancelSignalCount() > 0 && !g_cancelRequested.load()) {
            tess::RequestCancel(g_cancelRequested, workspace);
        }
    };
    QElapsedTimer clock;
    clock.start();
    const tess::RunOutcome outcome =
        tess::RunPipeline(snapshot, workspace, g_cancelRequested, sink);
    const bool cancelled = outcome.cancelled || tess::CancelSignalCount() > 0;
    tess::CompleteRun(cancelled, static_cast<int>(clock.elapsed() / 1000),
                      static_cast<int>(snapshot.Photos.size()), sink);
    sink.finish();
    return outcome.failed == 0 && !cancelled ? kExitOk : kExitFailed;
}
