// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF reading through libtiff: the first directory, every compression libtiff decodes.
//
// Bilevel, palette, grey, RGB(A) and CMYK images of 1 to 16 bits, 32-bit integers and 32 or
// 64-bit floating point in contiguous planes are read row by row (from strips or tiles) in their
// own form; everything else (YCbCr, Lab, old JPEG, separate planes, 16-bit palettes...) goes
// through libtiff's RGBA interface in bands of whole strips or tiles.
//
// The file is opened without memory mapping ("rm"), so that a file truncated while we
// read it gives an I/O error instead of SIGBUS; single allocations are bounded; errors
// come to a per-handle handler that keeps the first message.

#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

#include <tiffio.h>

#include "engine/codecs/reader_private.h"
#include "engine/imaging/limits.h"

namespace tess::detail {

namespace {

struct TiffOwner {
    TIFF* tif = nullptr;
    std::string message;
    ~TiffOwner() {
        if (tif) TIFFClose(tif);
    }
};

int OnTiffError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* owner = static_cast<TiffOwner*>(user);
    if (owner->message.empty()) {
        char buf[512];
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        owner->message = module && *module ? std::string(module) + ": " + buf : buf;
    }
    return 1;  // handled: nothing reaches libtiff's global handler
}

int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

struct RgbaImageEnd {
    TIFFRGBAImage* img = nullptr;
    ~RgbaImageEnd() {
        if (img) TIFFRGBAImageEnd(img);
    }
};

TTiffCompression CompressionValue(TIFF* tif, std::uint16_t code) {
    switch (code) {
        case COMPRESSION_CCITTRLE:
            return TTiffCompression::CCITT1D;
        case COMPRESSION_CCITTFAX3: {
            std::uint32_t options = 0;
            TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &options);
            return (options & GROUP3OPT_2DENCODING) ? TTiffCompression::G3FAX2D
                                                    : TTiffCompression::G3FAX1D;
        }
        case COMPRESSION_CCITTFAX4:
            return TTiffCompression::G4FAX;
        case COMPRESSION_LZW:
            return TTiffCompression::LZW;
        case COMPRESSION_OJPEG:
            return TTiffCompression::OLDJPEG;
        case COMPRESSION_JPEG:
            return TTiffCompression::JPEG;
        case COMPRESSION_PACKBITS:
            return TTiffCompression::PACKBITS;
        case COMPRESSION_DEFLATE:
            return TTiffCompression::DEFLATE;
        case COMPRESSION_ADOBE_DEFLATE:
            return TTiffCompression::ADOBE_DEFLATE;
        default:
            // Uncompressed, and codecs our writer has no counterpart for.
            return TTiffCompression::UNCOMPRESSED;
    }
}

std::string TextField(TIFF* tif, ttag_t tag) {
    const char* s = nullptr;
    if (TIFFGetField(tif, tag, &s) && s) return std::string(s, strnlen(s, 1u << 16));
    return {};
}

