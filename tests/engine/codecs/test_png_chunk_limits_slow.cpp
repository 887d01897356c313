// SPDX-License-Identifier: GPL-3.0-or-later
// The memory an overlong chunk costs, measured: each file is read in a child process of
// its own, whose peak resident size (getrusage through wait4) must stay under 64 MB,
// where libpng alone would take the 2 GB the chunk claims.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>

#include "engine/codecs/png_overlong_chunks.h"
#include "engine/codecs/reader_test.h"

namespace fixtures {
namespace {

using PngChunkLimitsSlow = ReaderTest;

TEST_F(PngChunkLimitsSlow, PeakMemoryStaysSmall) {
    constexpr long kLimitKb = 64 * 1024;
    long worstKb = 0;
    for (const OverlongCase& c : OverlongChunkCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = put("photo" + c.extension, c.bytes);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            tess::WriterParams p;
            tess::Image img;
            bool loaded = false;
            try {
                ReadImage(path, {}, p, control, img);
                loaded = true;
            } catch (...) {
            }
            ::_exit(loaded == c.loads ? 0 : 1);
        }
        int status = 0;
        struct rusage usage {};
        ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "outcome not as expected";
        EXPECT_LT(usage.ru_maxrss, kLimitKb);
        worstKb = std::max(worstKb, usage.ru_maxrss);
    }
    std::cout << "peak resident size of the worst case: " << worstKb / 1024.0 << " MB\n";
}

TEST_F(PngChunkLimitsSlow, ManyLargeTextChunksStayWithinTheBound) {
    // 100 chunks that would take 15 MB each (just under the cap of one chunk).
    constexpr long kLimitKb = 64 * 1024;
    const std::string path = put("texts.png", ManyTextChunksPng(100, 15u << 20));
    const ChildRun run = RunInChild([&] {
        tess::WriterParams p;
        tess::Image img;
        try {
            ReadImage(path, {}, p, control, img);
        } catch (...) {
        }
        return img.width() == 5;
    });
    EXPECT_TRUE(run.ok) << "the image did not load";
    EXPECT_GE(run.peakKb, 0);
    EXPECT_LT(run.peakKb, kLimitKb);
    std::cout << "peak resident size: " << run.peakKb / 1024.0 << " MB\n";
}

}  // namespace
}  // namespace fixtures
