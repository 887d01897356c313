// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The steps of one photo and what the two ways of running them (one at a time in
// pipeline.cpp, several at once in photo_pool.cpp) share. Private to the processing
// folder: the front ends drive a run through run.h, and pipeline.h states what a run
// promises.
//
// Threads: every function here may run on any thread; the ones that take a workspace use
// it alone for the length of the call.

#include <QString>
#include <cstdint>
#include <functional>

#include "engine/imaging/workspace.h"
#include "processing/job_start.h"
#include "processing/listed_sources.h"
#include "processing/log_sink.h"
#include "processing/pipeline.h"

namespace tess {

// The steps of photo `index` (n = index + 1). Returns normally when it finished; throws
// (EngineError, EngineAborted, std::exception) when a step failed. Clears the workspace
// after an image-path photo whether it finished or not.
void ProcessPhoto(const JobSnapshot& snapshot, int index, Workspace& workspace);

// Runs step and says why it failed: empty when it returned, else one sentence (the
// engine's message, "Not enough memory" for bad_alloc, the cancel).
QString StepFailureReason(const std::function<void()>& step);

// StepFailureReason of ProcessPhoto.
QString PhotoFailureReason(const JobSnapshot& snapshot, int index, Workspace& workspace);

// Puts the sink calls of a photo that ended: its line (with the reason when it failed;
// "... Skipped" in grey with the taken target for a skipped photo; beside an "OK" the
// SizeTargetNote) and the progress position.
void ReportPhoto(const JobSnapshot& snapshot, int index, const QString& reason, LogSink& sink,
                 RunOutcome& outcome);

// Beside the "OK" of a result that TargetSizeKB could not be met for (its file, just put
// in place, is larger: even the lowest quality was): says so. Empty otherwise.
QString SizeTargetNote(const JobSnapshot& snapshot, int index);

// What photo `index` is counted at against the memory budget: 8 bytes a pixel of the
// image as it will be loaded (from the header, at the JPEG's DCT scale; the image with an
// alpha plane and the resampler's working copy), the decoder's own (a progressive JPEG's
// coefficients, 2 bytes each at the stored size), and the same for the watermark. 0 for
// the copy path and for a file whose header cannot be read (it fails at once). Reads
// headers: never call it under a lock others wait on.
std::int64_t PhotoMemoryBytes(const JobSnapshot& snapshot, int index);

// The result rules of photo `index` in a run whose own are `run`: a new result gets the
// permission bits of that photo's source, and before any of its files is put in place
// run.beforeReplace is asked, then sources.checkTarget. sources must outlive the rules.
ResultFileRules PhotoResultRules(const ResultFileRules& run, const JobSnapshot& snapshot, int index,
                                 const ListedSources& sources);

// The one-at-a-time run, after RunPipeline's first two sink calls: photo after photo on
// the caller's workspace and thread, with the result rules of each photo in turn (the
// caller's are put back afterwards).
RunOutcome RunOneAtATime(const JobSnapshot& snapshot, Workspace& workspace,
                         std::atomic<bool>& cancelRequested, LogSink& sink, ListedSources& sources);

// Byte copy of source to target through a temporary file beside the target, the
// modification time kept. Fails (EngineError) without touching anything when target is
// the source file itself (the same file under any name); EngineAborted when the abort
// flag is raised during the copy.
void CopyPhotoFile(const QString& source, const QString& target, EngineControl& control);

}  // namespace tess
