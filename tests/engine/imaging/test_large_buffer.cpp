// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel buffers' memory: small ones from the C library, large ones on 2 MB boundaries
// (where huge pages can back them); every byte usable and an image's bytes as before.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/imaging/image.h"
#include "engine/imaging/large_buffer.h"

namespace tess {
namespace {

TEST(LargeBuffer, EveryByteUsableAndLargeOnesAligned) {
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{4095},
                                    kLargeBufferBytes - 1, kLargeBufferBytes,
                                    kLargeBufferBytes + 1, 3 * kLargeBufferBytes + 12345}) {
        SCOPED_TRACE(bytes);
        auto* p = static_cast<std::uint8_t*>(AllocateLargeBytes(bytes));
        ASSERT_NE(p, nullptr);
        if (bytes >= kLargeBufferBytes) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kLargeBufferBytes, 0u);
        }
        std::memset(p, 0xA5, bytes);
        if (bytes > 0) {
            EXPECT_EQ(p[0], 0xA5);
            EXPECT_EQ(p[bytes - 1], 0xA5);
        }
        FreeLargeBytes(p, bytes);
    }
}

TEST(LargeBuffer, ImagesStartBlackWhateverTheirSize) {
    // A large image after a freed one of the same size: its bytes are zero, not the
    // earlier image's.
    for (const int side : {7, 1200}) {
        SCOPED_TRACE(side);
        {
            Image earlier(side, side, PixelForm::Rgb24);
            std::memset(earlier.pixels().data(), 0xFF, earlier.pixels().size());
        }
        const Image image(side, side, PixelForm::Rgb24);
        ASSERT_EQ(image.pixels().size(), static_cast<std::size_t>(side) * side * 3);
        std::size_t nonZero = 0;
        for (const std::uint8_t b : image.pixels()) nonZero += b != 0;
        EXPECT_EQ(nonZero, 0u);
    }
}

}  // namespace
}  // namespace tess
