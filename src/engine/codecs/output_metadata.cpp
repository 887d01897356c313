// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/output_metadata.h"

#include <jpeglib.h>
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/codecs/exif.h"
#include "engine/codecs/jpeg_error.h"
#include "engine/codecs/writer_support.h"
#include "engine/imaging/colour_profile.h"

namespace tess {

namespace {

// Brings an image and its WriterParams into line with the output rules before a format writer
// runs. PrepareOutput converts colours first, then updates the EXIF block, filters metadata, and
// last renews the embedded thumbnail from the final pixels. The filters change the parameters in
// place and leave out what they cannot read. The same metadata can sit both in a field such as Xmp
// and in saved JPEG markers or PNG texts, so the fields are filtered first and the copies follow
// their result.
constexpr std::size_t kMaxThumbnailSide = 160;
// An EXIF block written into a JPEG must fit one APP1 block, "Exif\0\0" included.
constexpr std::size_t kMaxExifBytes = 65533 - 6;

bool StartsWith(const std::vector<std::uint8_t>& d, const char* prefix, std::size_t n) {
    return d.size() >= n && std::memcmp(d.data(), prefix, n) == 0;
}

constexpr char kExifSig[] = "Exif\0";  // with the NUL: 6 bytes
// sizeof counts the closing NUL of these strings, and the tests below compare it as part of the
// signature: the ICC one is 12 bytes long.
constexpr char kXmpSig[] = "http://ns.adobe.com/xap/1.0/";
constexpr char kXmpExtensionSig[] = "http://ns.adobe.com/xmp/extension/";
constexpr char kIccSig[] = "ICC_PROFILE";
constexpr char kPhotoshopSig[] = "Photoshop 3.0";

// EXIF and XMP share the APP1 code 0xE1, so the code alone does not tell them apart; the signature
// does.
bool IsExifBlock(const JpegMarker& m) {
    return m.code == 0xE1 && StartsWith(m.data, kExifSig, 6);
}
bool IsXmpBlock(const JpegMarker& m) {
    return m.code == 0xE1 && StartsWith(m.data, kXmpSig, sizeof kXmpSig);
}
bool IsIccBlock(const JpegMarker& m) {
    return m.code == 0xE2 && StartsWith(m.data, kIccSig, sizeof kIccSig);
}
bool IsPhotoshopBlock(const JpegMarker& m) {
    return m.code == 0xED && StartsWith(m.data, kPhotoshopSig, sizeof kPhotoshopSig);
}

// --- XMP through exiv2's XMP toolkit.

void XmpLock(void* data, bool lock) {
    auto* m = static_cast<std::mutex*>(data);
    if (lock) {
        m->lock();
    } else {
        m->unlock();
    }
}

// Must run before the toolkit is used; repeated and concurrent calls are fine, as the work is done
// once. The mutex is static because the toolkit keeps the pointer to it. Muting exiv2's log
// affects the whole process.
void InitialiseXmp() {
    static std::mutex toolkit;
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(XmpLock, &toolkit);
    });
}

// The top-level property of an exiv2 XMP key ("Xmp.exif.GPSLatitude",
// "Xmp.xmpMM.History[1]/stEvt:action"): prefix and name.
bool PrivateXmpKey(const std::string& key) {
    if (key.rfind("Xmp.", 0) != 0) return false;
    const std::size_t dot = key.find('.', 4);
    if (dot == std::string::npos) return false;
    const std::string prefix = key.substr(4, dot - 4);
    std::string name = key.substr(dot + 1);
    // Cuts array indexes and nested parts, so that a child shares its parent's verdict:
    // "History[1]/stEvt:action" becomes "History".
    name = name.substr(0, name.find_first_of("[/"));
    auto is = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
    };
    if (prefix == "xmpMM") return true;
    if (prefix == "exif") return name.rfind("GPS", 0) == 0;
    if (prefix == "aux") return is({"SerialNumber", "LensSerialNumber", "OwnerName"});
    if (prefix == "exifEX") return is({"BodySerialNumber", "LensSerialNumber", "CameraOwnerName"});
    if (prefix == "photoshop") return is({"City", "State", "Country"});
    if (prefix == "iptc") return is({"Location", "CountryCode", "CreatorContactInfo"});
    if (prefix == "iptcExt") return is({"LocationCreated", "LocationShown"});
    if (prefix == "dc") return name == "creator";
    if (prefix == "tiff") return name == "Artist";
    return false;
}

// --- IPTC-IIM: a flat list of 0x1C, record, dataset, length (2 bytes, or an extended
// length of up to 4 bytes), data.

