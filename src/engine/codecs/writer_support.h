#pragma once
// What the BMP, GIF, TIFF, icon and JPEG 2000 writers share: little-endian byte
// appends, one image row brought to a given form, the per-row progress and abort
// check, and going back in the output file to fill in header values.
//
// Not thread-safe beyond the EngineControl contract; failures throw EngineError.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/codecs/safe_file.h"
#include "engine/imaging/engine_control.h"
#include "engine/imaging/image.h"

namespace tess {

inline void PutLe16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The row's colours as red, green, blue (3 x width bytes), whatever the image's form.
void RowToRgb(const Image& image, int y, std::uint8_t* rgb);

// True when the image has an alpha plane in which some pixel is not fully opaque. The
// plane is scanned rather than the full flag trusted, so a stale flag cannot drop alpha.
bool HasPartialAlpha(const Image& image);

// True when every pixel has equal red, green and blue, whatever the form (a palette
// image counts by the entries its pixels use).
bool IsGreyImage(const Image& image);

// The palette entry of a colour: an exact entry when there is one, else the nearest;
// only the first `count` entries are considered.
int NearestIndex(const std::vector<Rgb>& palette, int count, Rgb colour);

// A map that makes palette indices safe to write: ReduceColors keeps a palette image's own
// indices, which may point beyond the `count` entries kept; those go to the nearest kept
// entry (by the image's own palette), the others stay as they are.
std::array<std::uint8_t, 256> IndexMap(const Image& image, const std::vector<Rgb>& palette,
                                       int count);

// Dots per inch to pixels per metre, rounded to the nearest whole number.
std::int32_t PixelsPerMetre(double dpi);

// Per-row bookkeeping of a writer: after each unit of work it stops with EngineAborted
// when the abort flag is raised and reports the percent done when it changed.
class RowProgress {
  public:
    RowProgress(EngineControl& control, long long totalUnits);
    void done(long long unitsDone);

  private:
    EngineControl& m_control;
    long long m_total;
    int m_lastPercent = -1;
};

// Byte position of the output file's write pointer.
std::int64_t FilePosition(SafeFile& file);
// Overwrites bytes at an earlier position and comes back to the end of the file.
void PatchFile(SafeFile& file, std::int64_t position, const std::vector<std::uint8_t>& bytes);

}  // namespace tess
