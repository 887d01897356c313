// SPDX-License-Identifier: GPL-3.0-or-later
// The two-pass kernel filters (rfTriangle .. rfLinear): integer weights x 256 computed
// once per destination column and row, a horizontal pass into a work image of the final
// width, then a vertical pass.
//
// The vector paths compute the same integer sums as the scalar code. Their division is a
// single-precision division truncated toward zero, which equals the integer division
// whenever |sum| < 2^24 (then no quotient can round up across an integer); columns and
// rows whose bound is not met, or whose weights sum to zero, take the scalar code.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/imaging/engine_error.h"
#include "engine/imaging/resample_internal.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TESSARINE_X86 1
#endif

namespace tess::resample_detail {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Sinc(double x) {
    if (x == 0.0) return 1.0;
    return std::sin(kPi * x) / (kPi * x);
}

double KernelSupport(TResampleFilter f) {
    switch (f) {
        case rfBell:
            return 1.5;
        case rfBSpline:
        case rfMitchell:
            return 2.0;
        case rfLanczos3:
            return 3.0;
        default:
            return 1.0;
    }
}

double KernelValue(TResampleFilter f, double x) {
    const double a = std::fabs(x);
    switch (f) {
        case rfTriangle:
        case rfLinear:
            return a < 1.0 ? 1.0 - a : 0.0;
        case rfHermite:
            return a < 1.0 ? (2.0 * a - 3.0) * a * a + 1.0 : 0.0;
        case rfBell:
            if (a < 0.5) return 0.75 - a * a;
            if (a < 1.5) return 0.5 * (a - 1.5) * (a - 1.5);
            return 0.0;
        case rfBSpline:
            if (a < 1.0) return a * a * a / 2.0 - a * a + 2.0 / 3.0;
            if (a < 2.0) return (2.0 - a) * (2.0 - a) * (2.0 - a) / 6.0;
            return 0.0;
        case rfLanczos3:
            return a < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
        case rfMitchell:
            if (a < 1.0) return (7.0 * a * a * a - 12.0 * a * a + 16.0 / 3.0) / 6.0;
            if (a < 2.0)
                return (-7.0 / 3.0 * a * a * a + 12.0 * a * a - 20.0 * a + 32.0 / 3.0) / 6.0;
            return 0.0;
        case rfNearest:
            return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0;
        default:
            return 0.0;
    }
}

// Mirrored by the index itself: below the start -j, past the end 2n - 1 - j, never both
// (an index far below the start of a short line stays past its end and is clamped there).
int MirrorClamp(long long j, int n) {
    if (j < 0)
        j = -j;
    else if (j >= n)
        j = 2LL * n - 1 - j;
    return static_cast<int>(std::clamp<long long>(j, 0, n - 1));
}

// The weights of one pass, per destination index.
struct Axis {
    // Sparse taps: source index after mirroring and clamping, zero weights dropped.
    std::vector<int> first, count;
    std::vector<int> index, weight;
    std::vector<int> weightSum;
    std::vector<std::uint8_t> vectorOk;
    // Dense window for the horizontal vector path: source indices from rawFirst on, zero
    // weights kept, padded with zeros to groups of 4 taps, the same number of groups for
    // every index (so the inner loop's trip count is the same for the whole row); weights
    // as int16, 4 per group. direct: the window needs no mirroring, its 16-byte reads of
    // a 3-byte-per-pixel row stay inside the row, and the vector division is exact; other
    // indices (near the edges) take the scalar code.
    std::vector<long long> rawFirst;
    int groups = 0;
    // Per group of 4 taps, 8 int16: w0 w1 w2 w3 w0 w1 w2 w3 (two groups side by side
    // make the 256-bit pattern).
    std::vector<std::int16_t> denseWeights;
    std::vector<float> weightSumF;  // 4 copies per index, for the vector divisions
    std::vector<std::uint8_t> direct;
};

Axis MakeAxis(TResampleFilter f, int n, int nOut, const RunSettings& settings) {
    Axis ax;
    const double s = (n == 1 || nOut == 1)
                         ? static_cast<double>(nOut) / static_cast<double>(n)
                         : static_cast<double>(nOut - 1) / static_cast<double>(n - 1);
    const double support = KernelSupport(f);
    const bool enlarging = s >= 1.0;
    const double r = enlarging ? support : support / s;
    const auto nO = static_cast<std::size_t>(nOut);
    ax.first.resize(nO);
    ax.count.resize(nO);
    ax.weightSum.resize(nO);
    ax.vectorOk.resize(nO);
    ax.rawFirst.resize(nO);
    ax.weightSumF.resize(nO * 4);
    ax.direct.resize(nO);
    // 1. The weights of every index over its whole window (the kernel values are the
    //    costly part, so the indices are shared out among the threads).
    std::vector<std::vector<int>> denseOf(nO);
    const std::size_t taps = static_cast<std::size_t>(2 * r + 3);
    ForRowBands(nOut, settings, taps * 64, [&](int i0, int i1) {
        for (int i = i0; i < i1; ++i) {
            const double c = i / s;
            const auto lo = static_cast<long long>(std::floor(c - r));
            const auto hi = static_cast<long long>(std::ceil(c + r));
            std::vector<int>& dense = denseOf[static_cast<std::size_t>(i)];
            // Reducing by more than about 512 rounds every weight x 256 x s to 0, which
            // would make the pixel black; such an index takes its weights without the
            // factor s (the division by their sum makes the factor cancel anyway).
            for (const double scale : {enlarging ? 256.0 : 256.0 * s, 256.0}) {
                bool any = false;
                for (long long j = lo; j <= hi; ++j) {
                    const double jd = static_cast<double>(j);
                    const double wv = enlarging ? KernelValue(f, c - jd) * 256.0
                                                : KernelValue(f, (c - jd) * s) * scale;
                    const int w = static_cast<int>(RoundHalfEven(wv));
                    dense.push_back(w);
                    any = any || w != 0;
                }
                if (any || enlarging) break;
                dense.clear();
            }
            ax.rawFirst[static_cast<std::size_t>(i)] = lo;
        }
    });
    // 2. The sparse taps: mirrored and clamped indices, zero weights dropped.
    std::size_t denseLen = 0;
    for (std::size_t ui = 0; ui < nO; ++ui) {
        const std::vector<int>& dense = denseOf[ui];
        const long long lo = ax.rawFirst[ui];
        const long long hi = lo + static_cast<long long>(dense.size()) - 1;
        ax.first[ui] = static_cast<int>(ax.index.size());
        long long sum = 0, sumAbs = 0;
        for (std::size_t k = 0; k < dense.size(); ++k) {
            const int w = dense[k];
            if (w == 0) continue;
            ax.index.push_back(MirrorClamp(lo + static_cast<long long>(k), n));
            ax.weight.push_back(w);
            sum += w;
            sumAbs += std::abs(w);
        }
        ax.count[ui] = static_cast<int>(ax.index.size()) - ax.first[ui];
        ax.weightSum[ui] = static_cast<int>(sum);
        ax.vectorOk[ui] = sum != 0 && sumAbs * 255 < (1LL << 24) && sumAbs < 32768;
        ax.direct[ui] = ax.vectorOk[ui] && lo >= 0 && hi <= n - 1;
        denseLen = std::max(denseLen, dense.size());
    }
    denseLen = (denseLen + 3) / 4 * 4;
    ax.groups = static_cast<int>(denseLen / 4);
    ax.denseWeights.resize(nO * denseLen * 2);
    for (std::size_t ui = 0; ui < nO; ++ui) {
        const std::vector<int>& dense = denseOf[ui];
        for (std::size_t k = 0; k < dense.size(); ++k)
            for (std::size_t copy = 0; copy < 2; ++copy)
                ax.denseWeights[ui * denseLen * 2 + (k / 4) * 8 + copy * 4 + k % 4] =
                    static_cast<std::int16_t>(dense[k]);
        std::fill_n(ax.weightSumF.begin() + static_cast<std::ptrdiff_t>(ui * 4), 4,
                    static_cast<float>(ax.weightSum[ui]));
        const long long lastRead =
            3 * (ax.rawFirst[ui] + static_cast<long long>(denseLen) - 4) + 20;
        if (lastRead > 3LL * n) ax.direct[ui] = 0;
    }
    return ax;
}

inline std::uint8_t Divide(long long sum, int weightSum) {
    if (weightSum == 0) {
        // Weights that cancel out: the sums count as unsigned and are scaled by 256.
        const std::uint32_t v = static_cast<std::uint32_t>(sum) / 256u;
        return static_cast<std::uint8_t>(v > 255u ? 255u : v);
    }
    return ClampByte(sum / weightSum);
}

// One destination pixel of the horizontal pass, scalar.
inline void HorizontalPixel(const Axis& ax, int x, const std::uint8_t* src, int ch,
                            std::uint8_t* out) {
    const auto ux = static_cast<std::size_t>(x);
    const int* idx = ax.index.data() + ax.first[ux];
    const int* wt = ax.weight.data() + ax.first[ux];
    const int cnt = ax.count[ux];
    long long sum[3] = {0, 0, 0};  // 64 bits: windows of extreme reductions are long
    for (int t = 0; t < cnt; ++t) {
        const std::uint8_t* p = src + static_cast<std::size_t>(idx[t]) * ch;
        for (int c = 0; c < ch; ++c) sum[c] += static_cast<long long>(wt[t]) * p[c];
    }
    for (int c = 0; c < ch; ++c) out[x * ch + c] = Divide(sum[c], ax.weightSum[ux]);
}

void HorizontalRowScalar(const Axis& ax, const std::uint8_t* src, int ch, int nOut,
                         std::uint8_t* out) {
    for (int x = 0; x < nOut; ++x) HorizontalPixel(ax, x, src, ch, out);
}

#ifdef TESSARINE_X86
inline void StorePixel3(__m128i sums, const float* weightSum4, std::uint8_t* out, bool lastOfRow) {
    const __m128i q = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(sums), _mm_loadu_ps(weightSum4)));
    const __m128i b = _mm_packus_epi16(_mm_packs_epi32(q, q), _mm_setzero_si128());
    const std::uint32_t v = static_cast<std::uint32_t>(_mm_cvtsi128_si32(b));
    if (lastOfRow) {
        out[0] = static_cast<std::uint8_t>(v);
        out[1] = static_cast<std::uint8_t>(v >> 8);
        out[2] = static_cast<std::uint8_t>(v >> 16);
    } else {
        std::memcpy(out, &v, 4);  // the fourth byte is the next pixel's, written after this
    }
}

