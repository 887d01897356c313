// SPDX-License-Identifier: GPL-3.0-or-later
// WebP reading through libwebp: still images lossy or lossless, with or without alpha;
// of an animation the first frame, composed on its canvas as the demuxer gives it. The
// ICCP, EXIF and XMP chunks of an extended file are recorded.

#include <cstring>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "engine/codecs/buffer_codec.h"
#include "engine/codecs/reader_private.h"
#include "engine/imaging/limits.h"

namespace tess::detail {

namespace {

// Decodes a WebP file read whole into memory and fills an Image and the writer parameters from it.
// ReadWebP takes size and alpha from the header first, so the size and memory checks come before
// any pixel is decoded; it then goes through the animation decoder or the still decoder, and both
// paths end in StoreInterleaved. Metadata is collected last, through a separate demuxer. The two
// probes work on an open FILE and decode no pixels. The owner structs free libwebp's objects on
// every way out of their scope.
struct DemuxOwner {
    WebPDemuxer* demux = nullptr;
    ~DemuxOwner() { WebPDemuxDelete(demux); }
};

struct AnimOwner {
    WebPAnimDecoder* dec = nullptr;
    // Also runs while dec is still null, which libwebp's delete function accepts.
    ~AnimOwner() { WebPAnimDecoderDelete(dec); }
};

// Gives the first chunk of that name as a copy, so the result outlives the demuxer. A chunk that
// is absent and one above the metadata limit both come back empty.
std::vector<std::uint8_t> ChunkBytes(WebPDemuxer* demux, const char* fourcc) {
    WebPChunkIterator it;
    std::vector<std::uint8_t> out;
    if (WebPDemuxGetChunk(demux, fourcc, 1, &it)) {
        if (it.chunk.size <= limits::kMaxMetadataBytes)
            out.assign(it.chunk.bytes, it.chunk.bytes + it.chunk.size);
        WebPDemuxReleaseChunkIterator(&it);
    }
    return out;
}

}  // namespace

LoadResult ReadWebP(const ReadContext& ctx, Image& image) {
    WriterParams& params = *ctx.params;
    const std::vector<std::uint8_t> bytes = ReadWholeFile(ctx);
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK)
        ctx.fail("the file is damaged or not a WebP file");
    ctx.checkSize(features.width, features.height);
    const int w = features.width, h = features.height;
    const bool alpha = features.has_alpha != 0;
    const int channels = alpha ? 4 : 3;
    const std::size_t stride = static_cast<std::size_t>(w) * channels;
    // Asks for twice the sample buffer: 1000 x 500 with alpha has a stride of 4000, so 4,000,000
    // bytes.
    RequireDecoderMemory(ctx, stride * h * 2);
    ctx.checkAbort();

    std::vector<std::uint8_t> samples;
    if (features.has_animation) {
        // Only points into bytes, and the decoder goes on reading from there, so bytes must
        // outlive anim.
        WebPData data{bytes.data(), bytes.size()};
        WebPAnimDecoderOptions options;
        WebPAnimDecoderOptionsInit(&options);
        options.color_mode = MODE_RGBA;
        options.use_threads = 0;
        AnimOwner anim;
        anim.dec = WebPAnimDecoderNew(&data, &options);
        WebPAnimInfo info;
        if (!anim.dec || !WebPAnimDecoderGetInfo(anim.dec, &info))
            ctx.fail("the animation is damaged");
        ctx.checkSize(info.canvas_width, info.canvas_height);
        // The decoder owns this buffer and may reuse it at its next call, hence the copy into
        // samples.
        std::uint8_t* frame = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(anim.dec, &frame, &timestamp) || !frame)
            ctx.fail("the first frame is damaged or truncated");
        // The length of one canvas row, not of the frame: 300 pixels wide gives 1200. The decoder
        // delivers RGBA whatever has_alpha said.
        const std::size_t frameBytes = static_cast<std::size_t>(info.canvas_width) * 4;
        samples.assign(frame, frame + frameBytes * info.canvas_height);
        StoreInterleaved(samples.data(), static_cast<int>(info.canvas_width),
                         static_cast<int>(info.canvas_height), 4, frameBytes, image);
    } else {
        samples.resize(stride * h);
        const std::uint8_t* ok =
            alpha ? WebPDecodeRGBAInto(bytes.data(), bytes.size(), samples.data(), samples.size(),
                                       static_cast<int>(stride))
                  : WebPDecodeRGBInto(bytes.data(), bytes.size(), samples.data(), samples.size(),
                                      static_cast<int>(stride));
        if (!ok) ctx.fail("the file is damaged or truncated");
        ctx.checkAbort();
        StoreInterleaved(samples.data(), w, h, channels, stride, image);
    }

    params.BitsPerSample = 8;
    // Asks the stored image, not channels, because the animation path passes four channels in
    // every case.
    params.SamplesPerPixel = image.hasAlpha() ? 4 : 3;
    // In libwebp 1 is lossy, 2 lossless and 0 undefined or mixed, so a mixed animation counts as
    // not lossless.
    params.WebpLossless = features.format == 2;
    WebPData whole{bytes.data(), bytes.size()};
    DemuxOwner d;
    d.demux = WebPDemux(&whole);
    // A demuxer that cannot be made is no error here: the pixels are already stored and only the
    // metadata is left out.
    if (d.demux &&
        (WebPDemuxGetI(d.demux, WEBP_FF_FORMAT_FLAGS) & (ICCP_FLAG | EXIF_FLAG | XMP_FLAG))) {
        params.IccProfile = ChunkBytes(d.demux, "ICCP");
        const std::vector<std::uint8_t> exif = ChunkBytes(d.demux, "EXIF");
        params.Exif = TiffExif(exif.data(), exif.size());
        const std::vector<std::uint8_t> xmp = ChunkBytes(d.demux, "XMP ");
        params.Xmp.assign(xmp.begin(), xmp.end());
        RecordExifFields(params, false);
    }
    LoadResult result;
    result.storedWidth = image.width();
    result.storedHeight = image.height();
    return result;
}

bool ProbeWebP(std::FILE* f, int& w, int& h) {
    // The VP8X, VP8 and VP8L headers all lie within the first few dozen bytes.
    std::uint8_t head[64];
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(head, n, &features);
    // The head is usually cut off inside the image data, so too little data is accepted as long as
    // a size was found.
    if (status != VP8_STATUS_OK && status != VP8_STATUS_NOT_ENOUGH_DATA) return false;
    // libwebp zeroes the features before parsing, so a header that gave no size is turned away
    // here.
    if (features.width <= 0 || features.height <= 0) return false;
    w = features.width;
    h = features.height;
    return true;
}

std::vector<std::uint8_t> ProbeExifWebP(std::FILE* f) {
    // The chunks of an extended file: walked by their headers, only EXIF read.
    std::uint8_t head[12];
    // A RIFF file opens with a tag, a size and the form name, which sits in bytes 8 to 11.
    if (!ReadExact(f, head, sizeof head) || std::memcmp(head + 8, "WEBP", 4) != 0) return {};
    std::uint8_t chunk[8];
    while (ReadExact(f, chunk, sizeof chunk)) {
        const std::uint32_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "EXIF", 4) == 0) {
            if (size > limits::kMaxMetadataBytes) return {};
            std::vector<std::uint8_t> exif(size);
            if (!ReadExact(f, exif.data(), size)) return {};
            return TiffExif(exif.data(), exif.size());
        }
        // RIFF pads chunks to an even length without counting the pad byte: a size of 5 skips 6
        // bytes.
        if (std::fseek(f, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) return {};
    }
    return {};
}

}  // namespace tess::detail
