// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/imaging/image.h"

#include <algorithm>
#include <new>

#include "engine/imaging/engine_error.h"
#include "engine/imaging/limits.h"
#include "engine/imaging/memory_check.h"

namespace tess {

// Sizes, allocates and converts the engine's images. Both ways of building one, Image at once and
// ArrivingImage row by row, pass through the same size check, which runs before memory is asked
// for, and turn a zero side into a 0 x 0 image. The alpha plane is kept apart from the pixels,
// with a full flag beside it that the methods here update whenever they create, drop or fill the
// plane. Code that writes alpha bytes directly has to call updateAlphaFull or setAlphaFull itself.
std::size_t Image::strideFor(int widthPx, PixelForm form) {
    const auto w = static_cast<std::size_t>(widthPx);
    switch (form) {
        case PixelForm::Bilevel:
            return (w + 7) / 8;
        case PixelForm::Palette:
        case PixelForm::Grey8:
            return w;
        case PixelForm::Rgb24:
            return w * 3;
    }
    return w * 3;
}

namespace {

// The size checks of a new image: within the engine's limits, and (for a large one) within
// what the machine can give.
std::size_t CheckedBytes(int widthPx, int heightPx, std::size_t stride) {
    // A zero side skips sizeAllowed, which would refuse it, and counts as empty; a negative side
    // always throws.
    if (widthPx < 0 || heightPx < 0 ||
        ((widthPx > 0 && heightPx > 0) && !limits::sizeAllowed(widthPx, heightPx))) {
        throw EngineError("Image of " + std::to_string(widthPx) + " x " + std::to_string(heightPx) +
                          " pixels is larger than this program handles");
    }
    if (widthPx == 0 || heightPx == 0) return 0;
    const std::size_t bytes = stride * static_cast<std::size_t>(heightPx);
    // Small images are left alone: the check reads a file and they always fit.
    constexpr std::size_t kCheckedFromBytes = 64u << 20;
    // With 3 bytes per pixel, 5000 x 4000 is 60,000,000 bytes and passes unasked, while 6000 x
    // 4000 is 72,000,000 and is checked against the 67,108,864 threshold.
    if (bytes >= kCheckedFromBytes) {
        RequireMemory(bytes, AvailableMemoryBytes(),
                      "an image of " + std::to_string(widthPx) + " x " + std::to_string(heightPx) +
                          " pixels");
    }
    return bytes;
}

}  // namespace

ArrivingImage::ArrivingImage(int widthPx, int heightPx, PixelForm form, bool alpha)
    : m_alpha(alpha) {
    m_image.m_form = form;
    // The clamp matters because a negative width would turn into a huge size_t here, before
    // CheckedBytes gets to throw.
    const std::size_t stride = Image::strideFor(std::max(widthPx, 0), form);
    const std::size_t bytes = CheckedBytes(widthPx, heightPx, stride);
    if (bytes == 0) widthPx = heightPx = 0;
    m_image.m_width = widthPx;
    m_image.m_height = heightPx;
    // Computed again, as the width may just have become 0.
    m_image.m_stride = Image::strideFor(widthPx, form);
    try {
        // Reserved, not written: the pages are the system's until a row lands on them.
        m_image.m_pixels.reserve(bytes);
        if (alpha) m_image.m_alpha.reserve(static_cast<std::size_t>(widthPx) * heightPx);
    } catch (const std::bad_alloc&) {
        throw EngineError("Not enough memory for an image of " + std::to_string(widthPx) + " x " +
                          std::to_string(heightPx) + " pixels");
    }
}

std::uint8_t* ArrivingImage::nextRow() {
    const int y = m_arrived++;
    // Growth stays within the capacity reserved by the constructor, so earlier row pointers remain
    // valid as long as no more than height() rows are requested. On the third call y is 2 and the
    // size goes from 2 to 3 strides, which puts the new row exactly at row(2).
    m_image.m_pixels.resize(m_image.m_pixels.size() + m_image.m_stride, 0);
    if (m_alpha) m_image.m_alpha.resize(m_image.m_alpha.size() + width(), 255);
    return m_image.row(y);
}

// Moves the pixels out, so call it once, last. Without alpha the flag keeps its default of true.
Image ArrivingImage::finish() {
    if (m_alpha) m_image.updateAlphaFull();
    return std::move(m_image);
}

Image::Image(int widthPx, int heightPx, PixelForm form) : m_form(form) {
    const std::size_t bytes =
        CheckedBytes(widthPx, heightPx, strideFor(std::max(widthPx, 0), form));
    if (bytes == 0) widthPx = heightPx = 0;
    m_width = widthPx;
    m_height = heightPx;
    m_stride = strideFor(widthPx, form);
    try {
        // Unlike the reserve in ArrivingImage, this writes every byte and so touches all the
        // memory now.
        m_pixels.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        throw EngineError("Not enough memory for an image of " + std::to_string(widthPx) + " x " +
                          std::to_string(heightPx) + " pixels");
    }
}

void Image::addAlpha(std::uint8_t fill) {
    if (hasAlpha() || empty()) return;
    m_alpha.assign(static_cast<std::size_t>(m_width) * m_height, fill);
    // A uniform plane needs no scan: only 255 makes it full.
    m_alphaFull = fill == 255;
}

// An empty vector is what hasAlpha reads as no plane, and the flag returns to true to match.
void Image::removeAlpha() {
    m_alpha.clear();
    m_alpha.shrink_to_fit();
    m_alphaFull = true;
}

void Image::updateAlphaFull() {
    m_alphaFull =
        std::all_of(m_alpha.begin(), m_alpha.end(), [](std::uint8_t a) { return a == 255; });
}

// x and y are not range-checked. For Bilevel, x = 10 reads byte 1 and shifts it right by 5, since
// the leftmost pixel is the top bit.
Rgb Image::pixel(int x, int y) const {
    const std::uint8_t* p = row(y);
    switch (m_form) {
        case PixelForm::Bilevel: {
            const bool white = (p[x >> 3] >> (7 - (x & 7))) & 1;
            const std::uint8_t v = white ? 255 : 0;
            return {v, v, v};
        }
        case PixelForm::Palette: {
            const std::uint8_t i = p[x];
            // An index past the end of the palette reads as black.
            return i < m_palette.size() ? m_palette[i] : Rgb{0, 0, 0};
        }
        case PixelForm::Grey8:
            return {p[x], p[x], p[x]};
        case PixelForm::Rgb24:
            return {p[3 * x], p[3 * x + 1], p[3 * x + 2]};
    }
    return {};
}

Image Image::toRgb24() const {
    if (m_form == PixelForm::Rgb24) return *this;
    Image out(m_width, m_height, PixelForm::Rgb24);
    for (int y = 0; y < m_height; ++y) {
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < m_width; ++x) {
            const Rgb c = pixel(x, y);
            d[3 * x] = c.r;
            d[3 * x + 1] = c.g;
            d[3 * x + 2] = c.b;
        }
    }
    // The palette is not carried over, as the pixels now hold its colours.
    out.m_alpha = m_alpha;
    out.m_alphaFull = m_alphaFull;
    return out;
}

