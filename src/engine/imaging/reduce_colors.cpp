// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/imaging/reduce_colors.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace tess {

namespace {

std::uint32_t Key(Rgb c) {
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// Fills `out` with the colour of every pixel of row y (three bytes each).
void RowColours(const Image& image, int y, std::uint8_t* out) {
    if (image.form() == PixelForm::Rgb24) {
        std::copy_n(image.row(y), static_cast<std::size_t>(image.width()) * 3, out);
        return;
    }
    for (int x = 0; x < image.width(); ++x) {
        const Rgb c = image.pixel(x, y);
        out[3 * x] = c.r;
        out[3 * x + 1] = c.g;
        out[3 * x + 2] = c.b;
    }
}

// The pixels as one packed RGB array, row by row.
std::vector<std::uint8_t> PackedColours(const Image& image) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * 3;
    std::vector<std::uint8_t> rgb(rowBytes * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) RowColours(image, y, rgb.data() + y * rowBytes);
    return rgb;
}

bool IsGrey(const std::vector<std::uint8_t>& rgb) {
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        if (rgb[i] != rgb[i + 1] || rgb[i] != rgb[i + 2]) return false;
    }
    return true;
}

// A small open-addressing set of colours that gives each new colour the next number,
// so that "the colours in the order a row-by-row scan meets them" falls out directly.
// Holds up to kCapacity / 2 colours; callers stop well before that.
class ColourNumbers {
  public:
    static constexpr std::size_t kCapacity = 1024;
    ColourNumbers() { m_keys.fill(kEmpty); }
    // The colour's number, adding it when new.
    int numberOf(std::uint32_t key) {
        std::size_t slot = (key * 2654435761u) & (kCapacity - 1);
        while (m_keys[slot] != kEmpty && m_keys[slot] != key) slot = (slot + 1) & (kCapacity - 1);
        if (m_keys[slot] == kEmpty) {
            m_keys[slot] = key;
            m_numbers[slot] = m_count++;
        }
        return m_numbers[slot];
    }
    int count() const { return m_count; }

  private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    std::array<std::uint32_t, kCapacity> m_keys{};
    std::array<int, kCapacity> m_numbers{};
    int m_count = 0;
};

// Nearest palette entry (squared Euclidean distance in RGB; ties to the lower index).
// The colour cube is cut into 16 x 16 x 16 cells; the first time a cell is met it gets
// the list of entries that can be nearest to some colour inside it (those whose least
// distance to the cell is no more than the smallest greatest distance of any entry), so
// a query only compares a handful of entries. A direct-mapped cache of recent answers
// sits in front because photos repeat colours a lot.
class NearestEntry {
  public:
    explicit NearestEntry(const std::vector<Rgb>& palette)
        : m_palette(palette), m_cells(kCells), m_built(kCells, false) {
        m_cacheKeys.assign(kCacheSize, 0xFFFFFFFFu);
        m_cacheValues.assign(kCacheSize, 0);
    }

    std::uint8_t operator()(Rgb c) {
        const std::uint32_t key = Key(c);
        const std::size_t slot = (key * 2654435761u) >> (32 - kCacheBits);
        if (m_cacheKeys[slot] == key) return m_cacheValues[slot];
        const std::uint8_t found = search(c);
        m_cacheKeys[slot] = key;
        m_cacheValues[slot] = found;
        return found;
    }

  private:
    static constexpr int kCacheBits = 16;
    static constexpr std::size_t kCacheSize = std::size_t{1} << kCacheBits;
    static constexpr int kCellShift = 4;  // 16 levels a side
    static constexpr int kCellsPerAxis = 256 >> kCellShift;
    static constexpr std::size_t kCells = kCellsPerAxis * kCellsPerAxis * kCellsPerAxis;

    // Least and greatest squared distance from v to the levels lo..hi along one axis.
    static int minAxis(int v, int lo, int hi) {
        const int d = v < lo ? lo - v : (v > hi ? v - hi : 0);
        return d * d;
    }
    static int maxAxis(int v, int lo, int hi) {
        const int d = std::max(std::abs(v - lo), std::abs(v - hi));
        return d * d;
    }

