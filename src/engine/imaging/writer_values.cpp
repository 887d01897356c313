// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/imaging/writer_values.h"

namespace tess {

// Overwrites one photo's writer parameters with the job's values by plain assignment, without
// range checks, so it has to run after the load, whose fresh record would otherwise discard them.
void ApplyWriterValues(WriterParams& p, const WriterValues& v) {
    p.JpegQuality = v.JpegQuality;
    p.JpegProgressive = v.JpegProgressive;
    p.JpegSmoothing = v.JpegSmoothing;
    p.JpegOptimalHuffman = v.JpegOptimalHuffman;
    p.JpegDctMethod = v.JpegDctMethod;
    p.TiffCompression = v.TiffCompression;
    // Without the test, an unset choice would copy its RGB default over a recorded YCbCr.
    if (v.SetJpegColorSpace) p.JpegColorSpace = v.JpegColorSpace;
    p.PngInterlaced = v.PngInterlaced;
    p.PngFilter = v.PngFilter;
    // A default-constructed WriterValues holds 0 here, so it replaces the parameters' default of
    // 5.
    p.PngCompression = v.PngCompression;
    p.BmpCompression = v.BmpCompression;
    p.GifInterlaced = v.GifInterlaced;
    p.WebpQuality = v.WebpQuality;
    p.WebpLossless = v.WebpLossless;
    p.AvifQuality = v.AvifQuality;
    p.AvifSpeed = v.AvifSpeed;
    p.AvifChroma444 = v.AvifChroma444;
    p.HeicQuality = v.HeicQuality;
    p.JxlQuality = v.JxlQuality;
    p.JxlLossless = v.JxlLossless;
    p.JxlEffort = v.JxlEffort;
}

}  // namespace tess
