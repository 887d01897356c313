/*
 * Sets a layer's position to 0, 0 whatever the other arguments are; merging throws EngineError, so
 * no image comes back.
 */
#include "processing/imaging/compose.h"

#include "processing/imaging/engine_error.h"
#include "processing/imaging/workspace.h"

namespace tess {

void PlaceLayer(int, int, int, int, int, int, int, int& x, int& y) {
    x = y = 0;
}

Image MergeLayerImages(const std::vector<Layer>&, Rgb, bool) {
    throw EngineError("Merging layers is not built yet");
}

}  // namespace tess
