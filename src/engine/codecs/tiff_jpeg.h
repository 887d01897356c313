// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The JPEG coding inside TIFF files (compression 6 and 7): one baseline YCbCr JPEG
// stream of the whole image, written through libjpeg straight into the output file.
// Private to the TIFF writer.

#include <cstdint>
#include <memory>

#include "engine/codecs/safe_file.h"

namespace tess {

class TiffJpegStream {
  public:
    // Starts a stream of width x height RGB rows at the file's current position. jfif: also
    // write the JFIF APP0 marker (the interchange format of old-style JPEG). fullChroma:
    // chroma not subsampled (1 x 1) instead of libjpeg's 2 x 2. Throws EngineError with
    // libjpeg's message on failure.
    TiffJpegStream(SafeFile& file, int widthPx, int heightPx, int quality, bool jfif,
                   bool fullChroma = false);
    ~TiffJpegStream();
    TiffJpegStream(const TiffJpegStream&) = delete;
    TiffJpegStream& operator=(const TiffJpegStream&) = delete;

    // One row of red, green, blue bytes, top to bottom.
    void writeRow(const std::uint8_t* rgb);
    // Ends the stream (EOI) and flushes it into the file.
    void finish();

    struct State;  // libjpeg's objects; defined in the .cpp

  private:
    std::unique_ptr<State> m_state;
};

}  // namespace tess
