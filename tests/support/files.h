// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file reads and writes for the tests' fixtures: the one pair every test uses for
// bytes on disk.

#include <cstdint>
#include <string>
#include <vector>

namespace support {

using Bytes = std::vector<std::uint8_t>;

// The file's bytes; empty when it cannot be read.
Bytes ReadFileBytes(const std::string& path);
// Replaces the file with bytes; throws std::runtime_error when it cannot.
void WriteFileBytes(const std::string& path, const Bytes& bytes);

}  // namespace support
