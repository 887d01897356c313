// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run-length codings of Windows bitmaps: BI_RLE8 (8-bit indices) and BI_RLE4 (4-bit
// indices). A run of 2..255 equal pixels is an encoded run; the stretches between runs are
// cut into pieces of at most 255 pixels: one pixel is a run of 1; two pixels are two runs
// of 1 (RLE8) or one encoded run of 2 holding both (RLE4); three or more go in absolute
// mode, padded to an even number of bytes. Each row ends with the end-of-line escape 0,0.

#include <cstdint>
#include <vector>

namespace tess {

// Appends one row of palette indices (one byte per pixel, below 16 for RLE4) and its
// end-of-line escape. bitsPerPixel: 4 or 8.
void RleBmpRow(const std::uint8_t* indices, int width, int bitsPerPixel,
               std::vector<std::uint8_t>& out);
// Appends the end-of-bitmap escape 0,1.
void RleBmpEnd(std::vector<std::uint8_t>& out);

}  // namespace tess
