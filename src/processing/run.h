// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of the photos, as the window and the batch command drive it: the workspace,
// the cancel flag, the environment's limits, the job start, the photos and the
// completion lines. Both front ends go through it, so a run is set up one way only.
//
//   Run run;
//   if (!run.readLimits(error)) ...   // a bad TESSARINE_* value: tell the user, no run
//   run.clearCancel();                // before anything a cancel may stop
//   run.start(options, rows, sink)    // the job start's lines; Started: go on
//   run.process(sink);                // the photos (the window: on its worker)
//   run.complete(seconds, sink);      // the last lines, where the sink's lines arrive
//
// Threads: one owner thread calls everything but process() (any one thread, while the
// owner waits for it to return) and requestCancel() (any thread, and signal handlers).
// The owner keeps the Run alive until process() has returned.

#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/imaging/workspace.h"
#include "intake/photo_item.h"
#include "options/job_options.h"
#include "processing/job_start.h"
#include "processing/log_sink.h"
#include "processing/pipeline.h"

namespace tess {

// The limits of a run from the environment. Unset or empty variables are 0.
struct RunLimits {
    int threads = 0;            // TESSARINE_THREADS: threads inside one photo, 0 = all cores
    int photos = 0;             // TESSARINE_PHOTOS: photos at once, 1..kMaxPhotosAtOnce
    std::int64_t memoryMB = 0;  // TESSARINE_MEMORY_MB: the memory budget, from 1
};

// The one reader of the three variables, in that order. False for the first that is set
// and not such a whole number, with error "bad value 'V' for NAME" and what is expected;
// limits is then unchanged.
bool ReadRunLimits(RunLimits& limits, QString& error);

class Run {
  public:
    Run() = default;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Reads the environment's limits for the runs that follow (ReadRunLimits). False with
    // its error: the front end reports it and starts no run.
    bool readLimits(QString& error);
    const RunLimits& limits() const { return m_limits; }
    // Photos at once chosen by the user (--photos); wins over TESSARINE_PHOTOS; 0: none.
    void setPhotos(int photos) { m_photos = photos; }

    // Lowers the cancel flags (the run's and the engine's). Before the intake or the worker
    // start, so that a cancel raised after it is never lost; never while process() runs.
    void clearCancel();
    // Raises them: the photo in progress is aborted, no further photo starts. Lock-free
    // stores only, so any thread and a signal handler may call it.
    void requestCancel() noexcept;
    bool cancelRequested() const { return m_cancel.load(); }
    // The flag itself, for work before the run that stops on it (the batch intake).
    std::atomic<bool>& cancelFlag() { return m_cancel; }

    // The job start (StartJob): the task and folder lines, then the snapshot the photos
    // are run from, their targets planned (numberShared: as StartJob's). Anything but
    // Started: no run.
    JobStartStatus start(const JobOptions& options, const QList<PhotoItem>& rows, LogSink& sink,
                         bool numberShared = false);
    const JobSnapshot& snapshot() const { return m_snapshot; }
    // After start(): the rows process() leaves out (a shard's run; JobSnapshot::LeftOut).
    void leaveOut(std::vector<char> rows) { m_snapshot.LeftOut = std::move(rows); }

    // The photos of the snapshot (RunPipeline) with the limits read last.
    RunOutcome process(LogSink& sink);

    // After process() returned, on the thread that receives the sink's lines (so these
    // come after the photos' own): "Process cancelled..." when cancelled, and the time.
    void complete(int elapsedSeconds, LogSink& sink);

    // For a process that ends at once on a signal: removes the temporary files of every
    // result being written or held for its turn. Async-signal-safe.
    static void removeTemporaries() noexcept;

  private:
    Workspace m_workspace;
    std::atomic<bool> m_cancel{false};
    RunLimits m_limits;
    int m_photos = 0;
    JobSnapshot m_snapshot;
};

}  // namespace tess
