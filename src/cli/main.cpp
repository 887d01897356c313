// tessarine-batch: the window's intake, job start and per-photo pipeline without a
// display, for scripts and servers. It reads the user's settings file (or the one given)
// and never writes it; stdout carries the same lines as the window's process log, stderr
// the reason of every failed photo.

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "cli/batch_arguments.h"
#include "cli/cancel_signals.h"
#include "cli/terminal_sink.h"
#include "intake/intake_rules.h"
#include "intake/photo_order.h"
#include "options/job_options.h"
#include "options/settings_file.h"
#include "processing/job_start.h"
#include "processing/listed_sources.h"
#include "processing/preview_result.h"
#include "processing/run.h"
#include "processing/run_estimate.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A step that may end the program returns the exit code; nothing means "go on".
using ExitCode = std::optional<int>;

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

// --help and --version answer without reading anything else.
ExitCode answerInformational(const tess::cli::BatchArguments& args) {
    if (args.help) {
        std::fputs(tess::cli::HelpText().toUtf8().constData(), stdout);
        return kExitOk;
    }
    if (args.version) {
        std::printf("tessarine-batch %s\n", TESSARINE_VERSION);
        return kExitOk;
    }
    return std::nullopt;
}

// The options: the settings file (never written), then the command-line options in
// their order.
ExitCode loadOptions(const tess::cli::BatchArguments& args, tess::JobOptions& options) {
    QString error;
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
    return std::nullopt;
}

// The rows in display-name order, as the window's list holds them. The status line of
// the bar counts the files found and examined.
QList<tess::PhotoItem> takeIntake(const QStringList& paths, tess::cli::TerminalSink& sink,
                                  bool progressBar, std::atomic<bool>& cancel) {
    QList<tess::PhotoItem> rows;
    const tess::PhotoOrder order;
    QSet<QString> listed;
    tess::SearchCallbacks search;
    tess::AddCallbacks add;
    if (progressBar) {
        // Every 64th count: a terminal redrawn per file would slow a large intake.
        search.progress = [&sink](int found) {
            if (found % 64 == 0) sink.status(tess::SearchProgressText(found));
        };
        add.progress = [&sink](int i, int n) {
            if (i % 64 == 0) sink.status(tess::AddProgressText(i, n));
        };
    }
    add.row = [&](const tess::PhotoItem& row) { order.insert(rows, row); };
    tess::RunIntakeStages(paths, listed, cancel, search, add);
    sink.status(QString());
    return rows;
}

