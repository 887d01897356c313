// SPDX-License-Identifier: GPL-3.0-or-later
// The AVIF writer: libavif with its AV1 encoder (aom on Debian). AvifQuality 1..100 sets
// the quantizers (100: lossless, 4:4:4 in the identity matrix), AvifSpeed the encoder's
// speed, AvifChroma444 4:4:4 instead of 4:2:0; a grey photo is written as 4:0:0. Alpha
// goes along as an auxiliary image; the colour profile, EXIF and XMP as items.

#include <algorithm>
#include <string>

#include "engine/codecs/avif_library.h"

#include "engine/codecs/buffer_codec.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/writer_support.h"
#include "engine/imaging/engine_error.h"

namespace tess {

namespace {

struct AvifOwner {
    avifImage* image = nullptr;
    avifEncoder* encoder = nullptr;
    avifRWData output = AVIF_DATA_EMPTY;
    ~AvifOwner() {
        if (image) detail::Avif().avifImageDestroy(image);
        if (encoder) detail::Avif().avifEncoderDestroy(encoder);
        detail::Avif().avifRWDataFree(&output);
    }
};

}  // namespace

void WriteAvif(const Image& image, WriterParams& params, const std::string& path,
               EngineControl& control) {
    if (control.aborted()) throw EngineAborted();
    const EncoderPixels px = PixelsForEncoder(image, false);
    const bool grey = IsGreyImage(image);
    const int quality = std::clamp(params.AvifQuality, 1, 100);
    const bool lossless = quality == 100;
    const avifPixelFormat format = grey                               ? AVIF_PIXEL_FORMAT_YUV400
                                   : lossless || params.AvifChroma444 ? AVIF_PIXEL_FORMAT_YUV444
                                                                      : AVIF_PIXEL_FORMAT_YUV420;
    AvifOwner o;
    o.image = detail::Avif().avifImageCreate(static_cast<std::uint32_t>(px.width),
                                             static_cast<std::uint32_t>(px.height), 8, format);
    if (!o.image) throw EngineError("Not enough memory for AVIF compression");
    o.image->yuvRange = AVIF_RANGE_FULL;
    o.image->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
    o.image->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
    o.image->matrixCoefficients =
        lossless && !grey ? AVIF_MATRIX_COEFFICIENTS_IDENTITY : AVIF_MATRIX_COEFFICIENTS_BT601;
    avifRGBImage rgb;
    detail::Avif().avifRGBImageSetDefaults(&rgb, o.image);
    rgb.format = px.alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    rgb.depth = 8;
    rgb.pixels = const_cast<std::uint8_t*>(px.samples.data());
    rgb.rowBytes = static_cast<std::uint32_t>(px.stride());
    avifResult r = detail::Avif().avifImageRGBToYUV(o.image, &rgb);
    if (r != AVIF_RESULT_OK)
        throw EngineError(std::string("AVIF compression failed: ") +
                          detail::Avif().avifResultToString(r));

    const EmbeddedMetadata meta = MetadataToEmbed(params, grey);
    if (!meta.icc.empty())
        detail::Avif().avifImageSetProfileICC(o.image, meta.icc.data(), meta.icc.size());
    if (!meta.exif.empty())
        detail::Avif().avifImageSetMetadataExif(o.image, meta.exif.data(), meta.exif.size());
    if (!meta.xmp.empty())
        detail::Avif().avifImageSetMetadataXMP(
            o.image, reinterpret_cast<const std::uint8_t*>(meta.xmp.data()), meta.xmp.size());

    o.encoder = detail::Avif().avifEncoderCreate();
    if (!o.encoder) throw EngineError("AVIF encoder could not start");
    // libavif's quality scale: quantizer 63 at quality 0, 0 (lossless) at 100.
    const int quantizer = ((100 - quality) * AVIF_QUANTIZER_WORST_QUALITY + 50) / 100;
    o.encoder->minQuantizer = o.encoder->maxQuantizer = quantizer;
    o.encoder->minQuantizerAlpha = o.encoder->maxQuantizerAlpha = quantizer;
    o.encoder->speed = std::clamp(params.AvifSpeed, AVIF_SPEED_SLOWEST, AVIF_SPEED_FASTEST);
    // The AV1 encoder writes other bytes with one thread than with several (the same for
    // any number above one): at least two, so that a result does not depend on how many
    // photos share the cores, nor a look at it before the run on the one thread it gets.
    o.encoder->maxThreads = std::max(2, control.effectiveThreads());
    control.report(10);
    // The AV1 encoder cannot be interrupted; the abort flag is looked at after it.
    r = detail::Avif().avifEncoderWrite(o.encoder, o.image, &o.output);
    if (control.aborted()) throw EngineAborted();
    if (r != AVIF_RESULT_OK)
        throw EngineError(std::string("AVIF compression failed: ") +
                          detail::Avif().avifResultToString(r));
    WriteEncodedFile(o.output.data, o.output.size, path, control);
}

}  // namespace tess
