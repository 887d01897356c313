// SPDX-License-Identifier: GPL-3.0-or-later
// HEIF / HEIC reading through libheif: the primary image, its tile grid put together and
// its transforms (clean aperture, rotation, mirroring) applied by libheif as the HEIF
// rules say. Because those transforms are the picture's orientation there, an EXIF
// Orientation in the file is informative only; the recorded EXIF says 1, so the pixels
// are not turned again. Depth and auxiliary images are not looked at. libheif's own
// security limits stay on.

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/codecs/heif_library.h"

#include "engine/codecs/buffer_codec.h"
#include "engine/codecs/reader_private.h"
#include "engine/imaging/limits.h"

namespace tess::detail {

// Decodes the primary image of a HEIF file to 8-bit interleaved pixels with its colour profile,
// EXIF and XMP, and answers smaller questions about size, EXIF and encoder support without
// decoding. The read and both probes start alike: a HeifOwner creates the context, a FileSource
// wraps the open file, and OpenPrimary connects them and fetches the image handle. Everything
// later is asked of that handle. The FileSource has to live as long as libheif may still read,
// which includes the decoding.
TESSARINE_DEFINE_LIBRARY(HeifFunctions, Heif, TESSARINE_HEIF_FUNCTIONS, "HEIC",
                         TESSARINE_SONAME_HEIF)

void EnsureHeifInit() {
    // Concurrent first callers wait here until one has finished the initialisation. If the call
    // throws, the flag stays unset and the next caller tries again.
    static std::once_flag once;
    std::call_once(once, [] { detail::Heif().heif_init(nullptr); });
}

namespace {

// Owns the libheif objects of one read or probe and releases them on every way out. Members still
// null are skipped, so an owner abandoned half way is fine. The context goes last because the
// other objects were obtained through it.
struct HeifOwner {
    heif_context* ctx = nullptr;
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    heif_decoding_options* options = nullptr;
    HeifOwner() {
        EnsureHeifInit();
        ctx = detail::Heif().heif_context_alloc();
    }
    ~HeifOwner() {
        if (options) detail::Heif().heif_decoding_options_free(options);
        if (image) detail::Heif().heif_image_release(image);
        if (handle) detail::Heif().heif_image_handle_release(handle);
        if (ctx) detail::Heif().heif_context_free(ctx);
    }
};

// libheif reads the boxes it needs through this, so that the size probe reads no image
// data.
struct FileSource {
    std::FILE* file = nullptr;
    // Filled in by OpenPrimary before libheif gets the source; SourceGrow compares against it.
    std::int64_t size = 0;
};

std::int64_t SourcePosition(void* user) {
    return std::ftell(static_cast<FileSource*>(user)->file);
}
// libheif expects 0 for success. A short read counts as failure: 16 bytes asked for with 10 left
// returns 1.
int SourceRead(void* data, size_t size, void* user) {
    auto* s = static_cast<FileSource*>(user);
    return std::fread(data, 1, size, s->file) == size ? 0 : 1;
}
int SourceSeek(std::int64_t position, void* user) {
    auto* s = static_cast<FileSource*>(user);
    return std::fseek(s->file, static_cast<long>(position), SEEK_SET) == 0 ? 0 : 1;
}
// The whole file is already there, so the answer is immediate and never a timeout. With a size of
// 1000, target 1000 is reached and 1001 lies beyond the end.
heif_reader_grow_status SourceGrow(std::int64_t target, void* user) {
    return target <= static_cast<FileSource*>(user)->size ? heif_reader_grow_status_size_reached
                                                          : heif_reader_grow_status_size_beyond_eof;
}
// The leading 1 is the version of the reader interface, and the functions follow in the order of
// libheif's struct. It has static lifetime because libheif calls back through it after the opening
// call has returned.
constexpr heif_reader kFileReader = {1, SourcePosition, SourceRead, SourceSeek, SourceGrow};

// Leaves o.handle set on success. The preset error covers the returns made before libheif has been
// asked, so err never says Ok when the result is false.
bool OpenPrimary(HeifOwner& o, FileSource& source, heif_error& err) {
    err = {heif_error_Memory_allocation_error, heif_suberror_Unspecified, "no context"};
    if (!o.ctx) return false;
    if (std::fseek(source.file, 0, SEEK_END) != 0) return false;
    source.size = std::ftell(source.file);
    // An empty file stops here. Otherwise the position goes back to the start, where libheif
    // begins to read.
    if (source.size <= 0 || std::fseek(source.file, 0, SEEK_SET) != 0) return false;
    err = detail::Heif().heif_context_read_from_reader(o.ctx, &kFileReader, &source, nullptr);
    if (err.code != heif_error_Ok) return false;
    err = detail::Heif().heif_context_get_primary_image_handle(o.ctx, &o.handle);
    return err.code == heif_error_Ok;
}

// Returns the first block that matches, has an acceptable size and can be read; a block that fails
// one of these only moves the search on. A null contentType accepts any. XMP needs one, since its
// item type is the general "mime".
std::vector<std::uint8_t> MetadataBlock(heif_image_handle* handle, const char* type,
                                        const char* contentType) {
    const int n = detail::Heif().heif_image_handle_get_number_of_metadata_blocks(handle, nullptr);
    if (n <= 0) return {};
    std::vector<heif_item_id> ids(static_cast<std::size_t>(n));
    detail::Heif().heif_image_handle_get_list_of_metadata_block_IDs(handle, nullptr, ids.data(), n);
    for (heif_item_id id : ids) {
        const char* t = detail::Heif().heif_image_handle_get_metadata_type(handle, id);
        const char* c = detail::Heif().heif_image_handle_get_metadata_content_type(handle, id);
        if (!t || std::strcmp(t, type) != 0) continue;
        if (contentType && (!c || std::strcmp(c, contentType) != 0)) continue;
        const std::size_t size = detail::Heif().heif_image_handle_get_metadata_size(handle, id);
        if (size == 0 || size > limits::kMaxMetadataBytes) continue;
        std::vector<std::uint8_t> out(size);
        if (detail::Heif().heif_image_handle_get_metadata(handle, id, out.data()).code ==
            heif_error_Ok)
            return out;
    }
    return {};
}

}  // namespace

LoadResult ReadHeif(const ReadContext& ctx, Image& image) {
    WriterParams& params = *ctx.params;
    HeifOwner o;
    FileSource source{ctx.file, 0};
    heif_error err{};
    if (!OpenPrimary(o, source, err))
        ctx.fail("the file is damaged or not a HEIF file", err.message ? err.message : "");
    detail::Heif().heif_context_set_max_decoding_threads(o.ctx, ctx.control->effectiveThreads());
    const int w = detail::Heif().heif_image_handle_get_width(o.handle);
    const int h = detail::Heif().heif_image_handle_get_height(o.handle);
    // Comes before the memory estimate and the decoding, so an oversized picture is refused from
    // its header. The estimate takes 12 bytes a pixel: 4000 x 3000 asks for 144,000,000 bytes.
    ctx.checkSize(w, h);
    const bool alpha = detail::Heif().heif_image_handle_has_alpha_channel(o.handle) != 0;
    // The decoder's planes at up to 16 bits and the interleaved copy it hands us.
    RequireDecoderMemory(ctx, static_cast<std::uint64_t>(w) * h * (8 + 4));
    ctx.checkAbort();

    o.options = detail::Heif().heif_decoding_options_alloc();
    if (!o.options) ctx.fail("not enough memory to decode it");
    // Zero keeps rotation, mirroring and cropping on; the EXIF recorded below counts on the pixels
    // being upright already.
    o.options->ignore_transformations = 0;
    // Deeper samples must come down to 8 bits, because StoreInterleaved is told 3 or 4 channels
    // and the chroma formats requested here hold one byte for each.
    o.options->convert_hdr_to_8bit = 1;
    err = detail::Heif().heif_decode_image(
        o.handle, &o.image, heif_colorspace_RGB,
        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, o.options);
    if (err.code != heif_error_Ok) ctx.fail("the file is damaged or truncated", err.message);
    ctx.checkAbort();
    ctx.control->report(70);
    // Rows may be padded, so the stride is passed on instead of being worked out from the width:
    // 101 RGB pixels fill 303 bytes, but the next row may start later.
    int stride = 0;
    const std::uint8_t* plane =
        detail::Heif().heif_image_get_plane_readonly(o.image, heif_channel_interleaved, &stride);
    // The copy goes by the size of the decoded image, not by what the handle announced, and so
    // that size is checked as well.
    const int dw = detail::Heif().heif_image_get_width(o.image, heif_channel_interleaved);
    const int dh = detail::Heif().heif_image_get_height(o.image, heif_channel_interleaved);
    if (!plane || dw <= 0 || dh <= 0 || stride <= 0) ctx.fail("the decoder gave no pixels");
    ctx.checkSize(dw, dh);
    StoreInterleaved(plane, dw, dh, alpha ? 4 : 3, static_cast<std::size_t>(stride), image);
    // Gives the decoder's pixels back before the metadata is read, now that they are stored in
    // image. The null keeps the destructor from releasing them twice.
    detail::Heif().heif_image_release(o.image);
    o.image = nullptr;

    // Records the depth of the source, not of the stored pixels: a 10-bit file gives 10. libheif
    // reports an unknown depth as -1, which becomes 8.
    params.BitsPerSample =
        std::max(8, detail::Heif().heif_image_handle_get_luma_bits_per_pixel(o.handle));
    params.SamplesPerPixel = image.hasAlpha() ? 4 : 3;
    const heif_color_profile_type profile =
        detail::Heif().heif_image_handle_get_color_profile_type(o.handle);
    // Both types are ICC data; a profile given as nclx code values has no raw bytes to copy.
    if (profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) {
        const std::size_t size =
            detail::Heif().heif_image_handle_get_raw_color_profile_size(o.handle);
        if (size > 0 && size <= limits::kMaxMetadataBytes) {
            // libheif writes into a buffer the caller has sized. After a failure it is emptied, so
            // that no zero-filled profile is kept.
            params.IccProfile.resize(size);
            if (detail::Heif()
                    .heif_image_handle_get_raw_color_profile(o.handle, params.IccProfile.data())
                    .code != heif_error_Ok)
                params.IccProfile.clear();
        }
    }
    const std::vector<std::uint8_t> exif = MetadataBlock(o.handle, "Exif", nullptr);
    RecordAppliedExif(params, TiffExif(exif.data(), exif.size()));
    const std::vector<std::uint8_t> xmp = MetadataBlock(o.handle, "mime", "application/rdf+xml");
    params.Xmp.assign(xmp.begin(), xmp.end());
    RecordExifFields(params, false);
    LoadResult result;
    // This is the size after the transforms: a 4000 x 3000 picture with a quarter turn is stored
    // as 3000 x 4000.
    result.storedWidth = image.width();
    result.storedHeight = image.height();
    return result;
}

// The handle's size already includes the transforms, so it agrees with the orientation ReadHeif
// delivers. If opening fails, w and h are left untouched.
bool ProbeHeif(std::FILE* f, int& w, int& h) {
    HeifOwner o;
    FileSource source{f, 0};
    heif_error err{};
    if (!OpenPrimary(o, source, err)) return false;
    w = detail::Heif().heif_image_handle_get_width(o.handle);
    h = detail::Heif().heif_image_handle_get_height(o.handle);
    return w > 0 && h > 0;
}

// Uses the same block search and TiffExif step as ReadHeif, but without setting the Orientation to
// 1.
std::vector<std::uint8_t> ProbeExifHeif(std::FILE* f) {
    HeifOwner o;
    FileSource source{f, 0};
    heif_error err{};
    if (!OpenPrimary(o, source, err)) return {};
    const std::vector<std::uint8_t> exif = MetadataBlock(o.handle, "Exif", nullptr);
    return TiffExif(exif.data(), exif.size());
}

// Having libheif is not enough, as it may be built without an HEVC encoder. Only the missing
// library is turned into false; other exceptions pass through.
bool HeifEncoderAvailable() {
    try {
        EnsureHeifInit();
        return detail::Heif().heif_have_encoder_for_format(heif_compression_HEVC) != 0;
    } catch (const CodecLibraryMissing&) {
        return false;  // without libheif no HEIC is written
    }
}

}  // namespace tess::detail
