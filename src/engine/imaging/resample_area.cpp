// SPDX-License-Identifier: GPL-3.0-or-later
// Area coverage (rfBilinear, rfBicubic). Each destination pixel covers g x k source
// pixels (g = w / W', k = h / H'); the covered span of each axis is cut at the source
// pixel borders into pieces, and the destination value is
//   round( sum over pieces of (width x height x value) / (g x k) ).
// A piece's value is its source pixel along a reduced or kept axis, and an interpolation
// (linear, or cubic convolution with a = -1) at the fraction where the piece ends inside
// its pixel along an enlarged axis.
//
// Order of the floating-point sums, fixed so that every path gives the same bits: over a
// destination pixel's pieces along x the row sum is (w_first v_first + w_last v_last) +
// (the middle pieces summed left to right); the same order is used over the pieces along
// y, each row sum weighted by its piece height. Middle pieces along a reduced axis have
// width exactly 1, so their sum over integer pixel values is exact and is done in
// integers. Along an enlarged y axis the cubic interpolates the piece values of its four
// rows (clamping each) and then sums over x; the linear, which has no clamp, sums each of
// its two rows over x first and interpolates the two sums. Halves round to even.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "engine/imaging/engine_error.h"
#include "engine/imaging/resample_internal.h"

namespace tess::resample_detail {

namespace {

// Adding and subtracting 1.5 x 2^52 rounds to the nearest integer, halves to even, in
// the processor's default rounding mode; exact for |v| < 2^51.
constexpr double kRoundMagic = 6755399441055744.0;

}  // namespace

}  // namespace tess::resample_detail

// gcc switches vectorisation per function; clang has no such attribute and vectorises
// all three copies by itself, which gives the same bits (the loops are element-wise).
#if defined(__clang__)
#define TESSARINE_AREA_SCALAR_ATTR static
#define TESSARINE_AREA_VECTOR_ATTR static
#define TESSARINE_AREA_AVX2_ATTR __attribute__((target("avx2"), unused)) static
#else
#define TESSARINE_AREA_SCALAR_ATTR __attribute__((optimize("no-tree-vectorize"))) static
#define TESSARINE_AREA_VECTOR_ATTR __attribute__((optimize("tree-vectorize"))) static
#define TESSARINE_AREA_AVX2_ATTR \
    __attribute__((target("avx2"), optimize("tree-vectorize"), unused)) static
#endif

#define TESSARINE_AREA_NS tess::resample_detail::area_scalar
#define TESSARINE_AREA_ATTR TESSARINE_AREA_SCALAR_ATTR
#include "engine/imaging/resample_area_loops.inc"
#undef TESSARINE_AREA_NS
#undef TESSARINE_AREA_ATTR

#define TESSARINE_AREA_NS tess::resample_detail::area_sse2
#define TESSARINE_AREA_ATTR TESSARINE_AREA_VECTOR_ATTR
#include "engine/imaging/resample_area_loops.inc"
#undef TESSARINE_AREA_NS
#undef TESSARINE_AREA_ATTR

#if defined(__x86_64__) || defined(__i386__)
#define TESSARINE_AREA_NS tess::resample_detail::area_avx2
#define TESSARINE_AREA_ATTR TESSARINE_AREA_AVX2_ATTR
#include "engine/imaging/resample_area_loops.inc"
#undef TESSARINE_AREA_NS
#undef TESSARINE_AREA_ATTR
#define TESSARINE_AREA_HAVE_AVX2 1
#endif

