#pragma once
// The one exception type of the image engine. Messages say what failed in words
// a user can act on, with the C library's own text appended where there is one.

#include <stdexcept>
#include <string>

namespace tess {

class EngineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Thrown when the workspace's abort flag stopped a read or a write. The photo
// then fails like any other; nothing half-written is left under the target.
class EngineAborted : public EngineError {
  public:
    EngineAborted() : EngineError("Aborted") {}
};

}  // namespace tess
