// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG XL writer: libjxl at JxlEffort, lossy at the distance JxlQuality gives (the
// scale of cjxl: 90 is distance 1) or lossless (JxlLossless, or quality 100). Grey photos
// are written grey, alpha as an extra channel; the source's ICC profile goes into the
// code stream (else sRGB is signalled), EXIF and XMP into boxes of the container.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/codecs/jxl_library.h"

#include "engine/codecs/buffer_codec.h"
#include "engine/codecs/image_writer.h"
#include "engine/imaging/engine_error.h"

namespace tess {

namespace {

// Encodes an Image as JPEG XL in memory and then writes the bytes out in one go. WriteJxl turns
// the image into packed samples, describes them to libjxl, adds profile and metadata, hands over
// the one frame and drains the encoder into a growing buffer. The setup calls follow the order
// libjxl asks for: basic info before colour, and the frame before the input is closed. A
// JxlWriteOwner frees the encoder and its runner when an error or an abort throws, and the target
// path is not touched until encoding has succeeded.
struct JxlWriteOwner {
    JxlEncoder* enc = detail::Jxl().JxlEncoderCreate(nullptr);
    void* runner = nullptr;
    ~JxlWriteOwner() {
        // The encoder may still refer to the runner, so it is destroyed first.
        if (enc) detail::Jxl().JxlEncoderDestroy(enc);
        if (runner) detail::Jxl().JxlThreadParallelRunnerDestroy(runner);
    }
};

// Turns a failed libjxl call into an EngineError; what names the step in the message.
void Check(JxlEncoderStatus status, const char* what) {
    if (status != JXL_ENC_SUCCESS)
        throw EngineError(std::string("JPEG XL compression failed: ") + what);
}

// cjxl's quality scale: 90 is distance 1, 100 would be 0.1, below 30 it grows fast.
float JxlDistanceOfQuality(int quality) {
    quality = std::clamp(quality, 1, 100);
    // Quality 75 gives 0.1 + 25 x 0.09 = 2.35. WriteJxl treats 100 and above as lossless, so the
    // highest quality to arrive from there is 99, which gives 0.19.
    if (quality >= 30) return 0.1f + static_cast<float>(100 - quality) * 0.09f;
    // Quality 20 gives 6.4 + 2.5^2 / 6.25 = 7.4.
    return 6.4f + std::pow(2.5f, static_cast<float>(30 - quality) / 5.0f) / 6.25f;
}

}  // namespace

void WriteJxl(const Image& image, WriterParams& params, const std::string& path,
              EngineControl& control) {
    if (control.aborted()) throw EngineAborted();
    const EncoderPixels px = PixelsForEncoder(image, true);
    const bool lossless = params.JxlLossless || params.JxlQuality >= 100;
    JxlWriteOwner o;
    if (!o.enc) throw EngineError("JPEG XL encoder could not start");
    const int threads = control.effectiveThreads();
    if (threads > 1) {
        o.runner =
            detail::Jxl().JxlThreadParallelRunnerCreate(nullptr, static_cast<size_t>(threads));
        if (o.runner)
            detail::Jxl().JxlEncoderSetParallelRunner(o.enc, detail::Jxl().JxlThreadParallelRunner,
                                                      o.runner);
    }
    const EmbeddedMetadata meta = MetadataToEmbed(params, px.grey);

    JxlBasicInfo info;
    // Fills the whole struct with defaults, so it has to come before the fields set below, which
    // it would otherwise overwrite.
    detail::Jxl().JxlEncoderInitBasicInfo(&info);
    info.xsize = static_cast<std::uint32_t>(px.width);
    info.ysize = static_cast<std::uint32_t>(px.height);
    info.bits_per_sample = 8;
    info.num_color_channels = px.grey ? 1 : 3;
    info.alpha_bits = px.alpha ? 8 : 0;
    info.num_extra_channels = px.alpha ? 1 : 0;
    // Lossless coding needs the samples kept in their own colour space; lossy coding lets libjxl
    // convert them to its internal one. The reader takes JxlLossless back from this same flag.
    info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
    // AddBox below is refused unless boxes were announced, and announcing them makes the output a
    // container. Without metadata a bare code stream is enough.
    if (!meta.exif.empty() || !meta.xmp.empty())
        Check(detail::Jxl().JxlEncoderUseBoxes(o.enc), "boxes");
    Check(detail::Jxl().JxlEncoderSetBasicInfo(o.enc, &info), "basic info");
    bool profileSet = false;
    // A profile that libjxl refuses does not stop the write: profileSet stays false and sRGB is
    // signalled instead.
    if (!meta.icc.empty())
        profileSet = detail::Jxl().JxlEncoderSetICCProfile(o.enc, meta.icc.data(),
                                                           meta.icc.size()) == JXL_ENC_SUCCESS;
    if (!profileSet) {
        JxlColorEncoding srgb;
        detail::Jxl().JxlColorEncodingSetToSRGB(&srgb, px.grey ? JXL_TRUE : JXL_FALSE);
        Check(detail::Jxl().JxlEncoderSetColorEncoding(o.enc, &srgb), "colour encoding");
    }
    if (!meta.exif.empty()) {
        // The Exif box starts with the offset of the TIFF header from after it: 0.
        std::vector<std::uint8_t> box(4, 0);
        box.insert(box.end(), meta.exif.begin(), meta.exif.end());
        Check(detail::Jxl().JxlEncoderAddBox(o.enc, "Exif", box.data(), box.size(), JXL_FALSE),
              "EXIF box");
    }
    if (!meta.xmp.empty())
        Check(detail::Jxl().JxlEncoderAddBox(o.enc, "xml ",
                                             reinterpret_cast<const std::uint8_t*>(meta.xmp.data()),
                                             meta.xmp.size(), JXL_FALSE),
              "XMP box");
    // Same condition as for JxlEncoderUseBoxes: tells the encoder that no further box will follow.
    if (!meta.exif.empty() || !meta.xmp.empty()) detail::Jxl().JxlEncoderCloseBoxes(o.enc);

    // The settings belong to the encoder and are freed with it.
    JxlEncoderFrameSettings* frame = detail::Jxl().JxlEncoderFrameSettingsCreate(o.enc, nullptr);
    if (!frame) throw EngineError("JPEG XL encoder could not start");
    Check(detail::Jxl().JxlEncoderFrameSettingsSetOption(frame, JXL_ENC_FRAME_SETTING_EFFORT,
                                                         std::clamp(params.JxlEffort, 1, 9)),
          "effort");
    if (lossless) {
        Check(detail::Jxl().JxlEncoderSetFrameLossless(frame, JXL_TRUE), "lossless mode");
    } else {
        Check(detail::Jxl().JxlEncoderSetFrameDistance(frame,
                                                       JxlDistanceOfQuality(params.JxlQuality)),
              "distance");
    }
    // The channel count covers alpha too, interleaved with the colours, and must agree with the
    // colour and extra channels declared in info. Alignment 0 means rows without padding.
    const JxlPixelFormat format{static_cast<std::uint32_t>(px.channels), JXL_TYPE_UINT8,
                                JXL_NATIVE_ENDIAN, 0};
    control.report(10);
    Check(
        detail::Jxl().JxlEncoderAddImageFrame(frame, &format, px.samples.data(), px.samples.size()),
        "image");
    // Marks the frame as the last one; without this the encoder would wait for more and not finish
    // the stream.
    detail::Jxl().JxlEncoderCloseInput(o.enc);

    std::vector<std::uint8_t> out(64 * 1024);
    std::uint8_t* next = out.data();
    std::size_t avail = out.size();
    // The encoder moves next forward and lowers avail as it writes, and asks for room when it runs
    // short.
    for (;;) {
        if (control.aborted()) throw EngineAborted();
        const JxlEncoderStatus status = detail::Jxl().JxlEncoderProcessOutput(o.enc, &next, &avail);
        if (status == JXL_ENC_SUCCESS) break;
        if (status != JXL_ENC_NEED_MORE_OUTPUT) Check(status, "encoder");
        // Taken before the resize, which may move the storage and leave next pointing at freed
        // memory.
        const std::size_t used = static_cast<std::size_t>(next - out.data());
        out.resize(out.size() * 2);
        next = out.data() + used;
        avail = out.size() - used;
    }
    // Cuts off the unused tail, so that the file holds just the bytes written.
    out.resize(static_cast<std::size_t>(next - out.data()));
    WriteEncodedFile(out, path, control);
}

}  // namespace tess
