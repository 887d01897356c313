// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG writer: libjpeg (6b interface) driven with the writer parameters.
//
// CMYK and YCbCrK output store Adobe-style inverted CMYK (255 = no ink), which is what
// libjpeg reads back from a file with an Adobe marker and what Photoshop writes: with
// K' = max(r, g, b), the stored values are C' = 255 r / K', M' = 255 g / K',
// Y' = 255 b / K' and K' (black stores C' = M' = Y' = 255, K' = 0). A reader
// multiplying each of C', M', Y' by K' / 255 gets the colour back.

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/codecs/image_writer.h"
#include "engine/codecs/jpeg_error.h"
#include "engine/codecs/safe_file.h"
#include "engine/codecs/writer_support.h"
#include "engine/imaging/compose.h"
#include "engine/imaging/engine_error.h"

namespace tess {

namespace {

constexpr unsigned kMaxMarkerPayload = 65533;  // 65535 less the two length bytes
constexpr char kExifHeader[] = "Exif\0\0";     // 6 bytes
constexpr std::size_t kExifHeaderSize = 6;
constexpr char kXmpHeader[] = "http://ns.adobe.com/xap/1.0/";  // + NUL
constexpr std::size_t kXmpHeaderSize = sizeof(kXmpHeader);     // includes the NUL
constexpr char kIccHeader[] = "ICC_PROFILE";                   // + NUL, seq, count
constexpr std::size_t kIccHeaderSize = sizeof(kIccHeader);
constexpr char kJfifHeader[] = "JFIF";                // + NUL
constexpr char kPhotoshopHeader[] = "Photoshop 3.0";  // + NUL

bool StartsWith(const JpegMarker& m, const char* prefix, std::size_t size) {
    return m.data.size() >= size && std::memcmp(m.data.data(), prefix, size) == 0;
}
bool IsExif(const JpegMarker& m) {
    return m.code == JPEG_APP0 + 1 && StartsWith(m, kExifHeader, kExifHeaderSize);
}
bool IsXmp(const JpegMarker& m) {
    return m.code == JPEG_APP0 + 1 && StartsWith(m, kXmpHeader, kXmpHeaderSize);
}
bool IsIcc(const JpegMarker& m) {
    return m.code == JPEG_APP0 + 2 && m.data.size() >= kIccHeaderSize + 2 &&
           StartsWith(m, kIccHeader, kIccHeaderSize);
}
// The multi-picture index of a camera JPEG.
bool IsMpf(const JpegMarker& m) {
    return m.code == JPEG_APP0 + 2 && StartsWith(m, "MPF", 4);
}
bool IsJfif(const JpegMarker& m) {
    return m.code == JPEG_APP0 && StartsWith(m, kJfifHeader, sizeof(kJfifHeader));
}

JpegMarker MakeBlock(int code, const char* header, std::size_t headerSize, const void* data,
                     std::size_t size) {
    JpegMarker m;
    m.code = code;
    m.data.assign(header, header + headerSize);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m.data.insert(m.data.end(), bytes, bytes + size);
    return m;
}

// Replaces the first block that `is` accepts by `block`, or appends it.
template <typename Pred>
void ReplaceOrAdd(std::vector<JpegMarker>& list, Pred is, JpegMarker block) {
    for (JpegMarker& m : list) {
        if (is(m)) {
            m = std::move(block);
            return;
        }
    }
    list.push_back(std::move(block));
}

// IPTC-IIM records wrapped as the Photoshop image resource 0x0404 of an APP13 block.
JpegMarker MakeIptcBlock(const std::vector<std::uint8_t>& iptc) {
    std::vector<std::uint8_t> r = {'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0};  // empty name, padded
    const auto n = static_cast<std::uint32_t>(iptc.size());
    for (int shift = 24; shift >= 0; shift -= 8) r.push_back(static_cast<std::uint8_t>(n >> shift));
    r.insert(r.end(), iptc.begin(), iptc.end());
    if (r.size() % 2) r.push_back(0);
    return MakeBlock(JPEG_APP0 + 13, kPhotoshopHeader, sizeof(kPhotoshopHeader), r.data(),
                     r.size());
}

// The source's profile as APP2 chunks of at most 65519 bytes each (the block's limit less
// the signature, sequence number and count), when it describes the output's colours.
std::vector<JpegMarker> IccBlocks(const std::vector<std::uint8_t>& profile, IccSpace space) {
    std::vector<JpegMarker> out;
    if (!IccProfileFits(profile, space)) return out;
    constexpr std::size_t kChunk = kMaxMarkerPayload - kIccHeaderSize - 2;
    const std::size_t count = (profile.size() + kChunk - 1) / kChunk;
    if (count > 255) return out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * kChunk;
        const std::size_t n = std::min(kChunk, profile.size() - at);
        const std::uint8_t seqCount[2] = {static_cast<std::uint8_t>(i + 1),
                                          static_cast<std::uint8_t>(count)};
        JpegMarker m = MakeBlock(JPEG_APP0 + 2, kIccHeader, kIccHeaderSize, seqCount, 2);
        m.data.insert(m.data.end(), profile.begin() + static_cast<std::ptrdiff_t>(at),
                      profile.begin() + static_cast<std::ptrdiff_t>(at + n));
        out.push_back(std::move(m));
    }
    return out;
}

// The colour profile: a JPEG source's own chunks stay as they are, unless they hold a
// profile of another colour space than the output's (a CMYK profile over YCbCr samples
// would make colour-managed viewers show wrong colours); a source of another format gets
// its profile written as chunks. The MPF index goes: it points at a second picture behind
// the first, which is not written.
void UpdateProfileBlocks(std::vector<JpegMarker>& list, const WriterParams& params,
                         IccSpace space) {
    const bool hasChunks = std::any_of(list.begin(), list.end(), IsIcc);
    const std::vector<std::uint8_t> profile = SourceIccProfile(params);
    const bool wrongSpace = IccProfileOfOtherSpace(profile, space);
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [&](const JpegMarker& m) { return IsMpf(m) || (wrongSpace && IsIcc(m)); }),
        list.end());
    if (hasChunks) return;
    for (JpegMarker& m : IccBlocks(profile, space)) list.push_back(std::move(m));
}

