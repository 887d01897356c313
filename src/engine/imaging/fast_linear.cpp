// SPDX-License-Identifier: GPL-3.0-or-later
// Fast linear (rfFastLinear): linear interpolation in 17-bit fixed point along an
// enlarged direction, a box average along a reduced or kept one; horizontal pass first.
// It also resamples the alpha plane for rfFastLinear, rfBilinear, rfBicubic and the
// projections.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/imaging/engine_error.h"
#include "engine/imaging/resample_internal.h"

namespace tess::resample_detail {

namespace {

constexpr int kFixedOne = 131072;  // 17-bit fixed point

// Unsigned division by a box size without a divide instruction: (n x m) >> 32 with
// m = floor(2^32 / d) + 1 overshoots n / d by at most n / 2^32, which stays below 1 / d
// (so the floor is unchanged) while n x d < 2^32; boxes too large for that divide.
struct Divider {
    std::uint32_t d = 1;
    std::uint64_t m = 0;
    bool byMultiply = false;
    Divider() = default;
    explicit Divider(int count) : d(static_cast<std::uint32_t>(count)) {
        byMultiply = 255ull * d * d < (1ull << 32);
        m = (1ull << 32) / d + 1;
    }
    std::uint32_t operator()(std::uint32_t n) const {
        return byMultiply ? static_cast<std::uint32_t>((n * m) >> 32) : n / d;
    }
};

// Per destination index: the two source indices and the fraction (enlarging), or the
// first and last source index of the box (reducing or kept).
struct Plan {
    bool enlarge = false;
    std::vector<int> a, b, frac;
    std::vector<Divider> box;  // reducing: the divider of each box's size
};

Plan MakePlan(int n, int nOut, bool horizontal) {
    Plan p;
    const double s = static_cast<double>(nOut) / static_cast<double>(n);
    p.enlarge = s > 1.0;
    const auto nO = static_cast<std::size_t>(nOut);
    p.a.resize(nO);
    p.b.resize(nO);
    p.frac.resize(nO);
    for (int i = 0; i < nOut; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        if (p.enlarge) {
            const double pos = i / s;
            const int j = static_cast<int>(pos);
            p.a[ui] = std::min(j, n - 1);
            p.b[ui] = std::min(j + 1, n - 1);
            p.frac[ui] = static_cast<int>((pos - j) * kFixedOne);
        } else {
            // Neighbouring boxes share their border pixel; the small addend of the
            // horizontal pass keeps an exact border from truncating one pixel short.
            const int first = static_cast<int>(i / s);
            const double endPos = std::min(i + 1, nOut - 1) / s + (horizontal ? 1e-10 : 0.0);
            const int last = static_cast<int>(endPos);
            p.a[ui] = std::clamp(first, 0, n - 1);
            p.b[ui] = std::clamp(last, p.a[ui], n - 1);
            p.box.emplace_back(p.b[ui] - p.a[ui] + 1);
        }
    }
    return p;
}

}  // namespace

void FastLinearResample(const PlaneIn& src, const PlaneOut& dst, const RunSettings& settings) {
    const int ch = src.channels;
    const std::size_t srcBytes = static_cast<std::size_t>(src.width) * ch;
    const std::size_t dstBytes = static_cast<std::size_t>(dst.width) * ch;
    if (src.width == dst.width && src.height == dst.height) {
        ForRowBands(dst.height, settings, dstBytes, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) std::memcpy(dst.row(y), src.row(y), dstBytes);
        });
        return;
    }
    const Plan px = MakePlan(src.width, dst.width, true);
    const Plan py = MakePlan(src.height, dst.height, false);
    const WorkBuffer work(dstBytes * static_cast<std::size_t>(src.height));

    // 1. Horizontal pass into W' x h.
    auto horizontal = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* s = src.row(y);
            std::uint8_t* o = work.data() + static_cast<std::size_t>(y) * dstBytes;
            for (int x = 0; x < dst.width; ++x) {
                const auto ux = static_cast<std::size_t>(x);
                const std::uint8_t* pa = s + static_cast<std::size_t>(px.a[ux]) * ch;
                if (px.enlarge) {
                    const std::uint8_t* pb = s + static_cast<std::size_t>(px.b[ux]) * ch;
                    const int f = px.frac[ux];
                    for (int c = 0; c < ch; ++c)
                        o[x * ch + c] =
                            static_cast<std::uint8_t>(pa[c] + (pb[c] - pa[c]) * f / kFixedOne);
                } else {
                    const int count = px.b[ux] - px.a[ux] + 1;
                    const Divider& div = px.box[ux];
                    if (ch == 3) {
                        std::uint32_t r = 0, g = 0, b = 0;
                        for (int k = 0; k < count; ++k, pa += 3) r += pa[0], g += pa[1], b += pa[2];
                        o[x * 3] = static_cast<std::uint8_t>(div(r));
                        o[x * 3 + 1] = static_cast<std::uint8_t>(div(g));
                        o[x * 3 + 2] = static_cast<std::uint8_t>(div(b));
                    } else {
                        std::uint32_t sum = 0;
                        for (int k = 0; k < count; ++k) sum += pa[k];
                        o[x] = static_cast<std::uint8_t>(div(sum));
                    }
                }
            }
        }
    };

    // 2. Vertical pass into W' x H'.
    auto vertical = [&](int y0, int y1) {
        std::vector<std::uint32_t> acc(dstBytes);
        for (int y = y0; y < y1; ++y) {
            const auto uy = static_cast<std::size_t>(y);
            std::uint8_t* o = dst.row(y);
            const std::uint8_t* ra = work.data() + static_cast<std::size_t>(py.a[uy]) * dstBytes;
            if (py.enlarge) {
                const std::uint8_t* rb =
                    work.data() + static_cast<std::size_t>(py.b[uy]) * dstBytes;
                const int f = py.frac[uy];
                for (std::size_t i = 0; i < dstBytes; ++i)
                    o[i] = static_cast<std::uint8_t>(ra[i] + (rb[i] - ra[i]) * f / kFixedOne);
            } else {
                const int count = py.b[uy] - py.a[uy] + 1;
                const Divider& div = py.box[uy];
                std::fill(acc.begin(), acc.end(), 0u);
                for (int k = 0; k < count; ++k) {
                    const std::uint8_t* r = ra + static_cast<std::size_t>(k) * dstBytes;
                    for (std::size_t i = 0; i < dstBytes; ++i) acc[i] += r[i];
                }
                for (std::size_t i = 0; i < dstBytes; ++i)
                    o[i] = static_cast<std::uint8_t>(div(acc[i]));
            }
        }
    };
    ForRowBandsPhases(settings, {{src.height, std::max(srcBytes, dstBytes), horizontal},
                                 {dst.height, dstBytes * 2, vertical}});
}

}  // namespace tess::resample_detail
