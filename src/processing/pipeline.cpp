// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/pipeline.h"

#include <sched.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "engine/imaging/memory_check.h"
#include "processing/listed_sources.h"
#include "processing/photo_pool.h"
#include "processing/photo_steps.h"
#include "util/paths.h"

namespace tess {

// Sets a run going and answers what its steps ask about a photo: its log line, new name, target,
// writer and whether it is skipped. RunPipeline makes the first two sink calls, builds one
// ListedSources and hands both on to the pool or to the one-at-a-time run. Cancelling works
// through two atomics, one in the workspace for the engine and one for the run, lowered and raised
// as a pair.
void ClearCancel(std::atomic<bool>& cancelRequested, Workspace& workspace) {
    workspace.control.abort.store(false);
    cancelRequested.store(false);
}

// The engine's flag goes up first, so a thread that sees cancelRequested raised here also finds
// abort raised.
void RequestCancel(std::atomic<bool>& cancelRequested, Workspace& workspace) {
    workspace.control.abort.store(true);
    cancelRequested.store(true);
}

namespace {

QString PhotoLineStart(int n, const QString& displayName) {
    // The name is appended, not passed to arg(), so a percent sign in it is left alone. 7 is
    // written 07, and 123 stays 123.
    return u'[' + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) +
           QStringLiteral("] Processing ") + displayName;
}

}  // namespace

QString PhotoLogLine(int n, const QString& displayName, bool ok) {
    return PhotoLineStart(n, displayName) +
           (ok ? QStringLiteral("... OK") : QStringLiteral("... Error"));
}

bool UsesCopyPath(const JobOptions& o) {
    return o.Rename && !o.Resize && !o.Convert && !o.Watermark;
}

QString NewBaseName(const JobOptions& o, int n, const QString& fullPath) {
    // Trimming serves the blank test only: spaces typed around the text stay in the name. The
    // number is not padded, so "trip" and 7 give "trip7" before the extension.
    if (!o.Rename || o.RenameText.trimmed().isEmpty()) return {};
    return o.RenameText + QString::number(n) + ExtensionOfName(FileNameOfPath(fullPath));
}

ImageFormat KeepFormatWriter(const QString& displayName) {
    return FormatFromExtension(ExtensionOfName(displayName).toStdString(), ExtensionUse::Listed);
}

PhotoTarget TargetOf(const JobSnapshot& snapshot, int index) {
    // Job start planned them (PlanTargets); a snapshot taken without job start gets the
    // naming rules alone.
    const PlannedTarget planned =
        index < snapshot.Targets.size() ? snapshot.Targets[index] : NamedTargetOf(snapshot, index);
    PhotoTarget target;
    target.path = planned.path;
    target.writer = planned.writer;
    return target;
}

QString PhotoSkippedLine(int n, const QString& displayName) {
    return PhotoLineStart(n, displayName) + QStringLiteral("... Skipped");
}

bool IsSkipped(const JobSnapshot& snapshot, int index) {
    return index < snapshot.Targets.size() && snapshot.Targets[index].skipped;
}

int AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    // Reached when the affinity call fails, as it does if the kernel's CPU mask is larger than
    // cpu_set_t; hardware_concurrency may return 0, hence the floor of 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int PhotosAtOnce(const PipelineOptions& options) {
    int photos = options.photos;
    if (photos <= 0) photos = AvailableCores();
    return std::clamp(photos, 1, kMaxPhotosAtOnce);
}

std::int64_t MemoryBudgetBytes(const PipelineOptions& options) {
    constexpr std::int64_t kMiB = std::int64_t{1} << 20;
    constexpr std::int64_t kDefaultCap = std::int64_t{4} << 30;
    std::int64_t bytes = options.memoryBudgetBytes;
    if (bytes <= 0) {
        // With 6 GiB available the budget is 3 GiB; with 16 GiB, half would be 8, so the cap of 4
        // GiB applies.
        const auto available = static_cast<std::int64_t>(AvailableMemoryBytes());
        // Without /proc: the cap, which the one-photo rule keeps safe on a small machine.
        bytes = available > 0 ? std::min(available / 2, kDefaultCap) : kDefaultCap;
    }
    return std::max(bytes, kMiB);
}

RunOutcome RunPipeline(const JobSnapshot& snapshot, Workspace& workspace,
                       std::atomic<bool>& cancelRequested, LogSink& sink,
                       const PipelineOptions& options) {
    sink.appendLogLine(QStringLiteral("Process started..."), LogColour::Black);
    const int count = static_cast<int>(snapshot.Photos.size());
    sink.setProgressMaximum(count);
    // A result never replaces another photo of the list before that photo is done with.
    ListedSources sources(snapshot);
    // A list of one photo, or an empty one, never reaches the pool.
    const int photos = std::min(PhotosAtOnce(options), count);
    if (photos > 1) {
        // An empty optional falls through to the one-at-a-time run over the whole list, so it must
        // mean that no photo has been reported yet.
        if (std::optional<RunOutcome> outcome =
                RunPhotoPool(snapshot, workspace, cancelRequested, sink, sources, photos,
                             MemoryBudgetBytes(options))) {
            return *outcome;
        }
    }
    return RunOneAtATime(snapshot, workspace, cancelRequested, sink, sources);
}

}  // namespace tess
