// SPDX-License-Identifier: GPL-3.0-or-later
// AVIF reading through libavif: the primary image (or an image sequence's first frame)
// at 8, 10 or 12 bits brought to 8, with its alpha, and its rotation (irot) and mirroring
// (imir) applied in that order, as the HEIF rules say. The colour profile, EXIF and XMP
// are recorded; libavif's own size limits stay on.

#include <cstring>
#include <vector>

#include "engine/codecs/avif_library.h"

#include "engine/codecs/buffer_codec.h"
#include "engine/codecs/reader_private.h"
#include "engine/imaging/limits.h"
#include "engine/imaging/orient.h"

namespace tess::detail {

TESSARINE_DEFINE_LIBRARY(AvifFunctions, Avif, TESSARINE_AVIF_FUNCTIONS, "AVIF",
                         TESSARINE_SONAME_AVIF)

namespace {

struct DecoderOwner {
    avifDecoder* dec = detail::Avif().avifDecoderCreate();
    ~DecoderOwner() {
        if (dec) detail::Avif().avifDecoderDestroy(dec);
    }
};

void LimitDecoder(avifDecoder* dec) {
    dec->imageDimensionLimit = limits::kMaxSidePx;
    dec->imageSizeLimit = static_cast<std::uint32_t>(limits::kMaxPixels);
    dec->strictFlags = AVIF_STRICT_DISABLED;  // files in the wild lack a pixi box, say
    dec->ignoreExif = AVIF_FALSE;
    dec->ignoreXMP = AVIF_FALSE;
}

// The EXIF orientations (orient.h) that do what irot and imir say.
void ApplyTransforms(const avifImage* im, Image& image) {
    if (im->transformFlags & AVIF_TRANSFORM_IROT) {
        // irot turns anti-clockwise by angle x 90 degrees.
        static constexpr int kTurn[4] = {1, 8, 3, 6};
        OrientUpright(image, kTurn[im->irot.angle & 3]);
    }
    if (im->transformFlags & AVIF_TRANSFORM_IMIR) OrientUpright(image, im->imir.mode == 0 ? 4 : 2);
}

bool SwapsSides(const avifImage* im) {
    return (im->transformFlags & AVIF_TRANSFORM_IROT) && (im->irot.angle & 1);
}

// Reads from a FILE for the size probe, so that only the boxes before the image data are
// read.
struct FileIo {
    avifIO io{};
    std::FILE* file = nullptr;
    std::vector<std::uint8_t> buffer;
};

avifResult ReadFromFile(avifIO* io, uint32_t readFlags, uint64_t offset, size_t size,
                        avifROData* out) {
    auto* self = reinterpret_cast<FileIo*>(io);
    if (readFlags != 0 || offset > io->sizeHint) return AVIF_RESULT_IO_ERROR;
    size = static_cast<size_t>(std::min<uint64_t>(size, io->sizeHint - offset));
    if (size > (16u << 20)) return AVIF_RESULT_IO_ERROR;
    self->buffer.resize(size);
    if (std::fseek(self->file, static_cast<long>(offset), SEEK_SET) != 0)
        return AVIF_RESULT_IO_ERROR;
    out->size = std::fread(self->buffer.data(), 1, size, self->file);
    out->data = self->buffer.data();
    return AVIF_RESULT_OK;
}

}  // namespace

LoadResult ReadAvif(const ReadContext& ctx, Image& image) {
    WriterParams& params = *ctx.params;
    const std::vector<std::uint8_t> bytes = ReadWholeFile(ctx);
    DecoderOwner d;
    if (!d.dec) ctx.fail("the AVIF decoder could not start");
    LimitDecoder(d.dec);
    d.dec->maxThreads = ctx.control->effectiveThreads();
    avifResult r = detail::Avif().avifDecoderSetIOMemory(d.dec, bytes.data(), bytes.size());
    if (r == AVIF_RESULT_OK) r = detail::Avif().avifDecoderParse(d.dec);
    if (r != AVIF_RESULT_OK)
        ctx.fail("the file is damaged or not an AVIF file", detail::Avif().avifResultToString(r));
    const avifImage* head = d.dec->image;
    ctx.checkSize(head->width, head->height);
    const int w = static_cast<int>(head->width), h = static_cast<int>(head->height);
    // The decoder's planes (up to 16 bits a sample, four of them) besides our copies.
    RequireDecoderMemory(ctx, static_cast<std::uint64_t>(w) * h * 8 * 2);
    ctx.checkAbort();
    r = detail::Avif().avifDecoderNextImage(d.dec);
    if (r != AVIF_RESULT_OK)
        ctx.fail("the file is damaged or truncated", detail::Avif().avifResultToString(r));
    ctx.checkAbort();
    ctx.control->report(70);
    const avifImage* im = d.dec->image;
    if (static_cast<int>(im->width) != w || static_cast<int>(im->height) != h)
        ctx.fail("the file is damaged");

    const bool alpha = im->alphaPlane != nullptr;
    const bool grey = im->yuvFormat == AVIF_PIXEL_FORMAT_YUV400 && !alpha;
    avifRGBImage rgb;
    detail::Avif().avifRGBImageSetDefaults(&rgb, im);
    rgb.format = alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    rgb.depth = 8;
    const int channels = alpha ? 4 : 3;
    rgb.rowBytes = static_cast<std::uint32_t>(w) * channels;
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(rgb.rowBytes) * h);
    rgb.pixels = samples.data();
    r = detail::Avif().avifImageYUVToRGB(im, &rgb);
    if (r != AVIF_RESULT_OK)
        ctx.fail("the pixels cannot be converted", detail::Avif().avifResultToString(r));
    if (grey) {
        // YUV 4:0:0 is grey: keep one sample a pixel.
        for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i)
            samples[i] = samples[i * 3];
        StoreInterleaved(samples.data(), w, h, 1, static_cast<std::size_t>(w), image);
    } else {
        StoreInterleaved(samples.data(), w, h, channels, rgb.rowBytes, image);
    }
    samples = {};
    ApplyTransforms(im, image);

    params.BitsPerSample = static_cast<int>(im->depth);
    params.SamplesPerPixel = (grey ? 1 : 3) + (image.hasAlpha() ? 1 : 0);
    params.AvifChroma444 = im->yuvFormat == AVIF_PIXEL_FORMAT_YUV444;
    if (im->icc.size && im->icc.size <= limits::kMaxMetadataBytes)
        params.IccProfile.assign(im->icc.data, im->icc.data + im->icc.size);
    if (im->exif.size && im->exif.size <= limits::kMaxMetadataBytes)
        RecordAppliedExif(params, TiffExif(im->exif.data, im->exif.size));
    if (im->xmp.size && im->xmp.size <= limits::kMaxMetadataBytes)
        params.Xmp.assign(reinterpret_cast<const char*>(im->xmp.data), im->xmp.size);
    RecordExifFields(params, false);
    LoadResult result;
    result.storedWidth = image.width();
    result.storedHeight = image.height();
    return result;
}

