// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer parameters: the record that tells a writer how to encode, filled by the
// readers with what a file says about its own format and by the job options (unless
// UseOriginal is on). It belongs to the workspace. The pipeline starts every photo (and
// every watermark) from a default-constructed record, so that a result never depends on
// the photos before it: what a file does not say is the default, never an earlier photo's
// value. ReadImage itself clears only the metadata fields (clearMetadata()).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/imaging/image.h"

namespace tess {

enum class TJpegColorSpace { RGB, GrayScale, YCbCr, CMYK, YCbCrK };
enum class TJpegDctMethod { ISLOW, IFAST, FLOAT };
enum class TJpegChroma { k2x1, k2x2, k1x1 };
enum class TPngFilter { None, Sub, Paeth };
enum class TBmpCompression { Uncompressed, RLE };
// The nine compression items of the options list, in that order, then the two Deflate
// values (the TIFF codes 32946 and 8) that only a TIFF source can record.
enum class TTiffCompression {
    UNCOMPRESSED,
    CCITT1D,
    G3FAX1D,
    G3FAX2D,
    G4FAX,
    LZW,
    OLDJPEG,
    JPEG,
    PACKBITS,
    DEFLATE,
    ADOBE_DEFLATE
};

struct JpegMarker {
    int code = 0;                    // 0xE0..0xEF for APPn, 0xFE for COM
    std::vector<std::uint8_t> data;  // the payload, without the marker and length bytes
    friend bool operator==(const JpegMarker&, const JpegMarker&) = default;
};

struct WriterParams {
    int BitsPerSample = 8;
    int SamplesPerPixel = 3;
    double ResolutionX = 300;  // dots per inch
    double ResolutionY = 300;

    int JpegQuality = 80;
    TJpegColorSpace JpegColorSpace = TJpegColorSpace::YCbCr;
    TJpegDctMethod JpegDctMethod = TJpegDctMethod::ISLOW;
    int JpegSmoothing = 0;
    bool JpegOptimalHuffman = false;
    bool JpegProgressive = false;
    TJpegChroma JpegChroma = TJpegChroma::k2x2;
    std::vector<JpegMarker> JpegMarkers;

    bool PngInterlaced = false;
    TPngFilter PngFilter = TPngFilter::None;
    int PngCompression = 5;
    std::vector<std::pair<std::string, std::string>> PngTexts;  // key, text (UTF-8)
    Rgb PngBackground{0, 0, 0};

    TBmpCompression BmpCompression = TBmpCompression::Uncompressed;

    std::string GifVersion = "GIF89a";
    bool GifInterlaced = false;
    bool GifTransparent = false;
    Rgb GifTransparentColor{0, 0, 0};
    Rgb GifBackground{0, 0, 0};
    int GifLeft = 0;
    int GifTop = 0;
    int GifDelay = 0;  // hundredths of a second
    int GifDisposal = 2;
    std::vector<std::string> GifComments;

    TTiffCompression TiffCompression = TTiffCompression::UNCOMPRESSED;
    int TiffJpegQuality = 80;

    // WebP: lossy with a quality 1..100, or lossless (VP8L).
    int WebpQuality = 80;
    bool WebpLossless = false;
    // AVIF: quality 1..100 (100 lossless), encoder speed 0 (slowest) .. 10, 4:4:4 chroma
    // instead of 4:2:0.
    int AvifQuality = 60;
    int AvifSpeed = 6;
    bool AvifChroma444 = false;
    // HEIC: quality 1..100 of the HEVC encoder.
    int HeicQuality = 80;
    // JPEG XL: quality 1..100 (mapped to a Butteraugli distance), or lossless; effort 1..9.
    int JxlQuality = 90;
    bool JxlLossless = false;
    int JxlEffort = 7;

    // The two entries of a 1-bit palette source whose colours are not black and white.
    // A resize or a watermark mixes colours; the 1-bit writers bring such pixels back to
    // these two instead of turning the photo black and white. Empty for other sources.
    std::vector<Rgb> OneBitPalette;

    // Metadata parsed from the source, kept so that writers can put it back.
    std::vector<std::uint8_t> Exif;  // the TIFF-structured EXIF data, without "Exif\0\0"
    std::string Xmp;                 // the XMP packet
    std::vector<std::uint8_t> Iptc;  // IPTC-IIM records (the 8BIM 0x0404 resource payload)
    // The source's colour profile, whole (JPEG APP2 chunks joined, PNG iCCP, TIFF 34675).
    std::vector<std::uint8_t> IccProfile;

    // Descriptive texts a TIFF source carried, written back by the TIFF writer; empty or
    // zero when absent. ImageDescription may also come from EXIF data.
    std::string TiffDocumentName;
    std::string TiffPageName;
    std::string TiffImageDescription;
    double TiffXPosition = 0;
    double TiffYPosition = 0;
    bool TiffHasPageNumber = false;
    int TiffPageNumber = 0;
    int TiffPageCount = 0;

    // Clears the metadata fields, as loading a photo does first. The TIFF descriptive
    // texts count as metadata too: left standing, one TIFF source's document name would
    // be stamped on every later photo's TIFF output.
    void clearMetadata() {
        TiffDocumentName.clear();
        TiffPageName.clear();
        TiffImageDescription.clear();
        TiffXPosition = TiffYPosition = 0;
        TiffHasPageNumber = false;
        TiffPageNumber = TiffPageCount = 0;
        JpegMarkers.clear();
        PngTexts.clear();
        GifComments.clear();
        Exif.clear();
        Xmp.clear();
        Iptc.clear();
        IccProfile.clear();
    }

    friend bool operator==(const WriterParams&, const WriterParams&) = default;
};

}  // namespace tess
