// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/image_format.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/codecs/image_writer.h"
#include "engine/codecs/reader_private.h"

namespace tess {

namespace {

bool StartsWith(const std::uint8_t* d, std::size_t n, const char* sig, std::size_t len) {
    return d && n >= len && std::memcmp(d, sig, len) == 0;
}

bool IsJpeg(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, "\xFF\xD8\xFF", 3);
}

bool IsPng(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, "\x89PNG\r\n\x1A\n", 8);
}

bool IsGif(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, "GIF87a", 6) || StartsWith(d, n, "GIF89a", 6);
}

bool IsBmp(const std::uint8_t* d, std::size_t n) {
    if (!StartsWith(d, n, "BM", 2) || n < 18) return false;
    // "BM" alone is too weak: also ask for a known info header size.
    const std::uint32_t hs = detail::Le32(d + 14);
    return hs == 12 || hs == 16 || hs == 40 || hs == 52 || hs == 56 || hs == 64 || hs == 108 ||
           hs == 124;
}

// Canon's CR2: a TIFF structure whose header is followed by "CR" and version 2.
bool IsCr2(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, "II*\0", 4) && n >= 11 && d[8] == 'C' && d[9] == 'R' && d[10] == 2;
}

// Classic TIFF (42) and BigTIFF (43), both byte orders.
bool IsTiff(const std::uint8_t* d, std::size_t n) {
    return (StartsWith(d, n, "II*\0", 4) || StartsWith(d, n, "MM\0*", 4) ||
            StartsWith(d, n, "II+\0", 4) || StartsWith(d, n, "MM\0+", 4)) &&
           !IsCr2(d, n);
}

bool IsWebP(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, "RIFF", 4) && n >= 12 && std::memcmp(d + 8, "WEBP", 4) == 0;
}

// An ISO base media file: the brands of its leading "ftyp" box that the head holds.
struct Brands {
    char major[5] = {};
    bool any(const std::uint8_t* d, std::size_t n, std::initializer_list<const char*> which,
             bool compatibleToo) const {
        for (const char* b : which) {
            if (std::memcmp(major, b, 4) == 0) return true;
            if (!compatibleToo) continue;
            const std::size_t box = std::min<std::size_t>(detail::Be32(d), n);
            for (std::size_t at = 16; at + 4 <= box; at += 4)
                if (std::memcmp(d + at, b, 4) == 0) return true;
        }
        return false;
    }
};
bool FtypBrands(const std::uint8_t* d, std::size_t n, Brands& brands) {
    if (!d || n < 16 || std::memcmp(d + 4, "ftyp", 4) != 0 || detail::Be32(d) < 16) return false;
    std::memcpy(brands.major, d + 8, 4);
    return true;
}
// AVIF: major brand avif / avis, or a general image brand (mif1, msf1, miaf) with avif
// among the compatible ones.
bool IsAvif(const std::uint8_t* d, std::size_t n) {
    Brands b;
    if (!FtypBrands(d, n, b)) return false;
    if (b.any(d, n, {"avif", "avis"}, false)) return true;
    return b.any(d, n, {"mif1", "msf1", "miaf"}, false) && b.any(d, n, {"avif", "avis"}, true);
}
// HEIF: an HEVC brand, or a general image brand without avif.
bool IsHeif(const std::uint8_t* d, std::size_t n) {
    Brands b;
    if (!FtypBrands(d, n, b)) return false;
    if (b.any(d, n, {"heic", "heix", "heim", "heis", "hevc", "hevx"}, false)) return true;
    return b.any(d, n, {"mif1", "msf1", "miaf"}, false) && !b.any(d, n, {"avif", "avis"}, true);
}

bool IsJxl(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, "\xFF\x0A", 2) || StartsWith(d, n, "\0\0\0\x0CJXL \r\n\x87\n", 12);
}

// Camera RAW files that say so in their first bytes: CR2, CR3 (ISO base media, brand
// "crx "), Olympus ORF, Panasonic RW2, Fujifilm RAF. The TIFF-structured ones (DNG, NEF,
// ARW, PEF, SRW) show a TIFF signature and are told by their extension.
bool IsRaw(const std::uint8_t* d, std::size_t n) {
    Brands b;
    if (FtypBrands(d, n, b)) return b.any(d, n, {"crx "}, false);
    return IsCr2(d, n) || StartsWith(d, n, "IIRO\x08\0", 6) || StartsWith(d, n, "IIRS\x08\0", 6) ||
           StartsWith(d, n, "MMOR\0\0", 6) || StartsWith(d, n, "IIU\0", 4) ||
           StartsWith(d, n, "FUJIFILMCCD-RAW ", 16);
}

