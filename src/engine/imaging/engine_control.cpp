// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/imaging/engine_control.h"

#include <thread>

namespace tess {

// Resolves a thread count: threadsNow when set, otherwise threads; zero or less there means the
// core count, at least 1.
int EngineControl::effectiveThreads() const {
    const int wanted = threadsNow ? threadsNow->load(std::memory_order_relaxed) : threads;
    if (wanted > 0) return wanted;
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace tess
