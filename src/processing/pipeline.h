// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-photo pipeline: the body of the processing worker. For every photo of the
// snapshot, in list order, one result in the output folder: a byte copy under its new
// name (rename only), or the photo loaded (from default writer parameters and with the
// job's DCT method, so that no photo's result depends on the photos before it), turned
// upright by its EXIF orientation (AutoRotate), its writer parameters set from the job
// (unless UseOriginal), resized when larger than the target, watermarked, and written by
// the chosen format's writer or by its own format's. EXIF data written again says
// Orientation 1 when the pixels were turned and gives the result's pixel size. One log
// line per photo, then the progress position.
//
// Every result, copies included, goes through a temporary file in the output folder that
// is renamed over the target only when complete: a failed or cancelled photo leaves no
// partial file, and a result that replaces its own source replaces it only on success.
//
// Several photos at once: RunPipeline works on up to PhotosAtOnce photos together, each
// on a workspace of its own, and gives the same files and the same sink calls as the
// one-at-a-time run: results are put in place in list order (a photo's file replaces its
// target only after every earlier photo was put in place or failed), a photo whose
// source, target or watermark is an earlier photo's target waits for that photo before it
// starts, and the sink hears every photo in list order, as it is put in place.
//
// Threads: RunPipeline runs on one worker, which makes every sink call and puts every
// result in place; the photos beside it run on threads of its own, with every signal
// blocked. It reads only the snapshot, the workspace (which nothing else may use
// meanwhile) and CancelRequested; RequestCancel may be called from any thread (and from a
// signal handler: it only stores to lock-free atomics).
// The cancel flags belong to the owner of the run: it lowers them with ClearCancel before
// it starts the worker; the pipeline and the engine never lower them.
// The front ends drive a run through Run (run.h), which owns the workspace and the cancel
// flag and reads the environment's limits; the window calls its process() in its worker
// with a QueuedLogSink whose signals are connected to the log and the progress bar, then
// complete() on its own thread when the worker has ended; the batch command calls both on
// its main thread. The per-photo steps are private (photo_steps.h).

#include <QString>
#include <atomic>
#include <cstdint>

#include "engine/codecs/image_writer.h"
#include "engine/imaging/workspace.h"
#include "processing/job_start.h"
#include "processing/log_sink.h"

namespace tess {

// Before a run: clears CancelRequested and the engine's abort flag. The owner of the run
// calls it before it starts the worker; the pipeline and the engine only read the flags,
// so a cancel raised after this call and before the worker starts is never lost.
void ClearCancel(std::atomic<bool>& cancelRequested, Workspace& workspace);

// Cancel: raises the engine's abort flag (a load or save in progress stops early, and
// that photo fails; so does every later one until ClearCancel), then CancelRequested (no
// further photo starts).
void RequestCancel(std::atomic<bool>& cancelRequested, Workspace& workspace);

struct RunOutcome {
    int processed = 0;  // photos that got their line
    int failed = 0;     // of them, lines that ended "... Error"
    bool cancelled = false;
};

// How many photos a run works on at once and the memory they may hold.
struct PipelineOptions {
    // Photos at once; 0: AvailableCores. 1 is the one-at-a-time run, on the caller's
    // workspace and thread. (The environment's TESSARINE_PHOTOS is read by Run.)
    int photos = 0;
    // The memory budget in bytes; 0: half of the memory available at the start
    // (MemAvailable), at most 4 GB. A photo starts only when what it is counted at (its
    // decoded size from the header, photo_steps.h) fits in what the photos in progress
    // leave of it; one photo always runs, however large.
    std::int64_t memoryBudgetBytes = 0;
};

// The values of PipelineOptions after the environment and the machine: at least 1, at
// most kMaxPhotosAtOnce photos; a budget of at least 1 MB.
inline constexpr int kMaxPhotosAtOnce = 64;
// The cores this process may run on (its CPU affinity, as taskset sets it).
int AvailableCores();
int PhotosAtOnce(const PipelineOptions& options);
std::int64_t MemoryBudgetBytes(const PipelineOptions& options);

// The run: "Process started...", sets the progress maximum, then photo after photo as
// long as CancelRequested is clear (tested before each photo; a cancel raised before the
// run starts no photo). Every photo is guarded on its own: a failure (bad_alloc
// included) fails that photo only, and its "... Error" line carries the reason beside
// it. Lists longer than the 16-bit photo index of older
// versions are processed whole.
// With several photos at once, a cancel ends the first photo in progress in list order
// as in the one-at-a-time run (it gets its line); the later ones already begun are
// aborted, leave no file and get no line, and no photo starts. The engine's own threads
// inside one photo (workspace.control.threads, 0 = every core) are shared out among the
// photos in progress; workspace.control.progress is called for one-at-a-time runs only.
RunOutcome RunPipeline(const JobSnapshot& snapshot, Workspace& workspace,
                       std::atomic<bool>& cancelRequested, LogSink& sink,
                       const PipelineOptions& options = {});

// "[07] Processing a.jpg... OK"; n written with at least two digits.
QString PhotoLogLine(int n, const QString& displayName, bool ok);

// True when the photo is a plain copy: Rename on, Resize, Convert and Watermark off.
bool UsesCopyPath(const JobOptions& options);

// RenameText as typed + n + the extension of fullPath, when Rename is on and RenameText
// is not blank; else empty (no new base name).
QString NewBaseName(const JobOptions& options, int n, const QString& fullPath);

// The target path of photo `index` and, on the image path, its writer.
struct PhotoTarget {
    QString path;
    ImageFormat writer = ImageFormat::Unknown;  // Unknown: no writer
};
// The planned target when job start planned the snapshot's targets (PlanTargets), else
// the one of the naming rules (NamedTargetOf).
PhotoTarget TargetOf(const JobSnapshot& snapshot, int index);

// "[07] Processing a.jpg... Skipped": a photo whose target was taken (ExistingFiles skip).
QString PhotoSkippedLine(int n, const QString& displayName);
// True when job start planned photo `index` to be skipped: it is not processed.
bool IsSkipped(const JobSnapshot& snapshot, int index);

// The keep-format writer for a display name: the format its extension stands for among
// the ones the intake lists (ExtensionUse::Listed in the format table, ASCII case
// ignored), so that no listed photo ends "OK" without a result: ".JPG" JPEG ... ".JP2"
// JPEG 2000, ".jpe" / ".jpeg" by the JPEG writer, ".tiff" by the TIFF writer and ".jpx"
// by the JP2 writer, each under its own name. Unknown for any other extension.
ImageFormat KeepFormatWriter(const QString& displayName);

}  // namespace tess