// Job start: the task and folder lines; the snapshot when the run can begin.
ExitCode startJob(const tess::JobOptions& options, const QList<tess::PhotoItem>& rows,
                  tess::cli::TerminalSink& sink, tess::Run& run) {
    switch (run.start(options, rows, sink)) {
        case tess::JobStartStatus::Started:
            return std::nullopt;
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
    return kExitFailed;
}

// Rows whose results go to one file: the later one wins, which a script may not expect.
void warnSharedTargets(const tess::JobSnapshot& snapshot) {
    for (const tess::SharedTarget& pair : tess::SharedTargets(snapshot)) {
        printError(QStringLiteral("warning: %1 and %2 are both written to %3; the result of "
                                  "the later one replaces the other")
                       .arg(snapshot.Photos[pair.earlier].fullPath,
                            snapshot.Photos[pair.later].fullPath, pair.path));
    }
}

// The photos, then the completion lines.
int runJob(tess::Run& run, tess::cli::TerminalSink& sink) {
    QElapsedTimer clock;
    clock.start();
    const tess::RunOutcome outcome = run.process(sink);
    run.complete(static_cast<int>(clock.elapsed() / 1000), sink);
    sink.finish();
    return outcome.failed == 0 && !outcome.cancelled ? kExitOk : kExitFailed;
}

// --estimate N: the results of N photos spread over the list made in memory, and the
// estimate of the whole run's output on stdout. No job start (the output folder is
// neither made nor written) and no run; the reasons of photos that fail go to stderr.
int printEstimate(const QList<tess::PhotoItem>& rows, const tess::JobOptions& options, int photos,
                  tess::Run& run) {
    const tess::JobSnapshot snapshot = tess::TakeSnapshot(options, rows);
    const tess::RunEstimate estimate =
        tess::EstimateRunOutput(snapshot, photos, run.cancelFlag(), run.limits().threads);
    if (estimate.cancelled) {
        printError(QStringLiteral("cancelled"));
        return kExitFailed;
    }
    for (qsizetype i = 0; i < estimate.failed.size(); ++i) {
        printError(QStringLiteral("%1: %2").arg(snapshot.Photos[estimate.failed[i]].fullPath,
                                                estimate.failureReasons[i]));
    }
    if (estimate.bytes < 0) {
        printError(QStringLiteral("no photo gave a result to estimate from"));
        return kExitFailed;
    }
    std::printf("%s\n", tess::EstimateText(estimate.bytes).toUtf8().constData());
    return kExitOk;
}

// Everything after the command line was read: intake, job start and the run.
int process(const tess::cli::BatchArguments& args, const tess::JobOptions& options,
            tess::Run& run) {
    // Lowered once before the intake, which stops on the same flag: a signal at any moment
    // cancels. Ctrl+C, SIGTERM or SIGHUP cancels; a second one ends at once, removing the
    // temporary files of the results being written or waiting for their turn.
    run.clearCancel();
    tess::cli::InstallCancelSignals(run);
    // Over a file size limit (ulimit -f) a write fails with EFBIG and that photo fails,
    // instead of the process being killed with a temporary file left behind.
    ::signal(SIGXFSZ, SIG_IGN);

    const bool progressBar = args.progress && ::isatty(STDERR_FILENO) == 1;
    tess::cli::TerminalSink sink(wantColour(args.color), args.quiet, progressBar);
    const QList<tess::PhotoItem> rows = takeIntake(args.paths, sink, progressBar, run.cancelFlag());
    if (run.cancelRequested()) {
        sink.finish();
        printError(QStringLiteral("cancelled"));
        return kExitFailed;
    }
    if (rows.isEmpty()) {
        sink.finish();
        printError(QStringLiteral("no photos found"));
        return kExitFailed;
    }
    if (args.estimate > 0) {
        sink.finish();
        return printEstimate(rows, options, args.estimate, run);
    }
    if (const ExitCode code = startJob(options, rows, sink, run)) return *code;
    warnSharedTargets(run.snapshot());
    // The photos are written without it, as the window's rule says; only the user is told.
    if (!tess::MissingWatermarkText(options).isEmpty()) {
        printError(QStringLiteral("watermark file %1 not found: photos are written without it")
                       .arg(options.WatermarkPath));
    }
    return runJob(run, sink);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList argList = QCoreApplication::arguments();
    argList.removeFirst();

    tess::cli::BatchArguments args;
    QString error;
    if (!tess::cli::ParseBatchArguments(argList, args, error)) return usageError(error);
    if (const ExitCode code = answerInformational(args)) return *code;
    // The environment's limits (a bad value is a usage error), then --photos over them.
    // Static: the cancel signals' handler may reach it until the process ends.
    static tess::Run run;
    if (!run.readLimits(error)) return usageError(error);
    run.setPhotos(args.photos);

    tess::JobOptions options;
    if (const ExitCode code = loadOptions(args, options)) return *code;
    if (args.showSettings) {
        std::fputs(tess::SettingsText(options).toUtf8().constData(), stdout);
        return kExitOk;
    }
    if (args.paths.isEmpty()) return usageError(QStringLiteral("no PATH given"));
    if (!tess::HasTask(options)) {
        printError(QString::fromLatin1(tess::kNoTaskMessage));
        return kExitFailed;
    }
    return process(args, options, run);
}
