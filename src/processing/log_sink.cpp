// SPDX-License-Identifier: GPL-3.0-or-later
// The sink interface is header-only; this unit gives QueuedLogSink's header to moc.
#include "processing/log_sink.h"
