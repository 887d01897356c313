// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small camera RAW file made in code: a DNG written with libtiff, holding one 16-bit
// Bayer (RGGB) mosaic with its black and white levels, an sRGB-like colour matrix and an
// as-shot white balance, so that LibRaw develops it as it would a camera's.

#include <cstdint>
#include <string>
#include <vector>

#include <tiffio.h>

namespace fixtures {

struct DngSpec {
    int width = 64;
    int height = 48;
    int orientation = 1;  // TIFF Orientation
    std::uint16_t black = 256;
    std::uint16_t white = 16383;
    float neutral[3] = {0.5f, 1.0f, 0.7f};  // as-shot neutral: a warm light
};

// The mosaic value of photosite (x, y): smooth ramps per colour filter, so that
// demosaicing has detail to work on without clipping.
inline std::uint16_t DngSample(const DngSpec& s, int x, int y) {
    const int colour = (y % 2) * 2 + (x % 2);  // 0 R, 1 G, 2 G, 3 B
    const int range = s.white - s.black;
    const int base = colour == 0   ? x * range / (2 * s.width)
                     : colour == 3 ? y * range / (2 * s.height)
                                   : (x + y) * range / (4 * (s.width + s.height) / 2);
    return static_cast<std::uint16_t>(s.black + range / 8 + base);
}

// Writes the DNG to path; false when libtiff refuses it.
inline bool MakeDng(const std::string& path, const DngSpec& s) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return false;
    const std::uint8_t version[4] = {1, 4, 0, 0};
    const std::uint16_t patternDim[2] = {2, 2};
    const std::uint8_t pattern[4] = {0, 1, 1, 2};
    // XYZ to camera: the sRGB primaries' inverse matrix, so the camera is "sRGB".
    const float matrix[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f,
                             0.0415f, 0.0557f,  -0.2040f, 1.0570f};
    const float black[1] = {static_cast<float>(s.black)};
    const std::uint32_t white[1] = {s.white};
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, 32803);  // colour filter array
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, s.orientation);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.height);
    TIFFSetField(tif, TIFFTAG_MAKE, "Tessarine");
    TIFFSetField(tif, TIFFTAG_MODEL, "Test camera");
    TIFFSetField(tif, TIFFTAG_DATETIME, "2026:12:21 10:11:12");
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Tessarine Test camera");
    TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tif, TIFFTAG_DNGBACKWARDVERSION, version);
    TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, patternDim);
    TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, pattern);
    TIFFSetField(tif, TIFFTAG_BLACKLEVEL, 1, black);
    TIFFSetField(tif, TIFFTAG_WHITELEVEL, 1, white);
    TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, matrix);
    TIFFSetField(tif, TIFFTAG_CALIBRATIONILLUMINANT1, 21);  // D65
    TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, s.neutral);
    std::vector<std::uint16_t> row(static_cast<std::size_t>(s.width));
    bool ok = true;
    for (int y = 0; y < s.height && ok; ++y) {
        for (int x = 0; x < s.width; ++x) row[static_cast<std::size_t>(x)] = DngSample(s, x, y);
        ok = TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

}  // namespace fixtures
