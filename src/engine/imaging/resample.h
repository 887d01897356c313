// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Resampling of one image with one of fourteen filters, bit for bit the same whatever
// the thread count or instruction set.

#include "engine/imaging/engine_control.h"
#include "engine/imaging/image.h"

namespace tess {

// The filters, one line each; a line of n source pixels becomes n' pixels. The kernel
// filters (rfTriangle .. rfLinear) run two passes, horizontal first, with integer weights
// x 256 (halves to even) placed so that the first and last pixels of a line meet (scale
// (n' - 1) / (n - 1)), the kernel widened by the reduction factor when reducing, mirrored
// edges, and sums divided with truncation.
enum TResampleFilter {
    rfNone = 0,        // nearest by truncation: source index trunc(i x n / n'); keeps any form
    rfTriangle = 1,    // kernel: tent, support 1
    rfHermite = 2,     // kernel: cubic Hermite 2|x|^3 - 3|x|^2 + 1, support 1
    rfBell = 3,        // kernel: quadratic B-spline, support 1.5
    rfBSpline = 4,     // kernel: cubic B-spline, support 2
    rfLanczos3 = 5,    // kernel: sinc windowed by sinc(x / 3), support 3
    rfMitchell = 6,    // kernel: Mitchell-Netravali cubic, B = C = 1/3, support 2
    rfNearest = 7,     // kernel: box (-0.5, 0.5], so a box average when reducing
    rfLinear = 8,      // kernel: tent, support 1; the same results as rfTriangle
    rfFastLinear = 9,  // linear in 17-bit fixed point if enlarged, else truncated box average
    rfBilinear = 10,   // area coverage; pieces along an enlarged axis interpolated linearly
    rfBicubic = 11,    // area coverage; pieces along an enlarged axis by cubic a = -1
    rfProjectBW = 12,  // bilevel, black wins: black if a covered pixel has R, G, B all < 128
    rfProjectWB = 13,  // bilevel, white wins: white if a covered pixel has R, G, B all > 128
};

// The filter of a ResizeFilter list index; any index outside 0..13 gives rfFastLinear.
TResampleFilter ResampleFilterFromIndex(int index);

// The size Resample gives an image of w x h for the arguments W, H: -1 in proportion
// to the other side, 0 keeps the side, other negatives by absolute value, at least 1.
// Returns false (nothing to do) when both are negative or the image is empty.
bool ResampleTargetSize(int w, int h, int W, int H, int& outW, int& outH);

// Replaces the image by its resampled form (size by ResampleTargetSize; nothing happens
// when it returns false). Pixel forms: rfNone keeps the form; the projections give
// Bilevel; the other filters keep Rgb24 and Grey8 and give Rgb24 for Bilevel and Palette
// images. An alpha plane is resampled with the colour planes and keeps its full flag.
// Uses up to control.effectiveThreads() threads; the result is the same bits for any
// thread count and instruction set. Throws EngineAborted when control's abort flag is
// raised (checked between bands of rows), EngineError on allocation limits.
void Resample(Image& image, int widthPx, int heightPx, TResampleFilter filter,
              const EngineControl& control);

}  // namespace tess
