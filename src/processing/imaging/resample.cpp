/*
 * Turns a filter index into its TResampleFilter through a table; the two resampling functions
 * throw EngineError before any size or image changes.
 */
#include "processing/imaging/resample.h"

#include "processing/imaging/engine_error.h"

namespace tess {

TResampleFilter ResampleFilterFromIndex(int index) {
    static constexpr TResampleFilter kByIndex[] = {
        rfNone,     rfLinear,   rfFastLinear, rfTriangle, rfHermite, rfBell,      rfBSpline,
        rfLanczos3, rfMitchell, rfNearest,    rfBilinear, rfBicubic, rfProjectBW, rfProjectWB};
    // The table's 14 entries take 0 to 13; -1 or 14 gives rfFastLinear, the same as index 2.
    if (index < 0 || index > 13) return rfFastLinear;
    return kByIndex[index];
}

bool ResampleTargetSize(int, int, int, int, int&, int&) {
    throw EngineError("Resampling is not built yet");
}

void Resample(Image&, int, int, TResampleFilter, const EngineControl&) {
    throw EngineError("Resampling is not built yet");
}

}  // namespace tess
