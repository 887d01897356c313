// SPDX-License-Identifier: GPL-3.0-or-later
// A result within a file size: the bisection over a made-up encoder (sizes by quality)
// and over the JPEG writer, results within the target at the highest quality that fits,
// and a target below the smallest possible file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/codecs/image_reader.h"
#include "engine/codecs/target_size.h"

namespace tess {
namespace {

TEST(TargetSize, BisectionFindsTheLastQualityThatFits) {
    // Size grows with quality (10 bytes a step), except a dip that a bisection may skip.
    for (std::uint64_t target : {0ull, 9ull, 10ull, 15ull, 500ull, 999ull, 1000ull, 5000ull}) {
        SCOPED_TRACE(target);
        std::map<int, int> asked;
        const auto encode = [&](int q) {
            ++asked[q];
            return std::vector<std::uint8_t>(static_cast<std::size_t>(q) * 10, 0);
        };
        const SizeFit fit = FitQualityToSize(target, encode);
        EXPECT_LE(fit.encodes, 8);
        for (const auto& [q, n] : asked) EXPECT_EQ(n, 1) << q;  // no quality encoded twice
        EXPECT_EQ(fit.bytes.size(), static_cast<std::size_t>(fit.quality) * 10);
        const int expected = std::min<int>(100, static_cast<int>(target / 10));
        if (expected >= 1) {
            EXPECT_TRUE(fit.fits);
            EXPECT_EQ(fit.quality, expected);
            if (expected < 100) {
                EXPECT_TRUE(asked.count(expected + 1));  // q+1 seen, too big
            }
        } else {
            EXPECT_FALSE(fit.fits);
            EXPECT_EQ(fit.quality, kLowestQuality);  // the lowest is written
        }
    }
}

Image NoisyImage(int w, int h) {
    Image image(w, h, PixelForm::Rgb24);
    std::uint32_t state = 12345;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image.row(y);
        for (int x = 0; x < w * 3; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = static_cast<std::uint8_t>((x * 3 + y * 5) ^ (state >> 28));
        }
    }
    return image;
}

std::uint64_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

TEST(TargetSize, JpegResultsWithinTheTargetAtTheHighestQualityThatFits) {
    char folder[] = "/tmp/tess-target-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const Image image = NoisyImage(96, 64);
    WriterParams params;
    EngineControl control;
    const std::uint64_t best =
        EncodeAtQuality(ImageFormat::Jpeg, image, params, 100, control).size();
    const std::uint64_t worst =
        EncodeAtQuality(ImageFormat::Jpeg, image, params, 1, control).size();
    ASSERT_LT(worst, best);
    for (std::uint64_t target : {(best + worst) / 2, worst + 200, best + 1, worst - 1}) {
        SCOPED_TRACE(target);
        const std::string path = std::string(folder) + "/out.jpg";
        WriterParams p;
        const SizeFit fit = WriteWithinSize(ImageFormat::Jpeg, image, p, path, target, control);
        EXPECT_EQ(FileSize(path), fit.bytes.size());
        EXPECT_EQ(p.JpegQuality, fit.quality);
        EXPECT_LE(fit.encodes, 8);
        if (target < worst) {
            EXPECT_FALSE(fit.fits);  // below the smallest file: the lowest quality is written
            EXPECT_EQ(fit.quality, kLowestQuality);
            EXPECT_EQ(FileSize(path), worst);
            continue;
        }
        EXPECT_TRUE(fit.fits);
        EXPECT_LE(FileSize(path), target);
        if (fit.quality < kHighestQuality) {
            EXPECT_GT(
                EncodeAtQuality(ImageFormat::Jpeg, image, params, fit.quality + 1, control).size(),
                target);
        }
        int w = 0, h = 0;
        EXPECT_TRUE(ProbeImageSize(path, w, h));
        EXPECT_EQ(w, 96);
        ::unlink(path.c_str());
    }
    ::rmdir(folder);
}

}  // namespace
}  // namespace tess
