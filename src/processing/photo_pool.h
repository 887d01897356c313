// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run with several photos at once, behind RunPipeline (pipeline.h states what it
// promises). Private to the processing folder.

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/imaging/workspace.h"
#include "processing/job_start.h"
#include "processing/listed_sources.h"
#include "processing/log_sink.h"
#include "processing/pipeline.h"

namespace tess {

// Results held back for their turn at most, whatever the photos at once: each is a
// temporary file that a second cancel signal must be able to remove, so all of them and
// the photos in progress fit in the safe-file registry (photo_pool.cpp ties the two).
inline constexpr int kMaxResultsHeld = 96;

// The photos of the snapshot, up to `photos` (>= 2) at once within memoryBudgetBytes,
// after RunPipeline's first two sink calls. Each photo works on a workspace of its own,
// a copy of workspace's settings (Workspace::copySettingsFrom) with its own result rules
// (PhotoResultRules) and share of the threads; workspace's abort flag stops them all.
// Results are checked against sources (at the moment they are put in place, in list
// order), and a photo that ended well is released there. Nothing (no sink call) when not
// even one thread could start: the caller then runs the photos one at a time.
std::optional<RunOutcome> RunPhotoPool(const JobSnapshot& snapshot, Workspace& workspace,
                                       std::atomic<bool>& cancelRequested, LogSink& sink,
                                       ListedSources& sources, int photos,
                                       std::int64_t memoryBudgetBytes);

// For each photo, the last earlier photo it must wait for (-1: none): the last whose
// target is this photo's source, its target or the watermark (the same path, or the same
// file through another name), so that it reads and replaces what a one-at-a-time run
// would.
std::vector<int> PhotoDependencies(const JobSnapshot& snapshot);

}  // namespace tess
