// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/imaging/resample.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "engine/imaging/engine_error.h"
#include "engine/imaging/large_buffer.h"
#include "engine/imaging/resample_internal.h"

namespace tess {

TResampleFilter ResampleFilterFromIndex(int index) {
    static constexpr TResampleFilter kByIndex[] = {
        rfNone,     rfLinear,   rfFastLinear, rfTriangle, rfHermite, rfBell,      rfBSpline,
        rfLanczos3, rfMitchell, rfNearest,    rfBilinear, rfBicubic, rfProjectBW, rfProjectWB};
    if (index < 0 || index > 13) return rfFastLinear;
    return kByIndex[index];
}

bool ResampleTargetSize(int w, int h, int W, int H, int& outW, int& outH) {
    if (w <= 0 || h <= 0) return false;
    if (W < 0 && H < 0) return false;
    // Exact 64-bit products, divided with truncation toward zero.
    long long nw;
    if (W == -1) {
        // In proportion to the height the call asks for; a height of 0 keeps the current
        // height, so the width stays as it is rather than collapsing to one pixel.
        const long long hh = H == 0 ? h : std::llabs(static_cast<long long>(H));
        nw = static_cast<long long>(w) * hh / h;
    } else if (W == 0) {
        nw = w;
    } else {
        nw = std::llabs(static_cast<long long>(W));
    }
    if (nw < 1) nw = 1;
    long long nh;
    if (H == -1) {
        nh = static_cast<long long>(h) * nw / w;
    } else if (H == 0) {
        nh = h;
    } else {
        nh = std::llabs(static_cast<long long>(H));
    }
    if (nh < 1) nh = 1;
    // Sizes beyond an int are refused by the image constructor's limits anyway.
    constexpr long long kMax = 0x7fffffff;
    outW = static_cast<int>(std::min(nw, kMax));
    outH = static_cast<int>(std::min(nh, kMax));
    return true;
}

void Resample(Image& image, int widthPx, int heightPx, TResampleFilter filter,
              const EngineControl& control) {
    resample_detail::ResampleWith(image, widthPx, heightPx, filter, control,
                                  resample_detail::VectorPath::Auto, 0);
}

namespace resample_detail {

VectorPath ResolvePath(VectorPath requested) {
#if defined(__x86_64__) || defined(__i386__)
    const bool sse = __builtin_cpu_supports("ssse3");
    const bool avx2 = sse && __builtin_cpu_supports("avx2");
    const VectorPath best = avx2 ? VectorPath::Avx2 : (sse ? VectorPath::Sse : VectorPath::Scalar);
    switch (requested) {
        case VectorPath::Scalar:
            return VectorPath::Scalar;
        case VectorPath::Sse:
            return sse ? VectorPath::Sse : VectorPath::Scalar;
        case VectorPath::Avx2:
        case VectorPath::Auto:
            return best;
    }
    return best;
#else
    (void)requested;
    return VectorPath::Scalar;
#endif
}

void ForRowBands(int rows, const RunSettings& settings, std::size_t workPerRow,
                 const std::function<void(int, int)>& body) {
    ForRowBandsPhases(settings, {RowPhase{rows, workPerRow, body}});
}

void ForRowBandsPhases(const RunSettings& settings, const std::vector<RowPhase>& phases) {
    // Threads only pay off for enough work; each gets at least about this much.
    constexpr std::size_t kMinWorkPerThread = std::size_t{1} << 17;
    int threads = 1;
    int maxRows = 0;
    for (const RowPhase& ph : phases) {
        if (ph.rows <= 0) continue;
        const std::size_t total =
            static_cast<std::size_t>(ph.rows) * std::max<std::size_t>(ph.workPerRow, 1);
        threads = std::max(threads, static_cast<int>(std::min<std::size_t>(
                                        static_cast<std::size_t>(std::max(settings.threads, 1)),
                                        std::max<std::size_t>(1, total / kMinWorkPerThread))));
        maxRows = std::max(maxRows, ph.rows);
    }
    if (maxRows == 0) return;
    threads = std::min(threads, maxRows);

    // Several bands per thread so that uneven bands even out; small enough bands that an
    // abort is noticed quickly.
    std::vector<int> band;
    for (const RowPhase& ph : phases) band.push_back(std::clamp(ph.rows / (threads * 8), 1, 64));
    std::vector<std::atomic<int>> next(phases.size());
    for (auto& n : next) n = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> abortedBand{false};
    std::exception_ptr error;
    std::mutex errorMutex;
    // The threads go through the phases together: a phase starts when every thread has
    // finished the one before (the next phase reads what the last one wrote).
    std::barrier sync(threads);
    auto runPhase = [&](std::size_t p) {
        const RowPhase& ph = phases[p];
        for (;;) {
            if (stop.load(std::memory_order_relaxed)) return;
            if (settings.control.aborted()) {
                abortedBand = true;
                stop = true;
                return;
            }
            const int begin = next[p].fetch_add(band[p]);
            if (begin >= ph.rows) return;
            try {
                ph.body(begin, std::min(ph.rows, begin + band[p]));
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorMutex);
                if (!error) error = std::current_exception();
                stop = true;
                return;
            }
        }
    };
    auto work = [&] {
        for (std::size_t p = 0; p < phases.size(); ++p) {
            runPhase(p);
            if (p + 1 < phases.size()) sync.arrive_and_wait();
        }
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) {
        try {
            pool.emplace_back(work);
        } catch (const std::exception&) {
            // Fewer threads: the bands are shared out among those that run, and the
            // barrier stops waiting for the ones that never started.
            for (int k = i; k < threads; ++k) sync.arrive_and_drop();
            break;
        }
    }
    work();
    for (std::thread& t : pool) t.join();
    if (error) std::rethrow_exception(error);
    if (abortedBand) throw EngineAborted();
}

WorkBuffer::WorkBuffer(std::size_t bytes) : m_data(nullptr, Free{bytes}) {
    try {
        m_data.reset(static_cast<std::uint8_t*>(AllocateLargeBytes(bytes)));
    } catch (const std::bad_alloc&) {
        throw EngineError("Not enough memory to resample the image");
    }
}

void WorkBuffer::Free::operator()(std::uint8_t* p) const {
    FreeLargeBytes(p, bytes);
}

namespace {

// The colour plane (Plane = PlaneIn of a const image, PlaneOut of a mutable one): one
// channel for every form but Rgb24.
template <typename Plane, typename Img>
Plane ColourPlane(Img& image) {
    Plane p;
    p.data = image.pixels().data();
    p.stride = image.stride();
    p.width = image.width();
    p.height = image.height();
    p.channels = image.form() == PixelForm::Rgb24 ? 3 : 1;
    return p;
}

template <typename Plane, typename Img>
Plane AlphaPlane(Img& image) {
    Plane p;
    p.data = image.alpha().data();
    p.stride = static_cast<std::size_t>(image.width());
    p.width = image.width();
    p.height = image.height();
    p.channels = 1;
    return p;
}

PlaneIn InPlane(const Image& image) {
    return ColourPlane<PlaneIn>(image);
}
PlaneOut OutPlane(Image& image) {
    return ColourPlane<PlaneOut>(image);
}
PlaneIn AlphaIn(const Image& image) {
    return AlphaPlane<PlaneIn>(image);
}
PlaneOut AlphaOut(Image& image) {
    return AlphaPlane<PlaneOut>(image);
}

bool IsKernelFilter(TResampleFilter f) {
    return f >= rfTriangle && f <= rfLinear;
}

// Fully transparent pixels take the neutral colour 128 so that whatever colour they held
// never bleeds into their visible neighbours.
void NeutraliseTransparent(Image& image) {
    if (!image.hasAlpha()) return;
    const int ch = image.form() == PixelForm::Rgb24 ? 3 : 1;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* a = image.alphaRow(y);
        std::uint8_t* p = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            if (a[x] == 0) std::fill(p + x * ch, p + x * ch + ch, std::uint8_t{128});
        }
    }
}

}  // namespace