// The source's blocks brought up to date with the parsed metadata, on a copy so that
// params written again (a preview, a second output) give the same blocks: the blocks to
// write, sorted by marker code (stable), EXIF first among the APP1 blocks, ICC profile
// chunks by sequence number ahead of other APP2 blocks. APP14 is left out because libjpeg
// writes its own Adobe marker where the colour space needs one, and so is a source's
// JFIF APP0: libjpeg writes JFIF itself where it applies, and a stale copy would carry
// the old density and, in an RGB file, make decoders take the samples for YCbCr.
std::vector<JpegMarker> MarkersToWrite(const WriterParams& params, IccSpace space) {
    std::vector<JpegMarker> list = params.JpegMarkers;
    const bool hadNoBlock = list.empty();
    UpdateProfileBlocks(list, params, space);
    if (!params.Exif.empty() && params.Exif.size() + kExifHeaderSize <= kMaxMarkerPayload) {
        ReplaceOrAdd(list, IsExif,
                     MakeBlock(JPEG_APP0 + 1, kExifHeader, kExifHeaderSize, params.Exif.data(),
                               params.Exif.size()));
    }
    if (!params.Xmp.empty() && params.Xmp.size() + kXmpHeaderSize <= kMaxMarkerPayload) {
        ReplaceOrAdd(list, IsXmp,
                     MakeBlock(JPEG_APP0 + 1, kXmpHeader, kXmpHeaderSize, params.Xmp.data(),
                               params.Xmp.size()));
    }
    if (hadNoBlock && !params.Iptc.empty() && params.Iptc.size() + 40 <= kMaxMarkerPayload) {
        list.push_back(MakeIptcBlock(params.Iptc));
    }

    std::vector<JpegMarker> out;
    for (const JpegMarker& m : list) {
        // Only APPn and COM blocks belong here; anything else would corrupt the stream.
        const bool appOrCom =
            (m.code >= JPEG_APP0 && m.code <= JPEG_APP0 + 15) || m.code == JPEG_COM;
        if (!appOrCom || m.code == JPEG_APP0 + 14 || IsJfif(m) ||
            m.data.size() > kMaxMarkerPayload) {
            continue;
        }
        out.push_back(m);
    }
    auto rank = [](const JpegMarker& m) -> int {
        if (m.code == JPEG_APP0 + 1) return IsExif(m) ? 0 : 1;
        if (m.code == JPEG_APP0 + 2) return IsIcc(m) ? m.data[kIccHeaderSize] : 256;
        return 0;
    };
    std::stable_sort(out.begin(), out.end(), [&](const JpegMarker& a, const JpegMarker& b) {
        if (a.code != b.code) return a.code < b.code;
        return rank(a) < rank(b);
    });
    return out;
}

