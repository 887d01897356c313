// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer values of a job: what the job options say about the writers, as engine
// values, written into the writer parameters for every photo (unless UseOriginal is on).
//
// Plain values, no Qt. The core maps JobOptions' list indices to these values once per
// job (MakeWriterValues in processing/job_start.h) and keeps them in the job snapshot;
// the pipeline calls ApplyWriterValues after each load.

#include "engine/imaging/writer_params.h"

namespace tess {

// The writer values of one job.
struct WriterValues {
    int JpegQuality = 80;
    bool JpegProgressive = false;
    int JpegSmoothing = 0;
    bool JpegOptimalHuffman = false;
    TJpegDctMethod JpegDctMethod = TJpegDctMethod::ISLOW;
    TTiffCompression TiffCompression = TTiffCompression::UNCOMPRESSED;
    // False for "No change" (item 0) and negative items: the colour space the photo's
    // reader recorded stays (YCbCr, the default, for a source that records none).
    bool SetJpegColorSpace = false;
    TJpegColorSpace JpegColorSpace = TJpegColorSpace::RGB;
    bool PngInterlaced = false;
    TPngFilter PngFilter = TPngFilter::None;
    int PngCompression = 0;
    TBmpCompression BmpCompression = TBmpCompression::Uncompressed;
    bool GifInterlaced = false;
    int WebpQuality = 80;
    bool WebpLossless = false;
    int AvifQuality = 60;
    int AvifSpeed = 6;
    bool AvifChroma444 = false;
    int HeicQuality = 80;
    int JxlQuality = 90;
    bool JxlLossless = false;
    int JxlEffort = 7;

    friend bool operator==(const WriterValues&, const WriterValues&) = default;
};

// Writes the values into params, in the order the pipeline documents: quality,
// progressive, smoothing, Huffman, DCT method, TIFF compression, colour space (only when
// SetJpegColorSpace), PNG interlace, PNG filter, PNG compression, BMP compression, GIF
// interlace, then the WebP, AVIF, HEIC and JPEG XL values. Touches no other field.
void ApplyWriterValues(WriterParams& params, const WriterValues& values);

}  // namespace tess
