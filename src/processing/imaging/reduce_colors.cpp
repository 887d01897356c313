/*
 * Both image conversions throw EngineError, so the caller's twoColours list stays as it was; the
 * sampling factor is 1 for every pixel count.
 */
#include "processing/imaging/reduce_colors.h"

#include "processing/imaging/engine_error.h"

namespace tess {

ReducedImage ReduceColors(const Image&, int) {
    throw EngineError("Colour reduction is not built yet");
}

int NeuQuantSamplingFactor(long long) {
    return 1;
}

Image ToBlackAndWhite(const Image&, std::vector<Rgb>*) {
    throw EngineError("Black-and-white output is not built yet");
}

}  // namespace tess
