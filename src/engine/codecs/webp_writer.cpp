// SPDX-License-Identifier: GPL-3.0-or-later
// The WebP writer: libwebp's encoder, lossy with WebpQuality or lossless (exact: the
// colours under transparent pixels are kept), then, when the source has them, the mux
// adds the ICCP, EXIF and XMP chunks of an extended file. WebP has no grey form: grey
// photos are written as colour.

#include <algorithm>
#include <memory>
#include <string>

#include <webp/encode.h>
#include <webp/mux.h>

#include "engine/codecs/buffer_codec.h"
#include "engine/codecs/image_writer.h"
#include "engine/imaging/engine_error.h"

namespace tess {

namespace {

// Encodes an Image with libwebp into memory and passes the finished bytes to WriteEncodedFile, so
// nothing is written before encoding has succeeded. Without metadata the bitstream goes out as it
// is; otherwise a mux wraps it with the chunks and the assembled copy is written. During encoding
// AbortHook carries progress out and the wish to stop in. The owner structs release libwebp's
// memory also when an exception leaves WriteWebP.
struct PictureOwner {
    WebPPicture picture;
    WebPMemoryWriter writer;
    PictureOwner() {
        WebPPictureInit(&picture);
        WebPMemoryWriterInit(&writer);
    }
    ~PictureOwner() {
        WebPPictureFree(&picture);
        WebPMemoryWriterClear(&writer);
    }
};

struct MuxOwner {
    WebPMux* mux = nullptr;
    // Starts zeroed, so clearing it is harmless when assembly was never reached.
    WebPData assembled{};
    ~MuxOwner() {
        WebPMuxDelete(mux);
        WebPDataClear(&assembled);
    }
};

// libwebp calls this while encoding; returning 0 makes WebPEncode stop and fail.
int AbortHook(int percent, const WebPPicture* picture) {
    auto* control = static_cast<EngineControl*>(picture->user_data);
    // Encoding fills only the first nine tenths: 50 is reported as 45 and 100 as 90.
    control->report(percent * 9 / 10);
    return control->aborted() ? 0 : 1;
}

const char* EncodeError(WebPEncodingError code) {
    switch (code) {
        case VP8_ENC_ERROR_OUT_OF_MEMORY:
        case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
            return "not enough memory";
        case VP8_ENC_ERROR_BAD_DIMENSION:
            return "the image is too large for WebP (16383 pixels a side)";
        default:
            return "the encoder failed";
    }
}

}  // namespace

void WriteWebP(const Image& image, WriterParams& params, const std::string& path,
               EngineControl& control) {
    if (control.aborted()) throw EngineAborted();
    const EncoderPixels px = PixelsForEncoder(image, false);
    WebPConfig config;
    if (!WebPConfigInit(&config)) throw EngineError("WebP encoder could not start");
    // A quality outside the range is pulled in: 0 becomes 1 and 150 becomes 100.
    config.quality = static_cast<float>(std::clamp(params.WebpQuality, 1, 100));
    if (params.WebpLossless) {
        config.lossless = 1;
        config.exact = 1;
        config.quality = 75;  // effort of the lossless coder
    }
    config.thread_level = control.effectiveThreads() > 1 ? 1 : 0;
    PictureOwner o;
    // Keeps the imported pixels as ARGB instead of converting them to YUV, which would lose colour
    // before a lossless encode.
    o.picture.use_argb = 1;
    o.picture.width = px.width;
    o.picture.height = px.height;
    o.picture.writer = WebPMemoryWrite;
    o.picture.custom_ptr = &o.writer;
    o.picture.progress_hook = AbortHook;
    o.picture.user_data = &control;
    const int stride = static_cast<int>(px.stride());
    const int imported = px.alpha ? WebPPictureImportRGBA(&o.picture, px.samples.data(), stride)
                                  : WebPPictureImportRGB(&o.picture, px.samples.data(), stride);
    if (!imported) throw EngineError("Not enough memory for WebP compression");
    if (!WebPEncode(&config, &o.picture)) {
        // A stop through the hook also looks like a failed encode, so it is told apart before an
        // error is reported.
        if (control.aborted()) throw EngineAborted();
        throw EngineError(std::string("WebP compression failed: ") +
                          EncodeError(o.picture.error_code));
    }

    const EmbeddedMetadata meta = MetadataToEmbed(params, false);
    if (meta.icc.empty() && meta.exif.empty() && meta.xmp.empty()) {
        WriteEncodedFile(o.writer.mem, o.writer.size, path, control);
        return;
    }
    MuxOwner m;
    const WebPData bitstream{o.writer.mem, o.writer.size};
    // The 0 means no copy: the mux refers to the memory of o.writer. m is declared after o and so
    // is destroyed first.
    m.mux = WebPMuxCreate(&bitstream, 0);
    if (!m.mux) throw EngineError("WebP container could not be made");
    auto add = [&](const char* fourcc, const std::uint8_t* data, std::size_t size) {
        if (size == 0) return;
        const WebPData chunkData{data, size};
        // Chunks are not copied either, so meta must stay alive until the mux has been assembled.
        if (WebPMuxSetChunk(m.mux, fourcc, &chunkData, 0) != WEBP_MUX_OK)
            throw EngineError(std::string("WebP container refused the ") + fourcc + " chunk");
    };
    add("ICCP", meta.icc.data(), meta.icc.size());
    add("EXIF", meta.exif.data(), meta.exif.size());
    // Chunk names have four characters, hence the trailing space.
    add("XMP ", reinterpret_cast<const std::uint8_t*>(meta.xmp.data()), meta.xmp.size());
    if (WebPMuxAssemble(m.mux, &m.assembled) != WEBP_MUX_OK)
        throw EngineError("WebP container could not be made");
    // The bytes belong to m and must be written before it goes out of scope.
    WriteEncodedFile(m.assembled.bytes, m.assembled.size, path, control);
}

}  // namespace tess
