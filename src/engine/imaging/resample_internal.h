// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pieces shared by the resampling methods: views of 8-bit interleaved planes, the
// choice of instruction set, the split of rows across threads, and one entry per method.
// Not part of the engine's public interface; tests use it to compare the vector and the
// scalar code and one thread against many.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/imaging/engine_control.h"
#include "engine/imaging/image.h"
#include "engine/imaging/resample.h"

namespace tess::resample_detail {

// An interleaved 8-bit plane: channels 1 (grey, alpha) or 3 (red, green, blue).
struct PlaneIn {
    const std::uint8_t* data = nullptr;
    std::size_t stride = 0;
    int width = 0;
    int height = 0;
    int channels = 3;
    const std::uint8_t* row(int y) const { return data + static_cast<std::size_t>(y) * stride; }
};

struct PlaneOut {
    std::uint8_t* data = nullptr;
    std::size_t stride = 0;
    int width = 0;
    int height = 0;
    int channels = 3;
    std::uint8_t* row(int y) const { return data + static_cast<std::size_t>(y) * stride; }
};

// Which inner loops run. Every path gives the same bits; Scalar is the plain reference
// code, Sse the 128-bit loops (SSE2, and SSSE3 for the horizontal kernel pass), Avx2 the
// 256-bit ones. Auto takes the widest the processor has.
enum class VectorPath { Auto, Scalar, Sse, Avx2 };

struct RunSettings {
    const EngineControl& control;
    int threads = 1;  // resolved thread count, at least 1
    VectorPath path = VectorPath::Auto;
};

// Auto resolved against the processor; an explicit request the processor cannot run
// falls back to the best it can.
VectorPath ResolvePath(VectorPath requested);

// Runs body(begin, end) over the rows 0..rows-1 in bands, on up to settings.threads
// threads. The abort flag is checked before every band; when it is raised no further
// band starts and EngineAborted is thrown once every thread has stopped. An exception
// thrown by a band is rethrown on the calling thread.
void ForRowBands(int rows, const RunSettings& settings, std::size_t workPerRow,
                 const std::function<void(int, int)>& body);

// Several such passes one after the other on the same threads (started once): every
// band of a phase is done before any band of the next one starts.
struct RowPhase {
    int rows = 0;
    std::size_t workPerRow = 1;
    std::function<void(int, int)> body;
};
void ForRowBandsPhases(const RunSettings& settings, const std::vector<RowPhase>& phases);

// A work image between the two passes. Left uninitialised (every byte is written by the
// first pass), so that its pages are first touched by the threads that fill them rather
// than zeroed by one thread beforehand. Throws EngineError when memory runs out.
class WorkBuffer {
  public:
    explicit WorkBuffer(std::size_t bytes);
    std::uint8_t* data() const { return m_data.get(); }

  private:
    struct Free {
        std::size_t bytes;
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t, Free> m_data;
};

// Round to nearest, halves to even, whatever the processor's rounding mode.
inline double RoundHalfEven(double v) {
    const double f = std::floor(v);
    const double d = v - f;
    if (d > 0.5) return f + 1.0;
    if (d < 0.5) return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

inline std::uint8_t ClampByte(long long v) {
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The methods. Each writes every pixel of dst, whose size is the target size.
void KernelResample(const PlaneIn& src, const PlaneOut& dst, TResampleFilter filter,
                    const RunSettings& settings);
void FastLinearResample(const PlaneIn& src, const PlaneOut& dst, const RunSettings& settings);
void AreaResample(const PlaneIn& src, const PlaneOut& dst, bool bicubic,
                  const RunSettings& settings);
// Bilevel projection of a 1- or 3-channel plane into a bilevel image of dst's size.
void ProjectBilevel(const PlaneIn& src, Image& dst, bool blackWins, const RunSettings& settings);
// Nearest pixel by truncation, in any pixel form (dst has src's form and the new size).
void NearestResample(const Image& src, Image& dst, const RunSettings& settings);
void NearestPlane(const PlaneIn& src, const PlaneOut& dst, const RunSettings& settings);

// The whole of Resample with the instruction set and thread count chosen by the caller
// (threads 0 = as control says).
void ResampleWith(Image& image, int widthPx, int heightPx, TResampleFilter filter,
                  const EngineControl& control, VectorPath path, int threads);
// The resampled image of nw x nh (the size rule already applied, image not empty); the
// source is left as it is.
Image Resampled(const Image& image, int nw, int nh, TResampleFilter filter,
                const EngineControl& control, VectorPath path, int threads);

}  // namespace tess::resample_detail
