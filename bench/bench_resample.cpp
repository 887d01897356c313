// SPDX-License-Identifier: GPL-3.0-or-later
// Resampling and layer merging on a deterministic photo-like image.
//
//   bench_resample [Google Benchmark flags] [--threads=N] [--dump-image=WxH:file.ppm]
//
// --threads=N sets the threads an operation may use (default: all cores).
// --dump-image writes the generated source image as a binary PPM and exits, so that
// other tools (bench/compare_pillow.sh) can time the very same pixels.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/imaging/compose.h"
#include "engine/imaging/engine_control.h"
#include "engine/imaging/image.h"
#include "engine/imaging/resample.h"
#include "engine/imaging/resample_internal.h"
#include "engine/imaging/workspace.h"

namespace {

int g_threads = 0;  // 0 = all cores

// Smooth gradients, soft shapes, hard edges and a little grain: enough structure that no
// filter sees a constant image, with the same pixels on every run.
tess::Image MakePhoto(int w, int h) {
    tess::Image img(w, h, tess::PixelForm::Rgb24);
    std::uint32_t seed = 0x9e3779b9u;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = img.row(y);
        for (int x = 0; x < w; ++x) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            const int grain = static_cast<int>(seed & 15) - 8;
            const int fx = x * 1024 / w, fy = y * 1024 / h;
            const int dx = fx - 600, dy = fy - 400;
            const bool disc = dx * dx + dy * dy < 200 * 200;
            const bool stripe = ((fx + fy / 2) / 64) % 5 == 0;
            int r = fx / 5 + (disc ? 80 : 0) + grain;
            int g = fy / 5 + (stripe ? 90 : 20) + grain;
            int b = 255 - (fx + fy) / 9 + grain;
            p[3 * x] = static_cast<std::uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
            p[3 * x + 1] = static_cast<std::uint8_t>(g < 0 ? 0 : g > 255 ? 255 : g);
            p[3 * x + 2] = static_cast<std::uint8_t>(b < 0 ? 0 : b > 255 ? 255 : b);
        }
    }
    return img;
}

const tess::Image& Photo(int w, int h) {
    static std::map<std::pair<int, int>, tess::Image> cache;
    auto it = cache.find({w, h});
    if (it == cache.end()) it = cache.emplace(std::pair{w, h}, MakePhoto(w, h)).first;
    return it->second;
}

struct Case {
    const char* name;
    int sw, sh, dw, dh;
};
constexpr Case kCases[] = {
    {"6000x4000_to_1024x683", 6000, 4000, 1024, 683},
    {"1500x1000_to_1024x683", 1500, 1000, 1024, 683},
    {"400x300_to_1600x1200", 400, 300, 1600, 1200},
};

struct FilterName {
    const char* name;
    tess::TResampleFilter filter;
};
constexpr FilterName kFilters[] = {
    {"None", tess::rfNone},           {"Triangle", tess::rfTriangle},
    {"Hermite", tess::rfHermite},     {"Bell", tess::rfBell},
    {"BSpline", tess::rfBSpline},     {"Lanczos3", tess::rfLanczos3},
    {"Mitchell", tess::rfMitchell},   {"Nearest", tess::rfNearest},
    {"Linear", tess::rfLinear},       {"FastLinear", tess::rfFastLinear},
    {"Bilinear", tess::rfBilinear},   {"Bicubic", tess::rfBicubic},
    {"ProjectBW", tess::rfProjectBW}, {"ProjectWB", tess::rfProjectWB},
};

// Times the making of the resampled image from the source, as Resample does it, but
// without releasing the source's pixels afterwards (Resample replaces the image; giving
// back 72 MB to the kernel costs several milliseconds that Pillow's resize, which keeps
// its source, does not pay either).
void BM_Resample(benchmark::State& state, tess::TResampleFilter filter, Case c) {
    const tess::Image& source = Photo(c.sw, c.sh);
    tess::EngineControl control;
    control.threads = g_threads;
    for (auto _ : state) {
        tess::Image out = tess::resample_detail::Resampled(
            source, c.dw, c.dh, filter, control, tess::resample_detail::VectorPath::Auto, 0);
        benchmark::DoNotOptimize(out.pixels().data());
    }
    state.counters["engine_threads"] = control.effectiveThreads();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(c.sw) * c.sh);
}

void BM_Merge(benchmark::State& state) {
    std::vector<tess::Layer> layers(2);
    layers[0].image = Photo(1000, 800);
    tess::Image& wm = layers[1].image;
    wm = MakePhoto(200, 100);
    wm.addAlpha();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            wm.alphaRow(y)[x] = static_cast<std::uint8_t>(x < 20 ? 0 : (x * 255 / 199 + y) % 256);
    wm.updateAlphaFull();
    layers[1].opacity = 200;
    tess::PlaceLayer(8, 10, 20, 1000, 800, 200, 100, layers[1].x, layers[1].y);
    for (auto _ : state) {
        tess::Image merged = tess::MergeLayerImages(layers, tess::kWorkspaceBackground, true);
        benchmark::DoNotOptimize(merged.pixels().data());
    }
}

bool DumpImage(const std::string& spec) {
    int w = 0, h = 0;
    char path[4096] = {0};
    if (std::sscanf(spec.c_str(), "%dx%d:%4095s", &w, &h, path) != 3 || w <= 0 || h <= 0) {
        std::fprintf(stderr, "--dump-image wants WxH:file.ppm\n");
        return false;
    }
    const tess::Image& img = Photo(w, h);
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::perror(path);
        return false;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    const bool ok =
        std::fwrite(img.pixels().data(), 1, img.pixels().size(), f) == img.pixels().size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Our own flags are taken out before Google Benchmark sees the rest.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], "--threads=", 10) == 0) {
            g_threads = std::atoi(argv[i] + 10);
            if (g_threads < 0) g_threads = 0;
        } else if (i > 0 && std::strncmp(argv[i], "--dump-image=", 13) == 0) {
            return DumpImage(argv[i] + 13) ? 0 : 1;
        } else {
            args.push_back(argv[i]);
        }
    }
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);

    for (const FilterName& f : kFilters) {
        for (const Case& c : kCases) {
            const std::string name = std::string("BM_Resample/") + f.name + "/" + c.name;
            benchmark::RegisterBenchmark(name.c_str(), BM_Resample, f.filter, c)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::RegisterBenchmark("BM_Merge/1000x800_watermark_200x100_alpha", BM_Merge)
        ->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
