// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/imaging/orient.h"

#include <algorithm>
#include <cstring>

namespace tess {

namespace {

// The stored pixel shown at (x, y) of the upright picture: sx = ox + x*xx + y*xy,
// sy = oy + x*yx + y*yy.
struct Mapping {
    int ox, xx, xy;
    int oy, yx, yy;
};

Mapping MappingFor(int orientation, int w, int h) {
    switch (orientation) {
        case 2:
            return {w - 1, -1, 0, 0, 0, 1};
        case 3:
            return {w - 1, -1, 0, h - 1, 0, -1};
        case 4:
            return {0, 1, 0, h - 1, 0, -1};
        case 5:
            return {0, 0, 1, 0, 1, 0};
        case 6:
            return {0, 0, 1, h - 1, -1, 0};
        case 7:
            return {w - 1, 0, -1, h - 1, -1, 0};
        case 8:
            return {w - 1, 0, -1, 0, 1, 0};
        default:
            return {0, 1, 0, 0, 0, 1};
    }
}

// Visits the upright picture in tiles, so that a quarter turn reads the stored rows a few
// dozen at a time instead of striding through the whole picture for every pixel.
template <typename Copy>
void ForEachPixel(int dw, int dh, const Mapping& m, Copy copy) {
    constexpr int kTile = 64;
    for (int ty = 0; ty < dh; ty += kTile) {
        const int yEnd = std::min(dh, ty + kTile);
        for (int tx = 0; tx < dw; tx += kTile) {
            const int xEnd = std::min(dw, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                for (int x = tx; x < xEnd; ++x)
                    copy(x, y, m.ox + x * m.xx + y * m.xy, m.oy + x * m.yx + y * m.yy);
            }
        }
    }
}

// Bytes per pixel as a constant, so that the copy of one pixel is a few moves.
template <std::size_t kBytes>
void TurnBytes(const std::uint8_t* src, std::size_t srcStride, std::uint8_t* dst,
               std::size_t dstStride, int dw, int dh, const Mapping& m) {
    ForEachPixel(dw, dh, m, [&](int x, int y, int sx, int sy) {
        std::memcpy(dst + static_cast<std::size_t>(y) * dstStride + x * kBytes,
                    src + static_cast<std::size_t>(sy) * srcStride + sx * kBytes, kBytes);
    });
}

void TurnBits(const Image& src, Image& dst, const Mapping& m) {
    ForEachPixel(dst.width(), dst.height(), m, [&](int x, int y, int sx, int sy) {
        const bool white = (src.row(sy)[sx >> 3] >> (7 - (sx & 7))) & 1;
        if (white) dst.row(y)[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    });
}

}  // namespace

bool OrientationSwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

bool OrientationTurns(int orientation) {
    return orientation >= 2 && orientation <= 8;
}

void OrientUpright(Image& image, int orientation) {
    if (!OrientationTurns(orientation) || image.empty()) return;
    const int w = image.width(), h = image.height();
    const bool swap = OrientationSwapsSides(orientation);
    const int dw = swap ? h : w, dh = swap ? w : h;
    const Mapping m = MappingFor(orientation, w, h);
    Image out(dw, dh, image.form());
    out.palette() = image.palette();
    if (image.form() == PixelForm::Bilevel) {
        TurnBits(image, out, m);
    } else if (image.form() == PixelForm::Rgb24) {
        TurnBytes<3>(image.pixels().data(), image.stride(), out.pixels().data(), out.stride(), dw,
                     dh, m);
    } else {
        TurnBytes<1>(image.pixels().data(), image.stride(), out.pixels().data(), out.stride(), dw,
                     dh, m);
    }
    if (image.hasAlpha()) {
        out.addAlpha();
        TurnBytes<1>(image.alpha().data(), static_cast<std::size_t>(w), out.alpha().data(),
                     static_cast<std::size_t>(dw), dw, dh, m);
        out.setAlphaFull(image.alphaFull());
    }
    image = std::move(out);
}

}  // namespace tess
