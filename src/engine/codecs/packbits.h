// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PackBits (TIFF 6.0 section 9, compression 32773): appends the coding of one row. Rows
// are coded one by one, as TIFF requires, so that no run crosses a row's end.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tess {

void PackBitsRow(const std::uint8_t* data, std::size_t count, std::vector<std::uint8_t>& out);

}  // namespace tess