// The divisions of a row whose sums the vector loop left in sums (4 per index); the
// indices it skipped are computed whole by the scalar code. Kept out of the tap loop so
// that the divisions of neighbouring pixels overlap.
void FinishRow(const Axis& ax, const std::uint8_t* src, const std::int32_t* sums, int nOut,
               std::uint8_t* out, int from = 0) {
    for (int x = from; x < nOut; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        if (!ax.direct[ux]) {
            HorizontalPixel(ax, x, src, 3, out);
            continue;
        }
        StorePixel3(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + 4 * ux)),
                    ax.weightSumF.data() + 4 * ux, out + x * 3, x == nOut - 1);
    }
}

// The same two pixels at a time.
__attribute__((target("avx2"))) void FinishRowAvx2(const Axis& ax, const std::uint8_t* src,
                                                   const std::int32_t* sums, int nOut,
                                                   std::uint8_t* out) {
    int x = 0;
    for (; x + 2 < nOut; x += 2) {  // the row's last pixel is left to FinishRow's care
        const auto ux = static_cast<std::size_t>(x);
        if (!ax.direct[ux] || !ax.direct[ux + 1]) {
            FinishRow(ax, src, sums, x + 2, out, x);
            continue;
        }
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + 4 * ux));
        const __m256 d = _mm256_loadu_ps(ax.weightSumF.data() + 4 * ux);
        const __m256i q = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(s), d));
        const __m256i b = _mm256_packus_epi16(_mm256_packs_epi32(q, q), q);
        const std::uint32_t v0 = static_cast<std::uint32_t>(_mm256_cvtsi256_si32(b));
        const std::uint32_t v1 =
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(b, 1)));
        std::memcpy(out + x * 3, &v0, 4);  // fourth bytes belong to the next pixels, written after
        std::memcpy(out + x * 3 + 3, &v1, 4);
    }
    FinishRow(ax, src, sums, nOut, out, x);
}

