// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one table of decoding limits, used by the header probe and by every reader,
// so that a hostile or absurd file fails with a clear message instead of
// exhausting memory.

#include <cstddef>
#include <cstdint>

namespace tess::limits {

inline constexpr int kMaxSidePx = 65535;                        // any side of any image
inline constexpr std::uint64_t kMaxPixels = 1ull << 28;         // decoded pixels, after DCT scaling
inline constexpr long kJpegMaxMemoryBytes = 1L << 30;           // libjpeg max_memory_to_use
inline constexpr int kJpegMaxScans = 500;                       // progressive JPEG scans
inline constexpr std::size_t kTiffMaxSingleAlloc = 1ull << 30;  // libtiff single allocation
inline constexpr std::size_t kMaxMetadataBytes = 64u << 20;     // all kept metadata of a photo
inline constexpr std::size_t kPngMaxChunkBytes = 16u << 20;     // one PNG chunk, decompressed
inline constexpr unsigned kPngMaxAncillaryChunks = 1000;        // text and unknown chunks kept
inline constexpr std::size_t kPngAncillaryBytes = 16u << 20;    // all of those chunks together
inline constexpr int kIcoMaxEntries = 512;                      // icon directory entries looked at
inline constexpr std::size_t kIcoMaxEntryBytes = 256u << 20;    // one icon entry read into memory
inline constexpr int kJpegMaxProbeMarkers = 1000;               // segments the size probe skips
inline constexpr std::uint64_t kJ2kMaxDecodedBytes = 1ull << 30;  // OpenJPEG's 32-bit samples
inline constexpr int kGifMaxRecords = 100000;  // records walked after the first image

// True when an image of w x h pixels may be allocated.
constexpr bool sizeAllowed(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w <= kMaxSidePx && h <= kMaxSidePx &&
           static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) <= kMaxPixels;
}

}  // namespace tess::limits
