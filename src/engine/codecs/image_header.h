// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a photo's header says, without decoding its pixels: for the properties of a photo,
// which must show at once however large the photo is.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/codecs/image_format.h"

namespace tess {

struct ImageHeader {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0;  // the stored size
    int height = 0;
    // As ReadImage records them in WriterParams (BitsPerSample, SamplesPerPixel).
    int bitsPerSample = 0;
    int samplesPerPixel = 0;
    // The EXIF block (TIFF structure, no "Exif\0\0" prefix) of a JPEG's APP1 or a PNG's
    // eXIf chunk; empty when there is none.
    std::vector<std::uint8_t> exif;
};

// Reads path's header (format by content, as ReadImage finds it) and the metadata blocks,
// seeking over the pixel data. JPEG, PNG, BMP, GIF and TIFF are read from their headers
// alone; other formats (icons, JPEG 2000) are decoded at their smallest (icons are
// small, and a code stream's depth is only known to its decoder). Never throws; false when the file
// cannot be read as a photo. Any thread; keeps no state.
bool ReadImageHeader(const std::string& path, ImageHeader& header) noexcept;

}  // namespace tess