    const std::vector<std::uint8_t>& candidates(std::size_t cell, int r0, int g0, int b0) {
        if (m_built[cell]) return m_cells[cell];
        const int size = (1 << kCellShift) - 1;
        int bestMax = INT_MAX;
        for (const Rgb& p : m_palette) {
            bestMax = std::min(bestMax, maxAxis(p.r, r0, r0 + size) + maxAxis(p.g, g0, g0 + size) +
                                            maxAxis(p.b, b0, b0 + size));
        }
        std::vector<std::uint8_t>& list = m_cells[cell];
        for (std::size_t i = 0; i < m_palette.size(); ++i) {
            const Rgb& p = m_palette[i];
            const int least = minAxis(p.r, r0, r0 + size) + minAxis(p.g, g0, g0 + size) +
                              minAxis(p.b, b0, b0 + size);
            if (least <= bestMax) list.push_back(static_cast<std::uint8_t>(i));
        }
        m_built[cell] = true;
        return list;
    }

    std::uint8_t search(Rgb c) {
        if (m_palette.empty()) return 0;
        const int cr = c.r >> kCellShift, cg = c.g >> kCellShift, cb = c.b >> kCellShift;
        const std::size_t cell =
            (static_cast<std::size_t>(cr) * kCellsPerAxis + static_cast<std::size_t>(cg)) *
                kCellsPerAxis +
            static_cast<std::size_t>(cb);
        const std::vector<std::uint8_t>& list =
            candidates(cell, cr << kCellShift, cg << kCellShift, cb << kCellShift);
        int best = 0;
        int bestDist = INT_MAX;
        for (const std::uint8_t i : list) {  // in index order: ties keep the lower index
            const Rgb& p = m_palette[i];
            const int dr = p.r - c.r, dg = p.g - c.g, db = p.b - c.b;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        return static_cast<std::uint8_t>(best);
    }

    const std::vector<Rgb>& m_palette;
    std::vector<std::vector<std::uint8_t>> m_cells;
    std::vector<bool> m_built;
    std::vector<std::uint32_t> m_cacheKeys;
    std::vector<std::uint8_t> m_cacheValues;
};

void MapToNearest(const std::vector<std::uint8_t>& rgb, ReducedImage& out) {
    NearestEntry nearest(out.palette);
    out.indices.resize(rgb.size() / 3);
    for (std::size_t i = 0, p = 0; p < rgb.size(); ++i, p += 3) {
        out.indices[i] = nearest(Rgb{rgb[p], rgb[p + 1], rgb[p + 2]});
    }
}

// Rule 1: the image's own palette (its first n entries) and its own indices. An index
// that points past the kept entries (or past the palette) takes the nearest kept entry
// of the colour it shows.
ReducedImage KeepPalette(const Image& image, int n) {
    ReducedImage out;
    const auto& pal = image.palette();
    const std::size_t kept = std::min(pal.size(), static_cast<std::size_t>(n));
    out.palette.assign(pal.begin(), pal.begin() + static_cast<std::ptrdiff_t>(kept));
    out.indices.resize(static_cast<std::size_t>(image.width()) * image.height());
    NearestEntry nearest(out.palette);
    std::size_t i = 0;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* row = image.row(y);
        for (int x = 0; x < image.width(); ++x, ++i) {
            out.indices[i] = row[x] < kept ? row[x] : nearest(image.pixel(x, y));
        }
    }
    return out;
}