void ResampleWith(Image& image, int widthPx, int heightPx, TResampleFilter filter,
                  const EngineControl& control, VectorPath path, int threads) {
    int nw = 0, nh = 0;
    if (image.empty() ||
        !ResampleTargetSize(image.width(), image.height(), widthPx, heightPx, nw, nh))
        return;
    image = Resampled(image, nw, nh, filter, control, path, threads);
}

Image Resampled(const Image& image, int nw, int nh, TResampleFilter filter,
                const EngineControl& control, VectorPath path, int threads) {
    if (control.aborted()) throw EngineAborted();
    const RunSettings settings{control, threads > 0 ? threads : control.effectiveThreads(),
                               ResolvePath(path)};
    if (filter < rfNone || filter > rfProjectWB) filter = rfFastLinear;

    if (filter == rfNone) {
        // Any pixel form keeps its form: every destination pixel is one source pixel.
        Image out(nw, nh, image.form());
        out.palette() = image.palette();
        NearestResample(image, out, settings);
        if (image.hasAlpha()) {
            out.addAlpha();
            NearestPlane(AlphaIn(image), AlphaOut(out), settings);
            out.setAlphaFull(image.alphaFull());
            // Same result as giving the transparent source pixels the neutral colour first;
            // palette and bilevel pixels cannot hold it and keep their hidden colour.
            if (out.form() == PixelForm::Rgb24 || out.form() == PixelForm::Grey8)
                NeutraliseTransparent(out);
        }
        return out;
    }

    // The colour planes. Rgb24 and Grey8 are resampled as they are: every method works
    // channel by channel, so a grey image gives exactly the grey of the equivalent 24-bit
    // image and stays Grey8. Palette images are expanded to Rgb24 and stay Rgb24 (mixing
    // pixels makes colours the palette does not hold; reducing them again is the palette
    // writers' job). Bilevel images are expanded to Rgb24 too, which is the equivalent
    // 24-bit image; the projections give bilevel output whatever the input.
    Image work;
    const Image* source = &image;
    if (image.form() == PixelForm::Palette || image.form() == PixelForm::Bilevel) {
        work = image.toRgb24();
        source = &work;
    }
    if (source->hasAlpha()) {
        if (source == &image) {
            work = image;
            source = &work;
        }
        NeutraliseTransparent(work);
    }
    const PlaneIn in = InPlane(*source);

    Image out;
    if (filter == rfProjectBW || filter == rfProjectWB) {
        out = Image(nw, nh, PixelForm::Bilevel);
        ProjectBilevel(in, out, filter == rfProjectBW, settings);
    } else {
        out = Image(nw, nh, source->form());
        const PlaneOut o = OutPlane(out);
        if (IsKernelFilter(filter)) {
            KernelResample(in, o, filter, settings);
        } else if (filter == rfBilinear || filter == rfBicubic) {
            AreaResample(in, o, filter == rfBicubic, settings);
        } else {
            FastLinearResample(in, o, settings);
        }
    }

    if (image.hasAlpha()) {
        out.addAlpha();
        const PlaneIn ai = AlphaIn(image);
        const PlaneOut ao = AlphaOut(out);
        if (IsKernelFilter(filter)) {
            KernelResample(ai, ao, filter, settings);
        } else {
            FastLinearResample(ai, ao, settings);
        }
        out.setAlphaFull(image.alphaFull());
    }
    return out;
}

