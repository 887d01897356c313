// SPDX-License-Identifier: GPL-3.0-or-later
// The BMP, GIF, TIFF, icon and JPEG 2000 writers on a 12-megapixel image (4000 x 3000). The GIF and
// 8-bit BMP figures include the colour reduction to 256 colours; TIFF G4 writes a black-and-white
// page of that size. Files go to /dev/shm when there is one, else to the temporary folder.
//
//   build/bench/bench_writers [--benchmark_filter=Tiff]

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/codecs/image_writer.h"

using namespace tess;

namespace {

// Times WriteImage for several formats and compressions on two synthetic images, one RGB and one
// bilevel, both of this size. Each image is built on first use and shared by the cases that
// follow. The registrations at the end pass format, bit depth, TIFF compression and choice of
// image to one common function, which writes the same path repeatedly, deletes the file and
// reports pixel throughput and file size.
constexpr int kW = 4000, kH = 3000;

// Smooth areas, edges and a little noise, like a photo.
const Image& Photo() {
    // Built once, on the first call; the fixed seed gives the same pixels in every run, so file
    // sizes stay comparable.
    static const Image image = [] {
        Image im(kW, kH, PixelForm::Rgb24);
        std::uint32_t noise = 7;
        for (int y = 0; y < kH; ++y) {
            std::uint8_t* p = im.row(y);
            for (int x = 0; x < kW; ++x, p += 3) {
                noise = noise * 1664525u + 1013904223u;
                // The top three bits of the generator give noise of 0 to 7.
                const int n = static_cast<int>(noise >> 29);
                // A checkerboard of 250-pixel squares: x = 250, y = 0 gives 1 and is brightened, x
                // = 250, y = 250 gives 2 and is not. Its borders are the hard edges.
                const bool block = ((x / 250) + (y / 250)) % 2;
                p[0] = static_cast<std::uint8_t>(x * 200 / kW + n + (block ? 40 : 0));
                p[1] = static_cast<std::uint8_t>(y * 220 / kH + n);
                p[2] = static_cast<std::uint8_t>((x + y) * 255 / (kW + kH) + n);
            }
        }
        return im;
    }();
    return image;
}

// A scanned text page: short black runs on white.
const Image& Page() {
    static const Image image = [] {
        Image im(kW, kH, PixelForm::Bilevel);
        for (int y = 0; y < kH; ++y) {
            std::uint8_t* p = im.row(y);
            // x counts bytes of eight pixels here, so a row is 500 bytes.
            for (int x = 0; x < kW / 8; ++x) {
                // Two of every three 12-row bands hold text, each in its first 9 rows: rows 0-8
                // and 12-20 do, rows 21-35 stay white.
                const bool textLine = (y / 12) % 3 != 2 && (y % 12) < 9;
                const bool glyph = ((x * 7 + y / 12 * 3) % 11) < 6;
                // The shift varies the bit pattern from row to row (0x93, 0x49, 0x24), so
                // neighbouring rows differ inside a glyph.
                p[x] = textLine && glyph ? static_cast<std::uint8_t>(0x93 >> (y % 3)) : 0xFF;
            }
        }
        return im;
    }();
    return image;
}

void WriteCase(benchmark::State& state, ImageFormat kind, int bitsPerSample, int samplesPerPixel,
               TTiffCompression tiff, bool page) {
    // Fetched before the timed loop, so building the image is not measured.
    const Image& image = page ? Page() : Photo();
    // In memory where possible, so the figures are the writer's and not the disk's.
    const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm")
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    const std::string path = (folder / "tess_bench_writers.out").string();
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        // Parameters and control are made anew for each pass, so no pass inherits state from the
        // one before.
        WriterParams params;
        params.BitsPerSample = bitsPerSample;
        params.SamplesPerPixel = samplesPerPixel;
        params.TiffCompression = tiff;
        params.BmpCompression = TBmpCompression::RLE;
        EngineControl control;
        WriteImage(kind, image, params, path, control);
        bytes = std::filesystem::file_size(path);
    }
    std::filesystem::remove(path);
    // The iteration count is 64 bits wide and comes first, which keeps the product from
    // overflowing int.
    state.SetItemsProcessed(state.iterations() * kW * kH);  // pixels
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

using TC = TTiffCompression;

}  // namespace

BENCHMARK_CAPTURE(WriteCase, Bmp24, ImageFormat::Bmp, 8, 3, TC::UNCOMPRESSED, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
// One sample per pixel with the RGB photo is what brings in the colour reduction.
BENCHMARK_CAPTURE(WriteCase, Bmp8RleWithReduction, ImageFormat::Bmp, 8, 1, TC::UNCOMPRESSED, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(WriteCase, GifWithReduction, ImageFormat::Gif, 8, 3, TC::UNCOMPRESSED, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(WriteCase, TiffUncompressed, ImageFormat::Tiff, 8, 3, TC::UNCOMPRESSED, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(WriteCase, TiffLzw, ImageFormat::Tiff, 8, 3, TC::LZW, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(WriteCase, TiffPackBits, ImageFormat::Tiff, 8, 3, TC::PACKBITS, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(WriteCase, TiffDeflate, ImageFormat::Tiff, 8, 3, TC::DEFLATE, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(WriteCase, TiffJpeg, ImageFormat::Tiff, 8, 3, TC::JPEG, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
// One bit and one sample, with the last argument choosing the bilevel page instead of the photo.
BENCHMARK_CAPTURE(WriteCase, TiffG4Page, ImageFormat::Tiff, 1, 1, TC::G4FAX, true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(WriteCase, TiffLzwPage, ImageFormat::Tiff, 1, 1, TC::LZW, true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(WriteCase, IcoPng, ImageFormat::Ico, 8, 3, TC::UNCOMPRESSED, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(WriteCase, Jp2Lossless, ImageFormat::Jp2, 8, 3, TC::UNCOMPRESSED, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK_MAIN();