void RecordDescriptive(TIFF* tif, WriterParams& p, std::uint16_t compression) {
    p.TiffCompression = CompressionValue(tif, compression);
    float rx = 0, ry = 0;
    std::uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &rx) &&
        TIFFGetField(tif, TIFFTAG_YRESOLUTION, &ry)) {
        if (unit == RESUNIT_INCH) RecordResolution(p, rx, ry, 1);
        if (unit == RESUNIT_CENTIMETER) RecordResolution(p, rx, ry, 2.54);
    }
    p.TiffDocumentName = TextField(tif, TIFFTAG_DOCUMENTNAME);
    p.TiffPageName = TextField(tif, TIFFTAG_PAGENAME);
    p.TiffImageDescription = TextField(tif, TIFFTAG_IMAGEDESCRIPTION);
    float px = 0, py = 0;
    if (TIFFGetField(tif, TIFFTAG_XPOSITION, &px)) p.TiffXPosition = px;
    if (TIFFGetField(tif, TIFFTAG_YPOSITION, &py)) p.TiffYPosition = py;
    std::uint16_t page = 0, pages = 0;
    if (TIFFGetField(tif, TIFFTAG_PAGENUMBER, &page, &pages)) {
        p.TiffHasPageNumber = true;
        p.TiffPageNumber = page;
        p.TiffPageCount = pages;
    }
    std::uint32_t n = 0;
    void* data = nullptr;
    if (TIFFGetField(tif, TIFFTAG_XMLPACKET, &n, &data) && data && n <= limits::kMaxMetadataBytes)
        p.Xmp.assign(static_cast<const char*>(data), n);
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &n, &data) && data &&
        n <= limits::kMaxMetadataBytes) {
        const auto* b = static_cast<const std::uint8_t*>(data);
        p.IccProfile.assign(b, b + n);
    }
    // RichTIFFIPTC is declared as LONGs but holds the IIM bytes.
    if (TIFFGetField(tif, TIFFTAG_RICHTIFFIPTC, &n, &data) && data &&
        n <= limits::kMaxMetadataBytes / 4) {
        const auto* b = static_cast<const std::uint8_t*>(data);
        p.Iptc.assign(b, b + static_cast<std::size_t>(n) * 4);
    }
}

// A TIFF ColorMap is 16 bits per value; some old writers put 8-bit values in it.
std::vector<Rgb> ReadColorMap(TIFF* tif, int bps) {
    std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    std::vector<Rgb> pal;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return pal;
    const int n = 1 << bps;
    bool eightBit = true;
    for (int i = 0; i < n; ++i) eightBit = eightBit && r[i] < 256 && g[i] < 256 && b[i] < 256;
    auto to8 = [&](std::uint16_t v) {
        return static_cast<std::uint8_t>(eightBit ? v : (v * 255u + 32767u) / 65535u);
    };
    for (int i = 0; i < n; ++i) pal.push_back({to8(r[i]), to8(g[i]), to8(b[i])});
    return pal;
}

// The sample layout the raw path reads itself.
struct RawLayout {
    int bps = 8;
    int spp = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    int alphaSample = -1;  // index of the alpha sample, -1 without
    bool associated = false;
    bool signedSamples = false;  // SampleFormat 2: two's complement, the middle is 0
    bool floating = false;       // SampleFormat 3 (32 or 64 bits): 0..1 is black to white
};

// Delivers the decoded rows of a contiguous-planes image in order, from strips through
// the scanline interface, or from tiles assembled a band of tile rows at a time (libtiff's
// own RGBA tile path cannot read uncompressed tiles without memory mapping).
class RawRows {
  public:
    RawRows(const ReadContext& ctx, TiffOwner& t, const RawLayout& l, int w, int h)
        : m_ctx(ctx), m_t(t), m_w(w), m_h(h) {
        m_rowBytes = (static_cast<std::size_t>(w) * l.spp * l.bps + 7) / 8;
        m_tiled = TIFFIsTiled(t.tif);
        if (m_tiled) {
            TIFFGetField(t.tif, TIFFTAG_TILEWIDTH, &m_tw);
            TIFFGetField(t.tif, TIFFTAG_TILELENGTH, &m_th);
            const tmsize_t tileSize = TIFFTileSize(t.tif);
            m_tileRowBytes = (static_cast<std::size_t>(m_tw) * l.spp * l.bps + 7) / 8;
            const std::uint64_t bandBytes =
                static_cast<std::uint64_t>(m_rowBytes) * std::min<std::uint32_t>(m_th, h);
            if (m_tw == 0 || m_th == 0 || m_tw % 8 != 0 || tileSize <= 0 ||
                static_cast<std::uint64_t>(tileSize) < m_tileRowBytes * m_th ||
                static_cast<std::uint64_t>(tileSize) > limits::kTiffMaxSingleAlloc ||
                bandBytes > limits::kTiffMaxSingleAlloc)
                ctx.fail("the file is damaged (its tiles have no usable size)", t.message);
            m_tile.resize(static_cast<std::size_t>(tileSize));
            m_band.resize(m_rowBytes *
                          std::min<std::uint32_t>(m_th, static_cast<std::uint32_t>(h)));
        } else {
            const tmsize_t size = TIFFScanlineSize(t.tif);
            if (size <= 0 || static_cast<std::uint64_t>(size) < m_rowBytes ||
                static_cast<std::uint64_t>(size) > limits::kTiffMaxSingleAlloc)
                ctx.fail("the file is damaged", t.message);
            m_band.resize(static_cast<std::size_t>(size));
        }
    }

