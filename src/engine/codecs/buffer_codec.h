// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the readers and writers of the formats that their libraries code in memory (WebP,
// AVIF, HEIF, JPEG XL, camera RAW) share: the whole file in memory, the decoded pixels
// into the engine's image, the image as interleaved samples for an encoder, the
// metadata a writer embeds, and the encoded bytes through the safe-file path.
//
// Not thread-safe beyond one image per call; failures throw EngineError.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/codecs/reader_private.h"
#include "engine/imaging/engine_control.h"
#include "engine/imaging/image.h"
#include "engine/imaging/writer_params.h"

namespace tess {

namespace detail {

// The largest file these readers take into memory.
inline constexpr std::uint64_t kMaxEncodedBytes = 1ull << 30;

// The whole of ctx.file (from its start). Fails on a read error, an empty file or one
// beyond kMaxEncodedBytes.
std::vector<std::uint8_t> ReadWholeFile(const ReadContext& ctx);

// Fails with "not enough memory" (the machine's MemAvailable) when a decoder's own
// buffers of bytes cannot be had.
void RequireDecoderMemory(const ReadContext& ctx, std::uint64_t bytes);

// Interleaved 8-bit samples (channels 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA, rows of
// stride bytes) into image: Grey8 or Rgb24, the last sample of 2 and 4 as the alpha
// plane (dropped when every value is 255).
void StoreInterleaved(const std::uint8_t* samples, int width, int height, int channels,
                      std::size_t stride, Image& image);

// EXIF data as the containers hold it (with "Exif\0\0", or the 4-byte offset of ISO BMFF
// and JPEG XL boxes in front) as the writer parameters keep it: from the TIFF header on.
// Empty when no TIFF header is found near the start.
std::vector<std::uint8_t> TiffExif(const std::uint8_t* data, std::size_t size);

// Records an EXIF block whose Orientation the decoder has already applied to the pixels
// (the HEIF and JPEG XL rules): the block then says 1, so that nothing turns them again.
void RecordAppliedExif(WriterParams& params, std::vector<std::uint8_t> exif);

}  // namespace detail

// The image as the encoders take it: 8-bit interleaved grey, grey + alpha, RGB or RGBA,
// tightly packed. Alpha is kept when the image has a plane that is not all opaque; grey
// when every pixel is grey and allowGrey.
struct EncoderPixels {
    int width = 0;
    int height = 0;
    int channels = 3;
    bool grey = false;
    bool alpha = false;
    std::vector<std::uint8_t> samples;
    std::size_t stride() const { return static_cast<std::size_t>(width) * channels; }
};
EncoderPixels PixelsForEncoder(const Image& image, bool allowGrey);

// The metadata a writer embeds: the source's colour profile when it describes pixels of
// that kind (grey or RGB), its EXIF data (TIFF-structured) and its XMP packet.
struct EmbeddedMetadata {
    std::vector<std::uint8_t> icc;
    std::vector<std::uint8_t> exif;
    std::string xmp;
};
EmbeddedMetadata MetadataToEmbed(const WriterParams& params, bool grey);

// Writes the encoded file to path through a SafeFile (temporary file, then rename).
// Throws EngineAborted when the abort flag is raised.
void WriteEncodedFile(const std::vector<std::uint8_t>& bytes, const std::string& path,
                      EngineControl& control);
void WriteEncodedFile(const std::uint8_t* data, std::size_t size, const std::string& path,
                      EngineControl& control);

}  // namespace tess
