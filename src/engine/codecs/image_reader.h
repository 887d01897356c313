// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading a file into an image, and the header-only probe of a photo's size.
//
// Pixel forms a read gives (see image.h for the forms themselves):
//  - JPEG: Grey8 for grey files, Rgb24 for YCbCr, RGB, CMYK and YCCK (CMYK converted
//    without colour management; an Adobe marker means inverted CMYK).
//  - PNG: Palette for palette files (tRNS into the alpha plane), Bilevel for 1-bit grey
//    without tRNS, Grey8 for other grey, Rgb24 for colour; alpha channels and tRNS colours
//    become the alpha plane; 16 bits are rounded to 8.
//  - BMP: Bilevel for 1-bit black/white tables, Palette for other 1, 2, 4 and 8-bit files,
//    Rgb24 for 16, 24 and 32 bits (alpha only from an alpha bit field that is not all 0).
//  - GIF: Palette, the logical screen with the first image at its offset (clipped to the
//    screen); its transparent index and the screen it leaves uncovered become the alpha
//    plane.
//  - TIFF: Bilevel for 1-bit grey, Palette for palettes of up to 8 bits, Grey8 for grey
//    (12, 16 and 32-bit integers scaled, floating point from 0..1), Rgb24 for everything
//    else (CMYK converted), an alpha sample into the alpha plane.
//  - ICO: the largest entry, then the deepest: its bitmap's form plus the AND mask (or a
//    32-bit entry's own alpha) as the alpha plane, or its PNG's form.
//  - JPEG 2000: Grey8 for one or two components, else Rgb24; a last extra component as
//    alpha.

#include <cstdint>
#include <string>

#include "engine/codecs/image_format.h"
#include "engine/imaging/engine_control.h"
#include "engine/imaging/image.h"
#include "engine/imaging/writer_params.h"

namespace tess {

// Before loading: a wanted size and the JPEG reduction mode. With jpegAutoReduce a JPEG
// decodes at 1/s of its stored size, s the largest of 8, 4, 2 with stored width div s >=
// wantedWidth and stored height div s >= wantedHeight, else 1. Other formats: full size.
// With uprightBox the wanted size is that of the picture turned upright by its EXIF
// orientation (orient.h): for orientations 5..8 the stored height is compared with
// wantedWidth and the stored width with wantedHeight.
struct LoadHint {
    int wantedWidth = 0;
    int wantedHeight = 0;
    bool jpegAutoReduce = false;
    bool uprightBox = false;
};

struct LoadResult {
    ImageFormat format = ImageFormat::Unknown;
    int storedWidth = 0;  // the size in the file, before any reduction
    int storedHeight = 0;
};

// Reads the file at path (UTF-8) into image. First clears params' metadata, then records
// what the file says about its own format (BitsPerSample, SamplesPerPixel, resolution,
// and the per-format fields); after a failure or an abort only the metadata is cleared
// and every other field is as it was. JPEGs decode with params.JpegDctMethod. Throws
// EngineAborted when the abort flag is raised (before or during the read), EngineError on any
// failure (cannot open, unknown format, damaged or truncated file, over a limit in
// engine/imaging/limits.h), with the path and the library's text in the message.
// image is emptied first, so after a failure it is empty. Never leaves a file handle
// open. Reports progress 0..100 through control.report(), from the calling thread.
LoadResult ReadImage(const std::string& path, const LoadHint& hint, WriterParams& params,
                     EngineControl& control, Image& image);

// Width and height from the file's header alone. The content must agree with the format
// the extension stands for (a disagreement counts as unreadable). Never throws; false
// when the file cannot be read.
bool ProbeImageSize(const std::string& path, int& widthPx, int& heightPx) noexcept;

// The size ReadImage will give under hint, from the header alone: the stored size, a
// JPEG's reduced by the hint's DCT scale (with uprightBox, the finer of the scales for
// the two orientations: never less than the read gives). decoderBytes, when given: the
// memory the decoder holds besides the image (a progressive JPEG's coefficients, at
// the stored size; the estimated buffers of the WebP, AVIF, HEIF, JPEG XL and LibRaw
// decoders), else 0. Same rules and failures as ProbeImageSize.
bool ProbeLoadSize(const std::string& path, const LoadHint& hint, int& widthPx, int& heightPx,
                   std::int64_t* decoderBytes = nullptr) noexcept;

}  // namespace tess