namespace tess::resample_detail {

namespace {

struct Loops {
    void (*mulRow)(double*, const double*, double, std::size_t);
    void (*mulAddRow)(double*, const double*, double, std::size_t);
    void (*interpRows)(double*, const double* const*, const double*, int, bool, std::size_t);
    void (*rowSumOneToOne)(double*, const double*, const double*, const double*, std::size_t);
    void (*interpCubicRowSumOneToOne)(double*, const double* const*, const double*, const double*,
                                      const double*, std::size_t);
    void (*finishRow)(const double*, const double*, double, double, std::uint8_t*, std::size_t);
    void (*finishRow1)(const double*, double, double, double, std::uint8_t*, std::size_t);
    void (*finishRow2)(const double*, double, const double*, double, double, double, std::uint8_t*,
                       std::size_t);
};

#ifdef TESSARINE_AREA_HAVE_AVX2
void FinishRowAvx2(const double* s0, const double* mid, double gk, double invGk, std::uint8_t* out,
                   std::size_t n);
void FinishRow1Avx2(const double* a, double w, double gk, double invGk, std::uint8_t* out,
                    std::size_t n);
void FinishRow2Avx2(const double* a, double wa, const double* b, double wb, double gk, double invGk,
                    std::uint8_t* out, std::size_t n);
#endif

Loops LoopsFor(VectorPath path) {
    switch (path) {
        case VectorPath::Scalar:
            return {area_scalar::MulRow,
                    area_scalar::MulAddRow,
                    area_scalar::InterpRows,
                    area_scalar::RowSumOneToOne,
                    area_scalar::InterpCubicRowSumOneToOne,
                    area_scalar::FinishRow,
                    area_scalar::FinishRow1,
                    area_scalar::FinishRow2};
#ifdef TESSARINE_AREA_HAVE_AVX2
        case VectorPath::Avx2:
            return {area_avx2::MulRow,
                    area_avx2::MulAddRow,
                    area_avx2::InterpRows,
                    area_avx2::RowSumOneToOne,
                    area_avx2::InterpCubicRowSumOneToOne,
                    FinishRowAvx2,
                    FinishRow1Avx2,
                    FinishRow2Avx2};
#endif
        default:
            return {area_sse2::MulRow,
                    area_sse2::MulAddRow,
                    area_sse2::InterpRows,
                    area_sse2::RowSumOneToOne,
                    area_sse2::InterpCubicRowSumOneToOne,
                    area_sse2::FinishRow,
                    area_sse2::FinishRow1,
                    area_sse2::FinishRow2};
    }
}

inline double RoundEven(double v) {
    return (v + kRoundMagic) - kRoundMagic;
}

// Cubic convolution weight with a = -1.
double Cubic(double d) {
    const double a = std::fabs(d);
    if (a <= 1.0) return a * a * a - 2.0 * a * a + 1.0;
    if (a <= 2.0) return -a * a * a + 5.0 * a * a - 8.0 * a + 4.0;
    return 0.0;
}

// The pieces of every destination index along one axis, with the interpolation taps of
// each piece (used when the axis is enlarged).
struct Pieces {
    std::vector<int> first, count;  // per destination index
    std::vector<int> pixel;         // per piece: the source pixel it lies in
    std::vector<double> weight;     // per piece: its width
    std::vector<int> tapIndex;      // per piece: taps source indices (border-clamped)
    std::vector<double> tapCoef;    // per piece: taps coefficients
    int taps = 1;
};

Pieces MakePieces(int n, int nOut, bool bicubic) {
    Pieces pc;
    const double g = static_cast<double>(n) / static_cast<double>(nOut);
    const bool enlarged = g < 1.0;
    pc.taps = enlarged ? (bicubic ? 4 : 2) : 1;
    pc.first.resize(static_cast<std::size_t>(nOut));
    pc.count.resize(static_cast<std::size_t>(nOut));
    auto addPiece = [&](int p, double width, double t) {
        pc.pixel.push_back(p);
        pc.weight.push_back(width);
        if (!enlarged) {
            pc.tapIndex.push_back(p);
            pc.tapCoef.push_back(1.0);
        } else if (!bicubic) {
            pc.tapIndex.push_back(p);
            pc.tapIndex.push_back(std::min(p + 1, n - 1));
            pc.tapCoef.push_back(1.0 - t);
            pc.tapCoef.push_back(t);
        } else {
            pc.tapIndex.push_back(std::max(p - 1, 0));
            pc.tapIndex.push_back(p);
            pc.tapIndex.push_back(std::min(p + 1, n - 1));
            pc.tapIndex.push_back(std::min(p + 2, n - 1));
            pc.tapCoef.push_back(Cubic(t + 1.0));
            pc.tapCoef.push_back(Cubic(t));
            pc.tapCoef.push_back(Cubic(1.0 - t));
            pc.tapCoef.push_back(Cubic(2.0 - t));
        }
    };
    for (int i = 0; i < nOut; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        pc.first[ui] = static_cast<int>(pc.pixel.size());
        const double a0 = i * g;
        const double a1 = (i + 1) * g;
        double pos = a0;
        for (;;) {
            const int p = std::clamp(static_cast<int>(std::floor(pos)), 0, n - 1);
            const double border = p + 1.0;
            if (border < a1 - 1e-4 && p < n - 1) {
                addPiece(p, border - pos, 1.0);  // a whole border-to-border piece or the first
                pos = border;
                continue;
            }
            if (border <= a1 + 1e-4) {
                // The border lies within 1e-4 of the span's end (or, at the last pixel,
                // before it): the piece reaches it.
                addPiece(p, std::max(border - pos, 0.0), 1.0);
            } else {
                addPiece(p, a1 - pos, a1 - p);
            }
            break;
        }
        pc.count[ui] = static_cast<int>(pc.pixel.size()) - pc.first[ui];
    }
    return pc;
}

// A work row of n doubles and one to spare, left uninitialised (every element used is
// written first; bands are short, so zeroing their rows would cost more than the work)
// but for the spare one, which vector loops may read past the end.
class ScratchRow {
  public:
    explicit ScratchRow(std::size_t n) : m_data(std::make_unique_for_overwrite<double[]>(n + 1)) {
        m_data[n] = 0.0;
    }
    double* data() const { return m_data.get(); }

  private:
    std::unique_ptr<double[]> m_data;
};

// Small cache of per-source-row buffers, keyed by row; rows a destination row still
// needs are never evicted while it asks for them.
class RowCache {
  public:
    RowCache(std::size_t rowLength, std::size_t slots) : m_keys(slots, -1), m_stamp(slots, 0) {
        for (std::size_t i = 0; i < slots; ++i) m_rows.emplace_back(rowLength);
    }