// Four taps at a time straight from the red, green, blue row: 16 bytes from the group's
// first pixel are shuffled into the 16-bit values R0 R1 R2 R3 G0 G1 G2 G3 and
// B0 B1 B2 B3 0 0 0 0, and multiplied with the weights w0 w1 w2 w3 repeated; the pairs of
// products summed by madd give R01 R23 G01 G23 and B01 B23 0 0, added up at the end.
// The AVX2 loop does the same for two groups of four in its two lanes.
__attribute__((target("ssse3"))) void HorizontalRowSse(const Axis& ax, const std::uint8_t* src,
                                                       int nOut, std::uint8_t* out,
                                                       std::int32_t* sums) {
    const __m128i rg = _mm_setr_epi8(0, -1, 3, -1, 6, -1, 9, -1, 1, -1, 4, -1, 7, -1, 10, -1);
    const __m128i b0 = _mm_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const int groups = ax.groups;
    for (int x = 0; x < nOut; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        if (!ax.direct[ux]) continue;  // done by FinishRow
        const std::uint8_t* p = src + ax.rawFirst[ux] * 3;
        const std::int16_t* w = ax.denseWeights.data() + ux * static_cast<std::size_t>(groups) * 8;
        __m128i acc0 = _mm_setzero_si128(), acc1 = _mm_setzero_si128();
        for (int k = 0; k < groups; ++k, p += 12, w += 8) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i wv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
            acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_shuffle_epi8(px, rg), wv));
            acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_shuffle_epi8(px, b0), wv));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 4 * ux), _mm_hadd_epi32(acc0, acc1));
    }
    FinishRow(ax, src, sums, nOut, out);
}

