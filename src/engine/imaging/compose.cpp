// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/imaging/compose.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/imaging/engine_error.h"
#include "engine/imaging/workspace.h"

namespace tess {

void PlaceLayer(int position, int marginX, int marginY, int photoW, int photoH, int wmW, int wmH,
                int& x, int& y) {
    const int left = marginX;
    const int centreX = photoW / 2 - wmW / 2 - marginX;
    const int right = photoW - wmW - marginX;
    const int top = marginY;
    const int centreY = photoH / 2 - wmH / 2 - marginY;
    const int bottom = photoH - wmH - marginY;
    switch (position) {
        case 0:
            x = left, y = top;
            break;
        case 1:
            x = centreX, y = top;
            break;
        case 2:
            x = right, y = top;
            break;
        case 3:
            x = left, y = centreY;
            break;
        case 4:
            x = centreX, y = centreY;
            break;
        case 5:
            x = right, y = centreY;
            break;
        case 6:
            x = left, y = bottom;
            break;
        case 7:
            x = centreX, y = bottom;
            break;
        case 8:
            x = right, y = bottom;
            break;
        default:
            x = 0, y = 0;
            break;
    }
}

namespace {

std::int64_t Min0(std::int64_t v) {
    return v < 0 ? -v : 0;
}

// "Over" onto a canvas pixel that is not opaque (alpha da < 255), with the layer's
// effective opacity t < 255. Alpha becomes 255 - (255 - da)(255 - t) / 255 and each
// colour the un-premultiplied mean (255 t s + (255 - t) da d) / (255 t + (255 - t) da),
// both rounded to nearest (halves up). Nothing changes where both are transparent.
void BlendOver(const std::uint8_t* s, int t, std::uint8_t* d, std::uint8_t& da) {
    const int below = da;
    const int weightS = 255 * t;
    const int weightD = (255 - t) * below;
    const int total = weightS + weightD;  // 255 x the exact result alpha
    if (total == 0) return;
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>((weightS * s[c] + weightD * d[c] + total / 2) / total);
    da = static_cast<std::uint8_t>(255 - ((255 - below) * (255 - t) + 127) / 255);
}

}  // namespace

Image MergeLayerImages(const std::vector<Layer>& layers, Rgb background, bool enableAlpha) {
    if (layers.empty()) return Image(0, 0, PixelForm::Rgb24);
    // 1. Canvas extent: layer 0 and every layer not excluded from it; the largest
    //    negative offsets shift everything right and down.
    const Layer& base = layers[0];
    std::int64_t right = static_cast<std::int64_t>(base.x) + base.image.width();
    std::int64_t bottom = static_cast<std::int64_t>(base.y) + base.image.height();
    std::int64_t ox = 0, oy = 0;
    for (const Layer& l : layers) {
        if (!l.excludedFromExtent) {
            right = std::max(right, static_cast<std::int64_t>(l.x) + l.image.width());
            bottom = std::max(bottom, static_cast<std::int64_t>(l.y) + l.image.height());
        }
        ox = std::max(ox, Min0(l.x));
        oy = std::max(oy, Min0(l.y));
    }
    const std::int64_t canvasW = right + ox;
    const std::int64_t canvasH = bottom + oy;
    if (canvasW <= 0 || canvasH <= 0) return Image(0, 0, PixelForm::Rgb24);
    if (canvasW > std::numeric_limits<int>::max() || canvasH > std::numeric_limits<int>::max())
        throw EngineError("The merged image would be larger than this program handles");

    // 2. A 24-bit canvas in the background colour; transparent when the photo has
    //    transparency to keep, so that areas outside every layer stay transparent.
    const bool keepAlpha = enableAlpha && base.image.hasAlpha() && !base.image.alphaFull();
    Image canvas(static_cast<int>(canvasW), static_cast<int>(canvasH), PixelForm::Rgb24);
    canvas.fill(background);
    if (keepAlpha) {
        canvas.addAlpha(0);
        canvas.setAlphaFull(false);
    }

    // 3. Every visible layer in order, pixel for pixel.
    for (const Layer& l : layers) {
        if (!l.visible || l.image.empty()) continue;
        const Image rgbCopy = l.image.form() == PixelForm::Rgb24 ? Image() : l.image.toRgb24();
        const Image& img = l.image.form() == PixelForm::Rgb24 ? l.image : rgbCopy;
        const int opacity = std::clamp(l.opacity, 0, 255);
        const bool useAlpha = enableAlpha && img.hasAlpha() && !img.alphaFull();
        const bool replace = opacity == 255 && !useAlpha;
        const std::int64_t left = static_cast<std::int64_t>(l.x) + ox;
        const std::int64_t top = static_cast<std::int64_t>(l.y) + oy;
        // Source columns and rows that fall on the canvas.
        const std::int64_t sx0 = std::max<std::int64_t>(0, -left);
        const std::int64_t sx1 = std::min<std::int64_t>(img.width(), canvasW - left);
        const std::int64_t sy0 = std::max<std::int64_t>(0, -top);
        const std::int64_t sy1 = std::min<std::int64_t>(img.height(), canvasH - top);
        if (sx0 >= sx1 || sy0 >= sy1) continue;
        for (std::int64_t sy = sy0; sy < sy1; ++sy) {
            const int cy = static_cast<int>(top + sy);
            const std::uint8_t* s = img.row(static_cast<int>(sy)) + sx0 * 3;
            std::uint8_t* d = canvas.row(cy) + (left + sx0) * 3;
            std::uint8_t* da = keepAlpha ? canvas.alphaRow(cy) + (left + sx0) : nullptr;
            const std::size_t n = static_cast<std::size_t>(sx1 - sx0);
            if (replace) {
                std::copy(s, s + n * 3, d);
                if (da) std::fill(da, da + n, std::uint8_t{255});
                continue;
            }
            const std::uint8_t* a = useAlpha ? img.alphaRow(static_cast<int>(sy)) + sx0 : nullptr;
            for (std::size_t i = 0; i < n; ++i) {
                const int t = a ? std::min(opacity, static_cast<int>(a[i])) : opacity;
                if (t == 255) {
                    // An opaque pixel replaces the canvas, as an opaque layer does; the
                    // blend below would leave it one short of the watermark's value.
                    std::copy(s + i * 3, s + i * 3 + 3, d + i * 3);
                    if (da) da[i] = 255;
                    continue;
                }
                if (da && da[i] != 255) {
                    BlendOver(s + i * 3, t, d + i * 3, da[i]);
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    const int dv = d[i * 3 + c];
                    const int sv = s[i * 3 + c];
                    // floor(t (s - d) / 256): an arithmetic shift rounds toward minus infinity.
                    d[i * 3 + c] = static_cast<std::uint8_t>(dv + ((t * (sv - dv)) >> 8));
                }
            }
        }
    }
    // 4. Without kept transparency the result holds none.
    if (keepAlpha) canvas.updateAlphaFull();
    return canvas;
}

const Image& FlattenedOverWhite(const Image& image, Image& storage) {
    if (!image.hasAlpha()) return image;
    const auto& alpha = image.alpha();
    if (std::all_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a == 255; }))
        return image;
    const bool grey = image.form() == PixelForm::Grey8 || image.form() == PixelForm::Bilevel;
    const int w = image.width();
    storage = Image(w, image.height(), grey ? PixelForm::Grey8 : PixelForm::Rgb24);
    auto over = [](int s, int a) {
        return static_cast<std::uint8_t>((s * a + 255 * (255 - a) + 127) / 255);
    };
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* a = image.alphaRow(y);
        std::uint8_t* d = storage.row(y);
        for (int x = 0; x < w; ++x) {
            const Rgb c = image.pixel(x, y);
            if (grey) {
                d[x] = over(c.r, a[x]);
            } else {
                d[3 * x] = over(c.r, a[x]);
                d[3 * x + 1] = over(c.g, a[x]);
                d[3 * x + 2] = over(c.b, a[x]);
            }
        }
    }
    return storage;
}

}  // namespace tess
