// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/packbits.h"

namespace tess {

void PackBitsRow(const std::uint8_t* data, std::size_t count, std::vector<std::uint8_t>& out) {
    constexpr std::size_t kMax = 128;
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = 1;
        while (i + run < count && run < kMax && data[i + run] == data[i]) ++run;
        if (run >= 2) {
            out.push_back(static_cast<std::uint8_t>(257 - run));  // -(run - 1)
            out.push_back(data[i]);
            i += run;
            continue;
        }
        // A literal stretch ends where a run of three starts: a run of two inside a
        // literal costs no more than its two bytes.
        std::size_t end = i + 1;
        while (end < count && end - i < kMax &&
               !(end + 2 < count && data[end] == data[end + 1] && data[end] == data[end + 2])) {
            ++end;
        }
        out.push_back(static_cast<std::uint8_t>(end - i - 1));
        out.insert(out.end(), data + i, data + end);
        i = end;
    }
}

}  // namespace tess
