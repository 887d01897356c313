// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one exception type of the image engine. Messages are sentences that say what
// failed in words a user can act on ("Cannot write /out/a.jpg: the disk is full"), with
// the library's own text appended where there is one.

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tess {

class EngineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The end of a message for a failed system call: the common causes in plain words, the C
// library's text for the rest (its first letter lowered, as it follows a colon).
inline std::string SystemErrorText(int err) {
    switch (err) {
        case ENOSPC:
            return "the disk is full";
        case EDQUOT:
            return "the disk quota is used up";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EROFS:
            return "the disk is read-only";
        case ENOENT:
            return "no such file or folder";
        case ENOTDIR:
            return "a part of the path is not a folder";
        case EISDIR:
            return "it is a folder";
        case EFBIG:
            return "the file is larger than the system allows";
        case ENAMETOOLONG:
            return "the name is too long";
        default:
            break;
    }
    std::string text = std::strerror(err);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

// Thrown when the workspace's abort flag stopped a read or a write. The photo
// then fails like any other; nothing half-written is left under the target.
class EngineAborted : public EngineError {
  public:
    EngineAborted() : EngineError("Cancelled before it was finished") {}
};

}  // namespace tess
