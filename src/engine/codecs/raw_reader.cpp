// Camera RAW reading through LibRaw (DNG, CR2, CR3, NEF, ARW, ORF, RW2, RAF, PEF, SRW):
// demosaiced with the camera's white balance into 8-bit sRGB and turned upright by the
// file's own orientation, as dcraw_emu -w does. When the hint's wanted size fits twice
// into the picture, LibRaw's half-size decode (one pixel per colour filter block) is
// used, as JPEGs use the DCT reduction. XMP that the file carries is recorded; there is
// no colour profile to keep (the output is sRGB) and no writer (kept as JPEG).

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <libraw/libraw.h>

#include "engine/codecs/buffer_codec.h"
#include "engine/codecs/reader_private.h"
#include "engine/imaging/limits.h"

namespace tess::detail {

namespace {

struct RawOwner {
    libraw_data_t* raw = libraw_init(0);
    libraw_processed_image_t* out = nullptr;
    ~RawOwner() {
        if (out) libraw_dcraw_clear_mem(out);
        if (raw) libraw_close(raw);
    }
};

int progressHook(void* data, LibRaw_progress, int, int) {
    return static_cast<const ReadContext*>(data)->control->aborted() ? 1 : 0;
}

// The size LibRaw will output: the visible area, turned by the orientation.
void uprightSize(const libraw_data_t* raw, int& w, int& h) {
    const int flip = raw->sizes.flip;
    const bool swap = flip & 4;
    w = swap ? raw->sizes.height : raw->sizes.width;
    h = swap ? raw->sizes.width : raw->sizes.height;
}

}  // namespace

bool RawHalfSize(const LoadHint& hint, int w, int h) {
    if (!hint.jpegAutoReduce || hint.wantedWidth <= 0 || hint.wantedHeight <= 0) return false;
    auto fits = [&](int a, int b) {
        return a / 2 >= hint.wantedWidth && b / 2 >= hint.wantedHeight;
    };
    return hint.uprightBox ? fits(w, h) && fits(h, w) : fits(w, h);
}

LoadResult ReadRaw(const ReadContext& ctx, Image& image) {
    WriterParams& params = *ctx.params;
    std::vector<std::uint8_t> bytes = ReadWholeFile(ctx);
    RawOwner o;
    if (!o.raw) ctx.fail("the RAW decoder could not start");
    int rc = libraw_open_buffer(o.raw, bytes.data(), bytes.size());
    if (rc != LIBRAW_SUCCESS)
        ctx.fail("the file is damaged or not a camera RAW file", libraw_strerror(rc));
    int w = 0, h = 0;
    uprightSize(o.raw, w, h);
    ctx.checkSize(w, h);
    ctx.checkSize(o.raw->sizes.raw_width, o.raw->sizes.raw_height);
    const bool half = RawHalfSize(ctx.hint, w, h);
    libraw_output_params_t& p = o.raw->params;
    p.use_camera_wb = 1;
    p.output_color = 1;  // sRGB
    p.output_bps = 8;
    p.half_size = half ? 1 : 0;
    // The raw samples, the four-colour working image and the output bitmap.
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(o.raw->sizes.raw_width) * o.raw->sizes.raw_height;
    RequireDecoderMemory(ctx, pixels * 2 + pixels * 8 / (half ? 4 : 1) + pixels * 3);
    libraw_set_progress_handler(o.raw, progressHook, const_cast<ReadContext*>(&ctx));
    ctx.checkAbort();
    rc = libraw_unpack(o.raw);
    ctx.checkAbort();
    if (rc != LIBRAW_SUCCESS) ctx.fail("the file is damaged or truncated", libraw_strerror(rc));
    ctx.control->report(30);
    rc = libraw_dcraw_process(o.raw);
    ctx.checkAbort();
    if (rc != LIBRAW_SUCCESS) ctx.fail("the picture cannot be developed", libraw_strerror(rc));
    ctx.control->report(80);
    o.out = libraw_dcraw_make_mem_image(o.raw, &rc);
    if (!o.out || rc != LIBRAW_SUCCESS)
        ctx.fail("the picture cannot be developed", libraw_strerror(rc));
    const libraw_processed_image_t* out = o.out;
    if (out->type != LIBRAW_IMAGE_BITMAP || out->bits != 8 ||
        (out->colors != 3 && out->colors != 1))
        ctx.fail("the decoder gave pixels of a kind this program does not read");
    ctx.checkSize(out->width, out->height);
    const std::size_t stride = static_cast<std::size_t>(out->width) * out->colors;
    if (out->data_size < stride * out->height) ctx.fail("the decoder gave too few pixels");
    StoreInterleaved(out->data, out->width, out->height, out->colors, stride, image);

    params.BitsPerSample = 8;
    params.SamplesPerPixel = out->colors;
    const libraw_iparams_t& id = o.raw->idata;
    if (id.xmpdata && id.xmplen > 0 && id.xmplen <= limits::kMaxMetadataBytes)
        params.Xmp.assign(id.xmpdata, id.xmplen);
    LoadResult result;
    // The stored size is the full picture's, before any half-size decode.
    result.storedWidth = w;
    result.storedHeight = h;
    return result;
}

bool ProbeRaw(std::FILE* f, int& w, int& h) {
    // LibRaw reads only the metadata when it opens a file by name; the image data stays
    // unread. The open stream is named through /proc, so that the probe reads the very
    // file it was handed.
    const int fd = fileno(f);
    if (fd < 0) return false;
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    RawOwner o;
    if (!o.raw || libraw_open_file(o.raw, name.c_str()) != LIBRAW_SUCCESS) return false;
    uprightSize(o.raw, w, h);
    return w > 0 && h > 0;
}

}  // namespace tess::detail
