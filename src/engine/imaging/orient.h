// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turning a picture upright as its EXIF Orientation value (the TIFF Orientation tag) says:
// where the stored picture's first row and first column are meant to be shown.
//
//   1 as stored            5 mirrored along the main diagonal (transposed)
//   2 mirrored left-right  6 turned a quarter clockwise
//   3 turned a half        7 mirrored along the other diagonal
//   4 mirrored top-bottom  8 turned a quarter counter-clockwise
//
// Values 5 to 8 swap width and height. Any value outside 2..8 leaves the picture as it is
// (1, and 0 or garbage from a damaged block).
//
// Use after a load: OrientUpright(image, ExifOrientation(params.Exif)) (exif.h). Every
// pixel form, the palette and the alpha plane are kept. Stateless; one image per call.

#include "engine/imaging/image.h"

namespace tess {

// True for 5..8: the upright picture is the stored one with width and height swapped.
bool OrientationSwapsSides(int orientation);
// True for 2..8: OrientUpright changes the picture.
bool OrientationTurns(int orientation);

// Replaces image by its upright form. Throws EngineError only when memory runs out.
void OrientUpright(Image& image, int orientation);

}  // namespace tess