// Rule 2: the even grey ramp. Entry i = round(256 i / n); pixel level v takes
// round(v n / 256), at most n - 1. Rounding is to nearest with halves going up (the
// entries themselves never fall on a half for n <= 256; pixel levels do, e.g. v = 128
// for n = 3 takes entry 2).
ReducedImage GreyRamp(const std::vector<std::uint8_t>& rgb, int n) {
    ReducedImage out;
    out.palette.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto level = static_cast<std::uint8_t>(std::min(255, (2 * 256 * i + n) / (2 * n)));
        out.palette[static_cast<std::size_t>(i)] = {level, level, level};
    }
    std::array<std::uint8_t, 256> entryOf{};
    for (int v = 0; v < 256; ++v) {
        entryOf[static_cast<std::size_t>(v)] =
            static_cast<std::uint8_t>(std::min(n - 1, (2 * v * n + 256) / 512));
    }
    out.indices.resize(rgb.size() / 3);
    for (std::size_t i = 0, p = 0; p < rgb.size(); ++i, p += 3) out.indices[i] = entryOf[rgb[p]];
    return out;
}

// Rule 3: at most n distinct colours, in scan order. Returns false (out untouched) when
// the image has more.
bool ExactColours(const std::vector<std::uint8_t>& rgb, int n, ReducedImage& out) {
    ColourNumbers numbers;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> indices(rgb.size() / 3);
    for (std::size_t i = 0, p = 0; p < rgb.size(); ++i, p += 3) {
        const Rgb c{rgb[p], rgb[p + 1], rgb[p + 2]};
        const int number = numbers.numberOf(Key(c));
        if (number >= n) return false;
        if (number == static_cast<int>(palette.size())) palette.push_back(c);
        indices[i] = static_cast<std::uint8_t>(number);
    }
    out.palette = std::move(palette);
    out.indices = std::move(indices);
    return true;
}

