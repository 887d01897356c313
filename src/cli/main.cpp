// SPDX-License-Identifier: GPL-3.0-or-later
// tessarine-batch: the window's intake, job start and per-photo pipeline without a
// display, for scripts and servers. It reads the user's settings file (or the one given)
// and never writes it; stdout carries the same lines as the window's process log (or, with
// --json, one JSON record per photo; with --dry-run, the plan), stderr the reason of every
// failed photo and every name given that gave no photo.

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "cli/batch_arguments.h"
#include "cli/cancel_signals.h"
#include "cli/json_records.h"
#include "cli/run_plan.h"
#include "cli/run_report.h"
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
#include "util/paths.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A step that may end the program returns the exit code; nothing means "go on".
using ExitCode = std::optional<int>;

// Names in the text as the file system's bytes, control characters escaped.
void PrintError(const QString& text) {
    std::fprintf(stderr, "tessarine-batch: %s\n", tess::cli::TerminalText(text).constData());
}

int UsageError(const QString& text) {
    PrintError(text + QStringLiteral(" (see --help)"));
    return kExitUsage;
}

// TERM=dumb: a terminal that shows escape codes as text, so neither colours (unless asked
// for with --color=always) nor the progress bar, which redraws its line with them.
bool DumbTerminal() {
    const char* term = std::getenv("TERM");
    return term && QByteArray(term) == "dumb";
}

bool WantColour(tess::cli::ColorMode mode) {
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
    if (DumbTerminal()) return false;
    return ::isatty(STDOUT_FILENO) == 1;
}

// --help and --version answer without reading anything else.
ExitCode AnswerInformational(const tess::cli::BatchArguments& args) {
    if (args.help) {
        std::fputs(tess::cli::HelpText().toUtf8().constData(), stdout);
        return kExitOk;
    }
    if (args.version) {
        std::fputs(tess::cli::VersionText().toUtf8().constData(), stdout);
        return kExitOk;
    }
    if (args.listKeys) {
        std::fputs(tess::cli::KeyListText().toUtf8().constData(), stdout);
        return kExitOk;
    }
    return std::nullopt;
}

// The options: the settings file (never written), then the command-line options in
// their order.
ExitCode LoadOptions(const tess::cli::BatchArguments& args, tess::JobOptions& options) {
    QString error;
    if (!args.settingsPath.isEmpty()) {
        const QFileInfo info(args.settingsPath);
        if (!info.isFile() || !info.isReadable()) {
            return UsageError(QStringLiteral("bad value '%1' for --settings (no readable file)")
                                  .arg(args.settingsPath));
        }
        if (!tess::LoadSettings(args.settingsPath, options, &error)) {
            return UsageError(
                QStringLiteral("bad value '%1' for --settings (%2)").arg(args.settingsPath, error));
        }
    } else if (!tess::LoadSettings(tess::DefaultSettingsPath(), options, &error)) {
        PrintError(error);
        return kExitFailed;
    }
    if (options.Output.isEmpty()) options.Output = tess::DefaultOutputFolder();
    if (!tess::cli::ApplyChanges(args, options, error)) return UsageError(error);
    return std::nullopt;
}