// --- nearest pixel by truncation

namespace {

std::vector<int> NearestIndices(int n, int nOut) {
    std::vector<int> idx(static_cast<std::size_t>(nOut));
    const double ratio = static_cast<double>(n) / static_cast<double>(nOut);
    for (int i = 0; i < nOut; ++i) {
        const int j = static_cast<int>(ratio * i);
        idx[static_cast<std::size_t>(i)] = std::clamp(j, 0, n - 1);
    }
    return idx;
}

}  // namespace

void NearestPlane(const PlaneIn& src, const PlaneOut& dst, const RunSettings& settings) {
    const std::vector<int> xs = NearestIndices(src.width, dst.width);
    const std::vector<int> ys = NearestIndices(src.height, dst.height);
    const int ch = src.channels;
    ForRowBands(dst.height, settings, static_cast<std::size_t>(dst.width) * ch,
                [&](int y0, int y1) {
                    for (int y = y0; y < y1; ++y) {
                        const std::uint8_t* s = src.row(ys[static_cast<std::size_t>(y)]);
                        std::uint8_t* d = dst.row(y);
                        for (int x = 0; x < dst.width; ++x) {
                            const std::uint8_t* p =
                                s + static_cast<std::size_t>(xs[static_cast<std::size_t>(x)]) * ch;
                            for (int c = 0; c < ch; ++c) d[x * ch + c] = p[c];
                        }
                    }
                });
}

void NearestResample(const Image& src, Image& dst, const RunSettings& settings) {
    if (src.form() != PixelForm::Bilevel) {
        NearestPlane(InPlane(src), OutPlane(dst), settings);
        return;
    }
    const std::vector<int> xs = NearestIndices(src.width(), dst.width());
    const std::vector<int> ys = NearestIndices(src.height(), dst.height());
    ForRowBands(dst.height(), settings, static_cast<std::size_t>(dst.width()), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* s = src.row(ys[static_cast<std::size_t>(y)]);
            std::uint8_t* d = dst.row(y);
            std::fill(d, d + dst.stride(), std::uint8_t{0});
            for (int x = 0; x < dst.width(); ++x) {
                const int sx = xs[static_cast<std::size_t>(x)];
                if ((s[sx >> 3] >> (7 - (sx & 7))) & 1)
                    d[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            }
        }
    });
}

}  // namespace resample_detail

}  // namespace tess
