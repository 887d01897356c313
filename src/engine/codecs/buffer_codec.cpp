// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/buffer_codec.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/codecs/exif.h"
#include "engine/codecs/safe_file.h"
#include "engine/codecs/writer_support.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/memory_check.h"

namespace tess {

namespace detail {

// Shared steps around codecs that work on whole buffers. Reading goes from the file into one
// vector, with the size limit and the memory check made before the allocation, then from decoded
// samples into an Image and from container EXIF into the writer parameters. Writing goes the other
// way: PixelsForEncoder packs the image and settles whether it is grey, MetadataToEmbed needs that
// answer to accept or drop the colour profile, and WriteEncodedFile commits the finished bytes.
std::vector<std::uint8_t> ReadWholeFile(const ReadContext& ctx) {
    std::FILE* f = ctx.file;
    if (std::fseek(f, 0, SEEK_END) != 0) ctx.fail("the file cannot be read");
    const long size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) ctx.fail("the file cannot be read");
    if (size == 0) ctx.fail("the file is empty");
    if (static_cast<std::uint64_t>(size) > kMaxEncodedBytes)
        ctx.fail("the file is larger than this program reads");
    RequireDecoderMemory(ctx, static_cast<std::uint64_t>(size));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!ReadExact(f, bytes.data(), bytes.size())) ctx.fail("the file is truncated");
    return bytes;
}

void RequireDecoderMemory(const ReadContext& ctx, std::uint64_t bytes) {
    constexpr std::uint64_t kCheckedFromBytes = 64u << 20;
    // Below 64 MiB the available memory is not looked up. From there on, a refusal is passed to
    // ctx.fail so that it is reported like the other read errors.
    if (bytes < kCheckedFromBytes) return;
    try {
        RequireMemory(bytes, AvailableMemoryBytes(), "decoding it");
    } catch (const EngineError& e) {
        ctx.fail(e.what());
    }
}

// Fills a local image and moves it into the argument last, so an exception on the way leaves the
// caller's image as it was. Bytes of stride beyond the row's samples are skipped.
void StoreInterleaved(const std::uint8_t* samples, int width, int height, int channels,
                      std::size_t stride, Image& image) {
    const bool colour = channels >= 3;
    const bool alpha = channels == 2 || channels == 4;
    const int colourChannels = colour ? 3 : 1;
    Image img(width, height, colour ? PixelForm::Rgb24 : PixelForm::Grey8);
    if (alpha) img.addAlpha();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = samples + stride * static_cast<std::size_t>(y);
        std::uint8_t* px = img.row(y);
        if (!alpha) {
            std::memcpy(px, s, static_cast<std::size_t>(width) * colourChannels);
            continue;
        }
        std::uint8_t* a = img.alphaRow(y);
        for (int x = 0; x < width; ++x, s += channels) {
            for (int c = 0; c < colourChannels; ++c) *px++ = s[c];
            // The alpha sample follows the colour ones: s[1] with 2 channels, s[3] with 4.
            a[x] = s[colourChannels];
        }
    }
    if (alpha) {
        img.updateAlphaFull();
        if (img.alphaFull()) img.removeAlpha();
    }
    image = std::move(img);
}

std::vector<std::uint8_t> TiffExif(const std::uint8_t* data, std::size_t size) {
    auto tiffAt = [&](std::size_t at) {
        return at + 8 <= size &&
               (std::memcmp(data + at, "II*\0", 4) == 0 || std::memcmp(data + at, "MM\0*", 4) == 0);
    };
    if (!data || size < 8) return {};
    std::size_t start = SIZE_MAX;
    if (tiffAt(0)) {
        start = 0;
    } else if (std::memcmp(data, "Exif\0\0", 6) == 0 && tiffAt(6)) {
        start = 6;
    } else {
        // ISO BMFF and JPEG XL: a 4-byte offset of the TIFF header from after it, which
        // some writers point at an "Exif\0\0" prefix instead.
        const std::uint64_t offset = Be32(data);
        // The offset counts from the end of its own four bytes: 0 means a header at 4, or at 10
        // when the Exif prefix stands there. Held in 64 bits, the sums cannot wrap, even for
        // 0xFFFFFFFF.
        if (offset < size && tiffAt(4 + offset))
            start = 4 + offset;
        else if (offset < size && 4 + offset + 6 < size &&
                 std::memcmp(data + 4 + offset, "Exif\0\0", 6) == 0 && tiffAt(10 + offset))
            start = 10 + offset;
    }
    if (start == SIZE_MAX) return {};
    // Offsets inside TIFF data count from its header, so what stands before it must go.
    return std::vector<std::uint8_t>(data + start, data + size);
}

void RecordAppliedExif(WriterParams& params, std::vector<std::uint8_t> exif) {
    // An empty block leaves an Exif already in params in place.
    if (exif.empty()) return;
    ExifRewrite upright;
    upright.upright = true;
    RewriteExif(exif, upright);
    params.Exif = std::move(exif);
}

}  // namespace detail

EncoderPixels PixelsForEncoder(const Image& image, bool allowGrey) {
    EncoderPixels out;
    out.width = image.width();
    out.height = image.height();
    out.alpha = HasPartialAlpha(image);
    out.grey = allowGrey && IsGreyImage(image);
    // Set before the buffer is sized, since stride() multiplies width by channels: 100 pixels of
    // RGB with alpha give 4 channels and rows of 400 bytes.
    out.channels = (out.grey ? 1 : 3) + (out.alpha ? 1 : 0);
    try {
        out.samples.resize(out.stride() * static_cast<std::size_t>(out.height));
    } catch (const std::bad_alloc&) {
        throw EngineError("Not enough memory for the encoder's copy of the image");
    }
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(out.width) * 3);
    for (int y = 0; y < out.height; ++y) {
        RowToRgb(image, y, rgb.data());
        std::uint8_t* d = out.samples.data() + out.stride() * static_cast<std::size_t>(y);
        const std::uint8_t* a = out.alpha ? image.alphaRow(y) : nullptr;
        for (int x = 0; x < out.width; ++x) {
            const std::uint8_t* s = rgb.data() + static_cast<std::size_t>(x) * 3;
            if (out.grey) {
                *d++ = s[0];
            } else {
                *d++ = s[0];
                *d++ = s[1];
                *d++ = s[2];
            }
            if (a) *d++ = a[x];
        }
    }
    return out;
}

EmbeddedMetadata MetadataToEmbed(const WriterParams& params, bool grey) {
    EmbeddedMetadata m;
    std::vector<std::uint8_t> icc = SourceIccProfile(params);
    // A profile for the other kind of pixels is dropped silently; EXIF and XMP are copied whatever
    // the kind. Pass the grey flag of the EncoderPixels being written.
    if (!icc.empty() && IccProfileFits(icc, grey ? IccSpace::Grey : IccSpace::Rgb))
        m.icc = std::move(icc);
    m.exif = params.Exif;
    m.xmp = params.Xmp;
    return m;
}

void WriteEncodedFile(const std::uint8_t* data, std::size_t size, const std::string& path,
                      EngineControl& control) {
    if (control.aborted()) throw EngineAborted();
    SafeFile file(path, control.resultFile);
    file.write(data, size);
    // Last point at which an abort is honoured: the data has been written but not yet committed,
    // so path is not replaced. 100 is reported only after the commit.
    if (control.aborted()) throw EngineAborted();
    file.commit();
    control.report(100);
}

void WriteEncodedFile(const std::vector<std::uint8_t>& bytes, const std::string& path,
                      EngineControl& control) {
    WriteEncodedFile(bytes.data(), bytes.size(), path, control);
}

}  // namespace tess
