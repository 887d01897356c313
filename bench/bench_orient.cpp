// SPDX-License-Identifier: GPL-3.0-or-later
// Turning a camera-sized picture upright (orient.h): the half turn (rows read in order)
// against the quarter turns (rows read across), on a 24-megapixel colour picture.
//
//   bench_orient [Google Benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/imaging/image.h"
#include "engine/imaging/orient.h"

namespace {

void BM_OrientUpright(benchmark::State& state) {
    const int orientation = static_cast<int>(state.range(0));
    tess::Image source(6000, 4000, tess::PixelForm::Rgb24);
    std::uint32_t seed = 1;
    for (std::uint8_t& b : source.pixels()) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    for (auto _ : state) {
        state.PauseTiming();
        tess::Image img = source;
        state.ResumeTiming();
        tess::OrientUpright(img, orientation);
        benchmark::DoNotOptimize(img.pixels().data());
    }
    state.SetItemsProcessed(state.iterations() * 6000 * 4000);
}
BENCHMARK(BM_OrientUpright)->Arg(2)->Arg(3)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