bool PrivateIptc(int record, int dataset) {
    if (record != 2) return false;
    switch (dataset) {
        case 80:   // By-line
        case 90:   // City
        case 92:   // Sub-location
        case 95:   // Province/State
        case 100:  // Country code
        case 101:  // Country name
        case 118:  // Contact
            return true;
        default:
            return false;
    }
}

// --- The Photoshop resources of a JPEG APP13 block.

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The APP13 payload with its IPTC resource filtered, its IPTC digest (0x0425) and its
// thumbnails (0x0409, 0x040C) dropped; empty when nothing is left or it cannot be read.
std::vector<std::uint8_t> PhotoshopWithoutPrivate(const std::vector<std::uint8_t>& block) {
    const std::size_t sig = sizeof kPhotoshopSig;
    std::vector<std::uint8_t> out(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(sig));
    const std::uint8_t* d = block.data();
    const std::size_t n = block.size();
    std::size_t p = sig;
    // Needed because out starts with the signature and so is not empty even when no resource was
    // kept.
    bool any = false;
    // 12 bytes is the smallest resource: signature 4, id 2, empty name field 2, length 4. The walk
    // ends at a different signature, and what follows is not copied.
    while (p + 12 <= n && std::memcmp(d + p, "8BIM", 4) == 0) {
        const unsigned id = (unsigned{d[p + 4]} << 8) | d[p + 5];
        std::size_t q = p + 6;
        const std::size_t nameLen = d[q];
        // The name has a length byte in front and is padded to an even total: a length of 0 takes
        // 2 bytes, 3 takes 4, and 4 takes 6.
        const std::size_t nameField = (nameLen + 2) & ~std::size_t{1};
        if (q + nameField + 4 > n) return {};
        const std::vector<std::uint8_t> name(d + q, d + q + nameField);
        q += nameField;
        const std::size_t len = (std::size_t{d[q]} << 24) | (std::size_t{d[q + 1]} << 16) |
                                (std::size_t{d[q + 2]} << 8) | d[q + 3];
        q += 4;
        // Written as a subtraction so that a huge length cannot wrap around; q is at most n after
        // the check above.
        if (len > n - q) return {};
        std::vector<std::uint8_t> data(d + q, d + q + len);
        // Data of odd length is followed by a pad byte that the length does not count.
        p = q + len + (len & 1);
        if (id == 0x0425 || id == 0x0409 || id == 0x040C) continue;
        if (id == 0x0404) {
            // Filtering may change the size, so length and padding are written anew from the
            // filtered data below.
            data = IptcWithoutPrivate(data);
            if (data.empty()) continue;
        }
        out.insert(out.end(), {'8', 'B', 'I', 'M', static_cast<std::uint8_t>(id >> 8),
                               static_cast<std::uint8_t>(id)});
        out.insert(out.end(), name.begin(), name.end());
        PutBe32(out, static_cast<std::uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
        if (data.size() % 2) out.push_back(0);
        any = true;
    }
    return any ? out : std::vector<std::uint8_t>{};
}

// --- Colours.

struct ColourOutcome {
    bool converted = false;
};

// Converts pixels to sRGB when the rules ask for it or when the format has no room for a profile.
// The result says whether pixels were changed, which PrepareOutput uses to decide on a new
// thumbnail.
ColourOutcome PrepareColours(ImageFormat format, Image& image, WriterParams& params,
                             const OutputRules& rules) {
    ColourOutcome outcome;
    const bool carries = FormatCarriesProfile(format);
    if (!rules.convertToSrgb && carries) return outcome;
    const std::vector<std::uint8_t> profile = SourceIccProfile(params);
    if (profile.empty() || !IsForeignRgbProfile(profile)) return outcome;
    // When the conversion fails, the parameters stay as they were, with the source profile still
    // recorded.
    if (!ConvertToSrgb(image, profile)) return outcome;
    outcome.converted = true;
    auto& markers = params.JpegMarkers;
    // The saved markers hold the old profile, which would misdescribe the converted pixels.
    markers.erase(std::remove_if(markers.begin(), markers.end(), IsIccBlock), markers.end());
    params.IccProfile = carries ? SrgbProfileBytes() : std::vector<std::uint8_t>{};
    return outcome;
}

// --- The thumbnail.

// Width and height of a JPEG stream from its first frame header; false when none.
bool JpegSize(const std::vector<std::uint8_t>& jpeg, int& w, int& h) {
    std::size_t p = 2;
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return false;
    // A segment is 0xFF, a marker byte and a two-byte length that counts itself but not the
    // marker, hence the step of 2 + len.
    while (p + 4 <= jpeg.size()) {
        if (jpeg[p] != 0xFF) return false;
        const int marker = jpeg[p + 1];
        // Extra 0xFF bytes may pad the space before a marker; they are skipped one at a time.
        if (marker == 0xFF) {
            ++p;
            continue;
        }
        const std::size_t len = (std::size_t{jpeg[p + 2]} << 8) | jpeg[p + 3];
        // 0xC4, 0xC8 and 0xCC lie within the range of frame headers but are not frame headers.
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof && p + 9 <= jpeg.size()) {
            // Height comes before width, after the length and one precision byte. Bytes 0x00 0x78
            // and 0x00 0xA0 give h = 120 and w = 160.
            h = (jpeg[p + 5] << 8) | jpeg[p + 6];
            w = (jpeg[p + 7] << 8) | jpeg[p + 8];
            return w > 0 && h > 0;
        }
        // Once the scan data starts, the segment walk no longer works; a length below 2 cannot be
        // valid.
        if (marker == 0xDA || len < 2) return false;
        p += 2 + len;
    }
    return false;
}