    // Returns the buffer of row r and whether it must still be filled.
    std::pair<double*, bool> get(int r) {
        ++m_clock;
        std::size_t victim = 0;
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i] == r) {
                m_stamp[i] = m_clock;
                return {m_rows[i].data(), false};
            }
            if (m_stamp[i] < m_stamp[victim]) victim = i;
        }
        m_keys[victim] = r;
        m_stamp[victim] = m_clock;
        return {m_rows[victim].data(), true};
    }

  private:
    std::vector<int> m_keys;
    std::vector<unsigned long long> m_stamp;
    std::vector<ScratchRow> m_rows;
    unsigned long long m_clock = 0;
};

// Per destination column: the first and last piece (the same piece, with weight 0 for
// the last, when there is only one, which adds exactly +0), and for a reduced x axis the
// range [mid0, mid1) of the middle pixels.
struct Columns {
    std::vector<int> first, last, pixFirst, pixLast, mid0, mid1;
    std::vector<double> wFirst, wLast;
    std::vector<std::uint8_t> hasMid, safe4;
    int maxMid = 0;  // the most middle pixels of any column
    // The same for the vector loop of a reduced x axis, one record per column.
    struct Packed {
        int pixFirst, pixLast, mid0, midCount;
        double wFirst, wLast;
        int safe4;
    };
    std::vector<Packed> packed;
};

Columns MakeColumns(const Pieces& X, int n) {
    Columns c;
    const std::size_t nOut = X.first.size();
    for (std::size_t x = 0; x < nOut; ++x) {
        const int f = X.first[x];
        const int cnt = X.count[x];
        const int l = cnt >= 2 ? f + cnt - 1 : f;
        c.first.push_back(f);
        c.last.push_back(l);
        c.pixFirst.push_back(X.pixel[f]);
        c.pixLast.push_back(X.pixel[l]);
        c.wFirst.push_back(X.weight[f]);
        c.wLast.push_back(cnt >= 2 ? X.weight[l] : 0.0);
        c.mid0.push_back(X.pixel[f] + 1);
        c.mid1.push_back(std::max(X.pixel[f] + 1, X.pixel[f] + cnt - 1));
        c.hasMid.push_back(cnt >= 3);
        // A 4-byte read of a 3-byte pixel passes the row's end only at its last pixel.
        c.safe4.push_back(X.pixel[l] < n - 1);
        c.maxMid = std::max(c.maxMid, c.mid1.back() - c.mid0.back());
    }
    // The vector loop reads maxMid middle pixels (masking the surplus) so that its trip
    // count never changes; a column whose surplus reads would pass the row's end is left
    // to the scalar code.
    for (std::size_t x = 0; x < nOut; ++x) {
        if (c.mid0[x] + c.maxMid - 1 >= n - 1) c.safe4[x] = 0;
        c.packed.push_back({c.pixFirst[x], c.pixLast[x], c.mid0[x], c.mid1[x] - c.mid0[x],
                            c.wFirst[x], c.wLast[x], c.safe4[x]});
    }
    return c;
}

// Row sums of a source row along a reduced x axis (middle pixels summed in integers):
//   out = (wFirst v_first + wLast v_last) + middle.
void RowSumReducedScalar(const Columns& cols, const std::uint8_t* s, int ch, double* out,
                         std::size_t from, std::size_t to) {
    for (std::size_t x = from; x < to; ++x) {
        for (int c = 0; c < ch; ++c) {
            double sum = cols.wFirst[x] * s[cols.pixFirst[x] * ch + c];
            sum = sum + cols.wLast[x] * s[cols.pixLast[x] * ch + c];
            int isum = 0;
            for (int p = cols.mid0[x]; p < cols.mid1[x]; ++p) isum += s[p * ch + c];
            out[x * ch + c] = sum + static_cast<double>(isum);
        }
    }
}

#ifdef TESSARINE_AREA_HAVE_AVX2
// The same for red, green, blue, all three channels in one 4-lane vector (the fourth
// lane is written one element past the pixel and overwritten by the next column; out has
// one element to spare).
__attribute__((target("avx2"))) inline __m128i LoadPixel4(const std::uint8_t* s, int p) {
    std::int32_t v;
    std::memcpy(&v, s + p * 3, 4);
    return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(v));
}

__attribute__((target("avx2"))) void RowSumReducedAvx2(const Columns& cols, const std::uint8_t* s,
                                                       double* out, std::size_t nOut) {
    const int maxMid = cols.maxMid;
    for (std::size_t x = 0; x < nOut; ++x) {
        const Columns::Packed& c = cols.packed[x];
        if (!c.safe4) {
            RowSumReducedScalar(cols, s, 3, out, x, x + 1);
            continue;
        }
        __m128i isum = _mm_setzero_si128();
        const __m128i count = _mm_set1_epi32(c.midCount);
        for (int j = 0; j < maxMid; ++j) {
            const __m128i keep = _mm_cmpgt_epi32(count, _mm_set1_epi32(j));
            isum = _mm_add_epi32(isum, _mm_and_si128(LoadPixel4(s, c.mid0 + j), keep));
        }
        __m256d sum =
            _mm256_mul_pd(_mm256_set1_pd(c.wFirst), _mm256_cvtepi32_pd(LoadPixel4(s, c.pixFirst)));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(c.wLast),
                                               _mm256_cvtepi32_pd(LoadPixel4(s, c.pixLast))));
        _mm256_storeu_pd(out + x * 3, _mm256_add_pd(sum, _mm256_cvtepi32_pd(isum)));
    }
}

