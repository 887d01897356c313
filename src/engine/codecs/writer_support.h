// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the BMP, GIF, TIFF, icon and JPEG 2000 writers share: little-endian byte
// appends, one image row brought to a given form, the per-row progress and abort
// check, and going back in the output file to fill in header values.
//
// Not thread-safe beyond the EngineControl contract; failures throw EngineError.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/codecs/safe_file.h"
#include "engine/imaging/engine_control.h"
#include "engine/imaging/image.h"
#include "engine/imaging/writer_params.h"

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

// True when the palette entries that the pixels of a palette image use (an index beyond
// the palette counts as black) all hold.
bool EveryUsedEntry(const Image& image, const std::function<bool(Rgb)>& holds);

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

// A resolution as a file with a unit field stores it. The writer parameters hold dots per
// inch; a density that is a whole number of dots per centimetre but not of dots per inch
// (609 per centimetre is 1546.86 per inch) came in centimetres and is written back so, and
// every format then says the same density.
struct Density {
    double x = 300;
    double y = 300;
    bool centimetre = false;
};
Density DensityOf(double dpiX, double dpiY);

// The two colours of an image that has at most two and whose colours are not just black
// and white: the palette a 1-bit writer keeps instead of turning it black and white. A
// palette image keeps its own entries in their order, another the darker colour first;
// indices holds one entry (0 or 1) a pixel. Empty for a black-and-white image, a bilevel
// one and one of more than two colours.
struct TwoColours {
    std::vector<Rgb> palette;  // two entries
    std::vector<std::uint8_t> indices;
};
std::optional<TwoColours> TwoColourPalette(const Image& image);

// Whether both colours are black or white: a pair that a 1-bit writer stores as black and
// white rather than as a palette of its own.
bool BlackAndWhitePair(Rgb first, Rgb second);

// The image as a palette image of exactly the given colours, each pixel taking the nearest
// (alpha kept): how a photo read from a 1-bit palette returns to its two colours after a
// resize or a watermark gave it others.
Image ToPalette(const Image& image, const std::vector<Rgb>& palette);

// True when the alpha plane holds some level other than 0 and 255, which a single
// transparent palette entry cannot carry.
bool HasGradedAlpha(const Image& image);

// ICC profiles. The colour space an output's pixels are in; a profile is written only when
// its own colour space is that one (a CMYK profile does not describe RGB pixels).
enum class IccSpace { Grey, Rgb, Cmyk };
bool IccProfileFits(const std::vector<std::uint8_t>& profile, IccSpace space);
// True when the data is a profile (its header checks out) of another colour space: a
// profile that is not understood is neither fitting nor known to be wrong.
bool IccProfileOfOtherSpace(const std::vector<std::uint8_t>& profile, IccSpace space);
// The profile carried by a JPEG's APP2 "ICC_PROFILE" chunks, joined by sequence number;
// empty when there is none or the chunks do not make up one profile.
std::vector<std::uint8_t> IccFromJpegMarkers(const std::vector<JpegMarker>& markers);
// The profile a writer should embed: IccProfile, else the one in the JPEG blocks.
std::vector<std::uint8_t> SourceIccProfile(const WriterParams& params);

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

// For a writer whose library wrote through the file's stream and failed: when the stream
// itself failed (a full disk), throws the words every writer uses for it ("Cannot write
// PATH: the disk is full"), err being errno as the library left it; else returns.
void ThrowIfStreamFailed(SafeFile& file, const std::string& path, int err);

// Byte position of the output file's write pointer.
std::int64_t FilePosition(SafeFile& file);
// Overwrites bytes at an earlier position and comes back to the end of the file.
void PatchFile(SafeFile& file, std::int64_t position, const std::vector<std::uint8_t>& bytes);

}  // namespace tess
