// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory for the large buffers of pixels: a decoded photo, the resampler's work image, a
// result. From 2 MB on each is a mapping of its own that starts on a 2 MB boundary and is
// advised for transparent huge pages (MADV_HUGEPAGE, honoured where the system offers
// them on request), so that its first touch costs one page fault per 2 MB instead of one
// per 4 KB. With a photo on every core those faults were a tenth of a run: each goes
// through the kernel's memory lock of the one process, where the threads queue. The
// mapping is as long as the buffer (its last part in small pages), so the memory a photo
// takes is what it asked for. Smaller buffers come from the C library as before.
//
// What AllocateLargeBytes gives is not initialised (a vector initialises its elements).
// Thread-safe.

#include <cstddef>
#include <new>

namespace tess {

inline constexpr std::size_t kLargeBufferBytes = std::size_t{2} << 20;

// bytes of memory; throws std::bad_alloc. FreeLargeBytes takes the same size back.
void* AllocateLargeBytes(std::size_t bytes);
void FreeLargeBytes(void* p, std::size_t bytes) noexcept;

// The allocator of the pixel buffers (Image's pixels), for std::vector.
template <typename T>
struct LargeBufferAllocator {
    using value_type = T;
    LargeBufferAllocator() noexcept = default;
    template <typename U>
    LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}  // NOLINT: rebinding
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AllocateLargeBytes(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeLargeBytes(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const LargeBufferAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace tess
