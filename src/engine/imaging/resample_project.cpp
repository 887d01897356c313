// SPDX-License-Identifier: GPL-3.0-or-later
// Bilevel projections (rfProjectBW, rfProjectWB): every destination pixel looks at a
// block of source pixels that shares its first column and row with the block before it;
// black wins (a pixel with red, green and blue all below 128 turns the pixel black) or
// white wins (all three above 128 turn it white). The result is always bilevel.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/imaging/resample_internal.h"

namespace tess::resample_detail {

namespace {

// Block bounds along one axis: index i spans [lo[i], hi[i]] of the source.
void Bounds(int n, int nOut, std::vector<int>& lo, std::vector<int>& hi) {
    const double ratio = static_cast<double>(n) / static_cast<double>(nOut);
    std::vector<int> q(static_cast<std::size_t>(nOut));
    for (int i = 0; i < nOut; ++i)
        q[static_cast<std::size_t>(i)] = std::clamp(static_cast<int>(ratio * i), 0, n - 1);
    lo.assign(static_cast<std::size_t>(nOut), 0);
    hi.assign(static_cast<std::size_t>(nOut), 0);
    for (int i = 1; i < nOut; ++i) {
        lo[static_cast<std::size_t>(i)] = q[static_cast<std::size_t>(i - 1)];
        hi[static_cast<std::size_t>(i)] = q[static_cast<std::size_t>(i)];
    }
}

}  // namespace

void ProjectBilevel(const PlaneIn& src, Image& dst, bool blackWins, const RunSettings& settings) {
    std::vector<int> xLo, xHi, yLo, yHi;
    Bounds(src.width, dst.width(), xLo, xHi);
    Bounds(src.height, dst.height(), yLo, yHi);
    const int ch = src.channels;
    auto hits = [&](const std::uint8_t* p) {
        if (blackWins) {
            for (int c = 0; c < ch; ++c)
                if (p[c] >= 128) return false;
        } else {
            for (int c = 0; c < ch; ++c)
                if (p[c] <= 128) return false;
        }
        return true;
    };
    ForRowBands(dst.height(), settings, static_cast<std::size_t>(src.width) * ch * 2,
                [&](int y0, int y1) {
                    std::vector<std::uint8_t> column(static_cast<std::size_t>(src.width));
                    for (int y = y0; y < y1; ++y) {
                        const auto uy = static_cast<std::size_t>(y);
                        // Which source columns hold a winning pixel in this block of rows.
                        std::fill(column.begin(), column.end(), std::uint8_t{0});
                        for (int r = yLo[uy]; r <= yHi[uy]; ++r) {
                            const std::uint8_t* s = src.row(r);
                            for (int x = 0; x < src.width; ++x)
                                if (!column[static_cast<std::size_t>(x)] && hits(s + x * ch))
                                    column[static_cast<std::size_t>(x)] = 1;
                        }
                        std::uint8_t* d = dst.row(y);
                        std::fill(d, d + dst.stride(), std::uint8_t{0});
                        for (int x = 0; x < dst.width(); ++x) {
                            const auto ux = static_cast<std::size_t>(x);
                            bool hit = false;
                            for (int sx = xLo[ux]; sx <= xHi[ux] && !hit; ++sx)
                                hit = column[static_cast<std::size_t>(sx)] != 0;
                            // 1 = white: black wins clears the bit on a hit, white wins sets it.
                            const bool white = blackWins ? !hit : hit;
                            if (white) d[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
                        }
                    }
                });
}

}  // namespace tess::resample_detail
