// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/imaging/memory_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/imaging/engine_error.h"

namespace tess {

// Reads how much memory the system can still give and refuses a request that exceeds it. The
// figure flows from /proc/meminfo through the parser to RequireMemory, with 0 standing for unknown
// at each step, so a failed read or an odd line never blocks an image.
std::uint64_t ParseMemAvailable(std::string_view meminfo) {
    constexpr std::string_view kKey = "MemAvailable:";
    std::size_t at = 0;
    while (at < meminfo.size()) {
        // The last line may lack a newline; find then gives npos, which min cuts to the text's
        // end.
        const std::size_t end = std::min(meminfo.find('\n', at), meminfo.size());
        const std::string_view line = meminfo.substr(at, end - at);
        at = end + 1;
        if (line.substr(0, kKey.size()) != kKey) continue;
        std::uint64_t value = 0;
        bool digits = false;
        std::size_t i = kKey.size();
        while (i < line.size() && line[i] == ' ') ++i;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
            // Keeps value * 10 + 9 from wrapping.
            if (value > (UINT64_MAX - 9) / 10) return 0;  // no real machine has that
            value = value * 10 + static_cast<unsigned>(line[i] - '0');
            digits = true;
        }
        // The unit must follow exactly, so a line cut off mid-number counts as unknown; "2048 kB"
        // gives 2,097,152.
        if (!digits || line.substr(i) != " kB" || value > UINT64_MAX / 1024) return 0;
        return value * 1024;
    }
    return 0;
}

std::uint64_t AvailableMemoryBytes() {
    std::FILE* f = std::fopen("/proc/meminfo", "re");
    if (!f) return 0;
    char text[4096];
    const std::size_t n = std::fread(text, 1, sizeof text, f);
    std::fclose(f);
    return ParseMemAvailable(std::string_view(text, n));
}

void RequireMemory(std::uint64_t neededBytes, std::uint64_t availableBytes,
                   const std::string& what) {
    if (availableBytes == 0 || neededBytes <= availableBytes) return;
    constexpr std::uint64_t kMiB = 1u << 20;
    // Need rounds up and availability down, so the two printed figures always differ.
    throw EngineError("Not enough memory for " + what + ": it needs " +
                      std::to_string((neededBytes + kMiB - 1) / kMiB) + " MB and " +
                      std::to_string(availableBytes / kMiB) +
                      " MB are available; close other programs or resize the photo elsewhere");
}

}  // namespace tess
