#pragma once
// The run with several photos at once, behind RunPipeline (pipeline.h states what it
// promises). Private to the processing folder.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/imaging/workspace.h"
#include "processing/job_start.h"
#include "processing/log_sink.h"
#include "processing/pipeline.h"

namespace tess {

// The photos of the snapshot, up to `photos` (>= 2) at once within memoryBudgetBytes,
// after RunPipeline's first two sink calls. workspace lends its abort flag, background,
// alpha setting, writer parameters and thread count to the photos' own workspaces.
RunOutcome RunPhotoPool(const JobSnapshot& snapshot, Workspace& workspace,
                        std::atomic<bool>& cancelRequested, LogSink& sink, int photos,
                        std::int64_t memoryBudgetBytes);

// The one-at-a-time run, after RunPipeline's first two sink calls: photo after photo on
// the caller's workspace and thread.
RunOutcome RunOneAtATime(const JobSnapshot& snapshot, Workspace& workspace,
                         std::atomic<bool>& cancelRequested, LogSink& sink);

// For each photo, the last earlier photo it must wait for (-1: none): the last whose
// target is this photo's source, its target or the watermark (the same path, or the same
// file through another name), so that it reads and replaces what a one-at-a-time run
// would.
std::vector<int> PhotoDependencies(const JobSnapshot& snapshot);

}  // namespace tess