// What the compressor is set up with; filled before TrySetup().
struct Setup {
    int width = 0;
    int height = 0;
    bool cmykInput = false;
    J_COLOR_SPACE outSpace = JCS_YCbCr;
    unsigned densityUnit = 1;  // 1 dots per inch, 2 per centimetre
    unsigned xDensity = 300;
    unsigned yDensity = 300;
    J_DCT_METHOD dct = JDCT_ISLOW;
    bool optimize = false;
    int smoothing = 0;
    int quality = 80;
    int lumaH = 2, lumaV = 2;
    bool progressive = false;
};

// Where the compressed stream goes; jpeg_stdio_dest allocates, so it may fail.
bool TryUseFile(detail::JpegCompressObject& jpeg, std::FILE* file) {
    if (setjmp(jpeg.err.jump)) return false;
    jpeg_stdio_dest(&jpeg.cinfo, file);
    return true;
}

// Steps 2 to 8: size and input, colour space, density, DCT method, Huffman optimisation,
// smoothing, quality, sampling, JFIF for CMYK, progression.
bool TrySetup(detail::JpegCompressObject& jpeg, const Setup& s) {
    if (setjmp(jpeg.err.jump)) return false;
    jpeg_compress_struct& ci = jpeg.cinfo;
    ci.image_width = static_cast<JDIMENSION>(s.width);
    ci.image_height = static_cast<JDIMENSION>(s.height);
    ci.input_components = s.cmykInput ? 4 : 3;
    ci.in_color_space = s.cmykInput ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&ci);
    jpeg_set_colorspace(&ci, s.outSpace);
    ci.density_unit = static_cast<UINT8>(s.densityUnit);
    ci.X_density = static_cast<UINT16>(s.xDensity);
    ci.Y_density = static_cast<UINT16>(s.yDensity);
    ci.dct_method = s.dct;
    ci.optimize_coding = s.optimize ? TRUE : FALSE;
    ci.smoothing_factor = s.smoothing;
    jpeg_set_quality(&ci, s.quality, TRUE);
    if (s.outSpace == JCS_YCbCr) {
        ci.comp_info[0].h_samp_factor = s.lumaH;
        ci.comp_info[0].v_samp_factor = s.lumaV;
        for (int c = 1; c < 3; ++c) {
            ci.comp_info[c].h_samp_factor = 1;
            ci.comp_info[c].v_samp_factor = 1;
        }
    }
    if (s.outSpace == JCS_CMYK) ci.write_JFIF_header = TRUE;
    if (s.progressive) jpeg_simple_progression(&ci);
    return true;
}

bool TryWriteMarker(detail::JpegCompressObject& jpeg, const JpegMarker& m) {
    if (setjmp(jpeg.err.jump)) return false;
    jpeg_write_marker(&jpeg.cinfo, m.code, m.data.data(), static_cast<unsigned>(m.data.size()));
    return true;
}

[[noreturn]] void Fail(const detail::JpegCompressObject& c, SafeFile& file,
                       const std::string& path) {
    ThrowIfStreamFailed(file, path, errno);
    throw EngineError(std::string("Cannot write the JPEG file: ") + c.err.message);
}

unsigned DensityValue(double dpi) {
    const double rounded = dpi + 0.5;
    if (!(rounded >= 1)) return 300;  // 0 (and nonsense) means "not known"
    return rounded >= 65535 ? 65535u : static_cast<unsigned>(rounded);
}