// kGroups > 0: the window's groups of four taps known at compile time, so the tap loop is
// unrolled whole (the usual small windows); 0: any number.
template <int kGroups>
__attribute__((target("avx2"))) void HorizontalRowAvx2T(const Axis& ax, const std::uint8_t* src,
                                                        int nOut, std::int32_t* sums) {
    // Eight taps at a time: pixels 0..3 in the low lane, 4..7 (bytes 12..27) in the high.
    const __m256i rg = _mm256_setr_epi8(0, -1, 3, -1, 6, -1, 9, -1, 1, -1, 4, -1, 7, -1, 10, -1,  //
                                        0, -1, 3, -1, 6, -1, 9, -1, 1, -1, 4, -1, 7, -1, 10, -1);
    const __m256i b0 =
        _mm256_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                         2, -1, 5, -1, 8, -1, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i spread = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const int groups = kGroups > 0 ? kGroups : ax.groups;
    for (int x = 0; x < nOut; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        if (!ax.direct[ux]) continue;  // done by FinishRow
        const std::uint8_t* p = src + ax.rawFirst[ux] * 3;
        const std::int16_t* w = ax.denseWeights.data() + ux * static_cast<std::size_t>(groups) * 8;
        __m256i accRg = _mm256_setzero_si256(), accB = _mm256_setzero_si256();
#pragma GCC unroll 8
        for (int k = 0; k < groups / 2; ++k, p += 24, w += 16) {
            const __m256i px = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), spread);
            const __m256i wv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
            accRg = _mm256_add_epi32(accRg, _mm256_madd_epi16(_mm256_shuffle_epi8(px, rg), wv));
            accB = _mm256_add_epi32(accB, _mm256_madd_epi16(_mm256_shuffle_epi8(px, b0), wv));
        }
        __m128i sumRg =
            _mm_add_epi32(_mm256_castsi256_si128(accRg), _mm256_extracti128_si256(accRg, 1));
        __m128i sumB =
            _mm_add_epi32(_mm256_castsi256_si128(accB), _mm256_extracti128_si256(accB, 1));
        if (groups & 1) {  // a last group of four
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i wv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
            sumRg = _mm_add_epi32(
                sumRg, _mm_madd_epi16(_mm_shuffle_epi8(px, _mm256_castsi256_si128(rg)), wv));
            sumB = _mm_add_epi32(
                sumB, _mm_madd_epi16(_mm_shuffle_epi8(px, _mm256_castsi256_si128(b0)), wv));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 4 * ux), _mm_hadd_epi32(sumRg, sumB));
    }
}