// The finishing loops with explicit narrowing: the rounded values are converted to int32
// and narrowed with saturation, which is the clamp to 0..255 of the scalar code. A value
// source gives four sums at a time (vec) or one (one), computed alike.
template <typename Source>
__attribute__((target("avx2"))) inline void FinishAvx2(const Source src, double gk, double invGk,
                                                       std::uint8_t* out, std::size_t n) {
    const __m256d magic = _mm256_set1_pd(kRoundMagic);
    const __m256d vgk = _mm256_set1_pd(gk);
    const __m256d vinv = _mm256_set1_pd(invGk);
    const bool useInv = invGk != 0.0;
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i q[4];
        for (int j = 0; j < 4; ++j) {
            __m256d v = src.vec(i + 4 * j);
            v = useInv ? _mm256_mul_pd(v, vinv) : _mm256_div_pd(v, vgk);
            q[j] = _mm256_cvttpd_epi32(_mm256_sub_pd(_mm256_add_pd(v, magic), magic));
        }
        const __m128i a = _mm_packs_epi32(q[0], q[1]);
        const __m128i b = _mm_packs_epi32(q[2], q[3]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
    for (; i < n; ++i) {
        double v = src.one(i);
        v = useInv ? v * invGk : v / gk;
        v = (v + kRoundMagic) - kRoundMagic;
        v = v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v);
        out[i] = static_cast<std::uint8_t>(static_cast<int>(v));
    }
}

struct SumOfTwo {  // s0 + mid
    const double* s0;
    const double* mid;
    __attribute__((target("avx2"))) __m256d vec(std::size_t i) const {
        return _mm256_add_pd(_mm256_loadu_pd(s0 + i), _mm256_loadu_pd(mid + i));
    }
    double one(std::size_t i) const { return s0[i] + mid[i]; }
};

struct OnePiece {  // w a + 0
    const double* a;
    double w;
    __attribute__((target("avx2"))) __m256d vec(std::size_t i) const {
        return _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(w), _mm256_loadu_pd(a + i)),
                             _mm256_setzero_pd());
    }
    double one(std::size_t i) const { return w * a[i] + 0.0; }
};

struct TwoPieces {  // (wa a + wb b) + 0
    const double* a;
    double wa;
    const double* b;
    double wb;
    __attribute__((target("avx2"))) __m256d vec(std::size_t i) const {
        const __m256d s = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(wa), _mm256_loadu_pd(a + i)),
                                        _mm256_mul_pd(_mm256_set1_pd(wb), _mm256_loadu_pd(b + i)));
        return _mm256_add_pd(s, _mm256_setzero_pd());
    }
    double one(std::size_t i) const { return (wa * a[i] + wb * b[i]) + 0.0; }
};

// A destination row of one y piece along an enlarged y axis, straight from the cached
// rows: the linear interpolation of two row sums, w (c0 r0 + c1 r1) + 0.
struct LinearOnePiece {
    const double* r0;
    const double* r1;
    double c0, c1, w;
    __attribute__((target("avx2"))) __m256d vec(std::size_t i) const {
        const __m256d s = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(c0), _mm256_loadu_pd(r0 + i)),
                                        _mm256_mul_pd(_mm256_set1_pd(c1), _mm256_loadu_pd(r1 + i)));
        return _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(w), s), _mm256_setzero_pd());
    }
    double one(std::size_t i) const { return w * (c0 * r0[i] + c1 * r1[i]) + 0.0; }
};

// The same for the cubic when every column is one piece: the clamped interpolation x of
// four rows of piece values, its row sum (wf x + 0 x) + 0, then w (row sum) + 0. As x
// lies in 0..255, 0 x and the added zeros leave every value as it is (at most a zero's
// sign changes, which rounds to the same 0), so the vector form is w (wf x).
struct CubicOnePiece {
    const double* r0;
    const double* r1;
    const double* r2;
    const double* r3;
    double c0, c1, c2, c3;
    const double* wf;
    double w;
    __attribute__((target("avx2"))) __m256d vec(std::size_t i) const {
        __m256d x = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(c0), _mm256_loadu_pd(r0 + i)),
                                  _mm256_mul_pd(_mm256_set1_pd(c1), _mm256_loadu_pd(r1 + i)));
        x = _mm256_add_pd(x, _mm256_mul_pd(_mm256_set1_pd(c2), _mm256_loadu_pd(r2 + i)));
        x = _mm256_add_pd(x, _mm256_mul_pd(_mm256_set1_pd(c3), _mm256_loadu_pd(r3 + i)));
        x = _mm256_min_pd(_mm256_max_pd(x, _mm256_setzero_pd()), _mm256_set1_pd(255.0));
        return _mm256_mul_pd(_mm256_set1_pd(w), _mm256_mul_pd(_mm256_loadu_pd(wf + i), x));
    }
    double one(std::size_t i) const {
        double x = ((c0 * r0[i] + c1 * r1[i]) + c2 * r2[i]) + c3 * r3[i];
        x = x < 0.0 ? 0.0 : (x > 255.0 ? 255.0 : x);
        return w * ((wf[i] * x + 0.0 * x) + 0.0) + 0.0;
    }
};

