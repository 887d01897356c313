#pragma once
// Loading a file into an image, and the header-only probe of a photo's size.

#include <string>

#include "processing/codecs/image_format.h"
#include "processing/imaging/engine_control.h"
#include "processing/imaging/image.h"
#include "processing/imaging/writer_params.h"

namespace tess {

// Before loading: a wanted size and the JPEG reduction mode. With jpegAutoReduce a JPEG
// decodes at 1/s of its stored size, s the largest of 8, 4, 2 with stored width div s >=
// wantedWidth and stored height div s >= wantedHeight, else 1. Other formats: full size.
struct LoadHint {
    int wantedWidth = 0;
    int wantedHeight = 0;
    bool jpegAutoReduce = false;
};

struct LoadResult {
    ImageFormat format = ImageFormat::Unknown;
    int storedWidth = 0;  // the size in the file, before any reduction
    int storedHeight = 0;
};

// Reads the file at path (UTF-8) into image. First clears params' metadata, then records
// what the file says about its own format (BitsPerSample, SamplesPerPixel, resolution,
// and the per-format fields). JPEGs decode with params.JpegDctMethod. Clears the abort
// flag when it starts; throws EngineAborted when it is raised, EngineError on any
// failure (cannot open, unknown format, damaged file, over a limit). Never leaves a file
// handle open.
LoadResult ReadImage(const std::string& path, const LoadHint& hint, WriterParams& params,
                     EngineControl& control, Image& image);

// Width and height from the file's header alone. The content must agree with the format
// the extension stands for (a disagreement counts as unreadable). Never throws; false
// when the file cannot be read.
bool ProbeImageSize(const std::string& path, int& widthPx, int& heightPx) noexcept;

}  // namespace tess