bool IsJ2k(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, "\xFF\x4F\xFF\x51", 4);
}

bool IsJp2(const std::uint8_t* d, std::size_t n) {
    return StartsWith(d, n, "\0\0\0\x0CjP  \r\n\x87\n", 12);
}

// Icon directory: reserved 0, type 1, at least one entry whose reserved byte is 0.
bool IsIco(const std::uint8_t* d, std::size_t n) {
    return d && n >= 6 + 16 && d[0] == 0 && d[1] == 0 && d[2] == 1 && d[3] == 0 &&
           (d[4] | d[5]) != 0 && d[6 + 3] == 0;
}

using U = ExtensionUse;
constexpr FormatExtension kJpegExt[] = {
    {".jpg", U::Searched}, {".jpeg", U::Searched}, {".jpe", U::Listed}, {".jfif", U::Read}};
constexpr FormatExtension kPngExt[] = {{".png", U::Searched}};
constexpr FormatExtension kGifExt[] = {{".gif", U::Searched}};
constexpr FormatExtension kBmpExt[] = {{".bmp", U::Searched}, {".dib", U::Read}};
constexpr FormatExtension kTiffExt[] = {{".tif", U::Searched}, {".tiff", U::Searched}};
constexpr FormatExtension kJ2kExt[] = {{".j2k", U::Searched}, {".j2c", U::Read}, {".jpc", U::Read}};
// ".jpx" (JPEG 2000 part 2) starts with the same signature box and OpenJPEG reads it as
// a JP2 file; kept in its format, it is written as a JP2 file under its own name.
constexpr FormatExtension kJp2Ext[] = {{".jp2", U::Searched}, {".jpx", U::Searched}};
constexpr FormatExtension kIcoExt[] = {{".ico", U::Searched}};
constexpr FormatExtension kWebPExt[] = {{".webp", U::Searched}};
constexpr FormatExtension kAvifExt[] = {{".avif", U::Searched}};
constexpr FormatExtension kHeifExt[] = {{".heic", U::Searched}, {".heif", U::Searched}};
constexpr FormatExtension kJxlExt[] = {{".jxl", U::Searched}};
constexpr FormatExtension kRawExt[] = {
    {".dng", U::Searched}, {".cr2", U::Searched}, {".cr3", U::Searched}, {".nef", U::Searched},
    {".arw", U::Searched}, {".orf", U::Searched}, {".rw2", U::Searched}, {".raf", U::Searched},
    {".pef", U::Searched}, {".srw", U::Searched}};

// The two JPEG 2000 forms share one coder; these pick the form.
LoadResult ReadJ2k(const detail::ReadContext& ctx, Image& image) {
    return detail::ReadJpeg2000(ctx, image, false);
}
LoadResult ReadJp2(const detail::ReadContext& ctx, Image& image) {
    return detail::ReadJpeg2000(ctx, image, true);
}
bool ProbeJ2k(std::FILE* f, int& w, int& h) {
    return detail::ProbeJpeg2000(f, false, w, h);
}
bool ProbeJp2(std::FILE* f, int& w, int& h) {
    return detail::ProbeJpeg2000(f, true, w, h);
}
void WriteJ2k(const Image& image, WriterParams& params, const std::string& path,
              EngineControl& control) {
    WriteJpeg2000(image, params, path, false, control);
}
void WriteJp2(const Image& image, WriterParams& params, const std::string& path,
              EngineControl& control) {
    WriteJpeg2000(image, params, path, true, control);
}