    const std::uint8_t* row(int y) {
        if (!m_tiled) {
            if (TIFFReadScanline(m_t.tif, m_band.data(), static_cast<std::uint32_t>(y), 0) < 0)
                m_ctx.fail("the file is damaged or truncated", m_t.message);
            return m_band.data();
        }
        const auto ty = static_cast<std::uint32_t>(y) / m_th * m_th;
        if (!m_bandValid || ty != m_bandTop) loadBand(ty);
        return m_band.data() + (static_cast<std::uint32_t>(y) - m_bandTop) * m_rowBytes;
    }

  private:
    void loadBand(std::uint32_t ty) {
        const std::uint32_t rows =
            std::min<std::uint32_t>(m_th, static_cast<std::uint32_t>(m_h) - ty);
        for (std::uint32_t tx = 0; tx < static_cast<std::uint32_t>(m_w); tx += m_tw) {
            m_ctx.checkAbort();
            if (TIFFReadTile(m_t.tif, m_tile.data(), tx, ty, 0, 0) < 0)
                m_ctx.fail("the file is damaged or truncated", m_t.message);
            // Tile widths are multiples of 16 pixels, so every tile starts on a byte.
            const std::size_t at = m_tileRowBytes * (tx / m_tw);
            const std::size_t n = std::min(m_tileRowBytes, m_rowBytes - at);
            for (std::uint32_t r = 0; r < rows; ++r)
                std::memcpy(m_band.data() + r * m_rowBytes + at, m_tile.data() + r * m_tileRowBytes,
                            n);
        }
        m_bandTop = ty;
        m_bandValid = true;
    }

    const ReadContext& m_ctx;
    TiffOwner& m_t;
    int m_w, m_h;
    bool m_tiled = false;
    std::uint32_t m_tw = 0, m_th = 0, m_bandTop = 0;
    bool m_bandValid = false;
    std::size_t m_rowBytes = 0, m_tileRowBytes = 0;
    std::vector<std::uint8_t> m_tile, m_band;
};

