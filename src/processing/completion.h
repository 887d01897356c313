// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The completion of a run: "Process cancelled..." (red) when it was cancelled, with the
// progress filled, then the elapsed time (black). Runs after the worker body returned,
// on the thread that received the worker's lines, so its lines come after them.

#include <QString>

#include "processing/log_sink.h"

namespace tess {

// "Done in 0 seconds." .. "Done in 60 seconds.", then "Done in 1 minutes and 1 seconds.":
// plain numbers, fixed words.
QString DoneText(int elapsedSeconds);

// photoCount: the progress maximum of the run.
void CompleteRun(bool cancelled, int elapsedSeconds, int photoCount, LogSink& sink);

}  // namespace tess