// In the order of the intake's masks: the searched extensions, read row by row, are the
// masks "*.jpg; *.jpeg; *.png; *.gif; *.bmp; *.tif; *.tiff; *.j2k; *.jp2; *.jpx; *.ico",
// then those of WebP, AVIF, HEIF, JPEG XL and the camera RAW files.
constexpr FormatEntry kFormats[] = {
    {ImageFormat::Jpeg, "JPEG", kJpegExt, IsJpeg, detail::ReadJpeg, detail::ProbeJpeg, WriteJpeg},
    {ImageFormat::Png, "PNG", kPngExt, IsPng, detail::ReadPng, detail::ProbePng, WritePng},
    {ImageFormat::Gif, "GIF", kGifExt, IsGif, detail::ReadGif, detail::ProbeGif, WriteGif},
    {ImageFormat::Bmp, "BMP", kBmpExt, IsBmp, detail::ReadBmp, detail::ProbeBmp, WriteBmp},
    {ImageFormat::Tiff, "TIFF", kTiffExt, IsTiff, detail::ReadTiff, detail::ProbeTiff, WriteTiff},
    {ImageFormat::J2k, "JPEG 2000 code stream", kJ2kExt, IsJ2k, ReadJ2k, ProbeJ2k, WriteJ2k},
    {ImageFormat::Jp2, "JPEG 2000", kJp2Ext, IsJp2, ReadJp2, ProbeJp2, WriteJp2},
    {ImageFormat::Ico, "ICO", kIcoExt, IsIco, detail::ReadIco, detail::ProbeIco, WriteIco},
    {ImageFormat::WebP, "WebP", kWebPExt, IsWebP, detail::ReadWebP, detail::ProbeWebP, WriteWebP},
    {ImageFormat::Avif, "AVIF", kAvifExt, IsAvif, detail::ReadAvif, detail::ProbeAvif, WriteAvif},
    {ImageFormat::Heif, "HEIC", kHeifExt, IsHeif, detail::ReadHeif, detail::ProbeHeif, WriteHeif},
    {ImageFormat::Jxl, "JPEG XL", kJxlExt, IsJxl, detail::ReadJxl, detail::ProbeJxl, WriteJxl},
    {ImageFormat::Raw, "camera RAW", kRawExt, IsRaw, detail::ReadRaw, detail::ProbeRaw, nullptr},
};

// The Convert list's items, by index.
constexpr ImageFormat kConvertItems[kConvertItemCount] = {
    ImageFormat::Jpeg, ImageFormat::Png,  ImageFormat::Bmp,  ImageFormat::Gif, ImageFormat::Tiff,
    ImageFormat::WebP, ImageFormat::Avif, ImageFormat::Heif, ImageFormat::Jxl};

bool SameAsciiNoCase(const std::string& a, const char* lowerB) {
    const std::size_t n = std::strlen(lowerB);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerB[i]) return false;
    }
    return true;
}

}  // namespace

std::span<const FormatEntry> FormatTable() {
    return kFormats;
}

const FormatEntry* FindFormat(ImageFormat format) {
    for (const FormatEntry& e : kFormats)
        if (e.format == format) return &e;
    return nullptr;
}

ImageFormat FormatFromContent(const std::uint8_t* data, std::size_t size) {
    // The signatures exclude one another, so the order of the rows does not matter.
    for (const FormatEntry& e : kFormats)
        if (e.signature(data, size)) return e.format;
    return ImageFormat::Unknown;
}

ImageFormat FormatFromExtension(const std::string& extension, ExtensionUse use) {
    for (const FormatEntry& e : kFormats)
        for (const FormatExtension& x : e.extensions)
            if (x.use >= use && SameAsciiNoCase(extension, x.text)) return e.format;
    return ImageFormat::Unknown;
}

const char* FormatName(ImageFormat format) {
    const FormatEntry* e = FindFormat(format);
    return e ? e->name : "unknown";
}

const char* OutputExtension(ImageFormat format) {
    const FormatEntry* e = FindFormat(format);
    return e ? e->extensions.front().text : "";
}

ImageFormat FormatOfConvertItem(int convertItem) {
    if (convertItem < 0 || convertItem >= kConvertItemCount) return ImageFormat::Unknown;
    const ImageFormat format = kConvertItems[convertItem];
    return FormatWritable(format) ? format : ImageFormat::Unknown;
}

bool FormatWritable(ImageFormat format) {
    const FormatEntry* e = FindFormat(format);
    if (!e || !e->write) return false;
    return format != ImageFormat::Heif || detail::HeifEncoderAvailable();
}

ImageFormat KeptFormat(ImageFormat format) {
    const FormatEntry* e = FindFormat(format);
    if (!e) return ImageFormat::Unknown;
    return e->write ? format : ImageFormat::Jpeg;
}

ImageFormat RefineByExtension(ImageFormat content, ImageFormat named) {
    return content == ImageFormat::Tiff && named == ImageFormat::Raw ? ImageFormat::Raw : content;
}

}  // namespace tess
