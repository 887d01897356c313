#include "engine/imaging/engine_control.h"

#include <thread>

namespace tess {

int EngineControl::effectiveThreads() const {
    if (threads > 0) return threads;
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace tess
