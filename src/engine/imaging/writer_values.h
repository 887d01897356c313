#pragma once
// The job options that reach the writers, turned into writer values once per job and
// written into the writer parameters for every photo (unless UseOriginal is on).
//
// Plain values, no Qt: the core copies the option indices out of JobOptions into
// WriterOptionIndices, calls MakeWriterValues at job start and keeps the result in the
// job snapshot; the pipeline calls ApplyWriterValues after each load.

#include "engine/imaging/writer_params.h"

namespace tess {

// The option values exactly as JobOptions stores them (list items as their index).
struct WriterOptionIndices {
    int JPEGQuality = 80;
    bool Progressive = false;
    int Smooth = 0;
    bool Huffman = false;
    int DCT = 0;
    int TIFFCompression = 0;
    int ColorSpace = 0;  // 0 "No change", 1 RGB .. 5 YCbCrK
    bool Interlaced = false;
    int PNGFilter = 0;
    int Compression = 9;
    bool RLE = false;
    bool GIFInterlaced = false;
};

// The writer values of one job.
struct WriterValues {
    int JpegQuality = 80;
    bool JpegProgressive = false;
    int JpegSmoothing = 0;
    bool JpegOptimalHuffman = false;
    TJpegDctMethod JpegDctMethod = TJpegDctMethod::ISLOW;
    TTiffCompression TiffCompression = TTiffCompression::UNCOMPRESSED;
    // False for "No change" (item 0) and negative items: the colour space the photo's
    // reader recorded (or an earlier photo left) stays.
    bool SetJpegColorSpace = false;
    TJpegColorSpace JpegColorSpace = TJpegColorSpace::RGB;
    bool PngInterlaced = false;
    TPngFilter PngFilter = TPngFilter::None;
    int PngCompression = 0;
    TBmpCompression BmpCompression = TBmpCompression::Uncompressed;
    bool GifInterlaced = false;

    friend bool operator==(const WriterValues&, const WriterValues&) = default;
};

// Index outside its list: the list's first value (ISLOW, UNCOMPRESSED, filter None,
// compression level 0). ColorSpace above 5 gives RGB; a negative one leaves the field
// unchanged. Numbers (quality, smoothing) are passed on as they are; the JPEG writer
// keeps them within libjpeg's ranges.
WriterValues MakeWriterValues(const WriterOptionIndices& options);

// Writes the values into params, in the order the pipeline documents: quality,
// progressive, smoothing, Huffman, DCT method, TIFF compression, colour space (only when
// SetJpegColorSpace), PNG interlace, PNG filter, PNG compression, BMP compression, GIF
// interlace. Touches no other field.
void ApplyWriterValues(WriterParams& params, const WriterValues& values);

}  // namespace tess