void HorizontalRowAvx2(const Axis& ax, const std::uint8_t* src, int nOut, std::uint8_t* out,
                       std::int32_t* sums) {
    switch (ax.groups) {
        case 1:
            HorizontalRowAvx2T<1>(ax, src, nOut, sums);
            break;
        case 2:
            HorizontalRowAvx2T<2>(ax, src, nOut, sums);
            break;
        case 3:
            HorizontalRowAvx2T<3>(ax, src, nOut, sums);
            break;
        case 4:
            HorizontalRowAvx2T<4>(ax, src, nOut, sums);
            break;
        case 5:
            HorizontalRowAvx2T<5>(ax, src, nOut, sums);
            break;
        case 6:
            HorizontalRowAvx2T<6>(ax, src, nOut, sums);
            break;
        case 7:
            HorizontalRowAvx2T<7>(ax, src, nOut, sums);
            break;
        case 8:
            HorizontalRowAvx2T<8>(ax, src, nOut, sums);
            break;
        case 9:
            HorizontalRowAvx2T<9>(ax, src, nOut, sums);
            break;
        case 10:
            HorizontalRowAvx2T<10>(ax, src, nOut, sums);
            break;
        case 11:
            HorizontalRowAvx2T<11>(ax, src, nOut, sums);
            break;
        case 12:
            HorizontalRowAvx2T<12>(ax, src, nOut, sums);
            break;
        default:
            HorizontalRowAvx2T<0>(ax, src, nOut, sums);
            break;
    }
    FinishRowAvx2(ax, src, sums, nOut, out);
}
#endif

#ifdef TESSARINE_X86
// One channel (grey, alpha): eight taps at a time, the bytes widened to 16 bits and
// multiplied with the weights by madd; the division as in StorePixel3.
void HorizontalRowGreySse2(const Axis& ax, const std::uint8_t* src, int nOut, std::uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const int groups = ax.groups;
    for (int x = 0; x < nOut; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        if (!ax.direct[ux]) {
            HorizontalPixel(ax, x, src, 1, out);
            continue;
        }
        const std::uint8_t* p = src + ax.rawFirst[ux];
        const std::int16_t* w = ax.denseWeights.data() + ux * static_cast<std::size_t>(groups) * 8;
        __m128i acc = zero;
        for (int k = 0; k < groups / 2; ++k, p += 8, w += 16) {
            const __m128i px =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
            const __m128i wv =
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + 8)));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(px, wv));
        }
        if (groups & 1) {
            std::int32_t four;
            std::memcpy(&four, p, 4);
            const __m128i px = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero);
            acc = _mm_add_epi32(
                acc, _mm_madd_epi16(px, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w))));
        }
        acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)));
        acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(2, 3, 0, 1)));
        const int sum = _mm_cvtsi128_si32(acc);
        // |sum| < 2^24 here, so the float quotient truncates to the integer quotient.
        const int q = static_cast<int>(static_cast<float>(sum) / ax.weightSumF[4 * ux]);
        out[x] = ClampByte(q);
    }
}
#endif