// Reads the layout's rows into img, whose form (bilevel, palette, grey or RGB) was chosen
// from the same layout, one row at a time as they are decoded.
void ReadRaw(const ReadContext& ctx, TiffOwner& t, const RawLayout& l, ArrivingImage& img) {
    const int w = img.width(), h = img.height();
    RawRows rows(ctx, t, l, w, h);
    const bool minIsWhite = l.photometric == PHOTOMETRIC_MINISWHITE;
    const std::uint64_t max = (std::uint64_t{1} << std::min(l.bps, 32)) - 1;
    // Signed samples are offset by half the range (flipping the sign bit does it), so
    // that the most negative value is black and the most positive white.
    const std::uint64_t signFlip = l.signedSamples ? (max + 1) / 2 : 0;
    auto unsignedSample = [&](const std::uint8_t* s, int x, int c) -> std::uint64_t {
        const std::size_t i = static_cast<std::size_t>(x) * l.spp + c;
        if (l.bps == 8) return s[i];
        if (l.bps == 16) {
            std::uint16_t v;
            std::memcpy(&v, s + 2 * i, 2);  // libtiff hands samples in host order
            return v;
        }
        if (l.bps == 32) {
            std::uint32_t v;
            std::memcpy(&v, s + 4 * i, 4);
            return v;
        }
        const std::size_t bit = i * l.bps;
        if (l.bps == 12) {  // packed, most significant bit first, across byte boundaries
            const unsigned two = (s[bit / 8] << 8) | s[bit / 8 + 1];
            return (two >> (4 - bit % 8)) & 0xFFF;
        }
        return (s[bit / 8] >> (8 - l.bps - bit % 8)) & max;
    };
    auto sample = [&](const std::uint8_t* s, int x, int c) -> std::uint64_t {
        return unsignedSample(s, x, c) ^ signFlip;
    };
    // Floating point samples: 0..1 scaled, what lies outside (and NaN) clipped.
    auto floatTo8 = [&](const std::uint8_t* s, int x, int c) -> unsigned {
        const std::size_t i = static_cast<std::size_t>(x) * l.spp + c;
        double v;
        if (l.bps == 64) {
            std::memcpy(&v, s + 8 * i, 8);
        } else {
            float f;
            std::memcpy(&f, s + 4 * i, 4);
            v = f;
        }
        if (!(v > 0)) return 0;
        if (v >= 1) return 255;
        return static_cast<unsigned>(v * 255 + 0.5);
    };
    auto sample8 = [&](const std::uint8_t* s, int x, int c) -> unsigned {
        if (l.floating) return floatTo8(s, x, c);
        return static_cast<unsigned>((sample(s, x, c) * 255u + max / 2) / max);
    };
    const bool cmyk = l.photometric == PHOTOMETRIC_SEPARATED;
    RowProgress progress(*ctx.control, h);
    for (int y = 0; y < h; ++y) {
        ctx.checkAbort();
        const std::uint8_t* s = rows.row(y);
        std::uint8_t* d = img.nextRow();
        std::uint8_t* a = img.hasAlpha() ? img.alphaRow(y) : nullptr;
        if (img.form() == PixelForm::Bilevel) {
            // The image model's 1 is white, as in BlackIsZero.
            for (std::size_t i = 0; i < img.stride(); ++i)
                d[i] = minIsWhite ? static_cast<std::uint8_t>(~s[i]) : s[i];
            if (w % 8) d[img.stride() - 1] &= static_cast<std::uint8_t>(0xFF00 >> (w % 8));
            progress.row(y + 1);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const unsigned alpha = a ? sample8(s, x, l.alphaSample) : 255;
            if (a) a[x] = static_cast<std::uint8_t>(alpha);
            // Associated alpha means premultiplied colours; the image keeps them straight.
            auto colour = [&](unsigned v8) {
                if (l.associated && alpha > 0 && alpha < 255)
                    v8 = std::min(255u, (v8 * 255 + alpha / 2) / alpha);
                return static_cast<std::uint8_t>(v8);
            };
            if (img.form() == PixelForm::Palette) {
                d[x] = static_cast<std::uint8_t>(sample(s, x, 0));
            } else if (img.form() == PixelForm::Grey8) {
                const std::uint8_t g = colour(sample8(s, x, 0));
                d[x] = minIsWhite ? static_cast<std::uint8_t>(255 - g) : g;
            } else if (cmyk) {
                const unsigned k = 255 - sample8(s, x, 3);
                for (int c = 0; c < 3; ++c)
                    d[3 * x + c] = static_cast<std::uint8_t>((255 - sample8(s, x, c)) * k / 255);
            } else {
                for (int c = 0; c < 3; ++c) d[3 * x + c] = colour(sample8(s, x, c));
            }
        }
        progress.row(y + 1);
    }
}