__attribute__((target("avx2"))) void FinishRowAvx2(const double* s0, const double* mid, double gk,
                                                   double invGk, std::uint8_t* out, std::size_t n) {
    FinishAvx2(SumOfTwo{s0, mid}, gk, invGk, out, n);
}

__attribute__((target("avx2"))) void FinishRow1Avx2(const double* a, double w, double gk,
                                                    double invGk, std::uint8_t* out,
                                                    std::size_t n) {
    FinishAvx2(OnePiece{a, w}, gk, invGk, out, n);
}

__attribute__((target("avx2"))) void FinishRow2Avx2(const double* a, double wa, const double* b,
                                                    double wb, double gk, double invGk,
                                                    std::uint8_t* out, std::size_t n) {
    FinishAvx2(TwoPieces{a, wa, b, wb}, gk, invGk, out, n);
}

// Red, green, blue of pixel p as four doubles (the fourth lane is the next byte, or 0 at
// the row's last pixel).
__attribute__((target("avx2"))) inline __m256d PixelPd(const std::uint8_t* s, int p, int width) {
    std::int32_t v;
    if (p < width - 1) {
        std::memcpy(&v, s + p * 3, 4);
    } else {
        const std::uint8_t* q = s + p * 3;
        v = q[0] | (q[1] << 8) | (q[2] << 16);
    }
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(v)));
}

// Piece values of a source row along an enlarged x axis, red, green and blue at once:
// (c0 p0 + c1 p1) for the linear, (((c0 p0 + c1 p1) + c2 p2) + c3 p3) clamped (and
// rounded when asked) for the cubic. Each source pixel is converted once into px (four
// doubles per pixel) since every pixel is a tap of several pieces. out has one element to
// spare.
__attribute__((target("avx2"))) void PieceValuesAvx2(const Pieces& X, const std::uint8_t* s,
                                                     int width, bool roundRows, double* px,
                                                     double* out, const double* wf = nullptr,
                                                     const double* wl = nullptr) {
    for (int p = 0; p < width; ++p) _mm256_storeu_pd(px + 4 * p, PixelPd(s, p, width));
    const __m256d lo = _mm256_setzero_pd();
    const __m256d hi = _mm256_set1_pd(255.0);
    const __m256d magic = _mm256_set1_pd(kRoundMagic);
    const std::size_t nPieces = X.pixel.size();
    const int* idx = X.tapIndex.data();
    const double* cf = X.tapCoef.data();
    if (X.taps == 2) {
        for (std::size_t xp = 0; xp < nPieces; ++xp, idx += 2, cf += 2) {
            const __m256d v = _mm256_add_pd(
                _mm256_mul_pd(_mm256_set1_pd(cf[0]), _mm256_loadu_pd(px + 4 * idx[0])),
                _mm256_mul_pd(_mm256_set1_pd(cf[1]), _mm256_loadu_pd(px + 4 * idx[1])));
            if (wf) {
                // Every column one piece: its row sum (wf v + wl v) + 0 straight away.
                const __m256d r = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(wf + xp * 3), v),
                                                _mm256_mul_pd(_mm256_loadu_pd(wl + xp * 3), v));
                _mm256_storeu_pd(out + xp * 3, _mm256_add_pd(r, _mm256_setzero_pd()));
            } else {
                _mm256_storeu_pd(out + xp * 3, v);
            }
        }
        return;
    }
    for (std::size_t xp = 0; xp < nPieces; ++xp, idx += 4, cf += 4) {
        __m256d v =
            _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(cf[0]), _mm256_loadu_pd(px + 4 * idx[0])),
                          _mm256_mul_pd(_mm256_set1_pd(cf[1]), _mm256_loadu_pd(px + 4 * idx[1])));
        v = _mm256_add_pd(v,
                          _mm256_mul_pd(_mm256_set1_pd(cf[2]), _mm256_loadu_pd(px + 4 * idx[2])));
        v = _mm256_add_pd(v,
                          _mm256_mul_pd(_mm256_set1_pd(cf[3]), _mm256_loadu_pd(px + 4 * idx[3])));
        // x < 0 ? 0 : (x > 255 ? 255 : x), as the scalar code (no NaN can occur).
        v = _mm256_blendv_pd(v, lo, _mm256_cmp_pd(v, lo, _CMP_LT_OQ));
        v = _mm256_blendv_pd(v, hi, _mm256_cmp_pd(v, hi, _CMP_GT_OQ));
        if (roundRows) v = _mm256_sub_pd(_mm256_add_pd(v, magic), magic);
        _mm256_storeu_pd(out + xp * 3, v);
    }
}

// Row sums from piece values along an enlarged x axis (at most two pieces per column),
// red, green and blue in one 4-lane vector; vals and out have one element to spare.
__attribute__((target("avx2"))) void RowSumValuesAvx2(const Columns& cols, const double* vals,
                                                      double* out, std::size_t nOut) {
    const __m256d zero = _mm256_setzero_pd();
    for (std::size_t x = 0; x < nOut; ++x) {
        const __m256d a = _mm256_loadu_pd(vals + static_cast<std::size_t>(cols.first[x]) * 3);
        const __m256d b = _mm256_loadu_pd(vals + static_cast<std::size_t>(cols.last[x]) * 3);
        const __m256d s = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(cols.wFirst[x]), a),
                                        _mm256_mul_pd(_mm256_set1_pd(cols.wLast[x]), b));
        _mm256_storeu_pd(out + x * 3, _mm256_add_pd(s, zero));
    }
}
#endif

