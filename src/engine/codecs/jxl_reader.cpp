// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG XL reading through libjxl, the bare code stream and the container alike: 8 bits a
// sample (higher depths brought down by the decoder), grey or colour, alpha, turned as
// the code stream's orientation says (so the recorded EXIF says 1). The ICC profile is
// recorded when the file has one of its own or a colour space other than sRGB; EXIF and
// XMP from their boxes.

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/codecs/jxl_library.h"

#include "engine/codecs/buffer_codec.h"
#include "engine/codecs/reader_private.h"
#include "engine/imaging/limits.h"

namespace tess::detail {

// Decodes a whole JPEG XL file into an Image and its WriterParams, or reads just its dimensions.
// ReadJxl loads the file into memory, then runs libjxl's event loop: basic info fixes the size and
// channel count, the colour event settles the output profile, the buffer event hands over the
// sample storage, and box events collect EXIF and XMP. Later events depend on what earlier ones
// stored in info, format and box. ProbeJxl runs the same decoder on a growing prefix of the file
// and stops at the basic info. Both keep the decoder in a JxlOwner, which frees it on each way
// out.
TESSARINE_DEFINE_LIBRARY(JxlFunctions, Jxl, TESSARINE_JXL_FUNCTIONS, "JPEG XL",
                         TESSARINE_SONAME_JXL, TESSARINE_SONAME_JXL_THREADS)

namespace {

// Owns the decoder and the optional thread runner for one read or probe. The decoder is created
// with the object and may come back null, so both users test dec before they use it.
struct JxlOwner {
    JxlDecoder* dec = detail::Jxl().JxlDecoderCreate(nullptr);
    void* runner = nullptr;
    ~JxlOwner() {
        // The decoder goes first because it may still hold the pointer to the runner it was given.
        if (dec) detail::Jxl().JxlDecoderDestroy(dec);
        if (runner) detail::Jxl().JxlThreadParallelRunnerDestroy(runner);
    }
};

// Says whether samples in this encoding can go without a profile. Grey has no primaries to
// compare, so the curve and the white point decide alone; RGB must match the sRGB primaries as
// well.
bool IsSrgb(const JxlColorEncoding& c) {
    return c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB &&
           c.white_point == JXL_WHITE_POINT_D65 &&
           (c.color_space == JXL_COLOR_SPACE_GRAY ||
            (c.color_space == JXL_COLOR_SPACE_RGB && c.primaries == JXL_PRIMARIES_SRGB));
}

// The box being read, grown as the decoder asks.
struct BoxReader {
    // Four characters from the decoder and a closing zero. While it is all zero, wanted() is
    // false.
    char type[5] = {};
    std::vector<std::uint8_t> data;
    // True while the decoder holds a pointer into data, so data must not be resized or freed
    // before JxlDecoderReleaseBoxBuffer.
    bool active = false;
    bool wanted() const {
        return std::memcmp(type, "Exif", 4) == 0 || std::memcmp(type, "xml ", 4) == 0;
    }
};

}  // namespace

// Error handling relies on ctx.fail not returning: the code after a failed check goes on as if the
// check had passed.
LoadResult ReadJxl(const ReadContext& ctx, Image& image) {
    WriterParams& params = *ctx.params;
    // Declared before the owner so that the bytes outlive the decoder, which reads from this
    // memory rather than from a copy.
    const std::vector<std::uint8_t> bytes = ReadWholeFile(ctx);
    JxlOwner o;
    if (!o.dec) ctx.fail("the JPEG XL decoder could not start");
    const int threads = ctx.control->effectiveThreads();
    if (threads > 1) {
        // A null runner is no error: the decoder then works without one, just slower.
        o.runner =
            detail::Jxl().JxlThreadParallelRunnerCreate(nullptr, static_cast<size_t>(threads));
        if (o.runner)
            detail::Jxl().JxlDecoderSetParallelRunner(o.dec, detail::Jxl().JxlThreadParallelRunner,
                                                      o.runner);
    }
    if (detail::Jxl().JxlDecoderSubscribeEvents(o.dec, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                           JXL_DEC_FULL_IMAGE | JXL_DEC_BOX) !=
        JXL_DEC_SUCCESS)
        ctx.fail("the JPEG XL decoder could not start");
    // Boxes stored Brotli-compressed arrive unpacked. This goes with the JXL_TRUE given to
    // JxlDecoderGetBoxType, which asks for the type of the content instead of the compressed
    // wrapper.
    detail::Jxl().JxlDecoderSetDecompressBoxes(o.dec, JXL_TRUE);
    detail::Jxl().JxlDecoderSetInput(o.dec, bytes.data(), bytes.size());
    // The whole file has been handed over, so a later request for more input can mean nothing but
    // a file cut short.
    detail::Jxl().JxlDecoderCloseInput(o.dec);

    JxlBasicInfo info{};
    std::uint32_t outW = 0, outH = 0;  // after the orientation
    // The last field, the alignment, is 0: rows are packed without padding, which the size check
    // and the row stride given to StoreInterleaved both count on.
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    std::vector<std::uint8_t> samples;
    std::vector<std::uint8_t> exif;
    BoxReader box;
    bool haveInfo = false, done = false;
    // Ends the box being collected, if there is one. A box's end shows only through the next box
    // event or the final success, so both call this. The first EXIF and the first XMP box win;
    // later ones are dropped.
    auto finishBox = [&] {
        if (!box.active) return;
        const std::size_t left = detail::Jxl().JxlDecoderReleaseBoxBuffer(o.dec);
        // The decoder reports how many bytes of its buffer it left unused. With 65,536 bytes
        // offered and 65,000 left, the box held 536.
        box.data.resize(box.data.size() - left);
        if (std::memcmp(box.type, "Exif", 4) == 0 && exif.empty())
            exif = std::move(box.data);
        else if (std::memcmp(box.type, "xml ", 4) == 0 && params.Xmp.empty())
            params.Xmp.assign(box.data.begin(), box.data.end());
        box = BoxReader();
    };
    while (!done) {
        ctx.checkAbort();
        const JxlDecoderStatus status = detail::Jxl().JxlDecoderProcessInput(o.dec);
        switch (status) {
            case JXL_DEC_BASIC_INFO: {
                if (detail::Jxl().JxlDecoderGetBasicInfo(o.dec, &info) != JXL_DEC_SUCCESS)
                    ctx.fail("the file is damaged");
                ctx.checkSize(info.xsize, info.ysize);
                // Orientations from transpose upwards turn the picture by a quarter, so a stored
                // 4000 x 3000 comes out as 3000 x 4000.
                const bool swap = info.orientation >= JXL_ORIENT_TRANSPOSE;
                outW = swap ? info.ysize : info.xsize;
                outH = swap ? info.xsize : info.ysize;
                // Gives 1 for grey, 2 for grey with alpha, 3 for colour and 4 for colour with
                // alpha. The count also feeds the memory estimate: 4000 x 3000 with 4 channels
                // asks for 12,000,000 x 20 = 240,000,000 bytes.
                format.num_channels =
                    (info.num_color_channels == 1 ? 1 : 3) + (info.alpha_bits > 0 ? 1 : 0);
                // The decoder's own frame (32-bit float samples) besides our copy.
                RequireDecoderMemory(ctx, static_cast<std::uint64_t>(info.xsize) * info.ysize *
                                              (16 + format.num_channels));
                haveInfo = true;
                break;
            }
            case JXL_DEC_COLOR_ENCODING: {
                JxlColorEncoding encoded{};
                // A lossy (XYB) picture whose own profile is an ICC profile would come out in
                // linear sRGB, which 8-bit samples and a writer that ignores the profile both
                // get wrong: it is asked for in sRGB instead, and then needs no profile.
                if (!info.uses_original_profile &&
                    detail::Jxl().JxlDecoderGetColorAsEncodedProfile(
                        o.dec, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &encoded) !=
                        JXL_DEC_SUCCESS) {
                    JxlColorEncoding srgb{};
                    detail::Jxl().JxlColorEncodingSetToSRGB(
                        &srgb, info.num_color_channels == 1 ? JXL_TRUE : JXL_FALSE);
                    // Has to be set at this event, before pixels are decoded, and before the
                    // queries below, which then describe the sRGB output.
                    detail::Jxl().JxlDecoderSetPreferredColorProfile(o.dec, &srgb);
                }
                // TARGET_DATA means the colour space of the samples as delivered, which can differ
                // from the original's. When this fails, encoded is not looked at and the ICC route
                // is taken.
                const bool structured =
                    detail::Jxl().JxlDecoderGetColorAsEncodedProfile(
                        o.dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoded) == JXL_DEC_SUCCESS;
                std::size_t size = 0;
                if ((!structured || !IsSrgb(encoded)) &&
                    detail::Jxl().JxlDecoderGetICCProfileSize(
                        o.dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) == JXL_DEC_SUCCESS &&
                    size > 0 && size <= limits::kMaxMetadataBytes) {
                    params.IccProfile.resize(size);
                    // On failure the profile is emptied, so a half-filled one is not recorded.
                    if (detail::Jxl().JxlDecoderGetColorAsICCProfile(
                            o.dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, params.IccProfile.data(),
                            size) != JXL_DEC_SUCCESS)
                        params.IccProfile.clear();
                }
                break;
            }
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
                if (!haveInfo) ctx.fail("the file is damaged");
                std::size_t size = 0;
                // The size must equal the packed, turned picture exactly. A 3000 x 4000 picture
                // with 3 channels needs 36,000,000 bytes.
                if (detail::Jxl().JxlDecoderImageOutBufferSize(o.dec, &format, &size) !=
                        JXL_DEC_SUCCESS ||
                    size != static_cast<std::size_t>(outW) * outH * format.num_channels)
                    ctx.fail("the file is damaged");
                samples.resize(size);
                if (detail::Jxl().JxlDecoderSetImageOutBuffer(o.dec, &format, samples.data(),
                                                              size) != JXL_DEC_SUCCESS)
                    ctx.fail("the file is damaged");
                break;
            }
            case JXL_DEC_BOX: {
                finishBox();
                if (detail::Jxl().JxlDecoderGetBoxType(o.dec, box.type, JXL_TRUE) !=
                    JXL_DEC_SUCCESS)
                    break;
                // Boxes of other types get no buffer, and the decoder passes over them.
                if (box.wanted()) {
                    box.data.resize(64 * 1024);
                    box.active = true;
                    detail::Jxl().JxlDecoderSetBoxBuffer(o.dec, box.data.data(), box.data.size());
                }
                break;
            }
            case JXL_DEC_BOX_NEED_MORE_OUTPUT: {
                // The old buffer is released before data is resized or replaced, since either may
                // move the memory. What is left refers to the tail last handed over, so size minus
                // left is the total filled so far.
                const std::size_t left = detail::Jxl().JxlDecoderReleaseBoxBuffer(o.dec);
                const std::size_t used = box.data.size() - left;
                if (box.data.size() * 2 > limits::kMaxMetadataBytes) {
                    box = BoxReader();  // too large to keep: skipped
                    break;
                }
                // Doubles the storage and hands over just the part behind the bytes already
                // written: after a full 65,536 the decoder goes on at offset 65,536 of 131,072.
                box.data.resize(box.data.size() * 2);
                detail::Jxl().JxlDecoderSetBoxBuffer(o.dec, box.data.data() + used,
                                                     box.data.size() - used);
                break;
            }
            case JXL_DEC_FULL_IMAGE:
                // The picture is complete; boxes after it (metadata at the end) still count.
                ctx.control->report(90);
                break;
            case JXL_DEC_SUCCESS:
                // The last box has no following box event, so it is closed here.
                finishBox();
                done = true;
                break;
            case JXL_DEC_NEED_MORE_INPUT:
                ctx.fail("the file is truncated");
            case JXL_DEC_ERROR:
            default:
                ctx.fail("the file is damaged or not a JPEG XL file");
        }
    }
    if (samples.empty()) ctx.fail("the file holds no image");
    StoreInterleaved(samples.data(), static_cast<int>(outW), static_cast<int>(outH),
                     static_cast<int>(format.num_channels),
                     static_cast<std::size_t>(outW) * format.num_channels, image);
    // Keeps the file's own depth when it is above 8, although the samples held are 8 bits: a
    // 12-bit file records 12, a 4-bit one 8.
    params.BitsPerSample = static_cast<int>(std::max(8u, info.bits_per_sample));
    params.SamplesPerPixel = (info.num_color_channels == 1 ? 1 : 3) + (image.hasAlpha() ? 1 : 0);
    params.JxlLossless = info.uses_original_profile != 0;
    RecordAppliedExif(params, TiffExif(exif.data(), exif.size()));
    RecordExifFields(params, false);
    LoadResult result;
    result.storedWidth = image.width();
    result.storedHeight = image.height();
    return result;
}

