// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the readers of every format share: the open file, the request and the helpers for
// failing, progress and abort. Private to the codecs; the public entry is image_reader.h.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/codecs/image_reader.h"

namespace tess::detail {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The JPEG reader's reduction for a stored size under a load hint: 1, 2, 4 or 8.
int ScaleDenominator(const LoadHint& hint, unsigned w, unsigned h);

// One read in progress. file is positioned at the start of the data the reader decodes
// (the whole file, or an icon's entry opened from memory).
struct ReadContext {
    std::string path;        // for messages, and for libraries that open by name
    std::string formatName;  // "JPEG", "PNG", ... for messages
    std::FILE* file = nullptr;
    LoadHint hint;
    WriterParams* params = nullptr;
    EngineControl* control = nullptr;

    // Throws EngineError: "Cannot read <path>: <what> (<library text>)".
    [[noreturn]] void fail(const std::string& what, const std::string& libraryText = {}) const;
    // Throws EngineError unless w x h is within the engine's limits.
    void checkSize(std::int64_t w, std::int64_t h) const;
    // Throws EngineAborted when the abort flag is raised.
    void checkAbort() const;
};

// Reports row progress in whole percent, only when the percentage changes.
class RowProgress {
  public:
    RowProgress(const EngineControl& control, std::int64_t totalRows)
        : m_control(control), m_total(totalRows > 0 ? totalRows : 1) {}
    void row(std::int64_t done) {
        const int percent = static_cast<int>(done * 100 / m_total);
        if (percent != m_last) {
            m_last = percent;
            m_control.report(percent);
        }
    }

  private:
    const EngineControl& m_control;
    std::int64_t m_total;
    int m_last = -1;
};

// Converts the density of a file to dots per inch and records it when it is usable.
void RecordResolution(WriterParams& params, double x, double y, double unitsPerInch);

// From params.Exif (when a reader found EXIF data): the image description, and the
// resolution when the file said nothing else about it (a camera JPEG has no JFIF
// density; its EXIF resolution is then the file's own word).
void RecordExifFields(WriterParams& params, bool resolutionKnown);

// Sets palette indices beyond the palette to 0, so that no later step can index past it.
void BoundPaletteIndices(Image& image);

// Little helpers for the byte layouts of BMP, ICO, GIF headers and EXIF.
inline std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint16_t Be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t Be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}
// Reads exactly n bytes; false at the end of the file or on an error.
inline bool ReadExact(std::FILE* f, void* dst, std::size_t n) {
    return std::fread(dst, 1, n, f) == n;
}

// The per-format readers, bound to their formats by the format table (image_format.cpp).
// Each decodes ctx.file into image, records into *ctx.params what
// the file says about its own format, and returns the stored size. They throw EngineError
// (through ctx.fail) or EngineAborted.
LoadResult ReadJpeg(const ReadContext& ctx, Image& image);
LoadResult ReadPng(const ReadContext& ctx, Image& image);
LoadResult ReadBmp(const ReadContext& ctx, Image& image);
LoadResult ReadGif(const ReadContext& ctx, Image& image);
LoadResult ReadTiff(const ReadContext& ctx, Image& image);
LoadResult ReadIco(const ReadContext& ctx, Image& image);
LoadResult ReadJpeg2000(const ReadContext& ctx, Image& image, bool jp2);
// WebP: the first frame of an animation. AVIF, HEIF: the primary image, its rotation and
// mirroring applied. JPEG XL: turned as its code stream says. Camera RAW: demosaiced with
// the camera's white balance into sRGB, turned upright, at half size when the hint allows.
LoadResult ReadWebP(const ReadContext& ctx, Image& image);
LoadResult ReadAvif(const ReadContext& ctx, Image& image);
LoadResult ReadHeif(const ReadContext& ctx, Image& image);
LoadResult ReadJxl(const ReadContext& ctx, Image& image);
LoadResult ReadRaw(const ReadContext& ctx, Image& image);
// True when a camera RAW of stored size w x h decodes at half size under hint: the
// half still covers the wanted size (either way round with uprightBox).
bool RawHalfSize(const LoadHint& hint, int w, int h);
// True when libheif has an HEVC encoder.
bool HeifEncoderAvailable();
// libheif's plugins loaded, once per process.
void EnsureHeifInit();

// Header probes: width and height from the first bytes of f (positioned at 0). Never
// throw; false when the header is not readable.
bool ProbeJpeg(std::FILE* f, int& w, int& h);
// What the frame header of a JPEG says: the stored size, whether it is progressive (then
// the decoder keeps the whole coefficient image, coefficientBytes, while it reads).
struct JpegFrame {
    int widthPx = 0;
    int heightPx = 0;
    bool progressive = false;
    std::int64_t coefficientBytes = 0;
};
bool ProbeJpegFrame(std::FILE* f, JpegFrame& frame);
bool ProbePng(std::FILE* f, int& w, int& h);
bool ProbeBmp(std::FILE* f, int& w, int& h);
bool ProbeGif(std::FILE* f, int& w, int& h);
bool ProbeTiff(std::FILE* f, int& w, int& h);
bool ProbeIco(std::FILE* f, int& w, int& h);
bool ProbeJpeg2000(std::FILE* f, bool jp2, int& w, int& h);
// The size of the picture as the reader gives it (turned by the file's own transforms).
bool ProbeWebP(std::FILE* f, int& w, int& h);
bool ProbeAvif(std::FILE* f, int& w, int& h);
bool ProbeHeif(std::FILE* f, int& w, int& h);
bool ProbeJxl(std::FILE* f, int& w, int& h);
bool ProbeRaw(std::FILE* f, int& w, int& h);
// The EXIF block (TIFF structure, as ReadImage records it) of a WebP, AVIF, HEIF or camera
// RAW file without decoding its pixels; empty when it has none or cannot be read.
std::vector<std::uint8_t> ProbeExifWebP(std::FILE* f);
std::vector<std::uint8_t> ProbeExifAvif(std::FILE* f);
std::vector<std::uint8_t> ProbeExifHeif(std::FILE* f);
std::vector<std::uint8_t> ProbeExifRaw(std::FILE* f);

// The BMP decoder's core, shared with the icon reader: a device-independent bitmap
// (info header, colour table, pixels) starting at the current position of ctx.file.
// pixelOffset is the offset of the pixels from the start of the info header, or 0 when
// they follow the colour table. With icon set the height covers the colour bitmap and the
// AND mask, and the mask (or a 32-bit image's fourth byte) becomes the alpha plane.
struct DibResult {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    double ppmX = 0, ppmY = 0;  // pixels per metre, 0 when absent
};
DibResult DecodeDib(const ReadContext& ctx, std::uint64_t pixelOffset, std::uint64_t available,
                    bool icon, Image& image);

}  // namespace tess::detail
