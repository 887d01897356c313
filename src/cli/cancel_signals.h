// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cancel by signal, for a run without a window: SIGINT, SIGTERM and SIGHUP (the terminal
// closed). The first signal is
// RequestCancel (the photo in progress is aborted, no further photo starts). A second one
// removes the temporary file of the result being written (RemoveSafeFileTemporaries) and
// ends the process at once by the signal's default action.

#include <atomic>

#include "processing/run.h"

namespace tess::cli {

// The handler runs on the thread that called this; a signal that reaches another thread
// is passed on to it, so that a temporary file made on that thread is either recorded or
// not yet made when the handler looks. Call once, on the thread that runs RunPipeline
// (and creates its files), after Run::clearCancel and before the run; the run must
// outlive the process's use of it.
void InstallCancelSignals(Run& run);
// The same for a run driven without a Run (the pipeline's own tests): the flag and the
// workspace that RequestCancel raises.
void InstallCancelSignals(std::atomic<bool>& cancelRequested, Workspace& workspace);

// The number of cancel signals handled so far (0, or 1 once cancelled).
int CancelSignalCount();
// The signal that cancelled the run; 0 when none did.
int CancelSignalNumber();

// After a cancel by signal, once everything is cleaned up: ends the process by that
// signal's default action, so that the caller (a shell loop) sees it as ended by it (130
// for SIGINT, 143 for SIGTERM, 129 for SIGHUP). Returns only when no signal cancelled.
void EndByCancelSignal();

}  // namespace tess::cli