// The rows in display-name order, as the window's list holds them. The status line of
// the bar counts the files found and examined.
QList<tess::PhotoItem> TakeIntake(const QStringList& paths, tess::cli::TerminalSink& sink,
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
ExitCode StartJob(const tess::JobOptions& options, const QList<tess::PhotoItem>& rows,
                  tess::cli::TerminalSink& sink, tess::Run& run) {
    switch (run.start(options, rows, sink)) {
        case tess::JobStartStatus::Started:
            return std::nullopt;
        case tess::JobStartStatus::NoTask:
            PrintError(QString::fromLatin1(tess::kNoTaskMessage));
            return kExitFailed;
        case tess::JobStartStatus::FolderTextEmpty:
            sink.finish();
            PrintError(QString::fromLatin1(tess::kEmptyFolderError) + u'.');
            return kExitFailed;
        case tess::JobStartStatus::FolderNotMade:
            return kExitFailed;
    }
    return kExitFailed;
}

// Rows whose results go to one file: the later one wins, which a script may not expect.
// A shard warns only about the pairs whose earlier row is its own.
void WarnSharedTargets(const tess::JobSnapshot& snapshot,
                       const std::vector<tess::cli::ShardRow>& rows) {
    for (const tess::SharedTarget& pair : tess::SharedTargets(snapshot)) {
        if (rows[pair.earlier].turn == tess::cli::ShardTurn::Other) continue;
        PrintError(QStringLiteral("warning: %1 and %2 are both written to %3; the result of "
                                  "the later one replaces the other")
                       .arg(snapshot.Photos[pair.earlier].fullPath,
                            snapshot.Photos[pair.later].fullPath, pair.path));
    }
}

// Where the JSON Lines go: stdout, the --json-file, or nowhere.
struct RecordsOutput {
    std::FILE* file = nullptr;
    bool own = false;  // a --json-file, closed at the end
    ~RecordsOutput() {
        if (own && file) std::fclose(file);
    }
};

ExitCode OpenRecords(const tess::cli::BatchArguments& args, RecordsOutput& out) {
    if (!args.json) return std::nullopt;
    if (args.jsonFile.isEmpty()) {
        out.file = stdout;
        return std::nullopt;
    }
    out.file = std::fopen(tess::LocalPath(args.jsonFile).c_str(), "we");
    if (!out.file) {
        PrintError(QStringLiteral("cannot write %1: %2")
                       .arg(args.jsonFile, QString::fromLocal8Bit(std::strerror(errno))));
        return kExitFailed;
    }
    out.own = true;
    return std::nullopt;
}

// --dry-run: the plan, one line (or record) per photo; nothing is written.
int PrintPlan(const tess::JobSnapshot& snapshot, const std::vector<tess::cli::ShardRow>& rows,
              std::FILE* records) {
    int planned = 0;
    int failing = 0;
    for (const tess::cli::PlannedRow& row : tess::cli::MakePlan(snapshot)) {
        if (rows[row.index].turn == tess::cli::ShardTurn::Other) continue;
        QStringList flags = row.flags;
        if (rows[row.index].turn == tess::cli::ShardTurn::Skip) {
            flags.append(QStringLiteral("skipped by this shard: ") + rows[row.index].reason);
        }
        ++planned;
        if (row.fails) ++failing;
        if (records != stdout) {
            tess::cli::PlannedRow shown = row;
            shown.flags = flags;
            std::fputs((tess::cli::TerminalText(tess::cli::PlanLine(shown)) + '\n').constData(),
                       stdout);
        }
        if (records) {
            tess::cli::PhotoRecord r;
            r.index = row.index + 1;
            r.source = row.source;
            r.target = row.target;
            r.status = QStringLiteral("planned");
            r.flags = flags;
            std::fputs((tess::cli::PhotoRecordLine(r) + '\n').constData(), records);
        }
    }
    if (records) {
        std::fprintf(records,
                     "{\"summary\": {\"planned\": %d, \"failing\": %d, \"plan_hash\": \"%s\"}}\n",
                     planned, failing, tess::cli::PlanHash(snapshot).constData());
    }
    return failing > 0 ? kExitFailed : kExitOk;
}

// --estimate N after the plan: the results of N photos spread over the list made in
// memory, and the estimate of the whole run's output on stdout (a record when the JSON
// Lines go there). Photos that fail are named on stderr and left out of the mean.
int PrintEstimate(const tess::JobSnapshot& snapshot, int photos, std::FILE* records,
                  tess::Run& run) {
    const tess::RunEstimate estimate =
        tess::EstimateRunOutput(snapshot, photos, run.cancelFlag(), run.limits().threads);
    if (estimate.cancelled) {
        PrintError(QStringLiteral("cancelled"));
        return kExitFailed;
    }
    for (qsizetype i = 0; i < estimate.failed.size(); ++i) {
        PrintError(QStringLiteral("%1: %2").arg(snapshot.Photos[estimate.failed[i]].fullPath,
                                                estimate.failureReasons[i]));
    }
    if (estimate.bytes < 0) {
        PrintError(QStringLiteral("no photo gave a result to estimate from"));
        return kExitFailed;
    }
    if (records == stdout) {
        std::printf("{\"estimate\": {\"bytes\": %lld, \"sampled\": %d}}\n",
                    static_cast<long long>(estimate.bytes), estimate.sampled);
    } else {
        std::printf("%s\n", tess::EstimateText(estimate.bytes).toUtf8().constData());
    }
    return kExitOk;
}

// The photos, then the completion lines; true when every photo of the run ended OK.
bool RunJob(tess::Run& run, tess::cli::RunReport& report) {
    QElapsedTimer clock;
    clock.start();
    const tess::RunOutcome outcome = run.process(report);
    report.endPhotos(outcome.cancelled);
    run.complete(static_cast<int>(clock.elapsed() / 1000), report);
    report.finish(static_cast<double>(clock.elapsed()) / 1000.0);
    return outcome.failed == 0 && !outcome.cancelled;
}

// The names given, each checked as the intake would take it: a name that gives no photo
// is named on stderr and left out. False when any was.
bool CheckGivenNames(const QStringList& names, QStringList& good) {
    bool allGood = true;
    for (const QString& name : names) {
        QString why;
        switch (tess::CheckGivenName(name, &why)) {
            case tess::GivenNameProblem::None:
                good.append(name);
                continue;
            case tess::GivenNameProblem::Missing:
                PrintError(name + QStringLiteral(": no such file"));
                break;
            case tess::GivenNameProblem::Unreadable:
                PrintError(name + QStringLiteral(": cannot be read (%1)").arg(why));
                break;
            case tess::GivenNameProblem::NotAPhoto:
                PrintError(name + QStringLiteral(": not a photo this program reads"));
                break;
        }
        allGood = false;
    }
    return allGood;
}

// Everything after the command line was read: intake, job start and the run.
int Process(const tess::cli::BatchArguments& args, const tess::JobOptions& options,
            tess::Run& run) {
    // Lowered once before the intake, which stops on the same flag: a signal at any moment
    // cancels. Ctrl+C, SIGTERM or SIGHUP cancels; a second one ends at once, removing the
    // temporary files of the results being written or waiting for their turn.
    run.clearCancel();
    tess::cli::InstallCancelSignals(run);
    // Over a file size limit (ulimit -f) a write fails with EFBIG and that photo fails,
    // instead of the process being killed with a temporary file left behind.
    ::signal(SIGXFSZ, SIG_IGN);

    RecordsOutput records;
    if (const ExitCode code = OpenRecords(args, records)) return *code;
    const bool progressBar = args.progress && ::isatty(STDERR_FILENO) == 1 && !DumbTerminal();
    tess::cli::TerminalSink sink(WantColour(args.color), args.quiet, progressBar);
    // JSON records on stdout take the place of the log there.
    sink.setLinesShown(!(args.json && args.jsonFile.isEmpty()) && !args.dryRun);

    QStringList names;
    const bool namesGood = CheckGivenNames(args.paths, names);
    const QList<tess::PhotoItem> rows = TakeIntake(names, sink, progressBar, run.cancelFlag());
    if (run.cancelRequested()) {
        sink.finish();
        PrintError(QStringLiteral("cancelled"));
        return kExitFailed;
    }
    if (rows.isEmpty()) {
        sink.finish();
        PrintError(QStringLiteral("no photos found"));
        return kExitFailed;
    }
    const int nameStatus = namesGood ? kExitOk : kExitFailed;
    const bool sharded = args.shard.given;

    if (args.dryRun || args.showPlanHash) {
        // The snapshot the job start would take, without its folder step.
        if (options.Output.isEmpty()) {
            PrintError(QString::fromLatin1(tess::kEmptyFolderError) + u'.');
            return kExitFailed;
        }
        tess::JobSnapshot snapshot = tess::TakeSnapshot(options, rows);
        snapshot.Targets = tess::PlanTargets(snapshot);  // as job start plans them
        if (args.showPlanHash) {
            std::printf("%s\n", tess::cli::PlanHash(snapshot).constData());
            return nameStatus;
        }
        const auto shardRows = tess::cli::ShardRows(snapshot, args.shard, sharded);
        const int planStatus = std::max(PrintPlan(snapshot, shardRows, records.file), nameStatus);
        if (args.estimate <= 0) return planStatus;
        std::fflush(stdout);
        return std::max(PrintEstimate(snapshot, args.estimate, records.file, run), planStatus);
    }

    if (const ExitCode code = StartJob(options, rows, sink, run)) return *code;
    const auto shardRows = tess::cli::ShardRows(run.snapshot(), args.shard, sharded);
    WarnSharedTargets(run.snapshot(), shardRows);
    // The photos are written without it, as the window's rule says; only the user is told.
    if (!tess::MissingWatermarkText(options).isEmpty()) {
        PrintError(QStringLiteral("watermark file %1 not found: photos are written without it")
                       .arg(options.WatermarkPath));
    }
    std::vector<char> leftOut(shardRows.size(), 0);
    for (std::size_t i = 0; i < shardRows.size(); ++i) {
        leftOut[i] = shardRows[i].turn != tess::cli::ShardTurn::Process;
    }
    run.leaveOut(std::move(leftOut));
    tess::cli::RunReport report(run.snapshot(), shardRows, sink, records.file, run.cancelFlag());
    const bool allOk = RunJob(run, report);
    sink.finish();
    return allOk ? nameStatus : kExitFailed;
}

// The names of --files-from, after the operands: a usage error for a list that cannot be
// read.
ExitCode ReadNameLists(tess::cli::BatchArguments& args) {
    for (const QString& list : args.filesFrom) {
        QFile file;
        const bool opened = list == u"-" ? file.open(stdin, QIODevice::ReadOnly)
                                         : (file.setFileName(list), file.open(QIODevice::ReadOnly));
        const QByteArray bytes = opened ? file.readAll() : QByteArray();
        if (!opened || file.error() != QFileDevice::NoError) {
            return UsageError(QStringLiteral("bad value '%1' for --files-from (%2)")
                                  .arg(list, file.errorString()));
        }
        args.paths += tess::cli::NamesOfList(bytes, args.nullSeparated);
    }
    return std::nullopt;
}

// Output that did not reach stdout (a full disk, /dev/full, a pipe closed while SIGPIPE
// is ignored) fails the command instead of passing for success. A pipe closed under the
// default SIGPIPE still ends the process by that signal at the write.
int CloseStandardOutput(int code) {
    const bool failedBefore = std::ferror(stdout) != 0;
    errno = 0;
    const bool closeFailed = std::fclose(stdout) != 0;
    if (!failedBefore && !closeFailed) return code;
    const int reason = closeFailed ? errno : 0;
    PrintError(
        reason != 0
            ? QStringLiteral("write error: %1").arg(QString::fromLocal8Bit(std::strerror(reason)))
            : QStringLiteral("write error"));
    return code == kExitOk ? kExitFailed : code;
}

int BatchMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The arguments as the file system's names (QCoreApplication::arguments() would turn
    // bytes that are not UTF-8 into replacement characters).
    QStringList argList;
    for (int i = 1; i < argc; ++i) argList.append(tess::PathFromLocal(argv[i]));

    tess::cli::BatchArguments args;
    QString error;
    if (!tess::cli::ParseBatchArguments(argList, args, error)) return UsageError(error);
    if (const ExitCode code = AnswerInformational(args)) return *code;
    if (args.estimate > 0 && !args.dryRun)
        return UsageError(QStringLiteral("--estimate works with --dry-run only"));
    if (const ExitCode code = ReadNameLists(args)) return *code;
    if (args.shard.fromScheduler &&
        !tess::cli::SlurmShard([](const char* name) { return qgetenv(name); }, args.shard, error)) {
        return UsageError(error);
    }
    // The environment's limits (a bad value is a usage error), then --photos over them.
    // Static: the cancel signals' handler may reach it until the process ends.
    static tess::Run run;
    if (!run.readLimits(error)) return UsageError(error);
    run.setPhotos(args.photos);

    tess::JobOptions options;
    if (const ExitCode code = LoadOptions(args, options)) return *code;
    if (args.showSettings) {
        std::fputs(tess::SettingsText(options).toUtf8().constData(), stdout);
        return kExitOk;
    }
    if (args.paths.isEmpty()) return UsageError(QStringLiteral("no PATH given"));
    if (!tess::HasTask(options)) {
        PrintError(QString::fromLatin1(tess::kNoTaskMessage));
        return kExitFailed;
    }
    return Process(args, options, run);
}

}  // namespace

int main(int argc, char** argv) {
    const int code = CloseStandardOutput(BatchMain(argc, argv));
    // Cancelled by a signal: end by it, now that everything is cleaned up and flushed.
    tess::cli::EndByCancelSignal();
    return code;
}
