#pragma once
// The run with several photos at once, behind RunPipeline (pipeline.h states what it
// promises). Private to the processing folder.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/imaging/workspace.h"
#include "processing/job_start.h"
#include "processing/listed_sources.h"
#include "processing/log_sink.h"
#include "processing/pipeline.h"

namespace tess {

// The photos of the snapshot, up to `photos` (>= 2) at once within memoryBudgetBytes,
// after RunPipeline's first two sink calls. workspace lends its abort flag, background,
// alpha setting, writer parameters, thread count and result rules (PhotoResultRules) to
// the photos' own workspaces. Results are checked against sources (at the moment they
// are put in place, in list order), and a photo that ended well is released there.
RunOutcome RunPhotoPool(const JobSnapshot& snapshot, Workspace& workspace,
                        std::atomic<bool>& cancelRequested, LogSink& sink, ListedSources& sources,
                        int photos, std::int64_t memoryBudgetBytes);

// The one-at-a-time run, after RunPipeline's first two sink calls: photo after photo on
// the caller's workspace and thread, with the result rules of each photo in turn (the
// caller's are put back afterwards).
RunOutcome RunOneAtATime(const JobSnapshot& snapshot, Workspace& workspace,
                         std::atomic<bool>& cancelRequested, LogSink& sink, ListedSources& sources);

// The result rules of photo `index` in a run whose own are `run`: a new result gets the
// permission bits of that photo's source, and before any of its files is put in place
// run.beforeReplace is asked, then sources.checkTarget. sources must outlive the rules.
ResultFileRules PhotoResultRules(const ResultFileRules& run, const JobSnapshot& snapshot, int index,
                                 const ListedSources& sources);

// For each photo, the last earlier photo it must wait for (-1: none): the last whose
// target is this photo's source, its target or the watermark (the same path, or the same
// file through another name), so that it reads and replaces what a one-at-a-time run
// would.
std::vector<int> PhotoDependencies(const JobSnapshot& snapshot);

}  // namespace tess