void Image::fill(Rgb c) {
    switch (m_form) {
        case PixelForm::Rgb24:
            for (int y = 0; y < m_height; ++y) {
                std::uint8_t* d = row(y);
                for (int x = 0; x < m_width; ++x) {
                    d[3 * x] = c.r;
                    d[3 * x + 1] = c.g;
                    d[3 * x + 2] = c.b;
                }
            }
            break;
        case PixelForm::Grey8:
            // The weights add up to 100, so white stays 255; pure red gives 5355 / 100 = 53.
            std::fill(m_pixels.begin(), m_pixels.end(),
                      static_cast<std::uint8_t>((21 * c.r + 71 * c.g + 8 * c.b) / 100));
            break;
        case PixelForm::Bilevel:
            std::fill(m_pixels.begin(), m_pixels.end(),
                      static_cast<std::uint8_t>(c == Rgb{0, 0, 0} ? 0x00 : 0xFF));
            break;
        case PixelForm::Palette:
            // Entry 0 must exist before it is set; any other entries stay as they were.
            if (m_palette.empty()) m_palette.resize(1);
            m_palette[0] = c;
            std::fill(m_pixels.begin(), m_pixels.end(), 0);
            break;
    }
    if (hasAlpha()) std::fill(m_alpha.begin(), m_alpha.end(), 255);
    m_alphaFull = true;
}

}  // namespace tess
