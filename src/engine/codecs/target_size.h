// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A result within a file size: the highest quality whose encoding fits, found by
// bisection over the quality scale, each probe an encoding of the same pixels.
//
// FitQualityToSize is the search alone, over any encoder; WriteWithinSize runs it with
// the writer of a format whose quality a size target chooses (QualityFormats). A format
// joins by its row in kQualityFields (target_size.cpp): its format and the WriterParams
// field its writer takes the quality from.
//
// Reentrant; the encoder is called on the calling thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/codecs/image_format.h"
#include "engine/imaging/engine_control.h"
#include "engine/imaging/image.h"
#include "engine/imaging/writer_params.h"

namespace tess {

inline constexpr int kLowestQuality = 1;
inline constexpr int kHighestQuality = 100;

// The encoded bytes at a quality; throws what the writer throws.
using QualityEncoder = std::function<std::vector<std::uint8_t>(int quality)>;

struct SizeFit {
    int quality = 0;                  // the quality chosen
    std::vector<std::uint8_t> bytes;  // its encoding
    bool fits = false;                // false: even `lowest` is larger than the target
    int encodes = 0;                  // encodings made
};

// The highest quality in lowest..highest whose encoding is at most targetBytes, by
// bisection: every quality that was judged was encoded once, the one chosen is one of
// them (no encoding is repeated), and when it is below highest, quality + 1 was encoded
// and did not fit. For 1..100 at most 7 encodings. When none fits: `lowest` and its
// encoding, fits false.
SizeFit FitQualityToSize(std::uint64_t targetBytes, const QualityEncoder& encode,
                         int lowest = kLowestQuality, int highest = kHighestQuality);

// True when a size target chooses the quality of this format's results.
bool HasQualityForSize(ImageFormat format);

// The file the format's writer gives at `quality` (params otherwise as given), as bytes:
// written to a scratch file of its own outside the output folder and read back.
std::vector<std::uint8_t> EncodeAtQuality(ImageFormat format, const Image& image,
                                          const WriterParams& params, int quality,
                                          EngineControl& control);

// Writes image to path as WriteImage does (a temporary file put in place by
// control.resultFile's rules), at the highest quality within targetBytes; params'
// quality field is set to the quality written. Throws EngineAborted / EngineError as the
// writer does. For a format without quality (HasQualityForSize false) it is WriteImage.
SizeFit WriteWithinSize(ImageFormat format, const Image& image, WriterParams& params,
                        const std::string& path, std::uint64_t targetBytes, EngineControl& control);

}  // namespace tess
