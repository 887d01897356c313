#pragma once
// Resampling of one image with one of fourteen filters, bit for bit the same whatever
// the thread count or instruction set.

#include "engine/imaging/engine_control.h"
#include "engine/imaging/image.h"

namespace tess {

enum TResampleFilter {
    rfNone = 0,
    rfTriangle = 1,
    rfHermite = 2,
    rfBell = 3,
    rfBSpline = 4,
    rfLanczos3 = 5,
    rfMitchell = 6,
    rfNearest = 7,
    rfLinear = 8,
    rfFastLinear = 9,
    rfBilinear = 10,
    rfBicubic = 11,
    rfProjectBW = 12,
    rfProjectWB = 13,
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