// The image reduced to w x h by averaging boxes, over white where it is transparent.
std::vector<std::uint8_t> BoxReduced(const Image& image, int w, int h) {
    const int sw = image.width(), sh = image.height();
    std::vector<std::uint64_t> sum(static_cast<std::size_t>(w) * h * 3, 0);
    std::vector<std::uint64_t> count(static_cast<std::size_t>(w) * h, 0);
    std::vector<int> column(static_cast<std::size_t>(sw));
    // Reducing 1600 columns to 160 sends columns 0 to 9 to cell 0 and 1599 to cell 159. The 64-bit
    // product keeps wide images from overflowing.
    for (int x = 0; x < sw; ++x)
        column[x] = static_cast<int>(static_cast<std::int64_t>(x) * w / sw);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(sw) * 3);
    for (int y = 0; y < sh; ++y) {
        RowToRgb(image, y, rgb.data());
        const std::uint8_t* a = image.hasAlpha() ? image.alphaRow(y) : nullptr;
        const std::size_t oy = static_cast<std::size_t>(static_cast<std::int64_t>(y) * h / sh);
        for (int x = 0; x < sw; ++x) {
            const std::size_t o = oy * w + column[x];
            for (int c = 0; c < 3; ++c) {
                unsigned v = rgb[3 * x + c];
                // Blends over white with rounding: alpha 255 leaves v as it is, alpha 0 gives 255,
                // and black at alpha 128 gives 127.
                if (a) v = (v * a[x] + 255u * (255u - a[x]) + 127u) / 255u;
                sum[3 * o + c] += v;
            }
            ++count[o];
        }
    }
    std::vector<std::uint8_t> out(sum.size());
    for (std::size_t i = 0; i < count.size(); ++i)
        for (int c = 0; c < 3; ++c)
            out[3 * i + c] =
                count[i] ? static_cast<std::uint8_t>((sum[3 * i + c] + count[i] / 2) / count[i])
                         : 255;
    return out;
}

// jpeg_mem_dest allocates the output with malloc, so the destructor uses std::free. The object
// lives in the caller, outside the function that libjpeg's errors jump back into.
struct MemoryJpeg {
    detail::JpegCompressObject jpeg;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ~MemoryJpeg() { std::free(buffer); }
};

bool TryEncode(MemoryJpeg* m, const std::uint8_t* rgb, int w, int h) {
    // An error inside libjpeg jumps back here and ends in false. The jump runs no destructors, so
    // objects that need one must not be created below this line.
    if (setjmp(m->jpeg.err.jump)) return false;
    jpeg_compress_struct& ci = m->jpeg.cinfo;
    jpeg_mem_dest(&ci, &m->buffer, &m->size);
    ci.image_width = static_cast<JDIMENSION>(w);
    ci.image_height = static_cast<JDIMENSION>(h);
    ci.input_components = 3;
    ci.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so that has to be set first; the quality and
    // header choices come after, or the defaults would undo them.
    jpeg_set_defaults(&ci);
    jpeg_set_quality(&ci, 80, TRUE);
    ci.write_JFIF_header = FALSE;  // a thumbnail is a bare baseline stream
    jpeg_start_compress(&ci, TRUE);
    while (ci.next_scanline < ci.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(ci.next_scanline) * w * 3);
        jpeg_write_scanlines(&ci, &row, 1);
    }
    jpeg_finish_compress(&ci);
    return true;
}

