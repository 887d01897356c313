// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG and PNG encoding of a 2-megapixel image (1600 x 1250) through the engine's
// writers, file creation and the safe rename included. Files go to /dev/shm when it
// exists so that the figures measure encoding rather than the disk.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/codecs/image_writer.h"
#include "engine/imaging/reduce_colors.h"

namespace {

using namespace tess;

// Times the engine's JPEG and PNG writers and its colour reduction on one generated picture. Each
// writer benchmark sets up a WriterParams and passes it with a writer function to Encode, which
// runs the timed loop, reports the throughput and file size, and removes the file. The colour
// reduction has its own loop and writes nothing.
constexpr int kWidth = 1600;
constexpr int kHeight = 1250;

// Photo-like content: smooth gradients with a little fine texture, so that neither
// encoder sees a trivial image.
const Image& Photo() {
    // Built on the first call, which the benchmarks make before their timed loops. The fixed noise
    // seed gives the same pixels on every run.
    static const Image img = [] {
        Image im(kWidth, kHeight, PixelForm::Rgb24);
        std::uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t* p = im.row(y);
            for (int x = 0; x < kWidth; ++x, p += 3) {
                noise = noise * 1664525u + 1013904223u;
                const int n = static_cast<int>(noise >> 29) - 4;  // -4..3
                const double s = std::sin(x * 0.004) * std::cos(y * 0.006);
                p[0] = static_cast<std::uint8_t>(std::clamp(int(128 + 100 * s) + n, 0, 255));
                p[1] = static_cast<std::uint8_t>(std::clamp(x * 200 / kWidth + 20 + n, 0, 255));
                // Subtracting the noise here, where red and green add it, makes the grain vary in
                // colour and not only in brightness.
                p[2] = static_cast<std::uint8_t>(std::clamp(y * 180 / kHeight + 40 - n, 0, 255));
            }
        }
        return im;
    }();
    return img;
}

std::string OutPath(const char* name) {
    const std::filesystem::path dir =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    // The process id keeps simultaneous runs from writing to the same file.
    return (dir / ("tess_bench_" + std::to_string(::getpid()) + "_" + name)).string();
}

// The writer takes its parameters by non-const reference, so the passes of a run share this one
// copy and the caller's object stays untouched.
void Encode(benchmark::State& state,
            void (*writer)(const Image&, WriterParams&, const std::string&, EngineControl&),
            WriterParams params, const char* name) {
    const Image& img = Photo();
    const std::string path = OutPath(name);
    EngineControl control;
    for (auto _ : state) {
        writer(img, params, path, control);
    }
    // Counts the uncompressed pixel bytes, so settings compare however small their files are. MB
    // here is 10^6 bytes, while file_KB divides by 1024.
    state.counters["MB/s"] = benchmark::Counter(
        static_cast<double>(img.pixels().size()) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
    // Must come before the removal; file_size throws if the file does not exist.
    state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
    std::filesystem::remove(path);
}

void BM_JpegDefault(benchmark::State& state) {
    Encode(state, WriteJpeg, WriterParams{}, "default.jpg");  // quality 80, YCbCr 2x2, ISLOW
}

void BM_JpegQuality(benchmark::State& state) {
    WriterParams p;
    p.JpegQuality = static_cast<int>(state.range(0));
    Encode(state, WriteJpeg, p, "quality.jpg");
}

void BM_JpegProgressiveOptimal(benchmark::State& state) {
    WriterParams p;
    p.JpegProgressive = true;
    p.JpegOptimalHuffman = true;
    Encode(state, WriteJpeg, p, "progressive.jpg");
}

void BM_JpegCmyk(benchmark::State& state) {
    WriterParams p;
    p.JpegColorSpace = TJpegColorSpace::CMYK;
    Encode(state, WriteJpeg, p, "cmyk.jpg");
}

// The second argument is cast straight to TPngFilter, so renumbering that enum would change which
// filter a run measures.
void BM_PngRgb(benchmark::State& state) {
    WriterParams p;
    p.PngCompression = static_cast<int>(state.range(0));
    p.PngFilter = static_cast<TPngFilter>(state.range(1));
    Encode(state, WritePng, p, "rgb.png");
}

void BM_PngRgbInterlaced(benchmark::State& state) {
    WriterParams p;
    p.PngInterlaced = true;
    Encode(state, WritePng, p, "interlaced.png");
}

// A colour image written with one sample per pixel: NeuQuant to 256 colours first.
void BM_PngPalette(benchmark::State& state) {
    // The time includes the colour reduction; BM_ReduceColors with 256 measures that step alone.
    WriterParams p;
    p.SamplesPerPixel = 1;
    p.BitsPerSample = 8;
    Encode(state, WritePng, p, "palette.png");
}

void BM_ReduceColors(benchmark::State& state) {
    const Image& img = Photo();
    for (auto _ : state) {
        // The result is a temporary, so releasing it is part of each timed pass.
        benchmark::DoNotOptimize(ReduceColors(img, static_cast<int>(state.range(0))));
    }
}

}  // namespace

BENCHMARK(BM_JpegDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegQuality)->Arg(0)->Arg(95)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegProgressiveOptimal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegCmyk)->Unit(benchmark::kMillisecond);
// Pairs of compression and filter: the first three vary the compression at filter 0, the last two
// vary the filter at compression 5, and {5, 0} is the point common to both series.
BENCHMARK(BM_PngRgb)->Args({0, 0})->Args({5, 0})->Args({9, 0})->Args({5, 1})->Args({5, 2})->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_PngRgbInterlaced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPalette)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceColors)->Arg(256)->Arg(64)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
