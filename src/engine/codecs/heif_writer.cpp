// SPDX-License-Identifier: GPL-3.0-or-later
// The HEIC writer: libheif with its HEVC encoder plugin (x265 on Debian) at HeicQuality.
// Grey photos are written monochrome; alpha as an auxiliary alpha image; the colour
// profile as a "prof" colour property, EXIF and XMP as metadata items.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/codecs/heif_library.h"

#include "engine/codecs/buffer_codec.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/reader_private.h"
#include "engine/imaging/engine_error.h"

namespace tess {

namespace {

// Encodes an Image as HEIC in memory through libheif, then hands the finished bytes to
// WriteEncodedFile. WriteHeif takes the samples from PixelsForEncoder, has FillPlane copy them
// into libheif's planes, encodes, attaches the metadata to the resulting handle and serialises the
// context through Collect. One HeifWriteOwner holds the four libheif objects, so an exception at
// any step, such as one from CheckHeif, still releases whatever exists by then. The context goes
// last, after the objects used with it.
struct HeifWriteOwner {
    heif_context* ctx = nullptr;
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    heif_image_handle* handle = nullptr;
    ~HeifWriteOwner() {
        if (handle) detail::Heif().heif_image_handle_release(handle);
        if (image) detail::Heif().heif_image_release(image);
        if (encoder) detail::Heif().heif_encoder_release(encoder);
        if (ctx) detail::Heif().heif_context_free(ctx);
    }
};

// Turns a libheif error into an exception, with what naming the step that failed. A null message
// is replaced, because appending a null pointer to a std::string is undefined.
void CheckHeif(heif_error err, const char* what) {
    if (err.code != heif_error_Ok)
        throw EngineError(std::string("HEIC compression failed: ") + what + " (" +
                          (err.message ? err.message : "libheif error") + ")");
}

// libheif's write callback; user is the byte vector that WriteHeif passes to heif_context_write.
// Appending keeps the result right even if the data comes in several calls.
heif_error Collect(heif_context*, const void* data, size_t size, void* user) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(user);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// Copies channel c of every pixel (of channels interleaved) into a plane of libheif.
void FillPlane(heif_image* image, heif_channel channel, const EncoderPixels& px, int first,
               int count) {
    // libheif picks its own row length and may pad rows, so the source and destination rows are
    // each located by their own stride.
    int stride = 0;
    std::uint8_t* plane = detail::Heif().heif_image_get_plane(image, channel, &stride);
    if (!plane) throw EngineError("HEIC compression failed: no image plane");
    for (int y = 0; y < px.height; ++y) {
        const std::uint8_t* s = px.samples.data() + px.stride() * static_cast<std::size_t>(y);
        std::uint8_t* d = plane + static_cast<std::size_t>(stride) * y;
        // The plane takes all channels, so the row is copied whole. This path ignores first, which
        // must therefore be 0.
        if (count == px.channels) {
            std::memcpy(d, s, px.stride());
            continue;
        }
        // Picks count channels out of each pixel. For grey with alpha (2 channels), first = 1 and
        // count = 1 send s[7], the alpha of pixel 3, to d[3].
        for (int x = 0; x < px.width; ++x)
            for (int c = 0; c < count; ++c) d[x * count + c] = s[x * px.channels + first + c];
    }
}

}  // namespace

void WriteHeif(const Image& image, WriterParams& params, const std::string& path,
               EngineControl& control) {
    if (control.aborted()) throw EngineAborted();
    detail::EnsureHeifInit();
    const EncoderPixels px = PixelsForEncoder(image, true);
    HeifWriteOwner o;
    o.ctx = detail::Heif().heif_context_alloc();
    if (!o.ctx) throw EngineError("Not enough memory for HEIC compression");
    // Tested here rather than by CheckHeif, so that a missing HEVC encoder gets a message of its
    // own.
    if (detail::Heif()
            .heif_context_get_encoder_for_format(o.ctx, heif_compression_HEVC, &o.encoder)
            .code != heif_error_Ok)
        throw EngineError(
            "HEIC compression is not available: libheif has no HEVC encoder on this system");
    // Out-of-range settings are pulled in rather than refused: 0 becomes 1 and 150 becomes 100.
    CheckHeif(detail::Heif().heif_encoder_set_lossy_quality(o.encoder,
                                                            std::clamp(params.HeicQuality, 1, 100)),
              "quality");
    // The result is ignored on purpose: an encoder that refuses this parameter can still encode.
    detail::Heif().heif_encoder_set_parameter_integer(o.encoder, "threads",
                                                      control.effectiveThreads());

    if (px.grey) {
        CheckHeif(detail::Heif().heif_image_create(px.width, px.height, heif_colorspace_monochrome,
                                                   heif_chroma_monochrome, &o.image),
                  "image");
        CheckHeif(
            detail::Heif().heif_image_add_plane(o.image, heif_channel_Y, px.width, px.height, 8),
            "plane");
        FillPlane(o.image, heif_channel_Y, px, 0, 1);
        // Monochrome has no interleaved form with alpha, so alpha gets a plane of its own, filled
        // from the second channel.
        if (px.alpha) {
            CheckHeif(detail::Heif().heif_image_add_plane(o.image, heif_channel_Alpha, px.width,
                                                          px.height, 8),
                      "alpha plane");
            FillPlane(o.image, heif_channel_Alpha, px, 1, 1);
        }
    } else {
        CheckHeif(
            detail::Heif().heif_image_create(
                px.width, px.height, heif_colorspace_RGB,
                px.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &o.image),
            "image");
        CheckHeif(detail::Heif().heif_image_add_plane(o.image, heif_channel_interleaved, px.width,
                                                      px.height, 8),
                  "plane");
        // Colour samples are already interleaved as libheif wants them, so passing px.channels
        // makes FillPlane copy whole rows.
        FillPlane(o.image, heif_channel_interleaved, px, 0, px.channels);
    }
    // The profile belongs to the image and has to be set before encoding; EXIF and XMP need the
    // handle that encoding produces.
    const EmbeddedMetadata meta = MetadataToEmbed(params, px.grey);
    if (!meta.icc.empty())
        CheckHeif(detail::Heif().heif_image_set_raw_color_profile(o.image, "prof", meta.icc.data(),
                                                                  meta.icc.size()),
                  "colour profile");
    control.report(10);
    if (control.aborted()) throw EngineAborted();
    // The HEVC encoder cannot be interrupted; the abort flag is looked at after it.
    CheckHeif(
        detail::Heif().heif_context_encode_image(o.ctx, o.image, o.encoder, nullptr, &o.handle),
        "encoder");
    if (control.aborted()) throw EngineAborted();
    if (!meta.exif.empty())
        CheckHeif(detail::Heif().heif_context_add_exif_metadata(o.ctx, o.handle, meta.exif.data(),
                                                                static_cast<int>(meta.exif.size())),
                  "EXIF");
    if (!meta.xmp.empty())
        CheckHeif(detail::Heif().heif_context_add_XMP_metadata(o.ctx, o.handle, meta.xmp.data(),
                                                               static_cast<int>(meta.xmp.size())),
                  "XMP");
    std::vector<std::uint8_t> bytes;
    // The 1 is the version of libheif's writer interface, which has just this one callback.
    heif_writer writer{1, Collect};
    CheckHeif(detail::Heif().heif_context_write(o.ctx, &writer, &bytes), "file");
    // The path is first used here, so an abort or error in the steps above leaves any file there
    // untouched.
    WriteEncodedFile(bytes, path, control);
}

}  // namespace tess