// Through libtiff's RGBA interface, band by band, into an Rgb24 image with alpha when the
// file has an alpha sample.
void ReadRgba(const ReadContext& ctx, TiffOwner& t, Image& img) {
    TIFF* tif = t.tif;
    char emsg[1024] = {};
    if (!TIFFRGBAImageOK(tif, emsg))
        ctx.fail("its kind of TIFF image is not one this program reads", emsg);
    TIFFRGBAImage rgba{};
    if (!TIFFRGBAImageBegin(&rgba, tif, 0, emsg)) ctx.fail("the file is damaged", emsg);
    RgbaImageEnd end{&rgba};
    rgba.req_orientation = ORIENTATION_TOPLEFT;
    const int w = img.width(), h = img.height();
    std::uint32_t unit = 0;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
    if (unit == 0 || unit > static_cast<std::uint32_t>(h)) unit = static_cast<std::uint32_t>(h);
    // Whole strips or tiles per band, so that each is decoded once.
    const std::uint32_t band = unit * std::max<std::uint32_t>(1, 256 / unit);
    const bool alpha = rgba.alpha != 0;
    if (alpha) img.addAlpha();
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(w) *
                                      std::min<std::uint32_t>(band, static_cast<std::uint32_t>(h)));
    RowProgress progress(*ctx.control, h);
    for (int y0 = 0; y0 < h; y0 += static_cast<int>(band)) {
        ctx.checkAbort();
        const int rows = std::min<int>(static_cast<int>(band), h - y0);
        rgba.row_offset = y0;
        rgba.col_offset = 0;
        if (!TIFFRGBAImageGet(&rgba, raster.data(), static_cast<std::uint32_t>(w),
                              static_cast<std::uint32_t>(rows)))
            ctx.fail("the file is damaged or truncated", t.message);
        for (int r = 0; r < rows; ++r) {
            const std::uint32_t* s = raster.data() + static_cast<std::size_t>(r) * w;
            std::uint8_t* d = img.row(y0 + r);
            std::uint8_t* a = alpha ? img.alphaRow(y0 + r) : nullptr;
            for (int x = 0; x < w; ++x, d += 3) {
                unsigned cr = TIFFGetR(s[x]), cg = TIFFGetG(s[x]), cb = TIFFGetB(s[x]);
                if (a) {
                    // libtiff hands colours premultiplied by alpha; the plane is separate.
                    const unsigned av = TIFFGetA(s[x]);
                    a[x] = static_cast<std::uint8_t>(av);
                    if (av > 0 && av < 255) {
                        cr = std::min(255u, (cr * 255 + av / 2) / av);
                        cg = std::min(255u, (cg * 255 + av / 2) / av);
                        cb = std::min(255u, (cb * 255 + av / 2) / av);
                    }
                }
                d[0] = static_cast<std::uint8_t>(cr);
                d[1] = static_cast<std::uint8_t>(cg);
                d[2] = static_cast<std::uint8_t>(cb);
            }
        }
        progress.row(y0 + rows);
    }
    if (alpha) img.updateAlphaFull();
}

// Brings an RGBA-path result of a grey file back to grey.
Image ToGrey(const Image& rgb) {
    Image out(rgb.width(), rgb.height(), PixelForm::Grey8);
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* s = rgb.row(y);
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < rgb.width(); ++x) d[x] = s[3 * x];
    }
    out.alpha() = rgb.alpha();
    out.setAlphaFull(rgb.alphaFull());
    return out;
}

// Step 1: opens the file through our own handlers, without memory mapping.
void OpenTiff(const ReadContext& ctx, TiffOwner& t) {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> opts(TIFFOpenOptionsAlloc());
    if (!opts) ctx.fail("not enough memory to decode it");
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(),
                                        static_cast<tmsize_t>(limits::kTiffMaxSingleAlloc));
    TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), OnTiffError, &t);
    TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), OnTiffWarning, &t);
    t.tif = TIFFOpenExt(ctx.path.c_str(), "rm", opts.get());
    if (!t.tif) ctx.fail("the file is damaged or not a TIFF file", t.message);
}

// What the first directory says about the pixels.
struct TiffLayout {
    std::uint32_t width = 0, height = 0;
    std::uint16_t compression = COMPRESSION_NONE;
    bool grey = false;
    RawLayout raw;          // the samples, for the raw path
    int colourSamples = 3;  // samples per pixel less the extra ones
    bool useRaw = false;    // the raw path reads it; otherwise libtiff's RGBA interface
    PixelForm form = PixelForm::Rgb24;
};

