// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG decode of a 12-megapixel photo-like image (4000 x 3000, quality 90, 2x2 chroma) at
// each DCT scale the load hint can choose: 1, 1/2, 1/4 and 1/8. The file is made once,
// in memory by libjpeg, and read through ReadImage from a temporary file, so that the
// figures include everything a photo's load costs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>

#include "engine/codecs/image_reader.h"

namespace {

// Times ReadImage on one generated JPEG, once for each scale denominator. The first call of
// PhotoPath encodes the picture row by row and writes it to disk before the timed loop begins, and
// later runs reuse the same path. BM_JpegDecode turns its argument into a load hint and reports
// the size it got and the rate.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Smooth light, a few hard edges and sensor-like noise: enough detail that the entropy
// decoder has a photo's work to do.
std::vector<unsigned char> PhotoRow(int y) {
    std::vector<unsigned char> row(static_cast<std::size_t>(kWidth) * 3);
    // The seed depends on the row number alone, so a row has the same pixels whatever order the
    // rows are made in.
    std::uint32_t seed = 2654435761u * static_cast<std::uint32_t>(y + 1);
    for (int x = 0; x < kWidth; ++x) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte modulo 17 gives 0..16, so the noise is -8..8.
        const int noise = static_cast<int>((seed >> 24) % 17) - 8;
        const double light = 0.5 + 0.5 * std::sin(x * 0.0021) * std::cos(y * 0.0017);
        const bool edge = ((x / 250) + (y / 180)) % 5 == 0;
        const double texture = 20 * std::sin(x * 0.09 + y * 0.05);
        for (int c = 0; c < 3; ++c) {
            double v = 40 + 170 * light + texture * (c + 1) / 3 + (edge ? 45 : 0) + noise;
            v += (c == 0 ? 10 : c == 1 ? 0 : -15) * std::cos(y * 0.004);
            // The sum can leave the byte range: 40 + 170 + 20 + 45 + 8 + 10 = 293 at the extreme.
            // Converting such a double to unsigned char is undefined, hence the limits first.
            row[static_cast<std::size_t>(x) * 3 + c] = static_cast<unsigned char>(v < 0     ? 0
                                                                                  : v > 255 ? 255
                                                                                            : v);
        }
    }
    return row;
}

std::string MakePhoto() {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error manager must be in place before jpeg_create_compress, which already reports
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the memory and grows it as needed. Both
    // variables are final only after jpeg_finish_compress, and the buffer is the caller's to free.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < kHeight; ++y) {
        std::vector<unsigned char> row = PhotoRow(y);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tessarine-bench-decode-" + std::to_string(getpid()) + ".jpg"))
                                 .string();
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(mem), static_cast<std::streamsize>(size));
    std::free(mem);
    return path;
}

const std::string& PhotoPath() {
    static const std::string path = [] {
        std::string p = MakePhoto();
        std::atexit([] { std::filesystem::remove(PhotoPath()); });
        return p;
    }();
    return path;
}

void BM_JpegDecode(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const std::string& path = PhotoPath();
    tess::LoadHint hint;
    // Denominator 1 turns reduction off and gives the full decode; 4 asks for 1000 x 750.
    hint.jpegAutoReduce = scale > 1;
    hint.wantedWidth = kWidth / scale;
    hint.wantedHeight = kHeight / scale;
    tess::WriterParams params;
    tess::EngineControl control;
    tess::Image image;
    for (auto _ : state) {
        tess::ReadImage(path, hint, params, control, image);
        benchmark::DoNotOptimize(image.pixels().data());
    }
    state.SetLabel(std::to_string(image.width()) + "x" + std::to_string(image.height()));
    // Counts source pixels, not decoded ones, so the scales compare directly: 10 passes in 0.5 s
    // give 240 Mpx/s.
    state.counters["Mpx/s"] = benchmark::Counter(
        static_cast<double>(kWidth) * kHeight / 1e6 * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_JpegDecode)
    ->ArgName("scale_denom")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