// A new thumbnail of the result in the old one's place, or IFD1 dropped.
void RenewThumbnail(const Image& image, std::vector<std::uint8_t>& exif) {
    if (!HasExifThumbnailDirectory(exif)) return;
    const std::vector<std::uint8_t> old = ExifThumbnail(exif);
    int ow = 0, oh = 0;
    std::size_t side = kMaxThumbnailSide;
    if (!old.empty() && JpegSize(old, ow, oh))
        side = std::min<std::size_t>(side, static_cast<std::size_t>(std::max(ow, oh)));
    const int iw = image.width(), ih = image.height();
    // The longer side becomes side and the other follows in proportion, rounded. For 4000 x 3000
    // and side 160, h is (160 x 3000 + 2000) / 4000 = 120.
    int w = iw >= ih ? static_cast<int>(side) : static_cast<int>((side * iw + ih / 2) / ih);
    int h = iw >= ih ? static_cast<int>((side * ih + iw / 2) / iw) : static_cast<int>(side);
    // Keeps the thumbnail from exceeding the picture: 100 x 50 with side 160 would give 160 x 80
    // and comes out as 100 x 50.
    w = std::clamp(w, 1, iw);
    h = std::clamp(h, 1, ih);
    bool done = false;
    if (!old.empty()) {
        const std::vector<std::uint8_t> rgb = BoxReduced(image, w, h);
        MemoryJpeg m;
        if (m.jpeg.tryCreate() && TryEncode(&m, rgb.data(), w, h) && m.size > 0) {
            const std::vector<std::uint8_t> jpeg(m.buffer, m.buffer + m.size);
            // Works on a copy, so that a failed or oversized replacement leaves exif whole for the
            // drop below.
            std::vector<std::uint8_t> renewed = exif;
            if (ReplaceExifThumbnail(renewed, jpeg, w, h) && renewed.size() <= kMaxExifBytes) {
                exif = std::move(renewed);
                done = true;
            }
        }
    }
    // The old thumbnail shows the picture before the change, so it is removed when no new one
    // could be made.
    if (!done) DropExifThumbnail(exif);
}

// --- Filtering.

void RemovePrivate(WriterParams& p) {
    if (!p.Exif.empty()) {
        ExifSummary unused;
        if (ParseExif(p.Exif.data(), p.Exif.size(), unused)) {
            RemovePrivateExif(p.Exif);
        } else {
            // A block that cannot be parsed cannot be filtered either, so the whole of it goes.
            p.Exif.clear();
        }
    }
    if (!p.Xmp.empty()) p.Xmp = XmpWithoutPrivate(p.Xmp);
    if (!p.Iptc.empty()) p.Iptc = IptcWithoutPrivate(p.Iptc);

    std::vector<JpegMarker> kept;
    // This must come after the fields were filtered: an EXIF or XMP marker is dropped when its
    // field has ended up empty.
    for (JpegMarker& m : p.JpegMarkers) {
        if (IsExifBlock(m) && p.Exif.empty()) continue;
        if (IsXmpBlock(m) && p.Xmp.empty()) continue;
        if (m.code == 0xE1 && StartsWith(m.data, kXmpExtensionSig, sizeof kXmpExtensionSig))
            continue;
        if (m.code == 0xE2 && !IsIccBlock(m)) continue;
        if (m.code == 0xED) {
            if (!IsPhotoshopBlock(m)) continue;
            m.data = PhotoshopWithoutPrivate(m.data);
            if (m.data.empty()) continue;
        }
        // Drops APP3 to APP12 and APP15. APP0, APP14 and codes outside the APP range pass on to
        // the kept list.
        if ((m.code >= 0xE3 && m.code <= 0xEC) || m.code == 0xEF) continue;
        kept.push_back(std::move(m));
    }
    p.JpegMarkers = std::move(kept);

    std::vector<std::pair<std::string, std::string>> texts;
    // The XMP text is a second copy of the packet, so it is replaced with the filtered one, or
    // dropped when nothing of that is left.
    for (auto& [key, text] : p.PngTexts) {
        if (key == "Author") continue;
        if (key == "XML:com.adobe.xmp") {
            if (p.Xmp.empty()) continue;
            text = p.Xmp;
        }
        texts.emplace_back(std::move(key), std::move(text));
    }
    p.PngTexts = std::move(texts);
}