// The first extra sample is the alpha when it says so, or when nothing says what it is
// and it is the only one (grey + 1, RGB + 1).
void FindAlphaSample(TIFF* tif, int spp, TiffLayout& l) {
    if (spp <= l.colourSamples) return;
    std::uint16_t extraCount = 0;
    std::uint16_t* extraTypes = nullptr;
    TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    const std::uint16_t kind = extraCount > 0 && extraTypes ? extraTypes[0]
                               : spp == l.colourSamples + 1 ? EXTRASAMPLE_UNASSALPHA
                                                            : EXTRASAMPLE_UNSPECIFIED;
    if (kind == EXTRASAMPLE_ASSOCALPHA || kind == EXTRASAMPLE_UNASSALPHA) {
        l.raw.alphaSample = l.colourSamples;
        l.raw.associated = kind == EXTRASAMPLE_ASSOCALPHA;
    }
}

// Step 2: the first directory's layout, and the way its pixels are read.
TiffLayout ReadLayout(TIFF* tif) {
    TiffLayout l;
    std::uint16_t bps = 1, spp = 1, photometric = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l.compression);
    std::uint16_t planar = PLANARCONFIG_CONTIG, inkSet = INKSET_CMYK;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkSet);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;

    l.grey = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
    const bool palette = photometric == PHOTOMETRIC_PALETTE && bps <= 8 && spp == 1;
    // The raw path reads these layouts itself; the others go through libtiff's RGBA
    // interface (YCbCr, CIE Lab, old JPEG, separate planes, odd depths...).
    l.raw.bps = bps;
    l.raw.spp = spp;
    l.raw.photometric = photometric;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    l.raw.signedSamples = sampleFormat == SAMPLEFORMAT_INT && !palette;
    l.raw.floating = sampleFormat == SAMPLEFORMAT_IEEEFP && (bps == 32 || bps == 64) && !palette;
    l.colourSamples = l.grey || photometric == PHOTOMETRIC_PALETTE ? 1
                      : photometric == PHOTOMETRIC_SEPARATED       ? 4
                                                                   : 3;
    FindAlphaSample(tif, spp, l);
    // 12 and 32-bit integers and 32/64-bit floats are read as well as the usual depths.
    const bool intDepth =
        bps == 1 || bps == 2 || bps == 4 || bps == 8 || bps == 12 || bps == 16 || bps == 32;
    const bool depthOk = intDepth || l.raw.floating;
    const bool contiguous = planar == PLANARCONFIG_CONTIG || spp == 1;
    const bool rawKind =
        l.grey || palette || (photometric == PHOTOMETRIC_RGB && spp >= 3 && bps >= 8) ||
        (photometric == PHOTOMETRIC_SEPARATED && spp >= 4 && bps >= 8 && inkSet == INKSET_CMYK);
    // A handful of extra samples at most: a row of thousands would be a hostile one.
    l.useRaw = depthOk && contiguous && rawKind && spp <= 8 && l.compression != COMPRESSION_OJPEG;

    if (l.grey && bps == 1 && spp == 1)
        l.form = PixelForm::Bilevel;
    else if (palette)
        l.form = PixelForm::Palette;
    else if (l.grey)
        l.form = PixelForm::Grey8;
    return l;
}

// The first directory's width, height and photometric interpretation (-1 where absent), as
// the file itself says them.
struct FirstIfd {
    std::int64_t width = -1, height = -1, photometric = -1;
};

