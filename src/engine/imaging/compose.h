#pragma once
// Watermark placement and the merging of layers into one opaque 24-bit image.

#include <vector>

#include "engine/imaging/image.h"

namespace tess {

struct Layer;

// Position of a watermark of wmW x wmH over a photo of photoW x photoH for the nine
// LayerPosition values with margins; any other position gives 0, 0.
void PlaceLayer(int position, int marginX, int marginY, int photoW, int photoH, int wmW, int wmH,
                int& x, int& y);

// Flattens the layers over the background colour; the result is Rgb24 without alpha
// and spans the extent of every layer that is not excluded from it (negative positions
// shift everything right and down). Visible layers are drawn in order: a layer of opacity
// 255 without transparency replaces the pixels it covers; otherwise each channel d
// becomes d + floor(t (s - d) / 256) with t = min(opacity, alpha), except that t = 255
// replaces (the formula would stop one short). enableAlpha false ignores alpha planes.
// Throws EngineError when the canvas would exceed the engine's limits.
Image MergeLayerImages(const std::vector<Layer>& layers, Rgb background, bool enableAlpha);

// For a writer that cannot store the alpha plane: the image composited over white, so that
// transparent areas come out white instead of showing the colours hidden under them. Each
// channel becomes (s a + 255 (255 - a) + 127) / 255. Returns the image itself when it has
// no pixel below full opacity; otherwise fills `storage` (Grey8 for a grey or bilevel
// image, Rgb24 else, no alpha) and returns it.
const Image& FlattenedOverWhite(const Image& image, Image& storage);

}  // namespace tess
