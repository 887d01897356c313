// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's image: one rectangle of pixels in one of four pixel forms, with an
// optional alpha plane.
//
// Pixel forms:
//  - Bilevel: 1 bit per pixel, most significant bit leftmost, 1 = white, 0 = black.
//  - Palette: 1 byte per pixel, an index into palette() (up to 256 entries).
//  - Grey8:   1 byte per pixel.
//  - Rgb24:   3 bytes per pixel in the order red, green, blue.
// 16-bit sources are held as 8 bits per sample (the high byte, rounded), and CMYK /
// YCCK sources are converted to Rgb24 on load: every operation after loading (resampling,
// compositing, the writers) is defined on 8-bit samples, and the depth a writer uses
// comes from the writer parameters (BitsPerSample, SamplesPerPixel), which keep what the
// source file said. Rows are tightly packed (no padding).
//
// Not thread-safe; one thread works on an image at a time. Allocation failures and
// sizes beyond the engine's limits throw EngineError.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/imaging/large_buffer.h"

namespace tess {

// The bytes of an image's rows (large ones on huge pages: large_buffer.h).
using PixelBytes = std::vector<std::uint8_t, LargeBufferAllocator<std::uint8_t>>;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class PixelForm { Bilevel, Palette, Grey8, Rgb24 };

class Image {
  public:
    Image() = default;
    // Allocates a w x h image of the form, pixels zeroed. Throws EngineError when the
    // size is beyond the engine's limits (0 x 0 is allowed and gives an empty image).
    Image(int widthPx, int heightPx, PixelForm form);

    int width() const { return m_width; }
    int height() const { return m_height; }
    PixelForm form() const { return m_form; }
    bool empty() const { return m_width == 0 || m_height == 0; }

    std::size_t stride() const { return m_stride; }  // bytes per row
    static std::size_t strideFor(int widthPx, PixelForm form);
    std::uint8_t* row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_stride; }
    const std::uint8_t* row(int y) const {
        return m_pixels.data() + static_cast<std::size_t>(y) * m_stride;
    }
    PixelBytes& pixels() { return m_pixels; }
    const PixelBytes& pixels() const { return m_pixels; }

    // Palette form only; other forms keep it empty.
    std::vector<Rgb>& palette() { return m_palette; }
    const std::vector<Rgb>& palette() const { return m_palette; }

    // Alpha plane: one byte per pixel, 0 transparent .. 255 opaque, rows of width bytes.
    bool hasAlpha() const { return !m_alpha.empty(); }
    void addAlpha(std::uint8_t fill = 255);  // creates the plane (no-op if present)
    void removeAlpha();
    std::uint8_t* alphaRow(int y) { return m_alpha.data() + static_cast<std::size_t>(y) * m_width; }
    const std::uint8_t* alphaRow(int y) const {
        return m_alpha.data() + static_cast<std::size_t>(y) * m_width;
    }
    std::vector<std::uint8_t>& alpha() { return m_alpha; }
    const std::vector<std::uint8_t>& alpha() const { return m_alpha; }
    // The full flag: true when every alpha value is 255 (also true without a plane).
    bool alphaFull() const { return m_alphaFull; }
    void setAlphaFull(bool full) { m_alphaFull = full; }
    // Recomputes the full flag from the plane.
    void updateAlphaFull();

    // The colour of one pixel whatever the form.
    Rgb pixel(int x, int y) const;
    // A copy in Rgb24 form (alpha and the full flag kept). Cheap copy when already Rgb24.
    Image toRgb24() const;
    // Fills every pixel with the colour (Rgb24/Grey8/Bilevel/Palette by nearest meaning:
    // grey takes the brightness, bilevel white unless black, palette entry 0 set to it).
    void fill(Rgb colour);

  private:
    friend class ArrivingImage;

    int m_width = 0;
    int m_height = 0;
    PixelForm m_form = PixelForm::Rgb24;
    std::size_t m_stride = 0;
    PixelBytes m_pixels;
    std::vector<Rgb> m_palette;
    std::vector<std::uint8_t> m_alpha;
    bool m_alphaFull = true;
};

// An image whose rows come one at a time from the top, as a decoder gives them: its
// memory is reserved at once (with the size checks and errors of Image) but only the rows
// that arrived are touched, so that a file whose data ends early costs what it held, not
// what its header claimed. finish() gives the image once every row is there.
class ArrivingImage {
  public:
    // With alpha, every row comes with an alpha row, opaque until written.
    ArrivingImage(int widthPx, int heightPx, PixelForm form, bool alpha);

    int width() const { return m_image.m_width; }
    int height() const { return m_image.m_height; }
    PixelForm form() const { return m_image.m_form; }
    std::size_t stride() const { return m_image.m_stride; }
    bool hasAlpha() const { return m_alpha; }
    std::vector<Rgb>& palette() { return m_image.m_palette; }
    // The next row, zeroed (and its alpha row when there is a plane).
    std::uint8_t* nextRow();
    std::uint8_t* alphaRow(int y) { return m_image.alphaRow(y); }
    // The image; every row must have arrived. The full flag is computed.
    Image finish();

  private:
    Image m_image;  // sized, with its pixel vectors growing a row at a time
    bool m_alpha = false;
    int m_arrived = 0;
};

}  // namespace tess
