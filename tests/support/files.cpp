// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace support {

// Reads and writes whole files in binary mode, so that no byte is translated on the way.
Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in error, so one check covers both steps.
    if (!out) throw std::runtime_error("cannot write fixture " + path);
}

}  // namespace support
