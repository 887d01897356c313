// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libtiff as the reference TIFF reader of the writer and coder tests: a minimal TIFF
// built around raw strip bytes (so that a coder can be checked alone), and reading a
// file's tags, decoded strips and RGBA pixels.

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "writer_test_util.h"

namespace tess::testing {

// A little-endian TIFF of one image whose strips hold the given coded bytes.
inline void WriteRawTiff(const std::string& path, int width, int height, int bits, int samples,
                         int photometric, int compression, int rowsPerStrip,
                         const std::vector<std::vector<std::uint8_t>>& strips, int t4Options = -1) {
    // The header is the byte order mark, the version and four zero bytes. Those four are filled in
    // at the end, once the position of the directory is known.
    std::vector<std::uint8_t> f = {'I', 'I', TIFF_VERSION_CLASSIC, 0, 0, 0, 0, 0};
    auto put16 = [&](std::vector<std::uint8_t>& v, unsigned x) {
        v.push_back(static_cast<std::uint8_t>(x));
        v.push_back(static_cast<std::uint8_t>(x >> 8));
    };
    auto put32 = [&](std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    };
    std::vector<std::uint32_t> offsets, counts;
    for (const auto& s : strips) {
        // TIFF offsets must be even. A first strip of 5 bytes runs from 8 to 13, so one padding
        // byte moves the next strip to 14; the recorded count stays 5.
        if (f.size() % 2) f.push_back(0);
        offsets.push_back(static_cast<std::uint32_t>(f.size()));
        counts.push_back(static_cast<std::uint32_t>(s.size()));
        f.insert(f.end(), s.begin(), s.end());
    }
    auto array = [&](const std::vector<std::uint32_t>& v) {
        if (f.size() % 2) f.push_back(0);
        const auto at = static_cast<std::uint32_t>(f.size());
        for (auto x : v) put32(f, x);
        return at;
    };
    // A directory entry has four bytes for its value. One LONG fits there directly, while several
    // go elsewhere in the file and the entry holds their offset. The list of strips must not be
    // empty, since its first element is read here.
    const std::uint32_t offsetsAt = strips.size() > 1 ? array(offsets) : offsets[0];
    const std::uint32_t countsAt = strips.size() > 1 ? array(counts) : counts[0];
    std::uint32_t bitsAt = static_cast<std::uint32_t>(bits);
    // Three or more SHORTs do not fit in the four bytes either. Three samples of 8 bits take 6
    // bytes in the file, and the entry points to them.
    if (samples > 2) {
        if (f.size() % 2) f.push_back(0);
        bitsAt = static_cast<std::uint32_t>(f.size());
        for (int i = 0; i < samples; ++i) put16(f, static_cast<unsigned>(bits));
    }
    struct E {
        unsigned tag, type;
        std::uint32_t count, value;
    };
    const auto n = static_cast<std::uint32_t>(strips.size());
    // TIFF requires entries in ascending order of tag, so a new one has to be inserted at its
    // place, not just appended.
    std::vector<E> e = {
        {TIFFTAG_IMAGEWIDTH, TIFF_LONG, 1, static_cast<std::uint32_t>(width)},
        {TIFFTAG_IMAGELENGTH, TIFF_LONG, 1, static_cast<std::uint32_t>(height)},
        {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, static_cast<std::uint32_t>(samples), bitsAt},
        {TIFFTAG_COMPRESSION, TIFF_SHORT, 1, static_cast<std::uint32_t>(compression)},
        {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, 1, static_cast<std::uint32_t>(photometric)},
        {TIFFTAG_STRIPOFFSETS, TIFF_LONG, n, offsetsAt},
        {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, 1, static_cast<std::uint32_t>(samples)},
        {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, 1, static_cast<std::uint32_t>(rowsPerStrip)},
        {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, n, countsAt}};
    // A negative value leaves the tag out, while 0 writes it with no option set. Its number is
    // higher than those above, so appending keeps the order.
    if (t4Options >= 0)
        e.push_back({TIFFTAG_T4OPTIONS, TIFF_LONG, 1, static_cast<std::uint32_t>(t4Options)});
    if (f.size() % 2) f.push_back(0);
    const auto ifd = static_cast<std::uint32_t>(f.size());
    put16(f, static_cast<unsigned>(e.size()));
    for (const E& x : e) {
        put16(f, x.tag);
        put16(f, x.type);
        put32(f, x.count);
        // A SHORT is written as 32 bits too. In little-endian order its two bytes come first,
        // which is where a reader looks for them.
        put32(f, x.value);
    }
    // A next-directory offset of zero ends the chain: the file has one image.
    put32(f, 0);
    for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<std::uint8_t>(ifd >> (8 * i));
    // The temporary stream is closed at the end of this statement, so the file can be opened as
    // soon as the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
}

// unique_ptr does not call its deleter on a null pointer, so a failed open never reaches
// TIFFClose.
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

inline TiffPtr OpenTiff(const std::string& path) {
    // These handlers are global to libtiff and stay off after the call. Failures then show only in
    // return values, which the callers must test.
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    return TiffPtr(TIFFOpen(path.c_str(), "r"));
}

// Every strip decoded by libtiff, concatenated: the uncompressed rows.
inline std::optional<std::vector<std::uint8_t>> DecodeStrips(const std::string& path) {
    TiffPtr t = OpenTiff(path);
    if (!t) return std::nullopt;
    std::vector<std::uint8_t> all;
    const tmsize_t stripSize = TIFFStripSize(t.get());
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(stripSize));
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(t.get()); ++s) {
        // The buffer has the size of a full strip, but the last strip may be shorter, so only the
        // n bytes returned are appended. With 13 rows in strips of 8, the second adds 5 rows.
        const tmsize_t n = TIFFReadEncodedStrip(t.get(), s, buf.data(), stripSize);
        // One strip that fails discards the whole result, so a caller never gets a partial image.
        if (n < 0) return std::nullopt;
        all.insert(all.end(), buf.begin(), buf.begin() + n);
    }
    return all;
}

// libtiff's RGBA reading of the file, top row first (alpha premultiplied when the file
// says associated alpha, as libtiff's RGBA interface gives it).
inline std::optional<Decoded> DecodeTiffRgba(const std::string& path) {
    TiffPtr t = OpenTiff(path);
    if (!t) return std::nullopt;
    std::uint32_t w = 0, h = 0;
    TIFFGetField(t.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t.get(), TIFFTAG_IMAGELENGTH, &h);
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(w) * h);
    // The orientation is passed because libtiff's plain RGBA call puts the bottom row first. The
    // final 0 lets it carry on after a read error instead of stopping.
    if (!TIFFReadRGBAImageOriented(t.get(), w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        return std::nullopt;
    }
    Decoded d;
    d.width = static_cast<int>(w);
    d.height = static_cast<int>(h);
    d.rgba.resize(raster.size() * 4);
    for (std::size_t i = 0; i < raster.size(); ++i) {
        // Each raster element packs four channels into 32 bits. The macros take them out by value,
        // so the byte order of the machine does not matter.
        d.rgba[4 * i] = static_cast<std::uint8_t>(TIFFGetR(raster[i]));
        d.rgba[4 * i + 1] = static_cast<std::uint8_t>(TIFFGetG(raster[i]));
        d.rgba[4 * i + 2] = static_cast<std::uint8_t>(TIFFGetB(raster[i]));
        d.rgba[4 * i + 3] = static_cast<std::uint8_t>(TIFFGetA(raster[i]));
    }
    return d;
}

}  // namespace tess::testing