// Reads from the file's current position and sets w and h once the basic info is reached. False
// means not recognised, damaged, or no basic info within the first 16 MiB.
bool ProbeJxl(std::FILE* f, int& w, int& h) {
    JxlOwner o;
    if (!o.dec ||
        detail::Jxl().JxlDecoderSubscribeEvents(o.dec, JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS)
        return false;
    // The basic info sits at the start of the code stream, after any boxes in front.
    std::vector<std::uint8_t> buffer;
    // 16 MiB is 256 steps of 64 KiB, which bounds the work on a file with very long boxes in
    // front.
    constexpr std::size_t kStep = 64 * 1024, kMost = 16u << 20;
    while (buffer.size() < kMost) {
        const std::size_t had = buffer.size();
        buffer.resize(had + kStep);
        const std::size_t got = std::fread(buffer.data() + had, 1, kStep, f);
        buffer.resize(had + got);
        // Each round starts over with the longer prefix, because the resize above may have moved
        // the buffer that the decoder was pointing into. The event subscription is renewed with
        // it.
        detail::Jxl().JxlDecoderRewind(o.dec);
        detail::Jxl().JxlDecoderSubscribeEvents(o.dec, JXL_DEC_BASIC_INFO);
        detail::Jxl().JxlDecoderSetInput(o.dec, buffer.data(), buffer.size());
        if (got < kStep) detail::Jxl().JxlDecoderCloseInput(o.dec);
        const JxlDecoderStatus status = detail::Jxl().JxlDecoderProcessInput(o.dec);
        if (status == JXL_DEC_BASIC_INFO) {
            JxlBasicInfo info{};
            if (detail::Jxl().JxlDecoderGetBasicInfo(o.dec, &info) != JXL_DEC_SUCCESS) return false;
            // The decoder turns the picture as its orientation says: 5..8 swap the sides.
            const bool swap = info.orientation >= JXL_ORIENT_TRANSPOSE;
            w = static_cast<int>(swap ? info.ysize : info.xsize);
            h = static_cast<int>(swap ? info.xsize : info.ysize);
            return w > 0 && h > 0;
        }
        // A short read means the end of the file or a read error, so asking for another step would
        // bring nothing new.
        if (status != JXL_DEC_NEED_MORE_INPUT || got < kStep) return false;
    }
    return false;
}

}  // namespace tess::detail