// What AreaResample works out once for the whole image: the pieces of both axes, the
// destination columns, the loops of the instruction set, and which sums apply.
struct AreaPlan {
    PlaneIn src;
    PlaneOut dst;
    bool bicubic = false;
    VectorPath path = VectorPath::Scalar;
    int ch = 1;
    double g = 1, k = 1;  // source pixels per destination pixel along x, y
    double gk = 1;
    double invGk = 0;                 // 1 / gk when gk is a power of two (exact), else 0
    bool gEnl = false, kEnl = false;  // x, y enlarged
    bool roundRows = false;           // cubic enlarged both ways: piece values are rounded
    Pieces X, Y;
    Columns cols;
    Loops loops{};
    std::size_t nOut = 0;     // doubles in a destination row: width x channels
    std::size_t nPieces = 0;  // doubles in a row of x-piece values: pieces x channels
    bool anyMid = false;      // some destination column has middle pieces
    // Every destination column one piece (an enlargement by a whole factor): the sum is
    // element by element, with the weights spread over the channels (wfElem, wlElem, each
    // with one element to spare for 4-lane loads).
    bool oneToOne = false;
    std::vector<double> wfElem, wlElem;
};

AreaPlan MakeAreaPlan(const PlaneIn& src, const PlaneOut& dst, bool bicubic, VectorPath path) {
    AreaPlan p;
    p.src = src;
    p.dst = dst;
    p.bicubic = bicubic;
    p.path = path;
    p.ch = src.channels;
    p.g = static_cast<double>(src.width) / static_cast<double>(dst.width);
    p.k = static_cast<double>(src.height) / static_cast<double>(dst.height);
    p.gk = p.g * p.k;
    // When g x k is a power of two, dividing by it is multiplying by its exact inverse.
    int gkExp = 0;
    p.invGk = std::frexp(p.gk, &gkExp) == 0.5 ? std::ldexp(1.0, 1 - gkExp) : 0.0;
    p.gEnl = p.g < 1.0;
    p.kEnl = p.k < 1.0;
    p.roundRows = bicubic && p.gEnl && p.kEnl;
    p.X = MakePieces(src.width, dst.width, bicubic);
    p.Y = MakePieces(src.height, dst.height, bicubic);
    p.loops = LoopsFor(path);
    p.nOut = static_cast<std::size_t>(dst.width) * p.ch;
    p.nPieces = p.X.pixel.size() * p.ch;
    p.cols = MakeColumns(p.X, src.width);
    p.anyMid = std::any_of(p.cols.hasMid.begin(), p.cols.hasMid.end(),
                           [](std::uint8_t m) { return m != 0; });
    p.oneToOne = p.X.pixel.size() == p.cols.first.size();
    if (p.oneToOne) {
        for (std::size_t x = 0; x < p.cols.first.size(); ++x) {
            p.wfElem.insert(p.wfElem.end(), static_cast<std::size_t>(p.ch), p.cols.wFirst[x]);
            p.wlElem.insert(p.wlElem.end(), static_cast<std::size_t>(p.ch), p.cols.wLast[x]);
        }
        p.wfElem.push_back(0.0);
        p.wlElem.push_back(0.0);
    }
    return p;
}

bool UseAvx2(const AreaPlan& p) {
#ifdef TESSARINE_AREA_HAVE_AVX2
    return p.path == VectorPath::Avx2;
#else
    (void)p;
    return false;
#endif
}

// The value of x-piece xp of source row s for channel c, interpolated along an enlarged x
// axis (clamped for the cubic, and rounded when y is enlarged too).
double HValue(const AreaPlan& p, const std::uint8_t* s, std::size_t xp, int c) {
    const int ch = p.ch;
    const int* idx = p.X.tapIndex.data() + xp * p.X.taps;
    const double* cf = p.X.tapCoef.data() + xp * p.X.taps;
    double v = cf[0] * s[idx[0] * ch + c] + cf[1] * s[idx[1] * ch + c];
    if (p.X.taps == 4) {
        v = (v + cf[2] * s[idx[2] * ch + c]) + cf[3] * s[idx[3] * ch + c];
        v = v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v);
        if (p.roundRows) v = RoundEven(v);
    }
    return v;
}

// The row sum of every destination column from piece values vals (indexed by piece), in
// the fixed order.
void RowSumFromValues(const AreaPlan& p, const double* vals, double* out) {
    if (p.oneToOne) {
        p.loops.rowSumOneToOne(out, vals, p.wfElem.data(), p.wlElem.data(), p.nOut);
        return;
    }
    const Columns& cols = p.cols;
#ifdef TESSARINE_AREA_HAVE_AVX2
    if (p.ch == 3 && !p.anyMid && UseAvx2(p)) {
        RowSumValuesAvx2(cols, vals, out, cols.first.size());
        return;
    }
#endif
    const int ch = p.ch;
    for (std::size_t x = 0; x < cols.first.size(); ++x) {
        const std::size_t f = static_cast<std::size_t>(cols.first[x]) * ch;
        const std::size_t l = static_cast<std::size_t>(cols.last[x]) * ch;
        const double wf = cols.wFirst[x], wl = cols.wLast[x];
        for (int c = 0; c < ch; ++c) out[x * ch + c] = (wf * vals[f + c] + wl * vals[l + c]) + 0.0;
        if (!cols.hasMid[x]) continue;
        for (int c = 0; c < ch; ++c) {
            double mid = 0.0;
            for (int m = cols.first[x] + 1; m < cols.last[x]; ++m)
                mid = mid + p.X.weight[m] * vals[static_cast<std::size_t>(m) * ch + c];
            out[x * ch + c] = (wf * vals[f + c] + wl * vals[l + c]) + mid;
        }
    }
}