// Rule 4: NeuQuant (A. Dekker, "Kohonen neural networks for optimal colour
// quantization", Network: Computation in Neural Systems 5, 1994). A one-dimensional
// self-organising map of n neurons, started along the grey diagonal, is trained on
// a sample of the pixels in 100 cycles with a falling learning rate and neighbourhood
// radius; a frequency-based bias keeps every neuron in use. Colours are held with
// 4 extra fraction bits; distances are city-block, as in the paper.
class NeuQuant {
  public:
    NeuQuant(int n, int samplingFactor) : m_n(n), m_samplingFactor(samplingFactor) {
        for (auto& channel : m_net) channel.resize(static_cast<std::size_t>(n));
        m_freq.resize(static_cast<std::size_t>(n));
        m_bias.assign(static_cast<std::size_t>(n), 0);
        m_dist.resize(static_cast<std::size_t>(n));
        m_biasDist.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int v = (i << (kNetBiasShift + 8)) / n;
            for (auto& channel : m_net) channel[static_cast<std::size_t>(i)] = v;
            m_freq[static_cast<std::size_t>(i)] = kIntBias / n;
        }
    }

    std::vector<Rgb> learn(const std::vector<std::uint8_t>& rgb) {
        const long long pixels = static_cast<long long>(rgb.size() / 3);
        const int alphaDec = 30 + (m_samplingFactor - 1) / 3;
        const long long samples = pixels / m_samplingFactor;
        long long delta = samples / kCycles;
        if (delta == 0) delta = 1;
        int alpha = kInitAlpha;
        int radius = (m_n >> 3) * kRadiusBias;
        int rad = radiusOf(radius);
        std::vector<int> radPower(static_cast<std::size_t>(std::max(1, m_n >> 3)) + 1, 0);
        fillRadPower(radPower, rad, alpha);

        // Visit the pixels in a stride that is a prime not dividing the pixel count,
        // so the sample spreads over the whole image.
        long long step = 1;
        if (pixels >= kPrimes[3]) {
            step = kPrimes[3];
            for (const int prime : kPrimes) {
                if (pixels % prime != 0) {
                    step = prime;
                    break;
                }
            }
        }
        long long pos = 0;
        for (long long i = 0; i < samples; ++i) {
            const std::size_t p = static_cast<std::size_t>(pos) * 3;
            const std::array<int, 3> c{rgb[p] << kNetBiasShift, rgb[p + 1] << kNetBiasShift,
                                       rgb[p + 2] << kNetBiasShift};
            const int winner = contest(c);
            alterSingle(alpha, winner, c);
            if (rad > 0) alterNeighbours(radPower, rad, winner, c);
            pos += step;
            if (pos >= pixels) pos -= pixels;
            if ((i + 1) % delta == 0) {
                alpha -= alpha / alphaDec;
                radius -= radius / kRadiusDec;
                rad = radiusOf(radius);
                fillRadPower(radPower, rad, alpha);
            }
        }

        std::vector<Rgb> palette(static_cast<std::size_t>(m_n));
        for (std::size_t i = 0; i < palette.size(); ++i) {
            auto channel = [&](int v) {
                return static_cast<std::uint8_t>(
                    std::clamp((v + (1 << (kNetBiasShift - 1))) >> kNetBiasShift, 0, 255));
            };
            palette[i] = {channel(m_net[0][i]), channel(m_net[1][i]), channel(m_net[2][i])};
        }
        return palette;
    }

  private:
    static constexpr int kCycles = 100;
    static constexpr int kNetBiasShift = 4;
    static constexpr int kIntBiasShift = 16;
    static constexpr int kIntBias = 1 << kIntBiasShift;
    static constexpr int kGammaShift = 10;
    static constexpr int kBetaShift = 10;
    static constexpr int kBeta = kIntBias >> kBetaShift;
    static constexpr int kBetaGamma = kIntBias << (kGammaShift - kBetaShift);
    static constexpr int kRadiusBiasShift = 6;
    static constexpr int kRadiusBias = 1 << kRadiusBiasShift;
    static constexpr int kRadiusDec = 30;
    static constexpr int kAlphaBiasShift = 10;
    static constexpr int kInitAlpha = 1 << kAlphaBiasShift;
    static constexpr int kRadBiasShift = 8;
    static constexpr int kRadBias = 1 << kRadBiasShift;
    static constexpr int kAlphaRadBias = 1 << (kAlphaBiasShift + kRadBiasShift);
    static constexpr std::array<int, 4> kPrimes{499, 491, 487, 503};

    static int radiusOf(int radius) {
        const int rad = radius >> kRadiusBiasShift;
        return rad <= 1 ? 0 : rad;
    }

    static void fillRadPower(std::vector<int>& radPower, int rad, int alpha) {
        for (int i = 0; i < rad; ++i) {
            radPower[static_cast<std::size_t>(i)] =
                alpha * (((rad * rad - i * i) * kRadBias) / (rad * rad));
        }
    }

    // The neuron that wins this sample: the nearest after subtracting each neuron's
    // bias. The plain nearest neuron's frequency grows and its bias falls, so neurons
    // that rarely win become more likely to.
    // (Two passes over plain arrays so that the compiler can vectorise the first.)
    int contest(const std::array<int, 3>& c) {
        const int* __restrict r = m_net[0].data();
        const int* __restrict g = m_net[1].data();
        const int* __restrict b = m_net[2].data();
        int* __restrict freq = m_freq.data();
        int* __restrict bias = m_bias.data();
        int* __restrict dist = m_dist.data();
        int* __restrict biasDist = m_biasDist.data();
        for (int i = 0; i < m_n; ++i) {
            dist[i] = std::abs(r[i] - c[0]) + std::abs(g[i] - c[1]) + std::abs(b[i] - c[2]);
            biasDist[i] = dist[i] - (bias[i] >> (kIntBiasShift - kNetBiasShift));
            const int betaFreq = freq[i] >> kBetaShift;
            freq[i] -= betaFreq;
            bias[i] += betaFreq << kGammaShift;
        }
        int bestDist = INT_MAX, bestBiasDist = INT_MAX;
        int bestPos = 0, bestBiasPos = 0;
        for (int i = 0; i < m_n; ++i) {
            if (dist[i] < bestDist) {
                bestDist = dist[i];
                bestPos = i;
            }
            if (biasDist[i] < bestBiasDist) {
                bestBiasDist = biasDist[i];
                bestBiasPos = i;
            }
        }
        m_freq[static_cast<std::size_t>(bestPos)] += kBeta;
        m_bias[static_cast<std::size_t>(bestPos)] -= kBetaGamma;
        return bestBiasPos;
    }

    void alterSingle(int alpha, int i, const std::array<int, 3>& c) {
        for (int k = 0; k < 3; ++k) {
            int& n = m_net[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
            n -= (alpha * (n - c[k])) / kInitAlpha;
        }
    }

    void alterNeighbours(const std::vector<int>& radPower, int rad, int i,
                         const std::array<int, 3>& c) {
        const int lo = std::max(i - rad, -1);
        const int hi = std::min(i + rad, m_n);
        int j = i + 1, k = i - 1, m = 1;
        while (j < hi || k > lo) {
            const long long a = radPower[static_cast<std::size_t>(m++)];
            auto pull = [&](int idx) {
                for (int ch = 0; ch < 3; ++ch) {
                    int& n = m_net[static_cast<std::size_t>(ch)][static_cast<std::size_t>(idx)];
                    n -= static_cast<int>((a * (n - c[ch])) / kAlphaRadBias);
                }
            };
            if (j < hi) pull(j++);
            if (k > lo) pull(k--);
        }
    }

    int m_n;
    int m_samplingFactor;
    std::array<std::vector<int>, 3> m_net;  // red, green, blue of every neuron
    std::vector<int> m_freq;
    std::vector<int> m_bias;
    std::vector<int> m_dist;  // scratch of contest()
    std::vector<int> m_biasDist;
};

