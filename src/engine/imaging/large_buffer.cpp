// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/imaging/large_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace tess {

namespace {

std::size_t PageRounded(std::size_t bytes) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

}  // namespace

void* AllocateLargeBytes(std::size_t bytes) {
    if (bytes < kLargeBufferBytes) {
        void* p = std::malloc(bytes == 0 ? 1 : bytes);
        if (!p) throw std::bad_alloc();
        return p;
    }
    const std::size_t length = PageRounded(bytes);
    if (length < bytes || length > static_cast<std::size_t>(-1) - kLargeBufferBytes)
        throw std::bad_alloc();
    // Room to move the start to a 2 MB boundary; the unused head and tail go back at once.
    const std::size_t reserved = length + kLargeBufferBytes;
    void* raw =
        ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (base + kLargeBufferBytes - 1) & ~(kLargeBufferBytes - 1);
    if (start > base) ::munmap(raw, start - base);
    const std::uintptr_t end = start + length;
    if (base + reserved > end) ::munmap(reinterpret_cast<void*>(end), base + reserved - end);
    void* p = reinterpret_cast<void*>(start);
    ::madvise(p, length, MADV_HUGEPAGE);  // a hint: without huge pages it works as before
    return p;
}

void FreeLargeBytes(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (bytes < kLargeBufferBytes) {
        std::free(p);
        return;
    }
    ::munmap(p, PageRounded(bytes));
}

}  // namespace tess