// Parses the boxes before the image data through a FILE; false when they do not parse.
bool ParseFromFile(std::FILE* f, DecoderOwner& d, FileIo& io, bool withExif) {
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f);
    if (size <= 0) return false;
    io.file = f;
    io.io.read = ReadFromFile;
    io.io.sizeHint = static_cast<uint64_t>(size);
    io.io.persistent = AVIF_FALSE;
    if (!d.dec) return false;
    LimitDecoder(d.dec);
    d.dec->ignoreExif = withExif ? AVIF_FALSE : AVIF_TRUE;
    d.dec->ignoreXMP = AVIF_TRUE;
    detail::Avif().avifDecoderSetIO(d.dec, &io.io);
    const bool ok = detail::Avif().avifDecoderParse(d.dec) == AVIF_RESULT_OK;
    return ok;
}

bool ProbeAvif(std::FILE* f, int& w, int& h) {
    FileIo io;
    DecoderOwner d;
    const bool ok = ParseFromFile(f, d, io, false);
    if (ok) {
        const avifImage* im = d.dec->image;
        w = static_cast<int>(SwapsSides(im) ? im->height : im->width);
        h = static_cast<int>(SwapsSides(im) ? im->width : im->height);
    }
    if (d.dec) detail::Avif().avifDecoderSetIO(d.dec, nullptr);
    return ok && w > 0 && h > 0;
}

std::vector<std::uint8_t> ProbeExifAvif(std::FILE* f) {
    FileIo io;
    DecoderOwner d;
    std::vector<std::uint8_t> exif;
    if (ParseFromFile(f, d, io, true)) {
        const avifImage* im = d.dec->image;
        if (im->exif.size && im->exif.size <= limits::kMaxMetadataBytes)
            exif = TiffExif(im->exif.data, im->exif.size);
    }
    if (d.dec) detail::Avif().avifDecoderSetIO(d.dec, nullptr);
    return exif;
}

}  // namespace tess::detail