// One destination row of the vertical pass over bytes [from, to) of the row, scalar.
void VerticalSpanScalar(const Axis& ax, int y, const std::uint8_t* const* rows, int from, int to,
                        std::uint8_t* out, std::vector<long long>& acc) {
    const auto uy = static_cast<std::size_t>(y);
    const int* wt = ax.weight.data() + ax.first[uy];
    const int cnt = ax.count[uy];
    const int len = to - from;
    acc.assign(static_cast<std::size_t>(len), 0);
    for (int t = 0; t < cnt; ++t) {
        const std::uint8_t* r = rows[t] + from;
        const int w = wt[t];
        for (int i = 0; i < len; ++i) acc[static_cast<std::size_t>(i)] += w * r[i];
    }
    for (int i = 0; i < len; ++i)
        out[from + i] = Divide(acc[static_cast<std::size_t>(i)], ax.weightSum[uy]);
}

#ifdef TESSARINE_X86
inline __m128i PairWeight128(int w0, int w1) {
    return _mm_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(w1) << 16) |
                                           (static_cast<std::uint32_t>(w0) & 0xffffu)));
}

// Returns the number of bytes done (a multiple of 16).
int VerticalSpanSse2(const Axis& ax, int y, const std::uint8_t* const* rows, int len,
                     std::uint8_t* out) {
    const auto uy = static_cast<std::size_t>(y);
    const int* wt = ax.weight.data() + ax.first[uy];
    const int cnt = ax.count[uy];
    const __m128 div = _mm_set1_ps(static_cast<float>(ax.weightSum[uy]));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= len; i += 16) {
        __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        for (int t = 0; t < cnt; t += 2) {
            const bool pair = t + 1 < cnt;
            const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t] + i));
            const __m128i rb =
                pair ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t + 1] + i)) : zero;
            const __m128i w = PairWeight128(wt[t], pair ? wt[t + 1] : 0);
            const __m128i lo = _mm_unpacklo_epi8(ra, rb);
            const __m128i hi = _mm_unpackhi_epi8(ra, rb);
            a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
            a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
            a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
            a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
        }
        const __m128i q0 = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(a0), div));
        const __m128i q1 = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(a1), div));
        const __m128i q2 = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(a2), div));
        const __m128i q3 = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(a3), div));
        const __m128i b = _mm_packus_epi16(_mm_packs_epi32(q0, q1), _mm_packs_epi32(q2, q3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), b);
    }
    return i;
}