// The row sum of every destination column straight from source row s (y not enlarged).
void RowSumFromSource(const AreaPlan& p, const std::uint8_t* s, double* out) {
    if (!p.gEnl) {
#ifdef TESSARINE_AREA_HAVE_AVX2
        if (p.ch == 3 && UseAvx2(p)) {
            RowSumReducedAvx2(p.cols, s, out, p.cols.first.size());
            return;
        }
#endif
        RowSumReducedScalar(p.cols, s, p.ch, out, 0, p.cols.first.size());
        return;
    }
    const Pieces& X = p.X;
    const int ch = p.ch;
    for (int x = 0; x < p.dst.width; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        const int f = X.first[ux];
        const int cnt = X.count[ux];
        const int l = f + cnt - 1;
        for (int c = 0; c < ch; ++c) {
            double sum = X.weight[f] * HValue(p, s, static_cast<std::size_t>(f), c);
            if (cnt >= 2) sum = sum + X.weight[l] * HValue(p, s, static_cast<std::size_t>(l), c);
            double mid = 0.0;
            for (int m = f + 1; m < l; ++m)
                mid = mid + X.weight[m] * HValue(p, s, static_cast<std::size_t>(m), c);
            out[ux * ch + c] = sum + mid;
        }
    }
}

// The piece values of source row s (x pieces, enlarged or not), for a y-enlarged image.
// px: scratch of four doubles per source pixel.
void PieceValues(const AreaPlan& p, const std::uint8_t* s, double* px, double* out) {
    (void)px;
#ifdef TESSARINE_AREA_HAVE_AVX2
    if (p.ch == 3 && p.gEnl && UseAvx2(p)) {
        PieceValuesAvx2(p.X, s, p.src.width, p.roundRows, px, out);
        return;
    }
#endif
    const int ch = p.ch;
    for (std::size_t xp = 0; xp < p.X.pixel.size(); ++xp) {
        for (int c = 0; c < ch; ++c) {
            out[xp * ch + c] =
                p.gEnl ? HValue(p, s, xp, c) : static_cast<double>(s[p.X.pixel[xp] * ch + c]);
        }
    }
}

// The vertical pass over one band of destination rows, with the scratch rows and the
// caches of source rows it works with (one per band, so per thread).
class AreaBand {
  public:
    explicit AreaBand(const AreaPlan& plan)
        : m_p(plan),
          m_s0(plan.nOut),
          m_mid(plan.nOut),
          m_inner(plan.nOut),
          m_vrow(plan.kEnl ? plan.nPieces : 0),
          m_px(plan.kEnl && plan.gEnl ? static_cast<std::size_t>(plan.src.width) * 4 : 0),
          m_sums(plan.nOut + 1, plan.kEnl ? 1 : 3),
          m_values(plan.kEnl ? plan.nPieces + 1 : 1, plan.kEnl ? 6 : 1) {}

    // Destination row y: s0 = w_f I_f + w_l I_l and mid = the middle rows, over the row
    // sums I of its y pieces. The last row is fetched last so that it is still cached as
    // the next destination row's first.
    void finishRow(int y) {
        const AreaPlan& p = m_p;
        const Pieces& Y = p.Y;
        const auto uy = static_cast<std::size_t>(y);
        const int f = Y.first[uy];
        const int cnt = Y.count[uy];
        const int l = f + cnt - 1;
        std::uint8_t* out = p.dst.row(y);
        if (cnt == 1 && p.kEnl && UseAvx2(p) && (!p.bicubic || p.oneToOne)) {
            finishOnePieceAvx2(static_cast<std::size_t>(f), out);
            return;
        }
        if (cnt == 1) {
            p.loops.finishRow1(rowSum(f), Y.weight[f], p.gk, p.invGk, out, p.nOut);
            return;
        }
        if (cnt == 2 && p.kEnl) {
            // Both row sums share one buffer on this path, so keep the first.
            const double* a = rowSum(f);
            std::copy(a, a + p.nOut, m_s0.data());
            p.loops.finishRow2(m_s0.data(), Y.weight[f], rowSum(l), Y.weight[l], p.gk, p.invGk, out,
                               p.nOut);
            return;
        }
        if (cnt == 2) {
            const double* a = rowSum(f);
            p.loops.finishRow2(a, Y.weight[f], rowSum(l), Y.weight[l], p.gk, p.invGk, out, p.nOut);
            return;
        }
        p.loops.mulRow(m_s0.data(), rowSum(f), Y.weight[f], p.nOut);
        std::fill(m_mid.data(), m_mid.data() + p.nOut, 0.0);
        for (int m = f + 1; m < l; ++m)
            p.loops.mulAddRow(m_mid.data(), rowSum(m), Y.weight[m], p.nOut);
        if (cnt >= 2) p.loops.mulAddRow(m_s0.data(), rowSum(l), Y.weight[l], p.nOut);
        p.loops.finishRow(m_s0.data(), m_mid.data(), p.gk, p.invGk, out, p.nOut);
    }

