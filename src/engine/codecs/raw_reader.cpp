// SPDX-License-Identifier: GPL-3.0-or-later
// Camera RAW reading through LibRaw (DNG, CR2, CR3, NEF, ARW, ORF, RW2, RAF, PEF, SRW):
// demosaiced with the camera's white balance into 8-bit sRGB and turned upright by the
// file's own orientation, as dcraw_emu -w does. When the hint's wanted size fits twice
// into the picture, LibRaw's half-size decode (one pixel per colour filter block) is
// used, as JPEGs use the DCT reduction. XMP that the file carries is recorded, and an EXIF
// block made of what LibRaw read (camera, exposure, date; Orientation 1, the pixels being
// upright); there is no colour profile to keep (the output is sRGB) and no writer (kept
// as JPEG).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/codecs/raw_library.h"

#include "engine/codecs/buffer_codec.h"
#include "engine/codecs/reader_private.h"
#include "engine/imaging/limits.h"

namespace tess::detail {

TESSARINE_DEFINE_LIBRARY(RawFunctions, Raw, TESSARINE_RAW_FUNCTIONS, "camera RAW",
                         TESSARINE_SONAME_RAW)

namespace {

struct RawOwner {
    libraw_data_t* raw = detail::Raw().libraw_init(0);
    libraw_processed_image_t* out = nullptr;
    ~RawOwner() {
        if (out) detail::Raw().libraw_dcraw_clear_mem(out);
        if (raw) detail::Raw().libraw_close(raw);
    }
};

int ProgressHook(void* data, LibRaw_progress, int, int) {
    return static_cast<const ReadContext*>(data)->control->aborted() ? 1 : 0;
}

// The size LibRaw will output: the visible area, turned by the orientation.
void UprightSize(const libraw_data_t* raw, int& w, int& h) {
    const int flip = raw->sizes.flip;
    const bool swap = flip & 4;
    w = swap ? raw->sizes.height : raw->sizes.width;
    h = swap ? raw->sizes.width : raw->sizes.height;
}

// One TIFF directory entry: its value bytes, little-endian, whatever their length.
struct ExifEntry {
    std::uint16_t tag;
    std::uint16_t type;  // 2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL
    std::uint32_t count;
    std::vector<std::uint8_t> value;
};

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

ExifEntry AsciiEntry(std::uint16_t tag, const std::string& text) {
    ExifEntry e{tag, 2, static_cast<std::uint32_t>(text.size() + 1), {}};
    e.value.assign(text.begin(), text.end());
    e.value.push_back(0);
    return e;
}
ExifEntry RationalEntry(std::uint16_t tag, std::uint32_t num, std::uint32_t den) {
    ExifEntry e{tag, 5, 1, {}};
    PutLe(e.value, num, 4);
    PutLe(e.value, den, 4);
    return e;
}
ExifEntry ShortEntry(std::uint16_t tag, std::uint16_t v) {
    ExifEntry e{tag, 3, 1, {}};
    PutLe(e.value, v, 2);
    return e;
}

// Lays out IFD0 at offset 8, the EXIF IFD after it, then the values that do not fit in
// an entry.
std::vector<std::uint8_t> TiffExif(std::vector<ExifEntry> ifd0, const std::vector<ExifEntry>& sub) {
    auto ifdBytes = [](std::size_t n) { return static_cast<std::uint32_t>(2 + 12 * n + 4); };
    if (!sub.empty()) ifd0.push_back({0x8769, 4, 1, {}});  // its value is set below
    const std::uint32_t subAt = 8 + ifdBytes(ifd0.size());
    std::uint32_t dataAt = subAt + (sub.empty() ? 0 : ifdBytes(sub.size()));
    std::vector<std::uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    std::vector<std::uint8_t> data;
    auto putIfd = [&](const std::vector<ExifEntry>& entries) {
        PutLe(out, static_cast<std::uint32_t>(entries.size()), 2);
        for (const ExifEntry& e : entries) {
            PutLe(out, e.tag, 2);
            PutLe(out, e.type, 2);
            PutLe(out, e.count, 4);
            if (e.tag == 0x8769) {
                PutLe(out, subAt, 4);
            } else if (e.value.size() <= 4) {
                out.insert(out.end(), e.value.begin(), e.value.end());
                for (std::size_t i = e.value.size(); i < 4; ++i) out.push_back(0);
            } else {
                PutLe(out, dataAt + static_cast<std::uint32_t>(data.size()), 4);
                data.insert(data.end(), e.value.begin(), e.value.end());
                if (data.size() % 2) data.push_back(0);
            }
        }
        PutLe(out, 0, 4);  // no next directory
    };
    std::sort(ifd0.begin(), ifd0.end(),
              [](const ExifEntry& a, const ExifEntry& b) { return a.tag < b.tag; });
    putIfd(ifd0);
    if (!sub.empty()) putIfd(sub);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// What LibRaw read of the camera and the exposure, as an EXIF block.
std::vector<std::uint8_t> ExifOf(const libraw_data_t* raw) {
    const libraw_iparams_t& id = raw->idata;
    const libraw_imgother_t& other = raw->other;
    std::vector<ExifEntry> ifd0, sub;
    auto text = [](const char* s, std::size_t n) { return std::string(s, strnlen(s, n)); };
    const std::string make = text(id.make, sizeof id.make);
    const std::string model = text(id.model, sizeof id.model);
    if (!make.empty()) ifd0.push_back(AsciiEntry(0x010F, make));
    if (!model.empty()) ifd0.push_back(AsciiEntry(0x0110, model));
    ifd0.push_back(ShortEntry(0x0112, 1));
    const std::string artist = text(other.artist, sizeof other.artist);
    if (!artist.empty()) ifd0.push_back(AsciiEntry(0x013B, artist));
    std::string date;
    if (other.timestamp > 0) {
        std::tm tm{};
        char buf[20];
        // LibRaw made the time stamp from the camera's local time.
        if (localtime_r(&other.timestamp, &tm) &&
            std::strftime(buf, sizeof buf, "%Y:%m:%d %H:%M:%S", &tm))
            date = buf;
    }
    if (!date.empty()) ifd0.push_back(AsciiEntry(0x0132, date));
    if (other.shutter > 0 && other.shutter < 1e5f) {
        if (other.shutter < 1)
            sub.push_back(RationalEntry(
                0x829A, 1, static_cast<std::uint32_t>(std::lround(1 / other.shutter))));
        else
            sub.push_back(RationalEntry(
                0x829A, static_cast<std::uint32_t>(std::lround(other.shutter * 10)), 10));
    }
    if (other.aperture > 0 && other.aperture < 1e4f)
        sub.push_back(RationalEntry(
            0x829D, static_cast<std::uint32_t>(std::lround(other.aperture * 10)), 10));
    if (other.iso_speed > 0 && other.iso_speed < 65536)
        sub.push_back(ShortEntry(0x8827, static_cast<std::uint16_t>(std::lround(other.iso_speed))));
    if (!date.empty()) sub.push_back(AsciiEntry(0x9003, date));
    if (other.focal_len > 0 && other.focal_len < 1e5f)
        sub.push_back(RationalEntry(
            0x920A, static_cast<std::uint32_t>(std::lround(other.focal_len * 10)), 10));
    return TiffExif(std::move(ifd0), sub);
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
    int rc = detail::Raw().libraw_open_buffer(o.raw, bytes.data(), bytes.size());
    if (rc != LIBRAW_SUCCESS)
        ctx.fail("the file is damaged or not a camera RAW file", detail::Raw().libraw_strerror(rc));
    int w = 0, h = 0;
    UprightSize(o.raw, w, h);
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
    detail::Raw().libraw_set_progress_handler(o.raw, ProgressHook, const_cast<ReadContext*>(&ctx));
    ctx.checkAbort();
    rc = detail::Raw().libraw_unpack(o.raw);
    ctx.checkAbort();
    if (rc != LIBRAW_SUCCESS)
        ctx.fail("the file is damaged or truncated", detail::Raw().libraw_strerror(rc));
    ctx.control->report(30);
    rc = detail::Raw().libraw_dcraw_process(o.raw);
    ctx.checkAbort();
    if (rc != LIBRAW_SUCCESS)
        ctx.fail("the picture cannot be developed", detail::Raw().libraw_strerror(rc));
    ctx.control->report(80);
    o.out = detail::Raw().libraw_dcraw_make_mem_image(o.raw, &rc);
    if (!o.out || rc != LIBRAW_SUCCESS)
        ctx.fail("the picture cannot be developed", detail::Raw().libraw_strerror(rc));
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
    params.Exif = ExifOf(o.raw);
    RecordExifFields(params, false);
    LoadResult result;
    // The stored size is the full picture's, before any half-size decode.
    result.storedWidth = w;
    result.storedHeight = h;
    return result;
}

// Opens the file LibRaw reads only the metadata of when it opens it by name; the open
// stream is named through /proc, so that it reads the very file it was handed.
bool OpenMetadata(std::FILE* f, RawOwner& o) {
    const int fd = fileno(f);
    if (fd < 0 || !o.raw) return false;
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    return detail::Raw().libraw_open_file(o.raw, name.c_str()) == LIBRAW_SUCCESS;
}

bool ProbeRaw(std::FILE* f, int& w, int& h) {
    RawOwner o;
    if (!OpenMetadata(f, o)) return false;
    UprightSize(o.raw, w, h);
    return w > 0 && h > 0;
}

std::vector<std::uint8_t> ProbeExifRaw(std::FILE* f) {
    RawOwner o;
    if (!OpenMetadata(f, o)) return {};
    return ExifOf(o.raw);
}

}  // namespace tess::detail
