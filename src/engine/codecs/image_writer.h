// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writers. Which writer a photo gets (the Convert item, or its own extension) is read
// from the format table (image_format.h).

#include <string>

#include "engine/codecs/image_format.h"
#include "engine/imaging/engine_control.h"
#include "engine/imaging/image.h"
#include "engine/imaging/writer_params.h"

namespace tess {

// Writes image to path (UTF-8) with the format's writer. The file is written to a temporary file
// in the target's folder and renamed over the target only when complete, so that a
// failure or an abort never leaves a partial file under the target's name. Does nothing
// for ImageFormat::Unknown or an empty image. Throws EngineAborted when the abort flag is
// raised (before or during the write), EngineError on failure. The GIF and TIFF writers
// record into params what they actually wrote. A camera RAW photo (a format without
// a writer) is written as JPEG (KeptFormat).
void WriteImage(ImageFormat format, const Image& image, WriterParams& params,
                const std::string& path, EngineControl& control);

// The writers one by one, same contract as WriteImage.
void WriteJpeg(const Image& image, WriterParams& params, const std::string& path,
               EngineControl& control);
void WritePng(const Image& image, WriterParams& params, const std::string& path,
              EngineControl& control);
void WriteBmp(const Image& image, WriterParams& params, const std::string& path,
              EngineControl& control);
void WriteGif(const Image& image, WriterParams& params, const std::string& path,
              EngineControl& control);
void WriteTiff(const Image& image, WriterParams& params, const std::string& path,
               EngineControl& control);
void WriteIco(const Image& image, WriterParams& params, const std::string& path,
              EngineControl& control);
// WebP (lossy or lossless, alpha, ICC/EXIF/XMP chunks), AVIF, HEIC (colour profile, EXIF
// and XMP items) and JPEG XL (ICC in the code stream, EXIF and XMP boxes).
void WriteWebP(const Image& image, WriterParams& params, const std::string& path,
               EngineControl& control);
void WriteAvif(const Image& image, WriterParams& params, const std::string& path,
               EngineControl& control);
void WriteHeif(const Image& image, WriterParams& params, const std::string& path,
               EngineControl& control);
void WriteJxl(const Image& image, WriterParams& params, const std::string& path,
              EngineControl& control);
// jp2File: true for a JP2 file, false for a bare code stream (.j2k).
void WriteJpeg2000(const Image& image, WriterParams& params, const std::string& path, bool jp2File,
                   EngineControl& control);

}  // namespace tess
