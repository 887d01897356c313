// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/image_header.h"

#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/codecs/image_reader.h"
#include "engine/codecs/reader_private.h"
#include "engine/imaging/engine_control.h"
#include "engine/imaging/limits.h"

namespace tess {

namespace {

using detail::FilePtr;

// The largest metadata block kept: far beyond any camera's EXIF block.
constexpr std::size_t kMaxExifBytes = std::size_t{4} << 20;
// Chunks or segments walked at most before giving up on a metadata block.
constexpr int kMaxBlocks = 100000;

// True only when all size bytes arrive, so a file that ends early counts as a failure and no
// caller goes on with a half-filled buffer.
bool ReadBytes(std::FILE* f, void* data, std::size_t size) {
    return std::fread(data, 1, size, f) == size;
}

// PNG stores its chunk lengths high byte first: 00 00 01 00 gives 256. Each byte is widened before
// the shift, so a top byte of 0x80 or more cannot run into the sign bit of an int.
std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// Segments up to the scan: the frame header's depth and components, the first EXIF APP1.
bool JpegHeader(std::FILE* f, ImageHeader& h) {
    std::uint8_t soi[2];
    if (!ReadBytes(f, soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8) return false;
    bool frame = false;
    // Every way out of this loop ends at the return below, so damage after the frame header costs
    // at most the EXIF block.
    for (int i = 0; i < kMaxBlocks; ++i) {
        int c = std::fgetc(f);
        while (c == 0xFF) c = std::fgetc(f);  // fill bytes before a marker
        if (c == EOF) break;
        const int marker = c;
        // Compressed data follows the scan header and carries no lengths to step by, so the walk
        // ends here.
        if (marker == 0xD9 || marker == 0xDA) break;                         // end of image, scan
        // Reading a length after one of these would take two bytes of the next marker and lose the
        // segment boundaries.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        std::uint8_t len[2];
        if (!ReadBytes(f, len, 2)) break;
        const int length = (len[0] << 8) | len[1];
        // The length counts its own two bytes: 00 11 is 17, which leaves a body of 15. Anything
        // below 2 would wrap to a huge size in the subtraction.
        if (length < 2) break;
        const std::size_t body = static_cast<std::size_t>(length - 2);
        // C4, C8 and CC lie inside the range of the frame markers but are not frame headers (C4
        // holds Huffman tables, CC arithmetic coding conditions).
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof && body >= 6) {
            // One byte of precision, two each of height and width, then the component count in
            // s[5].
            std::uint8_t s[6];
            if (!ReadBytes(f, s, 6)) break;
            h.bitsPerSample = s[0];
            const int components = s[5];
            h.samplesPerPixel = components == 1 ? 1 : (components == 4 ? 4 : 3);
            frame = true;
            // Skips the three bytes kept per component: a body of 15 with three components has 9
            // left.
            if (std::fseek(f, static_cast<long>(body - 6), SEEK_CUR) != 0) break;
        } else if (marker == 0xE1 && h.exif.empty() && body > 6) {
            // A two-byte length keeps body at 65533 or less, so kMaxExifBytes needs no check here.
            std::vector<std::uint8_t> data(body);
            if (!ReadBytes(f, data.data(), body)) break;
            // APP1 also carries other data, such as XMP. A segment without this prefix leaves exif
            // empty, so a later APP1 can still supply it.
            if (std::memcmp(data.data(), "Exif\0\0", 6) == 0)
                h.exif.assign(data.begin() + 6, data.end());
        } else if (std::fseek(f, static_cast<long>(body), SEEK_CUR) != 0) {
            break;
        }
    }
    return frame;
}

// IHDR, then the chunks (seeking over their data) for an eXIf chunk.
bool PngHeader(std::FILE* f, ImageHeader& h) {
    // Signature (8), chunk length and type (8), IHDR data (13). The type is therefore at 12, and
    // the bit depth and colour type follow width and height at 24 and 25.
    std::uint8_t head[8 + 8 + 13];
    if (!ReadBytes(f, head, sizeof head) || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    const int bitDepth = head[24];
    const int colourType = head[25];
    h.bitsPerSample = bitDepth;
    // Bit 2 of the colour type marks colour, but type 3 is a palette with one index per pixel.
    // Alpha is not counted: type 4 (grey with alpha) gives 1, type 6 (RGB with alpha) gives 3.
    h.samplesPerPixel = (colourType & 2) == 0 || colourType == 3 ? 1 : 3;
    // Depth and samples are known by now, so from here on a failure only means no EXIF block and
    // the result stays true.
    if (std::fseek(f, 4, SEEK_CUR) != 0) return true;  // the CRC of IHDR
    for (int i = 0; i < kMaxBlocks; ++i) {
        std::uint8_t chunk[8];
        if (!ReadBytes(f, chunk, 8)) break;
        const std::uint32_t length = Be32(chunk);
        // PNG allows chunk lengths up to 2^31 - 1; a larger one means the walk has met damaged
        // data.
        if (length > 0x7FFFFFFFu || std::memcmp(chunk + 4, "IEND", 4) == 0) break;
        if (std::memcmp(chunk + 4, "eXIf", 4) == 0 && length <= kMaxExifBytes) {
            std::vector<std::uint8_t> data(length);
            if (!ReadBytes(f, data.data(), length)) break;
            // Some writers keep the JPEG "Exif\0\0" prefix inside the chunk.
            const std::size_t skip =
                length >= 6 && std::memcmp(data.data(), "Exif\0\0", 6) == 0 ? 6 : 0;
            h.exif.assign(data.begin() + static_cast<long>(skip), data.end());
            break;
        }
        // The length covers the data alone; the 4 more bytes are the chunk's CRC. An eXIf chunk
        // over kMaxExifBytes is skipped this way too.
        if (std::fseek(f, static_cast<long>(length) + 4, SEEK_CUR) != 0) break;
    }
    return true;
}

bool BmpHeader(std::FILE* f, ImageHeader& h) {
    std::uint8_t head[14 + 16];
    if (!ReadBytes(f, head, sizeof head)) return false;
    const std::uint32_t dibSize = detail::Le32(head + 14);
    // The 12-byte header has 16-bit width and height, which puts the bit count at 14 + 10 = 24;
    // the longer ones have 32-bit fields, which puts it at 14 + 14 = 28.
    const int bitCount = dibSize == 12 ? detail::Le16(head + 24) : detail::Le16(head + 28);
    if (bitCount <= 0) return false;
    // Up to 8 bits a pixel is one palette index of that depth; 16, 24 and 32 bits are all reported
    // as three samples of 8.
    h.bitsPerSample = bitCount <= 8 ? bitCount : 8;
    h.samplesPerPixel = bitCount <= 8 ? 1 : 3;
    return true;
}

// The first image's colour table: its own, else the screen's.
bool GifHeader(std::FILE* f, ImageHeader& h) {
    std::uint8_t screen[13];
    if (!ReadBytes(f, screen, sizeof screen)) return false;
    const bool global = (screen[10] & 0x80) != 0;
    const int globalBits = (screen[10] & 7) + 1;
    // The table has 2^globalBits entries of three bytes: 8 bits give 3 << 8 = 768 bytes to skip.
    if (global && std::fseek(f, 3L << globalBits, SEEK_CUR) != 0) return false;
    h.samplesPerPixel = 1;
    h.bitsPerSample = global ? globalBits : 8;
    for (int i = 0; i < kMaxBlocks; ++i) {
        const int c = std::fgetc(f);
        if (c == 0x2C) {  // image descriptor
            std::uint8_t d[9];
            // The last descriptor byte flags a local colour table, whose size replaces the
            // screen's. On a short read the depth set above stands.
            if (ReadBytes(f, d, sizeof d) && (d[8] & 0x80) != 0) h.bitsPerSample = (d[8] & 7) + 1;
            break;
        }
        if (c != 0x21 || std::fgetc(f) == EOF) break;  // an extension: skip its sub-blocks
        // Each sub-block starts with its length and a zero ends the list; EOF is negative, so a
        // cut-off file ends the loop too.
        for (int n = std::fgetc(f); n > 0; n = std::fgetc(f)) {
            if (std::fseek(f, n, SEEK_CUR) != 0) return true;
        }
    }
    return true;
}

// The non-zero return tells libtiff the message is dealt with, so it does not go on to the global
// handler.
int TiffSilentExt(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// The first directory's tags; libtiff reads no strip for them.
bool TiffHeader(const std::string& path, ImageHeader& h) {
    struct OptionsFree {
        void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
    };
    std::unique_ptr<TIFFOpenOptions, OptionsFree> opts(TIFFOpenOptionsAlloc());
    if (!opts) return false;
    TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), TiffSilentExt, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), TiffSilentExt, nullptr);
    // The "m" turns off memory mapping of the file.
    TIFF* tif = TIFFOpenExt(path.c_str(), "rm", opts.get());
    if (!tif) return false;
    std::uint16_t bps = 1, spp = 1, photometric = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    // This tag has no default in libtiff, unlike the two above, so a file without it is judged by
    // its sample count.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    TIFFClose(tif);
    const bool grey =
        photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
    h.bitsPerSample = bps;
    // Counts colour samples, not stored ones: RGB with alpha has spp 4 but gives 3, while CMYK
    // (SEPARATED) gives 4.
    h.samplesPerPixel = grey || photometric == PHOTOMETRIC_PALETTE ? 1
                        : photometric == PHOTOMETRIC_SEPARATED     ? 4
                                                                   : 3;
    return true;
}

// Formats whose depth only their decoder knows: read at the smallest size.
bool DecodedHeader(const std::string& path, ImageHeader& h) {
    // ReadImage records depth, samples and EXIF into these throwaway parameters. Failure arrives
    // as an exception for ReadImageHeader to catch, never as a false return.
    WriterParams params;
    EngineControl control;
    control.threads = 1;
    Image image;
    const LoadResult result = ReadImage(path, LoadHint{1, 1, true}, params, control, image);
    h.width = result.storedWidth;
    h.height = result.storedHeight;
    h.bitsPerSample = params.BitsPerSample;
    h.samplesPerPixel = params.SamplesPerPixel;
    h.exif = params.Exif;
    return true;
}

}  // namespace

