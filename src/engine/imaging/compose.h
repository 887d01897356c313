// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Watermark placement and the merging of layers into one 24-bit image (with an alpha
// plane when the photo has transparency to keep).

#include <vector>

#include "engine/imaging/image.h"

namespace tess {

struct Layer;

// Position of a watermark of wmW x wmH over a photo of photoW x photoH for the nine
// LayerPosition values with margins; any other position gives 0, 0.
void PlaceLayer(int position, int marginX, int marginY, int photoW, int photoH, int wmW, int wmH,
                int& x, int& y);

// Flattens the layers into one Rgb24 image spanning the extent of every layer that is not
// excluded from it (negative positions shift everything right and down). Visible layers
// are drawn in order with t = min(opacity, alpha) their effective opacity per pixel
// (enableAlpha false ignores alpha planes).
//  - Layer 0 without alpha, with a full one or enableAlpha false: the canvas starts in the
//    background colour and the result has no alpha plane. A layer of opacity 255 without
//    transparency replaces the pixels it covers; otherwise each channel d becomes
//    d + floor(t (s - d) / 256), except that t = 255 replaces (the formula would stop one
//    short).
//  - Layer 0 with transparency: the result keeps an alpha plane, so that the writers can
//    store it or flatten it over white. The canvas starts transparent (colour the
//    background, alpha 0); where it is opaque the rule above applies unchanged, elsewhere
//    the layer is laid "over" it: alpha a becomes 255 - (255 - a)(255 - t) / 255 and each
//    channel (255 t s + (255 - t) a d) / (255 t + (255 - t) a), both rounded to nearest;
//    t = 255 replaces (alpha 255), and a pixel stays as it is where a = t = 0.
// Throws EngineError when the canvas would exceed the engine's limits.
Image MergeLayerImages(const std::vector<Layer>& layers, Rgb background, bool enableAlpha);

// For a writer that cannot store the alpha plane: the image composited over white, so that
// transparent areas come out white instead of showing the colours hidden under them. Each
// channel becomes (s a + 255 (255 - a) + 127) / 255. Returns the image itself when it has
// no pixel below full opacity; otherwise fills `storage` (Grey8 for a grey or bilevel
// image, Rgb24 else, no alpha) and returns it.
const Image& FlattenedOverWhite(const Image& image, Image& storage);

}  // namespace tess