// Rule 5: variance-based box splitting over the 32 x 32 x 32 histogram.
class BoxSplitter {
  public:
    explicit BoxSplitter(const std::vector<std::uint8_t>& rgb) : m_hist(32 * 32 * 32, 0) {
        for (std::size_t p = 0; p < rgb.size(); p += 3) {
            ++m_hist[cell(rgb[p] >> 3, rgb[p + 1] >> 3, rgb[p + 2] >> 3)];
        }
    }

    std::vector<Rgb> split(int n) {
        std::vector<Box> boxes;
        Box whole;
        whole.lo = {0, 0, 0};
        whole.hi = {31, 31, 31};
        boxes.push_back(measure(whole));
        while (static_cast<int>(boxes.size()) < n) {
            // The box with the largest variance weighted by its share of the pixels,
            // that is the largest sum of squared distances to its mean.
            std::size_t pick = 0;
            for (std::size_t i = 1; i < boxes.size(); ++i) {
                if (boxes[i].sse > boxes[pick].sse) pick = i;
            }
            if (!(boxes[pick].sse > 0)) break;  // every box is a single cell
            Box lower, upper;
            if (!cut(boxes[pick], lower, upper)) break;
            boxes[pick] = lower;
            boxes.push_back(upper);
        }
        std::vector<Rgb> palette;
        palette.reserve(boxes.size());
        for (const Box& b : boxes) {
            auto channel = [&](int a) {
                // mean x 8, rounded
                return static_cast<std::uint8_t>(
                    std::min<long long>(255, (16 * b.sum[a] + b.count) / (2 * b.count)));
            };
            palette.push_back({channel(0), channel(1), channel(2)});
        }
        return palette;
    }

  private:
    struct Box {
        std::array<int, 3> lo{}, hi{};  // inclusive cell ranges, shrunk to the occupied cells
        long long count = 0;
        std::array<long long, 3> sum{};
        double sumSq = 0;
        double sse = 0;
    };

    static std::size_t cell(int r, int g, int b) {
        return (static_cast<std::size_t>(r) << 10) | (static_cast<std::size_t>(g) << 5) |
               static_cast<std::size_t>(b);
    }

    static double sseOf(long long count, const std::array<long long, 3>& sum, double sumSq) {
        if (count == 0) return 0;
        double s2 = 0;
        for (int a = 0; a < 3; ++a) s2 += static_cast<double>(sum[a]) * static_cast<double>(sum[a]);
        return std::max(0.0, sumSq - s2 / static_cast<double>(count));
    }

