// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour reduction shared by the palette-based writers, and the black-and-white rule.
// Pure functions of their input: thread-safe, no state kept between calls. Sizes come
// from an Image, which is already within the engine's limits.

#include <cstdint>
#include <vector>

#include "engine/imaging/image.h"

namespace tess {

struct ReducedImage {
    std::vector<Rgb> palette;           // at most the number of wanted colours
    std::vector<std::uint8_t> indices;  // one palette index per pixel, row by row; every
                                        // index is below palette.size()
};

// Palette of at most n (2..256; other values are clamped) entries and an index per pixel;
// no dithering. The first rule that applies decides:
//  1. Palette form: its own first n entries and its own indices (an index past them
//     takes the nearest kept entry).
//  2. Grey (Grey8, Bilevel, or every pixel with r = g = b): below 256 entries, at most n
//     distinct levels are kept exactly, as rule 3 does; otherwise the even ramp, entry i =
//     round(256 i / n), level v taking round(v n / 256) capped at n - 1; halves round up.
//  3. At most n distinct colours: exactly those, in the order a row-by-row scan meets them.
//  4. n >= 128: NeuQuant (Dekker) with n neurons, sampled by NeuQuantSamplingFactor.
//  5. n < 128: variance-based box splitting over the 32 x 32 x 32 histogram of the colours
//     cut to 5 bits; entries are the boxes' means x 8.
// In rules 4 and 5 each pixel takes its nearest entry (squared RGB distance, ties to the
// lower index). The alpha plane plays no part. An empty image gives an empty result.
ReducedImage ReduceColors(const Image& image, int n);

// NeuQuant's sampling factor for an image of that many pixels: 1 below 2000 pixels, else
// (pixels - 2000) x 13 / 148000 + 2 rounded to nearest (halves to even), within 1..30.
int NeuQuantSamplingFactor(long long pixels);

// The black-and-white form of an image: Bilevel, 1 = white, no alpha. A Bilevel image is
// returned as it is. An image with exactly two colours maps the darker (by Brightness) to
// 0 and the lighter to 1; of two equally bright colours the one met first is the dark one.
// A one-colour image becomes white when its brightness is 128 or more, else black (cutting
// it at its own brightness would turn even a white page black). Any other image is cut at
// the brightness of its mean colour (each channel's mean, rounded): pixels brighter than
// that become 1. When twoColours is given it receives the two colours (dark, light) of a
// two-colour image (the BMP writer keeps them in its palette) and is left alone otherwise.
Image ToBlackAndWhite(const Image& image, std::vector<Rgb>* twoColours = nullptr);

// Brightness (21 r + 71 g + 8 b) / 100.
inline int Brightness(Rgb c) {
    return (21 * c.r + 71 * c.g + 8 * c.b) / 100;
}

}  // namespace tess
