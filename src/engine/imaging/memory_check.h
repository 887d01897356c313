// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the machine can give the memory a decoded image needs, asked before the image
// is allocated: on Linux an allocation far beyond what is free usually succeeds and then
// thrashes or brings the out-of-memory killer, instead of failing.

#include <cstdint>
#include <string>
#include <string_view>

namespace tess {

// The MemAvailable figure of a /proc/meminfo text, in bytes; 0 when it has none.
std::uint64_t ParseMemAvailable(std::string_view meminfo);

// The memory the machine can still give without swapping (/proc/meminfo MemAvailable),
// in bytes; 0 when it cannot be told.
std::uint64_t AvailableMemoryBytes();

// Throws EngineError "Not enough memory for <what>: ..." when neededBytes is more than
// availableBytes; an unknown availability (0) lets everything through.
void RequireMemory(std::uint64_t neededBytes, std::uint64_t availableBytes,
                   const std::string& what);

}  // namespace tess