bool ReadFirstIfd(std::FILE* f, FirstIfd& out) {
    std::uint8_t hd[16];
    if (!ReadExact(f, hd, 8)) return false;
    const bool le = hd[0] == 'I';
    auto u16 = [&](const std::uint8_t* p) { return le ? Le16(p) : Be16(p); };
    auto u32 = [&](const std::uint8_t* p) { return le ? Le32(p) : Be32(p); };
    auto u64 = [&](const std::uint8_t* p) {
        const std::uint64_t a = u32(p), b = u32(p + 4);
        return le ? (b << 32) | a : (a << 32) | b;
    };
    const bool big = u16(hd + 2) == TIFF_VERSION_BIG;
    std::uint64_t ifd = u32(hd + 4);
    if (big) {
        if (!ReadExact(f, hd + 8, 8)) return false;
        ifd = u64(hd + 8);
    }
    if (ifd > 0x7FFFFFFF || std::fseek(f, static_cast<long>(ifd), SEEK_SET) != 0) return false;
    std::uint8_t c[8];
    if (!ReadExact(f, c, big ? 8 : 2)) return false;
    const std::uint64_t count = big ? u64(c) : u16(c);
    const std::size_t entrySize = big ? 20 : 12;
    for (std::uint64_t i = 0; i < count && i < 4096; ++i) {
        std::uint8_t e[20];
        if (!ReadExact(f, e, entrySize)) return true;
        const std::uint16_t tag = u16(e), type = u16(e + 2);
        const std::uint8_t* v = e + (big ? 12 : 8);
        const std::int64_t value = type == TIFF_SHORT  ? u16(v)
                                   : type == TIFF_LONG ? u32(v)
                                   : type == TIFF_LONG8
                                       ? static_cast<std::int64_t>(u64(v) & 0x7FFFFFFF)
                                       : -1;
        if (tag == TIFFTAG_IMAGEWIDTH) out.width = value;
        if (tag == TIFFTAG_IMAGELENGTH) out.height = value;
        if (tag == TIFFTAG_PHOTOMETRIC) out.photometric = value;
        if (tag > TIFFTAG_PHOTOMETRIC && out.width >= 0 && out.height >= 0) break;  // sorted
    }
    return true;
}

}  // namespace

LoadResult ReadTiff(const ReadContext& ctx, Image& image) {
    WriterParams& params = *ctx.params;
    // 1.
    TiffOwner t;
    OpenTiff(ctx, t);
    TIFF* tif = t.tif;

    // 2.
    const TiffLayout l = ReadLayout(tif);
    // libtiff takes a palette image whose colour map is missing or cut off for a grey one
    // (with a warning only): every pixel would be wrong.
    FirstIfd ifd;
    std::rewind(ctx.file);
    if (ReadFirstIfd(ctx.file, ifd) && ifd.photometric == PHOTOMETRIC_PALETTE &&
        l.raw.photometric != PHOTOMETRIC_PALETTE)
        ctx.fail("the palette image has no colour map", t.message);
    ctx.checkSize(l.width, l.height);
    LoadResult result;
    result.storedWidth = static_cast<int>(l.width);
    result.storedHeight = static_cast<int>(l.height);
    params.BitsPerSample = l.raw.bps;
    params.SamplesPerPixel = l.colourSamples;
    RecordDescriptive(tif, params, l.compression);

    // 3. Pixels.
    Image img;
    if (l.useRaw) {
        ArrivingImage rows(static_cast<int>(l.width), static_cast<int>(l.height), l.form,
                           l.raw.alphaSample >= 0);
        if (l.form == PixelForm::Palette) {
            rows.palette() = ReadColorMap(tif, l.raw.bps);
            if (rows.palette().empty()) ctx.fail("the palette image has no colour map", t.message);
        }
        ReadRaw(ctx, t, l.raw, rows);
        img = rows.finish();
    } else {
        Image rgb(static_cast<int>(l.width), static_cast<int>(l.height), PixelForm::Rgb24);
        ReadRgba(ctx, t, rgb);
        img = l.grey ? ToGrey(rgb) : std::move(rgb);
    }
    BoundPaletteIndices(img);
    image = std::move(img);
    return result;
}

bool ProbeTiff(std::FILE* f, int& w, int& h) {
    FirstIfd ifd;
    if (!ReadFirstIfd(f, ifd)) return false;
    if (ifd.width <= 0 || ifd.height <= 0 || ifd.width > limits::kMaxSidePx ||
        ifd.height > limits::kMaxSidePx)
        return false;
    w = static_cast<int>(ifd.width);
    h = static_cast<int>(ifd.height);
    return true;
}

}  // namespace tess::detail