// Removes metadata but spares the ICC profile, both the field and its markers, because the colours
// are read through it.
void RemoveAll(WriterParams& p) {
    p.Exif.clear();
    p.Xmp.clear();
    p.Iptc.clear();
    p.PngTexts.clear();
    p.GifComments.clear();
    p.TiffDocumentName.clear();
    p.TiffPageName.clear();
    p.TiffImageDescription.clear();
    auto& markers = p.JpegMarkers;
    markers.erase(std::remove_if(markers.begin(), markers.end(),
                                 [](const JpegMarker& m) { return !IsIccBlock(m); }),
                  markers.end());
}

}  // namespace

// A false answer makes PrepareColours convert a foreign RGB profile even when the rules do not ask
// for it. Formats not listed count as able to carry one.
bool FormatCarriesProfile(ImageFormat format) {
    switch (format) {
        case ImageFormat::Gif:
        case ImageFormat::Bmp:
        case ImageFormat::Ico:
        case ImageFormat::J2k:
        case ImageFormat::Jp2:
            return false;
        default:
            return true;
    }
}

// Decodes the packet, erases the private properties and encodes the rest again. An empty string
// means that nothing was left or that the packet could not be handled; callers drop the XMP in
// both cases.
std::string XmpWithoutPrivate(const std::string& packet) {
    InitialiseXmp();
    try {
        Exiv2::XmpData xmp;
        if (Exiv2::XmpParser::decode(xmp, packet) != 0) return {};
        for (auto it = xmp.begin(); it != xmp.end();) {
            if (PrivateXmpKey(it->key())) {
                it = xmp.erase(it);
            } else {
                ++it;
            }
        }
        if (xmp.empty()) return {};
        std::string out;
        if (Exiv2::XmpParser::encode(out, xmp, Exiv2::XmpParser::useCompactFormat) != 0) return {};
        return out;
    } catch (...) {
        // The toolkit's exceptions end here: a packet it cannot handle is left out.
        return {};
    }
}

// Copies the datasets that are not private byte for byte, headers included. Damage ends the walk,
// and what was copied before it is still returned.
std::vector<std::uint8_t> IptcWithoutPrivate(const std::vector<std::uint8_t>& iim) {
    std::vector<std::uint8_t> out;
    std::size_t p = 0;
    const std::size_t n = iim.size();
    while (p + 5 <= n && iim[p] == 0x1C) {
        const int record = iim[p + 1], dataset = iim[p + 2];
        std::size_t head = 5;
        std::size_t len = (std::size_t{iim[p + 3]} << 8) | iim[p + 4];
        // With the top bit set, the other 15 bits say how many length bytes follow: 0x8004 means
        // four more, so the header grows from 5 to 9 bytes.
        if (len & 0x8000) {
            const std::size_t lenBytes = len & 0x7FFF;
            if (lenBytes == 0 || lenBytes > 4 || p + 5 + lenBytes > n) break;
            len = 0;
            for (std::size_t k = 0; k < lenBytes; ++k) len = (len << 8) | iim[p + 5 + k];
            head += lenBytes;
        }
        if (len > n - p - head) break;
        if (!PrivateIptc(record, dataset))
            out.insert(out.end(), iim.begin() + static_cast<std::ptrdiff_t>(p),
                       iim.begin() + static_cast<std::ptrdiff_t>(p + head + len));
        p += head + len;
    }
    return out;
}

void PrepareOutput(ImageFormat format, Image& image, WriterParams& params,
                   const OutputRules& rules) {
    // The thumbnail arithmetic divides by the image's sides, so an empty image must not get that
    // far.
    if (image.empty()) return;
    // Comes first, so that the thumbnail made at the end is drawn from the converted pixels.
    const ColourOutcome colours = PrepareColours(format, image, params, rules);
    if (!params.Exif.empty()) {
        ExifRewrite rewrite;
        rewrite.upright = rules.upright;
        rewrite.widthPx = image.width();
        rewrite.heightPx = image.height();
        RewriteExif(params.Exif, rewrite);
    }
    switch (rules.metadata) {
        case MetadataRule::KeepAll:
            break;
        case MetadataRule::RemovePrivate:
            RemovePrivate(params);
            break;
        case MetadataRule::RemoveAll:
            RemoveAll(params);
            break;
    }
    // Comes after the filtering, so that the size limit is tested on the EXIF block as filtered
    // and no thumbnail is made for a block that was removed.
    if (!params.Exif.empty() && (rules.pictureChanged || colours.converted))
        RenewThumbnail(image, params.Exif);
}

}  // namespace tess