__attribute__((target("avx2"))) int VerticalSpanAvx2(const Axis& ax, int y,
                                                     const std::uint8_t* const* rows, int len,
                                                     std::uint8_t* out) {
    const auto uy = static_cast<std::size_t>(y);
    const int* wt = ax.weight.data() + ax.first[uy];
    const int cnt = ax.count[uy];
    const __m256 div = _mm256_set1_ps(static_cast<float>(ax.weightSum[uy]));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 32 <= len; i += 32) {
        __m256i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        for (int t = 0; t < cnt; t += 2) {
            const bool pair = t + 1 < cnt;
            const __m256i ra = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[t] + i));
            const __m256i rb =
                pair ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[t + 1] + i)) : zero;
            const __m256i w = _mm256_set1_epi32(
                static_cast<int>((static_cast<std::uint32_t>(pair ? wt[t + 1] : 0) << 16) |
                                 (static_cast<std::uint32_t>(wt[t]) & 0xffffu)));
            const __m256i lo = _mm256_unpacklo_epi8(ra, rb);
            const __m256i hi = _mm256_unpackhi_epi8(ra, rb);
            a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), w));
            a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), w));
            a2 = _mm256_add_epi32(a2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), w));
            a3 = _mm256_add_epi32(a3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), w));
        }
        const __m256i q0 = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(a0), div));
        const __m256i q1 = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(a1), div));
        const __m256i q2 = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(a2), div));
        const __m256i q3 = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(a3), div));
        // Per 128-bit lane the unpacks and packs undo each other, so bytes stay in order.
        const __m256i b =
            _mm256_packus_epi16(_mm256_packs_epi32(q0, q1), _mm256_packs_epi32(q2, q3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), b);
    }
    return i;
}
#endif

}  // namespace

void KernelResample(const PlaneIn& src, const PlaneOut& dst, TResampleFilter filter,
                    const RunSettings& settings) {
    const int ch = src.channels;
    const Axis hx = MakeAxis(filter, src.width, dst.width, settings);
    const Axis vy = MakeAxis(filter, src.height, dst.height, settings);
    const std::size_t workStride = static_cast<std::size_t>(dst.width) * ch;
    const WorkBuffer work(workStride * static_cast<std::size_t>(src.height));
    const VectorPath path = settings.path;

    // 1. Horizontal pass: w x h into the work image of W' x h.
    const std::size_t hWork =
        static_cast<std::size_t>(hx.index.size()) * ch + static_cast<std::size_t>(src.width);
    auto horizontal = [&](int y0, int y1) {
        std::vector<std::int32_t> sums(static_cast<std::size_t>(dst.width) * 4);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* s = src.row(y);
            std::uint8_t* o = work.data() + static_cast<std::size_t>(y) * workStride;
#ifdef TESSARINE_X86
            if (ch == 3 && path != VectorPath::Scalar) {
                if (path == VectorPath::Avx2)
                    HorizontalRowAvx2(hx, s, dst.width, o, sums.data());
                else
                    HorizontalRowSse(hx, s, dst.width, o, sums.data());
                continue;
            }
            if (ch == 1 && path != VectorPath::Scalar) {
                HorizontalRowGreySse2(hx, s, dst.width, o);
                continue;
            }
#endif
            HorizontalRowScalar(hx, s, ch, dst.width, o);
        }
    };

    // 2. Vertical pass: W' x h into W' x H'.
    const std::size_t vWork =
        workStride * (vy.index.size() / std::max<std::size_t>(1, vy.count.size()) + 1);
    auto vertical = [&](int y0, int y1) {
        std::vector<const std::uint8_t*> rows;
        std::vector<long long> acc;
        const int len = static_cast<int>(workStride);
        for (int y = y0; y < y1; ++y) {
            const auto uy = static_cast<std::size_t>(y);
            rows.clear();
            for (int t = 0; t < vy.count[uy]; ++t)
                rows.push_back(
                    work.data() +
                    static_cast<std::size_t>(vy.index[static_cast<std::size_t>(vy.first[uy] + t)]) *
                        workStride);
            std::uint8_t* o = dst.row(y);
            int done = 0;
#ifdef TESSARINE_X86
            if (path != VectorPath::Scalar && vy.vectorOk[uy]) {
                done = path == VectorPath::Avx2 ? VerticalSpanAvx2(vy, y, rows.data(), len, o)
                                                : VerticalSpanSse2(vy, y, rows.data(), len, o);
            }
#endif
            if (done < len) VerticalSpanScalar(vy, y, rows.data(), done, len, o, acc);
        }
    };
    ForRowBandsPhases(settings, {{src.height, hWork, horizontal}, {dst.height, vWork, vertical}});
}

}  // namespace tess::resample_detail