    // Counts, sums and extent of the cells inside b's ranges; the ranges shrink to the
    // occupied cells so that "the box's lower edge" is that of its colours.
    Box measure(const Box& range) const {
        Box b;
        b.lo = {31, 31, 31};
        b.hi = {0, 0, 0};
        for (int r = range.lo[0]; r <= range.hi[0]; ++r) {
            for (int g = range.lo[1]; g <= range.hi[1]; ++g) {
                for (int bl = range.lo[2]; bl <= range.hi[2]; ++bl) {
                    const long long c = m_hist[cell(r, g, bl)];
                    if (c == 0) continue;
                    const std::array<int, 3> v{r, g, bl};
                    b.count += c;
                    for (int a = 0; a < 3; ++a) {
                        b.sum[a] += c * v[a];
                        b.lo[a] = std::min(b.lo[a], v[a]);
                        b.hi[a] = std::max(b.hi[a], v[a]);
                    }
                    b.sumSq += static_cast<double>(c) * (r * r + g * g + bl * bl);
                }
            }
        }
        b.sse = sseOf(b.count, b.sum, b.sumSq);
        return b;
    }

    // Cuts b along the axis whose cut leaves the smallest summed variance of the two
    // halves. The cut on an axis lies halfway between the box's lower edge and its mean:
    // the lower half takes the cells up to floor((lo + mean) / 2). Both halves are then
    // non-empty whenever the mean lies above the lower edge.
    bool cut(const Box& b, Box& lower, Box& upper) const {
        // Moments of every slice across each axis.
        std::array<std::array<long long, 32>, 3> cnt{};
        std::array<std::array<std::array<long long, 3>, 32>, 3> sum{};
        std::array<std::array<double, 32>, 3> sq{};
        for (int r = b.lo[0]; r <= b.hi[0]; ++r) {
            for (int g = b.lo[1]; g <= b.hi[1]; ++g) {
                for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                    const long long c = m_hist[cell(r, g, bl)];
                    if (c == 0) continue;
                    const std::array<int, 3> v{r, g, bl};
                    const double q = static_cast<double>(c) * (r * r + g * g + bl * bl);
                    for (int a = 0; a < 3; ++a) {
                        const auto k = static_cast<std::size_t>(v[a]);
                        cnt[a][k] += c;
                        for (int ch = 0; ch < 3; ++ch) sum[a][k][ch] += c * v[ch];
                        sq[a][k] += q;
                    }
                }
            }
        }
        int bestAxis = -1;
        int bestCut = 0;
        double bestSse = 0;
        for (int a = 0; a < 3; ++a) {
            // floor((lo + mean) / 2) = floor((lo * count + sum) / (2 * count))
            if (b.sum[a] <= static_cast<long long>(b.lo[a]) * b.count) continue;  // all at lo
            const int t = static_cast<int>((static_cast<long long>(b.lo[a]) * b.count + b.sum[a]) /
                                           (2 * b.count));
            long long cl = 0;
            std::array<long long, 3> sl{};
            double ql = 0;
            for (int k = b.lo[a]; k <= t; ++k) {
                const auto kk = static_cast<std::size_t>(k);
                cl += cnt[a][kk];
                for (int ch = 0; ch < 3; ++ch) sl[ch] += sum[a][kk][ch];
                ql += sq[a][kk];
            }
            std::array<long long, 3> su{};
            for (int ch = 0; ch < 3; ++ch) su[ch] = b.sum[ch] - sl[ch];
            const double total = sseOf(cl, sl, ql) + sseOf(b.count - cl, su, b.sumSq - ql);
            if (bestAxis < 0 || total < bestSse) {
                bestAxis = a;
                bestCut = t;
                bestSse = total;
            }
        }
        if (bestAxis < 0) return false;
        Box lo = b, hi = b;
        lo.hi[bestAxis] = bestCut;
        hi.lo[bestAxis] = bestCut + 1;
        lower = measure(lo);
        upper = measure(hi);
        return true;
    }

    std::vector<std::uint32_t> m_hist;
};

