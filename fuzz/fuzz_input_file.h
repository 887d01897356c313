// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scratch file per process for targets whose code under test reads a path: in
// /dev/shm when it is writable (no disk traffic), else /tmp; removed at exit.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

inline std::string ScratchPath(const std::string& name) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/tessarine-fuzz-" + std::to_string(getpid()) + "-" + name;
}

inline bool WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// A property the target checks failed: a finding, reported as a crash with its text.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    std::abort();
}

// Reads the input as a stream of small numbers; past its end every read gives 0.
class InputBytes {
  public:
    InputBytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    unsigned byte() { return m_at < m_size ? m_data[m_at++] : 0u; }
    // A number in [lo, hi].
    int range(int lo, int hi) {
        const unsigned span = static_cast<unsigned>(hi - lo) + 1;
        const unsigned v = (byte() << 8) | byte();
        return lo + static_cast<int>(v % span);
    }
    bool flag() { return (byte() & 1) != 0; }
    const std::uint8_t* rest() const { return m_data + m_at; }
    std::size_t restSize() const { return m_size - m_at; }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace fuzzing
