#pragma once
// Colour reduction shared by the palette-based writers, and the black-and-white rule.

#include <cstdint>
#include <vector>

#include "processing/imaging/image.h"

namespace tess {

struct ReducedImage {
    std::vector<Rgb> palette;           // at most the number of wanted colours
    std::vector<std::uint8_t> indices;  // one palette index per pixel, row by row
};

// Palette of at most n (2..256) entries and an index per pixel; no dithering.
ReducedImage ReduceColors(const Image& image, int n);

// NeuQuant's sampling factor for an image of that many pixels.
int NeuQuantSamplingFactor(long long pixels);

// The black-and-white form of an image: Bilevel, 1 = white. An image with exactly two
// colours maps the darker to 0; others are cut at the brightness of the mean colour.
// When twoColours is given it receives the two colours (dark, light) of a two-colour
// image (the BMP writer keeps them in its palette) and is left alone otherwise.
Image ToBlackAndWhite(const Image& image, std::vector<Rgb>* twoColours = nullptr);

// Brightness (21 r + 71 g + 8 b) / 100.
inline int Brightness(Rgb c) {
    return (21 * c.r + 71 * c.g + 8 * c.b) / 100;
}

}  // namespace tess
