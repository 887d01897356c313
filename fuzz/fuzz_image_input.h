// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An image made from fuzz input: size, pixel form, palette, alpha and the pixels.

#include <algorithm>

#include "engine/imaging/image.h"
#include "fuzz_input_file.h"

namespace fuzzing {

// Turns fuzz bytes into an image that is valid in form whatever the input holds. Size, pixel form,
// palette and alpha flag are consumed in that order, and what remains fills the pixels and then
// the alpha plane. The remainder is not consumed, so a caller must read its own values from the
// stream first.
inline tess::Image ImageFromInput(InputBytes& in, int maxSidePx) {
    const int w = in.range(1, maxSidePx);
    const int h = in.range(1, maxSidePx);
    const auto form = static_cast<tess::PixelForm>(in.range(0, 3));
    tess::Image image(w, h, form);
    if (form == tess::PixelForm::Palette) {
        const int entries = in.range(1, 256);
        image.palette().resize(static_cast<std::size_t>(entries));
        for (tess::Rgb& c : image.palette()) {
            c = {static_cast<std::uint8_t>(in.byte()), static_cast<std::uint8_t>(in.byte()),
                 static_cast<std::uint8_t>(in.byte())};
        }
    }
    const bool alpha = in.flag();
    // The rest of the input fills the pixels, repeated as often as needed.
    const std::uint8_t* rest = in.rest();
    const std::size_t restSize = in.restSize();
    std::size_t at = 0;
    auto next = [&]() -> std::uint8_t {
        // With nothing left, a fixed pattern (0, 37, 74, ...) stands in, which also avoids a
        // modulo by zero.
        if (restSize == 0) return static_cast<std::uint8_t>(at++ * 37);
        return rest[at++ % restSize];
    };
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image.row(y);
        for (std::size_t i = 0; i < image.stride(); ++i) row[i] = next();
        if (form == tess::PixelForm::Palette) {
            for (int x = 0; x < w; ++x)
                row[x] = static_cast<std::uint8_t>(row[x] % image.palette().size());
        }
    }
    if (alpha) {
        image.addAlpha();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) image.alphaRow(y)[x] = next();
        }
        image.updateAlphaFull();
    }
    return image;
}

}  // namespace fuzzing