Setup SetupFrom(const Image& image, const WriterParams& p) {
    Setup s;
    s.width = image.width();
    s.height = image.height();
    switch (p.JpegColorSpace) {
        case TJpegColorSpace::RGB:
            s.outSpace = JCS_RGB;
            break;
        case TJpegColorSpace::GrayScale:
            s.outSpace = JCS_GRAYSCALE;
            break;
        case TJpegColorSpace::YCbCr:
            s.outSpace = JCS_YCbCr;
            break;
        case TJpegColorSpace::CMYK:
            s.cmykInput = true;
            s.outSpace = JCS_CMYK;
            break;
        case TJpegColorSpace::YCbCrK:
            s.cmykInput = true;
            s.outSpace = JCS_YCCK;
            break;
    }
    // A density given in centimetres stays in centimetres; 0 (not known) gives 300 dpi.
    const Density d = DensityOf(p.ResolutionX, p.ResolutionY);
    if (d.centimetre && d.x < 65535 && d.y < 65535) {
        s.densityUnit = 2;
        s.xDensity = static_cast<unsigned>(d.x);
        s.yDensity = static_cast<unsigned>(d.y);
    } else {
        s.xDensity = DensityValue(p.ResolutionX);
        s.yDensity = DensityValue(p.ResolutionY);
    }
    s.dct = detail::DctMethodOf(p.JpegDctMethod);
    s.optimize = p.JpegOptimalHuffman;
    s.smoothing = std::clamp(p.JpegSmoothing, 0, 100);
    // libjpeg turns a quality of 0 (or less) into its minimum 1 itself.
    s.quality = std::min(p.JpegQuality, 100);
    switch (p.JpegChroma) {
        case TJpegChroma::k2x1:
            s.lumaH = 2;
            s.lumaV = 1;
            break;
        case TJpegChroma::k2x2:
            s.lumaH = 2;
            s.lumaV = 2;
            break;
        case TJpegChroma::k1x1:
            s.lumaH = 1;
            s.lumaV = 1;
            break;
    }
    s.progressive = p.JpegProgressive;
    return s;
}

void RgbToInvertedCmyk(const std::uint8_t* rgb, std::uint8_t* cmyk, int width) {
    for (int x = 0; x < width; ++x, rgb += 3, cmyk += 4) {
        const unsigned k = std::max({rgb[0], rgb[1], rgb[2]});
        if (k == 0) {
            cmyk[0] = cmyk[1] = cmyk[2] = 255;
        } else {
            for (int c = 0; c < 3; ++c) {
                cmyk[c] = static_cast<std::uint8_t>((rgb[c] * 255u + k / 2) / k);
            }
        }
        cmyk[3] = static_cast<std::uint8_t>(k);
    }
}

}  // namespace

void WriteJpeg(const Image& image, WriterParams& params, const std::string& path,
               EngineControl& control) {
    if (image.empty()) return;

    // 1. 24-bit RGB; JPEG has no alpha, so transparency is composited over white.
    Image flattened;
    const Image& opaque = FlattenedOverWhite(image, flattened);
    Image converted;
    const Image* rgb = &opaque;
    if (opaque.form() != PixelForm::Rgb24) {
        converted = opaque.toRgb24();
        rgb = &converted;
    }
    const Setup setup = SetupFrom(*rgb, params);
    // 9. (first half) the blocks to write, computed before anything touches the file.
    const IccSpace space = setup.outSpace == JCS_GRAYSCALE ? IccSpace::Grey
                           : setup.cmykInput               ? IccSpace::Cmyk
                                                           : IccSpace::Rgb;
    const std::vector<JpegMarker> markers = MarkersToWrite(params, space);

    SafeFile file(path, control.resultFile);
    detail::JpegCompressObject jpeg;  // destroyed before the file, which it writes to
    if (!jpeg.tryCreate() || !TryUseFile(jpeg, file.stream()) || !TrySetup(jpeg, setup) ||
        !jpeg.tryStart())
        Fail(jpeg, file, path);
    for (const JpegMarker& m : markers) {
        if (!TryWriteMarker(jpeg, m)) Fail(jpeg, file, path);
    }

    // 10. Rows top to bottom; abort is honoured after each row.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rgb->width()) *
                                  (setup.cmykInput ? 4 : 3));
    RowProgress progress(control, rgb->height());
    for (int y = 0; y < rgb->height(); ++y) {
        if (setup.cmykInput) {
            RgbToInvertedCmyk(rgb->row(y), row.data(), rgb->width());
        } else {
            std::memcpy(row.data(), rgb->row(y), row.size());
        }
        if (!jpeg.tryWriteRow(row.data())) Fail(jpeg, file, path);
        progress.done(y + 1);
    }
    // 11.
    if (!jpeg.tryFinish()) Fail(jpeg, file, path);
    file.commit();
}

}  // namespace tess