bool TwoColours(const Image& image, Rgb& first, Rgb& second, int& distinct) {
    distinct = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.pixel(x, y);
            if (distinct == 0) {
                first = c;
                distinct = 1;
            } else if (!(c == first) && (distinct == 1 || !(c == second))) {
                if (distinct == 2) {
                    distinct = 3;
                    return false;
                }
                second = c;
                distinct = 2;
            }
        }
    }
    return distinct == 2;
}

}  // namespace

int NeuQuantSamplingFactor(long long pixels) {
    if (pixels < 2000) return 1;
    // (pixels - 2000) x 13 / 148000 + 2, rounded to nearest with halves to even.
    const long long den = 148000;
    const long long num = (pixels - 2000) * 13 + 2 * den;
    long long q = num / den;
    const long long twiceRest = 2 * (num % den);
    if (twiceRest > den || (twiceRest == den && (q & 1))) ++q;
    return static_cast<int>(std::clamp<long long>(q, 1, 30));
}

ReducedImage ReduceColors(const Image& image, int n) {
    n = std::clamp(n, 2, 256);
    if (image.empty()) return {};
    if (image.form() == PixelForm::Palette && !image.palette().empty()) {
        return KeepPalette(image, n);
    }
    const std::vector<std::uint8_t> rgb = PackedColours(image);
    ReducedImage out;
    if (image.form() == PixelForm::Grey8 || image.form() == PixelForm::Bilevel || IsGrey(rgb)) {
        // Below 256 entries the ramp's levels are not the image's own: a 4-bit grey
        // source would come back a half step off. Levels that fit are kept as they are.
        if (n < 256 && ExactColours(rgb, n, out)) return out;
        return GreyRamp(rgb, n);
    }
    if (ExactColours(rgb, n, out)) return out;
    if (n >= 128) {
        NeuQuant net(n, NeuQuantSamplingFactor(static_cast<long long>(rgb.size() / 3)));
        out.palette = net.learn(rgb);
    } else {
        out.palette = BoxSplitter(rgb).split(n);
    }
    MapToNearest(rgb, out);
    return out;
}

Image ToBlackAndWhite(const Image& image, std::vector<Rgb>* twoColours) {
    if (image.form() == PixelForm::Bilevel) {
        Image copy = image;
        copy.removeAlpha();
        return copy;
    }
    Image out(image.width(), image.height(), PixelForm::Bilevel);
    if (image.empty()) return out;

    Rgb first, second;
    int distinct = 0;
    const bool two = TwoColours(image, first, second, distinct);
    // Decides per pixel; brightness ties between the two colours of a two-colour image
    // go to the colour met first, which becomes the dark one.
    auto white = [&](Rgb c, int threshold, bool strict) {
        return strict ? Brightness(c) > threshold : Brightness(c) >= threshold;
    };
    int threshold = 0;
    bool strict = true;
    Rgb dark = first, light = second;
    if (two) {
        if (Brightness(second) < Brightness(first)) std::swap(dark, light);
        if (twoColours) *twoColours = {dark, light};
    } else if (distinct == 1) {
        // A plain one-colour image: cutting at its own brightness would turn even a white
        // page black, so it takes the nearer of black and white instead.
        threshold = 128;
        strict = false;
    } else {
        // Cut at the brightness of the mean colour (each channel's mean, rounded).
        std::array<unsigned long long, 3> sum{};
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const Rgb c = image.pixel(x, y);
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
            }
        }
        const unsigned long long count = static_cast<unsigned long long>(image.width()) *
                                         static_cast<unsigned long long>(image.height());
        auto mean = [&](int a) {
            return static_cast<std::uint8_t>((2 * sum[a] + count) / (2 * count));
        };
        threshold = Brightness(Rgb{mean(0), mean(1), mean(2)});
    }
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* row = out.row(y);
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.pixel(x, y);
            const bool one = two ? c == light : white(c, threshold, strict);
            if (one) row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
        }
    }
    return out;
}

}  // namespace tess
