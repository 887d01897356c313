// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/rle_bmp.h"

#include <algorithm>

namespace tess {

namespace {

// Encodes palette rows by appending to the caller's byte vector, with no state kept between calls.
// RleBmpRow scans for equal neighbours, passes the unequal pixels before each run to PutStretch,
// then writes the run. The limit is 255 because a count fills one byte.
constexpr int kMaxPiece = 255;

// One stretch between runs, cut into pieces.
void PutStretch(const std::uint8_t* p, int length, bool four, std::vector<std::uint8_t>& out) {
    while (length > 0) {
        const int n = std::min(length, kMaxPiece);
        if (n == 1) {
            out.push_back(1);
            out.push_back(four ? static_cast<std::uint8_t>(p[0] << 4 | p[0]) : p[0]);
        } else if (n == 2 && four) {
            out.push_back(2);
            out.push_back(static_cast<std::uint8_t>(p[0] << 4 | p[1]));
        } else if (n == 2) {
            out.insert(out.end(), {1, p[0], 1, p[1]});
        } else {
            // After a 0 byte, the values 0, 1 and 2 are escapes, so absolute mode needs at least
            // three pixels; shorter pieces are handled above.
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(n));
            std::size_t bytes = 0;
            if (four) {
                for (int i = 0; i < n; i += 2) {
                    const std::uint8_t lo = i + 1 < n ? p[i + 1] : 0;
                    out.push_back(static_cast<std::uint8_t>(p[i] << 4 | lo));
                    ++bytes;
                }
            } else {
                out.insert(out.end(), p, p + n);
                bytes = static_cast<std::size_t>(n);
            }
            // Five 4-bit pixels take three bytes, the last low nibble 0, and this adds a fourth.
            if (bytes % 2) out.push_back(0);
        }
        p += n;
        length -= n;
    }
}

}  // namespace

void RleBmpRow(const std::uint8_t* indices, int width, int bitsPerPixel,
               std::vector<std::uint8_t>& out) {
    const bool four = bitsPerPixel == 4;
    int stretchStart = 0;
    int i = 0;
    while (i < width) {
        int run = 1;
        while (i + run < width && run < kMaxPiece && indices[i + run] == indices[i]) ++run;
        // A lone pixel stays in the open stretch, since stretchStart does not move.
        if (run < 2) {
            ++i;
            continue;
        }
        // The length is 0 when two runs touch, and nothing is written: 300 equal pixels become
        // runs of 255 and 45.
        PutStretch(indices + stretchStart, i - stretchStart, four, out);
        out.push_back(static_cast<std::uint8_t>(run));
        out.push_back(four ? static_cast<std::uint8_t>(indices[i] << 4 | indices[i]) : indices[i]);
        i += run;
        stretchStart = i;
    }
    PutStretch(indices + stretchStart, width - stretchStart, four, out);
    out.push_back(0);
    out.push_back(0);
}

void RleBmpEnd(std::vector<std::uint8_t>& out) {
    out.push_back(0);
    out.push_back(1);
}

}  // namespace tess
