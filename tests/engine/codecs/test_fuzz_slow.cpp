// SPDX-License-Identifier: GPL-3.0-or-later
// A short, deterministic mutation run over every reader and the probe, for builds without
// libFuzzer (the real fuzz targets are in fuzz/, built with -DTESSARINE_FUZZ=ON). Run it
// under the address sanitizer build (-DTESSARINE_SANITIZE=address) for the most value.

#include <random>

#include "engine/codecs/modern_fixtures.h"
#include "engine/codecs/reader_test.h"
#include "engine/imaging/engine_error.h"

using namespace tess;
using fixtures::Bytes;

namespace {

using FuzzSlowTest = fixtures::ReaderTest;

// The classic formats' fixtures and the newer formats' files.
std::vector<fixtures::Source> EverySource(const std::filesystem::path& dir) {
    std::vector<fixtures::Source> all = fixtures::Sources(dir);
    for (fixtures::Source& s : fixtures::ModernSources(dir)) all.push_back(std::move(s));
    return all;
}

// One to three of the mutations fuzzers find most: bit flips, interesting bytes, large
// integers, truncation, a repeated or dropped stretch.
Bytes Mutate(const Bytes& src, std::mt19937& rng) {
    Bytes b = src;
    const int ops = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < ops && !b.empty(); ++k) {
        const std::size_t at = rng() % b.size();
        switch (rng() % 6) {
            case 0:
                b[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                break;
            case 1: {
                static const std::uint8_t kBytes[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
                b[at] = kBytes[rng() % 6];
                break;
            }
            case 2:
                for (std::size_t i = at; i < at + 4 && i < b.size(); ++i)
                    b[i] = (rng() % 2) ? 0xFF : 0x7F;
                break;
            case 3:
                b.resize(at);
                break;
            case 4: {
                const std::size_t n = std::min<std::size_t>(rng() % 64 + 1, b.size() - at);
                const Bytes chunk(b.begin() + static_cast<long>(at),
                                  b.begin() + static_cast<long>(at + n));
                b.insert(b.begin() + static_cast<long>(rng() % b.size()), chunk.begin(),
                         chunk.end());
                break;
            }
            default: {
                const std::size_t n = std::min<std::size_t>(rng() % 32 + 1, b.size() - at);
                b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
                break;
            }
        }
    }
    return b;
}

}  // namespace

TEST_F(FuzzSlowTest, MutatedFilesOfEveryFormatLoadOrFailCleanly) {
    std::mt19937 rng(20261221);
    const int fdsBefore = fixtures::OpenDescriptors();
    int loaded = 0, failed = 0;
    for (const fixtures::Source& src : EverySource(dir)) {
        for (int i = 0; i < 300; ++i) {
            const Bytes b = Mutate(src.bytes, rng);
            const std::string path = put("m-" + src.name, b);
            LoadHint hint;
            hint.jpegAutoReduce = i % 2 == 1;
            hint.wantedWidth = hint.wantedHeight = i % 40;
            try {
                ReadImage(path, hint, params, control, image);
                ++loaded;
            } catch (const EngineAborted&) {
                ADD_FAILURE() << src.name << " mutation " << i << " aborted";
            } catch (const EngineError&) {
                ++failed;
            }
            int w = 0, h = 0;
            ProbeImageSize(path, w, h);
        }
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failed, 0);
    EXPECT_EQ(fixtures::OpenDescriptors(), fdsBefore);
}

TEST_F(FuzzSlowTest, EveryTruncationOfEveryFormatLoadsOrFailsCleanly) {
    // Cut each file at 400 lengths or more: truncation is the commonest damage (a copy broken
    // off, a card pulled out), and each reader has its own idea of where the end is.
    const int fdsBefore = fixtures::OpenDescriptors();
    for (const fixtures::Source& src : EverySource(dir)) {
        const std::size_t step = std::max<std::size_t>(1, src.bytes.size() / 400);
        for (std::size_t n = 0; n < src.bytes.size(); n += step) {
            const std::string path =
                put("t-" + src.name,
                    Bytes(src.bytes.begin(), src.bytes.begin() + static_cast<long>(n)));
            try {
                ReadImage(path, {}, params, control, image);
            } catch (const EngineAborted&) {
                ADD_FAILURE() << src.name << " cut at " << n << " aborted";
            } catch (const EngineError&) {
            }
            int w = 0, h = 0;
            ProbeImageSize(path, w, h);
        }
    }
    EXPECT_EQ(fixtures::OpenDescriptors(), fdsBefore);
}