  private:
    // The row sum of y piece yp.
    const double* rowSum(int yp) {
        return m_p.kEnl ? rowSumOfEnlarged(static_cast<std::size_t>(yp))
                        : rowSumOf(m_p.Y.pixel[yp]);
    }

    // Along a y axis not enlarged: the row sum of source row py.
    const double* rowSumOf(int py) {
        auto [buf, fill] = m_sums.get(py);
        if (fill) RowSumFromSource(m_p, m_p.src.row(py), buf);
        return buf;
    }

    // The cached rows that y piece yp of an enlarged y axis interpolates: piece values for
    // the cubic, row sums for the linear. The linear interpolation has no clamp, so its
    // rows are first summed over the x pieces and then interpolated (the same sum, in an
    // order that needs far less work); the cubic one clamps each piece's value and must
    // interpolate first.
    void enlargedRows(std::size_t yp, const double** rows) {
        const AreaPlan& p = m_p;
        for (int m = 0; m < p.Y.taps; ++m) {
            const int r = p.Y.tapIndex[yp * p.Y.taps + m];
            auto [buf, fill] = m_values.get(r);
            if (fill && p.bicubic) PieceValues(p, p.src.row(r), m_px.data(), buf);
#ifdef TESSARINE_AREA_HAVE_AVX2
            if (fill && !p.bicubic && p.oneToOne && p.gEnl && p.ch == 3 && UseAvx2(p)) {
                PieceValuesAvx2(p.X, p.src.row(r), p.src.width, false, m_px.data(), buf,
                                p.wfElem.data(), p.wlElem.data());
                fill = false;
            }
#endif
            if (fill && !p.bicubic) {
                PieceValues(p, p.src.row(r), m_px.data(), m_vrow.data());
                RowSumFromValues(p, m_vrow.data(), buf);
            }
            rows[m] = buf;
        }
    }

    // The row sum of y piece yp of an enlarged y axis: vertical interpolation, then (for
    // the cubic) the sum over the x pieces.
    const double* rowSumOfEnlarged(std::size_t yp) {
        const AreaPlan& p = m_p;
        const double* rows[4];
        enlargedRows(yp, rows);
        const double* coef = p.Y.tapCoef.data() + yp * p.Y.taps;
        if (!p.bicubic) {
            p.loops.interpRows(m_inner.data(), rows, coef, p.Y.taps, false, p.nOut);
            return m_inner.data();
        }
        if (p.oneToOne) {
            p.loops.interpCubicRowSumOneToOne(m_inner.data(), rows, coef, p.wfElem.data(),
                                              p.wlElem.data(), p.nOut);
            return m_inner.data();
        }
        p.loops.interpRows(m_vrow.data(), rows, coef, p.Y.taps, p.bicubic, p.nPieces);
        RowSumFromValues(p, m_vrow.data(), m_inner.data());
        return m_inner.data();
    }

    // One y piece of an enlarged y axis: interpolation, sums and rounding in one pass.
    void finishOnePieceAvx2(std::size_t yp, std::uint8_t* out) {
#ifdef TESSARINE_AREA_HAVE_AVX2
        const AreaPlan& p = m_p;
        const double* rows[4];
        enlargedRows(yp, rows);
        const double* cf = p.Y.tapCoef.data() + yp * p.Y.taps;
        if (p.bicubic)
            FinishAvx2(CubicOnePiece{rows[0], rows[1], rows[2], rows[3], cf[0], cf[1], cf[2], cf[3],
                                     p.wfElem.data(), p.Y.weight[yp]},
                       p.gk, p.invGk, out, p.nOut);
        else
            FinishAvx2(LinearOnePiece{rows[0], rows[1], cf[0], cf[1], p.Y.weight[yp]}, p.gk,
                       p.invGk, out, p.nOut);
#else
        (void)yp;
        (void)out;
#endif
    }

    const AreaPlan& m_p;
    const ScratchRow m_s0, m_mid, m_inner, m_vrow, m_px;
    RowCache m_sums;    // row sums of source rows (y not enlarged)
    RowCache m_values;  // piece values or row sums of source rows (y enlarged)
};

}  // namespace

void AreaResample(const PlaneIn& src, const PlaneOut& dst, bool bicubic,
                  const RunSettings& settings) {
    const AreaPlan plan = MakeAreaPlan(src, dst, bicubic, settings.path);
    const std::size_t workPerRow =
        plan.nOut * static_cast<std::size_t>(std::max(1.0, plan.k) * std::max(1.0, plan.g) + 4);
    ForRowBands(dst.height, settings, workPerRow, [&](int y0, int y1) {
        AreaBand band(plan);
        for (int y = y0; y < y1; ++y) band.finishRow(y);
    });
}

}  // namespace tess::resample_detail