// Identifies the format from the first bytes, then takes one of three routes: probe plus EXIF
// lookup, a small decode, or probe plus a header walk. After a false return the header may be
// partly filled and must not be used.
bool ReadImageHeader(const std::string& path, ImageHeader& header) noexcept {
    try {
        header = ImageHeader{};
        // Regular files only: opening a named pipe would block.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        std::FILE* raw = std::fopen(path.c_str(), "rbe");
        if (!raw) return false;
        // file owns the handle; raw only borrows it and is dead after file.reset().
        FilePtr file(raw);
        std::uint8_t head[32] = {};
        const std::size_t n = std::fread(head, 1, sizeof head, raw);
        const ImageFormat format = FormatFromContent(head, n);
        const FormatEntry* entry = FindFormat(format);
        if (!entry) return false;
        header.format = format;
        const bool ownHeader = format == ImageFormat::Jpeg || format == ImageFormat::Png ||
                               format == ImageFormat::Bmp || format == ImageFormat::Gif ||
                               format == ImageFormat::Tiff;
        // The newer formats' decoders are costly (a RAW file is developed, an AVIF or HEIC
        // decoded whole): their header probe gives the size, their metadata boxes the EXIF
        // block (JPEG XL's lie anywhere in the file and are not looked for), and the depth
        // is that of the image they read into.
        const bool probedOnly = format == ImageFormat::WebP || format == ImageFormat::Avif ||
                                format == ImageFormat::Heif || format == ImageFormat::Jxl ||
                                format == ImageFormat::Raw;
        if (probedOnly) {
            // The 32 bytes read above moved the position, and a probe expects to start at 0.
            std::rewind(raw);
            int w = 0, h = 0;
            if (!entry->probe(raw, w, h) || w <= 0 || h <= 0) return false;
            header.width = w;
            header.height = h;
            header.bitsPerSample = 8;
            header.samplesPerPixel = 3;
            std::rewind(raw);
            switch (format) {
                case ImageFormat::WebP:
                    header.exif = detail::ProbeExifWebP(raw);
                    break;
                case ImageFormat::Avif:
                    header.exif = detail::ProbeExifAvif(raw);
                    break;
                case ImageFormat::Heif:
                    header.exif = detail::ProbeExifHeif(raw);
                    break;
                case ImageFormat::Raw:
                    header.exif = detail::ProbeExifRaw(raw);
                    break;
                default:
                    break;
            }
            return true;
        }
        if (!ownHeader) {
            // ReadImage opens the path itself, so this handle is closed first.
            file.reset();
            DecodedHeader(path, header);  // throws when it cannot
            header.format = format;
            return true;
        }
        std::rewind(raw);
        int w = 0, h = 0;
        if (!entry->probe(raw, w, h) || w <= 0 || h <= 0) return false;
        // Set here because the header functions below fill in only depth, samples and EXIF.
        header.width = w;
        header.height = h;
        std::rewind(raw);
        switch (format) {
            case ImageFormat::Jpeg:
                return JpegHeader(raw, header);
            case ImageFormat::Png:
                return PngHeader(raw, header);
            case ImageFormat::Bmp:
                return BmpHeader(raw, header);
            case ImageFormat::Gif:
                return GifHeader(raw, header);
            case ImageFormat::Tiff:
                // libtiff opens the file by its path, so the handle is no longer needed.
                file.reset();
                return TiffHeader(path, header);
            default:
                return false;
        }
    } catch (...) {
        // Also catches running out of memory and the errors ReadImage throws; letting one escape a
        // noexcept function would end the program.
        return false;
    }
}

}  // namespace tess
