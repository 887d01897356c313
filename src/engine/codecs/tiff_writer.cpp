// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF writer (TIFF 6.0, little-endian): header, the image strips, then the one image
// file directory with its entries sorted by tag and a zero next-directory offset. Our own
// code; libtiff's tiff.h only names the tags, field types and codes.

#include <tiff.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "engine/codecs/ccitt_encoder.h"
#include "engine/codecs/exif.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/lzw_encoder.h"
#include "engine/codecs/packbits.h"
#include "engine/codecs/safe_file.h"
#include "engine/codecs/tiff_jpeg.h"
#include "engine/codecs/writer_support.h"
#include "engine/imaging/compose.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/reduce_colors.h"

namespace tess {

namespace {

using TC = TTiffCompression;

enum class Layout { Bilevel, Grey, GreyAlpha, Palette, Rgb };

constexpr std::size_t kStripBytes = 524288;

struct Plan {
    Layout layout = Layout::Rgb;
    int bits = 8;  // per sample, as stored
    // The depth whose colours (palette entries) or grey levels a one-sample layout holds:
    // the source's, which a depth baseline TIFF lacks (3, 5, 6, 7) stores in more bits.
    int levelBits = 8;
    int samples = 3;
    TC coding = TC::UNCOMPRESSED;  // what the strips are coded with
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    bool alpha = false;
    bool predictor = false;
    // The two colours of a 1-bit palette layout, found once while planning; the row
    // source takes them.
    std::optional<TwoColours> two;
};

bool IsCcitt(TC c) {
    return c == TC::CCITT1D || c == TC::G3FAX1D || c == TC::G3FAX2D || c == TC::G4FAX;
}
bool IsJpeg(TC c) {
    return c == TC::OLDJPEG || c == TC::JPEG;
}

std::uint16_t CodeOf(TC c) {
    switch (c) {
        case TC::UNCOMPRESSED:
            return COMPRESSION_NONE;
        case TC::CCITT1D:
            return COMPRESSION_CCITTRLE;
        case TC::G3FAX1D:
        case TC::G3FAX2D:
            return COMPRESSION_CCITTFAX3;
        case TC::G4FAX:
            return COMPRESSION_CCITTFAX4;
        case TC::LZW:
            return COMPRESSION_LZW;
        case TC::OLDJPEG:
            return COMPRESSION_OJPEG;
        case TC::JPEG:
            return COMPRESSION_JPEG;
        case TC::PACKBITS:
            return COMPRESSION_PACKBITS;
        case TC::DEFLATE:
        case TC::ADOBE_DEFLATE:
            return COMPRESSION_DEFLATE;
    }
    return COMPRESSION_NONE;
}

// Whether the file keeps the image's alpha: every layout but black and white and the
// JPEG codings of colour takes an extra sample (grey and palette images are written
// uncompressed, LZW, PackBits or Deflate anyway).
bool KeepsAlpha(const Image& image, const WriterParams& params) {
    if (!HasPartialAlpha(image)) return false;
    if (params.SamplesPerPixel == 1) return params.BitsPerSample != 1;
    return !IsJpeg(params.TiffCompression);
}

// The grey sample of `bits` bits (BlackIsZero) nearest to a level, and the level it stands
// for (k x 255 / (2^bits - 1), rounded).
unsigned GreySample(unsigned level, int bits) {
    const unsigned top = (1u << bits) - 1;
    return (level * top + 127) / 255;
}
unsigned GreyOfSample(unsigned sample, int bits) {
    const unsigned top = (1u << bits) - 1;
    return (sample * 255 + top / 2) / top;
}

// Whether the grey palette's entries that pixels use are levels a grey sample of `bits`
// bits holds exactly; a 2-bit GIF of the darkest four greys is not, and is kept as a
// palette instead of being cut to black.
bool GreyPaletteOnScale(const Image& image, int bits) {
    if (image.form() != PixelForm::Palette || bits >= 8) return true;
    return EveryUsedEntry(
        image, [bits](Rgb c) { return GreyOfSample(GreySample(c.r, bits), bits) == c.r; });
}

// The layouts of one sample: grey and palette images, and their codings.
void PlanOneSample(Plan& p, WriterParams& params, TC asked) {
    p.samples = 1;
    p.photometric = p.layout == Layout::Grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE;
    if (asked != TC::LZW && asked != TC::PACKBITS && asked != TC::DEFLATE) {
        p.coding = TC::UNCOMPRESSED;
        params.TiffCompression = TC::UNCOMPRESSED;  // recorded for later photos
    }
}

// The black-and-white rule's pixels as the entries black (0) and white (1).
TwoColours BlackAndWhiteEntries(const Image& image) {
    const Image bilevel = ToBlackAndWhite(image);
    TwoColours two;
    two.palette = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    two.indices.reserve(static_cast<std::size_t>(image.width()) *
                        static_cast<std::size_t>(image.height()));
    for (int y = 0; y < bilevel.height(); ++y)
        for (int x = 0; x < bilevel.width(); ++x)
            two.indices.push_back(bilevel.pixel(x, y).r ? 1 : 0);
    return two;
}

// image is what the strips hold: the source, or the source over white when its alpha is
// not kept (keepsAlpha).
Plan MakePlan(const Image& image, WriterParams& params, bool alpha) {
    Plan p;
    const TC asked = params.TiffCompression;
    p.coding = asked;
    if (params.BitsPerSample == 1 && params.SamplesPerPixel == 1 &&
        (p.two = TwoColourPalette(image))) {
        // Two colours other than black and white are a palette of 1 bit, not black and
        // white.
        p.layout = Layout::Palette;
        p.bits = p.levelBits = 1;
        PlanOneSample(p, params, asked);
    } else if (params.BitsPerSample == 1 && params.SamplesPerPixel == 1 && !IsCcitt(asked) &&
               IccProfileFits(SourceIccProfile(params), IccSpace::Rgb)) {
        // Black and white with an RGB colour profile is a palette of black and white, the
        // same strips: a profile of another colour space than the photometric's is no
        // profile of the file's colours. (The fax codings keep black and white, and the
        // profile is left out.)
        p.two = BlackAndWhiteEntries(image);
        p.layout = Layout::Palette;
        p.bits = p.levelBits = 1;
        PlanOneSample(p, params, asked);
    } else if (params.BitsPerSample == 1 && params.SamplesPerPixel == 1) {
        // Black and white takes every coding but the JPEG ones, which have no 1-bit form.
        p.layout = Layout::Bilevel;
        p.bits = 1;
        p.samples = 1;
        if (IsJpeg(asked)) p.coding = TC::UNCOMPRESSED;
        p.photometric = IsCcitt(p.coding) ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
    } else if (params.SamplesPerPixel == 1) {
        p.bits = params.BitsPerSample >= 2 && params.BitsPerSample <= 8 ? params.BitsPerSample : 8;
        p.layout = IsGreyImage(image) && GreyPaletteOnScale(image, p.bits) ? Layout::Grey
                                                                           : Layout::Palette;
        PlanOneSample(p, params, asked);
        p.levelBits = p.bits;
        // Baseline readers take palettes of 4 or 8 bits and grey of 4 or 8: a palette of 3
        // bits is stored in 4, of 5 to 7 in 8, grey of 3 to 7 in 8 (its levels exact).
        if (p.bits == 3 || p.bits > 4) p.bits = p.layout == Layout::Palette && p.bits == 3 ? 4 : 8;
        if (alpha) {
            // A palette has no place for alpha: grey gets an extra sample, colour becomes
            // RGB with alpha, both 8 bits.
            p.bits = 8;
            p.alpha = true;
            if (p.layout == Layout::Grey) {
                p.layout = Layout::GreyAlpha;
                p.samples = 2;
            } else {
                p.layout = Layout::Rgb;
                p.samples = 4;
                p.photometric = PHOTOMETRIC_RGB;
            }
        }
    } else {
        p.layout = Layout::Rgb;
        if (IsCcitt(asked)) p.coding = TC::UNCOMPRESSED;  // not recorded
        // Alpha rides along in every lossless coding of RGB; JPEG has no place for it.
        p.alpha = alpha;
        p.samples = p.alpha ? 4 : 3;
        // Old-style JPEG too: its stream is YCbCr, and libtiff takes an old-style JPEG
        // declared RGB for YCbCr anyway while other readers then show wrong colours.
        p.photometric = IsJpeg(p.coding) ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB;
        p.predictor = p.coding == TC::LZW && !p.alpha;
    }
    p.compression = CodeOf(p.coding);
    return p;
}

// One directory entry; the value bytes go inline when they fit in four.
struct Entry {
    std::uint16_t type = TIFF_SHORT;
    std::uint32_t count = 0;
    std::vector<std::uint8_t> value;
};

class Directory {
  public:
    void shorts(std::uint16_t tag, std::initializer_list<unsigned> values) {
        Entry e{TIFF_SHORT, static_cast<std::uint32_t>(values.size()), {}};
        for (unsigned v : values) PutLe16(e.value, v);
        m_entries[tag] = std::move(e);
    }
    void shortArray(std::uint16_t tag, const std::vector<std::uint16_t>& values) {
        Entry e{TIFF_SHORT, static_cast<std::uint32_t>(values.size()), {}};
        for (unsigned v : values) PutLe16(e.value, v);
        m_entries[tag] = std::move(e);
    }
    void longs(std::uint16_t tag, const std::vector<std::uint32_t>& values) {
        Entry e{TIFF_LONG, static_cast<std::uint32_t>(values.size()), {}};
        for (std::uint32_t v : values) PutLe32(e.value, v);
        m_entries[tag] = std::move(e);
    }
    void rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator) {
        Entry e{TIFF_RATIONAL, 1, {}};
        PutLe32(e.value, numerator);
        PutLe32(e.value, denominator);
        m_entries[tag] = std::move(e);
    }
    // An entry whose little-endian value bytes are ready.
    void raw(std::uint16_t tag, std::uint16_t type, std::uint32_t count,
             std::vector<std::uint8_t> value) {
        m_entries[tag] = Entry{type, count, std::move(value)};
    }
    bool empty() const { return m_entries.empty(); }
    void ascii(std::uint16_t tag, const std::string& text) {
        Entry e{TIFF_ASCII, 0, {}};
        e.value.assign(text.begin(), text.end());
        e.value.push_back(0);
        e.count = static_cast<std::uint32_t>(e.value.size());
        m_entries[tag] = std::move(e);
    }

    // Writes the values that do not fit in an entry, then the directory; returns the
    // directory's offset.
    std::uint32_t write(SafeFile& file) {
        std::vector<std::uint8_t> out;
        std::int64_t at = FilePosition(file);
        auto pad = [&] {
            if ((at + static_cast<std::int64_t>(out.size())) % 2) out.push_back(0);
        };
        pad();
        std::map<std::uint16_t, std::uint32_t> offsets;
        for (const auto& [tag, e] : m_entries) {
            if (e.value.size() <= 4) continue;
            offsets[tag] = checked(at + static_cast<std::int64_t>(out.size()));
            out.insert(out.end(), e.value.begin(), e.value.end());
            pad();
        }
        const std::uint32_t directory = checked(at + static_cast<std::int64_t>(out.size()));
        PutLe16(out, static_cast<unsigned>(m_entries.size()));
        for (const auto& [tag, e] : m_entries) {
            PutLe16(out, tag);
            PutLe16(out, e.type);
            PutLe32(out, e.count);
            if (e.value.size() <= 4) {
                std::vector<std::uint8_t> inline4 = e.value;
                inline4.resize(4, 0);
                out.insert(out.end(), inline4.begin(), inline4.end());
            } else {
                PutLe32(out, offsets[tag]);
            }
        }
        PutLe32(out, 0);
        file.write(out.data(), out.size());
        return directory;
    }

    static std::uint32_t checked(std::int64_t offset) {
        if (offset > 0xFFFFFFF0LL) throw EngineError("The image is too large for a TIFF file");
        return static_cast<std::uint32_t>(offset);
    }

  private:
    std::map<std::uint16_t, Entry> m_entries;  // sorted by tag, as TIFF requires
};

// Bytes of one element of a TIFF field type that swap as a unit (a rational is two
// units); 0 for a type this writer does not know.
std::size_t UnitBytes(std::uint16_t type) {
    switch (type) {
        case TIFF_BYTE:
        case TIFF_ASCII:
        case TIFF_SBYTE:
        case TIFF_UNDEFINED:
            return 1;
        case TIFF_SHORT:
        case TIFF_SSHORT:
            return 2;
        case TIFF_LONG:
        case TIFF_SLONG:
        case TIFF_FLOAT:
        case TIFF_RATIONAL:
        case TIFF_SRATIONAL:
        case TIFF_IFD:
            return 4;
        case TIFF_DOUBLE:
            return 8;
        default:
            return 0;
    }
}

// The EXIF or GPS directory of the source's EXIF data (the one IFD0's pointerTag points
// at), its values turned little-endian, as a directory of this file. Every offset is
// checked against the data; a directory further down (the interoperability one) is left
// out, since its offset cannot be carried over. Empty when there is no such directory.
Directory SubDirectoryOf(const std::vector<std::uint8_t>& exif, std::uint16_t pointerTag) {
    Directory out;
    const std::size_t size = exif.size();
    if (size < 8) return out;
    const bool big = exif[0] == 'M' && exif[1] == 'M';
    if (!big && !(exif[0] == 'I' && exif[1] == 'I')) return out;
    auto u16 = [&](std::size_t at) -> std::uint32_t {
        return big ? (exif[at] << 8) | exif[at + 1] : exif[at] | (exif[at + 1] << 8);
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        return big ? (u16(at) << 16) | u16(at + 2) : u16(at) | (u16(at + 2) << 16);
    };
    // The entries of the directory at `at`, or 0 when it does not fit.
    auto entries = [&](std::size_t at) -> std::size_t {
        if (at < 8 || at + 2 > size) return 0;
        const std::size_t n = u16(at);
        return at + 2 + 12 * n <= size ? n : 0;
    };
    const std::size_t ifd0 = u32(4);
    std::size_t sub = 0;
    for (std::size_t i = 0, n = entries(ifd0); i < n; ++i) {
        const std::size_t e = ifd0 + 2 + 12 * i;
        if (u16(e) == pointerTag) sub = u32(e + 8);
    }
    if (sub == 0 || sub == ifd0) return out;
    for (std::size_t i = 0, n = entries(sub); i < n; ++i) {
        const std::size_t e = sub + 2 + 12 * i;
        const auto tag = static_cast<std::uint16_t>(u16(e));
        const auto type = static_cast<std::uint16_t>(u16(e + 2));
        const std::uint64_t count = u32(e + 4);
        const std::size_t unit = UnitBytes(type);
        const bool twoUnits = type == TIFF_RATIONAL || type == TIFF_SRATIONAL;
        const std::uint64_t bytes = count * unit * (twoUnits ? 2 : 1);
        // Maker notes are left out: their inner offsets count from where they stood in
        // the source, and no place in this file keeps them true.
        if (unit == 0 || count == 0 || bytes > size || type == TIFF_IFD ||
            tag == TIFFTAG_INTEROPERABILITYIFD || (pointerTag == TIFFTAG_EXIFIFD && tag == 0x927C))
            continue;
        const std::size_t at = bytes <= 4 ? e + 8 : u32(e + 8);
        if (at + bytes > size) continue;
        std::vector<std::uint8_t> value(exif.begin() + static_cast<std::ptrdiff_t>(at),
                                        exif.begin() + static_cast<std::ptrdiff_t>(at + bytes));
        if (big && unit > 1) {
            for (std::size_t k = 0; k < value.size(); k += unit)
                std::reverse(value.begin() + static_cast<std::ptrdiff_t>(k),
                             value.begin() + static_cast<std::ptrdiff_t>(k + unit));
        }
        // EXIF lets the pixel size be SHORT or LONG, but libtiff (and every reader over it)
        // drops a SHORT one with a warning; LONG keeps it readable everywhere.
        if (pointerTag == TIFFTAG_EXIFIFD && type == TIFF_SHORT && count == 1 &&
            (tag == EXIFTAG_PIXELXDIMENSION || tag == EXIFTAG_PIXELYDIMENSION)) {
            value.resize(4, 0);
            out.raw(tag, TIFF_LONG, 1, std::move(value));
            continue;
        }
        out.raw(tag, type, static_cast<std::uint32_t>(count), std::move(value));
    }
    return out;
}

// A rational for a resolution or position given as a real number.
std::pair<std::uint32_t, std::uint32_t> ToRational(double v) {
    if (!(v > 0) || v > 4e9) return {0, 1};
    if (v == std::floor(v)) return {static_cast<std::uint32_t>(v), 1};
    const double scaled = std::round(v * 10000);
    if (scaled > 4e9) return {static_cast<std::uint32_t>(std::round(v)), 1};
    return {static_cast<std::uint32_t>(scaled), 10000};
}

// The grey levels of a grey image in any form, as a Grey8 image.
Image GreyLevels(const Image& image) {
    Image out(image.width(), image.height(), PixelForm::Grey8);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width()) * 3);
    for (int y = 0; y < image.height(); ++y) {
        RowToRgb(image, y, rgb.data());
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < image.width(); ++x) d[x] = rgb[3 * static_cast<std::size_t>(x)];
    }
    return out;
}

// Produces the rows of the image in the sample layout the file stores, uncompressed.
class RowSource {
  public:
    RowSource(const Image& image, Plan& plan) : m_image(image), m_plan(plan) {
        const int w = image.width();
        m_rowBytes = (static_cast<std::size_t>(w) * plan.bits * plan.samples + 7) / 8;
        switch (plan.layout) {
            case Layout::Bilevel:
                if (image.form() == PixelForm::Bilevel) {
                    m_bilevel = &image;
                } else {
                    m_blackAndWhite = ToBlackAndWhite(image);
                    m_bilevel = &m_blackAndWhite;
                }
                break;
            case Layout::Grey:
            case Layout::Palette: {
                // A palette image of grey colours is stored as grey levels, so its levels
                // are taken first: colour reduction would keep its palette and indices.
                m_levels = &image;
                if (plan.layout == Layout::Grey && image.form() != PixelForm::Grey8) {
                    m_greyCopy = GreyLevels(image);
                    m_levels = &m_greyCopy;
                }
                // An 8-bit grey image is its own grey ramp; no reduction needed.
                if (plan.layout == Layout::Grey && plan.levelBits == 8 &&
                    m_levels->form() == PixelForm::Grey8) {
                    break;
                }
                if (plan.layout == Layout::Grey) {
                    // Each level to the nearest sample of the depth: a 4-bit grey source
                    // comes back level for level.
                    m_reduced.indices.resize(static_cast<std::size_t>(w) *
                                             static_cast<std::size_t>(image.height()));
                    const int levels = plan.levelBits;
                    for (int y = 0; y < image.height(); ++y) {
                        const std::uint8_t* v = m_levels->row(y);
                        std::uint8_t* d =
                            m_reduced.indices.data() + static_cast<std::size_t>(y) * w;
                        for (int x = 0; x < w; ++x) {
                            const unsigned sample = GreySample(v[x], levels);
                            d[x] = static_cast<std::uint8_t>(
                                levels == plan.bits ? sample : GreyOfSample(sample, levels));
                        }
                    }
                    break;
                }
                const int n = 1 << plan.levelBits;
                if (plan.layout == Layout::Palette && plan.bits == 1) {
                    // The two colours as they are (colour reduction would give a grey
                    // pair the grey ramp's black and mid-grey).
                    if (plan.two) {
                        m_reduced.palette = std::move(plan.two->palette);
                        m_reduced.indices = std::move(plan.two->indices);
                        plan.two.reset();
                        break;
                    }
                }
                m_reduced = ReduceColors(*m_levels, n);
                const auto safe = IndexMap(*m_levels, m_reduced.palette, n);
                for (std::uint8_t& i : m_reduced.indices) i = safe[i];
                break;
            }
            case Layout::GreyAlpha:
                break;
            case Layout::Rgb:
                m_rgb.resize(static_cast<std::size_t>(w) * 3);
                break;
        }
    }

    std::size_t rowBytes() const { return m_rowBytes; }
    const std::vector<Rgb>& palette() const { return m_reduced.palette; }

    // The RGB row for the JPEG codings.
    const std::uint8_t* rgbRow(int y) {
        RowToRgb(m_image, y, m_rgb.data());
        return m_rgb.data();
    }

    void row(int y, std::uint8_t* out) {
        const int w = m_image.width();
        switch (m_plan.layout) {
            case Layout::GreyAlpha: {
                // Unassociated alpha (ExtraSamples 2): the grey levels as they are.
                const std::uint8_t* a = m_image.alphaRow(y);
                for (int x = 0; x < w; ++x) {
                    out[2 * x] = m_image.pixel(x, y).r;
                    out[2 * x + 1] = a[x];
                }
                return;
            }
            case Layout::Bilevel:
                std::memcpy(out, m_bilevel->row(y), m_rowBytes);
                return;
            case Layout::Grey:
            case Layout::Palette: {
                const std::uint8_t* idx =
                    m_reduced.indices.empty()
                        ? m_levels->row(y)
                        : m_reduced.indices.data() + static_cast<std::size_t>(y) * w;
                if (m_plan.bits == 8) {
                    std::memcpy(out, idx, m_rowBytes);
                    return;
                }
                std::memset(out, 0, m_rowBytes);
                const int bits = m_plan.bits;
                const unsigned mask = (1u << bits) - 1;
                std::size_t bit = 0;
                for (int x = 0; x < w; ++x, bit += static_cast<std::size_t>(bits)) {
                    // Samples may straddle bytes for 3, 5, 6 and 7 bits.
                    const unsigned v = idx[x] & mask;
                    for (int b = bits - 1; b >= 0; --b) {
                        const std::size_t at = bit + static_cast<std::size_t>(bits - 1 - b);
                        if ((v >> b) & 1)
                            out[at / 8] |= static_cast<std::uint8_t>(0x80 >> (at % 8));
                    }
                }
                return;
            }
            case Layout::Rgb: {
                if (!m_plan.alpha) {
                    RowToRgb(m_image, y, out);
                    return;
                }
                RowToRgb(m_image, y, m_rgb.data());
                const std::uint8_t* a = m_image.alphaRow(y);
                // ExtraSamples 1 declares associated alpha: colours premultiplied.
                for (int x = 0; x < w; ++x) {
                    const unsigned al = a[x];
                    for (int c = 0; c < 3; ++c) {
                        out[4 * x + c] =
                            static_cast<std::uint8_t>((m_rgb[3 * x + c] * al + 127) / 255);
                    }
                    out[4 * x + 3] = static_cast<std::uint8_t>(al);
                }
                return;
            }
        }
    }

  private:
    const Image& m_image;
    const Plan& m_plan;
    std::size_t m_rowBytes = 0;
    Image m_blackAndWhite;
    const Image* m_bilevel = nullptr;
    Image m_greyCopy;
    const Image* m_levels = nullptr;
    ReducedImage m_reduced;
    std::vector<std::uint8_t> m_rgb;
};

// Codes one strip into a buffer.
class StripCoder {
  public:
    StripCoder(const Plan& plan, int widthPx, int kFactor, std::vector<std::uint8_t>& out)
        : m_plan(plan), m_out(out) {
        switch (plan.coding) {
            case TC::LZW:
                m_lzw.emplace(LzwEncoder::ForTiff(out));
                break;
            case TC::CCITT1D:
                m_ccitt.emplace(CcittMode::ModifiedHuffman, widthPx, out);
                break;
            case TC::G3FAX1D:
                m_ccitt.emplace(CcittMode::Group3OneD, widthPx, out);
                break;
            case TC::G3FAX2D:
                m_ccitt.emplace(CcittMode::Group3TwoD, widthPx, out, kFactor);
                break;
            case TC::G4FAX:
                m_ccitt.emplace(CcittMode::Group4, widthPx, out);
                break;
            case TC::DEFLATE:
            case TC::ADOBE_DEFLATE:
                m_zlib.emplace();
                if (deflateInit(&*m_zlib, Z_DEFAULT_COMPRESSION) != Z_OK) {
                    m_zlib.reset();
                    throw EngineError("Not enough memory for Deflate compression");
                }
                break;
            default:
                break;
        }
    }
    ~StripCoder() {
        if (m_zlib) deflateEnd(&*m_zlib);
    }
    StripCoder(const StripCoder&) = delete;
    StripCoder& operator=(const StripCoder&) = delete;

    void row(std::uint8_t* data, std::size_t n) {
        if (m_plan.predictor) {
            // Horizontal differencing, right to left so every sample still sees its
            // left neighbour's original value.
            for (std::size_t i = n; i-- > 3;)
                data[i] = static_cast<std::uint8_t>(data[i] - data[i - 3]);
        }
        if (m_lzw) {
            m_lzw->add(data, n);
        } else if (m_ccitt) {
            m_ccitt->addRow(data);
        } else if (m_zlib) {
            deflateSome(data, n, Z_NO_FLUSH);
        } else if (m_plan.coding == TC::PACKBITS) {
            PackBitsRow(data, n, m_out);
        } else {
            m_out.insert(m_out.end(), data, data + n);
        }
    }

    void finish() {
        if (m_lzw) m_lzw->finish();
        if (m_ccitt) m_ccitt->finish();
        if (m_zlib) deflateSome(nullptr, 0, Z_FINISH);
    }

  private:
    void deflateSome(std::uint8_t* data, std::size_t n, int flush) {
        z_stream& z = *m_zlib;
        z.next_in = data;
        z.avail_in = static_cast<uInt>(n);
        std::uint8_t chunk[16384];
        int rc;
        do {
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) throw EngineError("The Deflate compression failed");
            m_out.insert(m_out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }

    const Plan& m_plan;
    std::vector<std::uint8_t>& m_out;
    std::optional<LzwEncoder> m_lzw;
    std::optional<CcittEncoder> m_ccitt;
    std::optional<z_stream> m_zlib;
};

// libtiff's old-style JPEG decoder reads subsampled data in whole pairs of rows, so a
// strip of an odd number of rows is refused ("Fractional scanline"): such an image's
// stream keeps its chroma whole (1 x 1), whose rows come one by one.
bool OldJpegFullChroma(const Plan& plan, int heightPx) {
    return plan.coding == TC::OLDJPEG && heightPx % 2 != 0;
}

struct Strips {
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> byteCounts;
    std::uint32_t rowsPerStrip = 0;
    bool fullChroma = false;  // an old-style JPEG stream without chroma subsampling
};

Strips WriteStrips(SafeFile& file, const Image& image, const Plan& plan, RowSource& source,
                   const WriterParams& params, EngineControl& control) {
    const int w = image.width();
    const int h = image.height();
    Strips strips;
    RowProgress progress(control, h);

    if (IsJpeg(plan.coding)) {
        // One strip holding one JPEG stream.
        const std::int64_t start = FilePosition(file);
        TiffJpegStream jpeg(file, w, h, params.TiffJpegQuality, plan.coding == TC::OLDJPEG,
                            OldJpegFullChroma(plan, h));
        for (int y = 0; y < h; ++y) {
            jpeg.writeRow(source.rgbRow(y));
            progress.done(y + 1);
        }
        jpeg.finish();
        strips.offsets.push_back(Directory::checked(start));
        strips.byteCounts.push_back(Directory::checked(FilePosition(file) - start));
        strips.rowsPerStrip = static_cast<std::uint32_t>(h);
        strips.fullChroma = OldJpegFullChroma(plan, h);
        return strips;
    }

    const std::size_t rowBytes = source.rowBytes();
    const std::uint64_t imageBytes = static_cast<std::uint64_t>(rowBytes) * h;
    const std::uint64_t count = std::max<std::uint64_t>(1, imageBytes / kStripBytes);
    const int rowsPerStrip = std::max(1, static_cast<int>(h / static_cast<std::int64_t>(count)));
    strips.rowsPerStrip = static_cast<std::uint32_t>(rowsPerStrip);
    const int kFactor = params.ResolutionY > 150 ? 4 : 2;  // T.4: K by vertical resolution

    std::vector<std::uint8_t> row(rowBytes);
    std::vector<std::uint8_t> coded;
    coded.reserve(std::min<std::uint64_t>(imageBytes, kStripBytes) + 1024);
    for (int top = 0; top < h; top += rowsPerStrip) {
        const int end = std::min(h, top + rowsPerStrip);
        coded.clear();
        {
            StripCoder coder(plan, w, kFactor, coded);
            for (int y = top; y < end; ++y) {
                source.row(y, row.data());
                coder.row(row.data(), rowBytes);
                progress.done(y + 1);
            }
            coder.finish();
        }
        strips.offsets.push_back(Directory::checked(FilePosition(file)));
        strips.byteCounts.push_back(Directory::checked(static_cast<std::int64_t>(coded.size())));
        file.write(coded.data(), coded.size());
    }
    return strips;
}

// The resolution and description tags' values: from the source's EXIF data when it
// carried any.
struct Descriptive {
    std::string description;
    std::pair<std::uint32_t, std::uint32_t> xRes, yRes;
    unsigned unit = RESUNIT_INCH;
};

Descriptive DescriptiveFrom(const WriterParams& params) {
    Descriptive d;
    d.description = params.TiffImageDescription;
    // Resolution / 1; a value no rational of 32 bits can hold is clamped, not wrapped.
    auto wholeDpi = [](double dpi) {
        const double v = std::round(dpi);
        return static_cast<std::uint32_t>(v > 0 ? std::min(v, 4294967295.0) : 0.0);
    };
    // The resolution is the one every writer uses (the reader already took the EXIF
    // resolution where the file gave no other), in centimetres when it came so.
    const Density density = DensityOf(params.ResolutionX, params.ResolutionY);
    if (density.centimetre) d.unit = RESUNIT_CENTIMETER;
    d.xRes = {wholeDpi(density.x), 1};
    d.yRes = {wholeDpi(density.y), 1};
    ExifSummary exif;
    if (!params.Exif.empty() && ParseExif(params.Exif.data(), params.Exif.size(), exif)) {
        if (!exif.imageDescription.empty()) d.description = exif.imageDescription;
    }
    return d;
}

// The tags every file has: size, samples, coding, strips.
void AddImageTags(Directory& dir, const Image& image, const Plan& plan, const Strips& strips) {
    dir.longs(TIFFTAG_SUBFILETYPE, {0});
    dir.longs(TIFFTAG_IMAGEWIDTH, {static_cast<std::uint32_t>(image.width())});
    dir.longs(TIFFTAG_IMAGELENGTH, {static_cast<std::uint32_t>(image.height())});
    std::vector<std::uint16_t> bits(static_cast<std::size_t>(plan.samples),
                                    static_cast<std::uint16_t>(plan.bits));
    dir.shortArray(TIFFTAG_BITSPERSAMPLE, bits);
    dir.shorts(TIFFTAG_COMPRESSION, {plan.compression});
    dir.shorts(TIFFTAG_PHOTOMETRIC, {plan.photometric});
    dir.longs(TIFFTAG_STRIPOFFSETS, strips.offsets);
    dir.shorts(TIFFTAG_SAMPLESPERPIXEL, {static_cast<unsigned>(plan.samples)});
    dir.longs(TIFFTAG_ROWSPERSTRIP, {strips.rowsPerStrip});
    dir.longs(TIFFTAG_STRIPBYTECOUNTS, strips.byteCounts);
}

// Resolution, and the descriptive texts and positions a TIFF source carried.
void AddDescriptiveTags(Directory& dir, const WriterParams& params) {
    const Descriptive d = DescriptiveFrom(params);
    if (!params.TiffDocumentName.empty()) dir.ascii(TIFFTAG_DOCUMENTNAME, params.TiffDocumentName);
    if (!d.description.empty()) dir.ascii(TIFFTAG_IMAGEDESCRIPTION, d.description);
    dir.rational(TIFFTAG_XRESOLUTION, d.xRes.first, d.xRes.second);
    dir.rational(TIFFTAG_YRESOLUTION, d.yRes.first, d.yRes.second);
    if (!params.TiffPageName.empty()) dir.ascii(TIFFTAG_PAGENAME, params.TiffPageName);
    if (params.TiffXPosition != 0) {
        const auto r = ToRational(params.TiffXPosition);
        dir.rational(TIFFTAG_XPOSITION, r.first, r.second);
    }
    if (params.TiffYPosition != 0) {
        const auto r = ToRational(params.TiffYPosition);
        dir.rational(TIFFTAG_YPOSITION, r.first, r.second);
    }
    dir.shorts(TIFFTAG_RESOLUTIONUNIT, {d.unit});
    if (params.TiffHasPageNumber) {
        dir.shorts(TIFFTAG_PAGENUMBER,
                   {static_cast<unsigned>(std::clamp(params.TiffPageNumber, 0, 65535)),
                    static_cast<unsigned>(std::clamp(params.TiffPageCount, 0, 65535))});
    }
}

// What the source's EXIF data says of the picture beyond the description: maker, model,
// dates, author, orientation, and its EXIF and GPS directories, which are written before
// the main directory.
void AddExifTags(Directory& dir, SafeFile& file, const WriterParams& params) {
    ExifSummary exif;
    if (params.Exif.empty() || !ParseExif(params.Exif.data(), params.Exif.size(), exif)) return;
    const std::pair<std::uint16_t, const std::string*> texts[] = {
        {TIFFTAG_MAKE, &exif.make},         {TIFFTAG_MODEL, &exif.model},
        {TIFFTAG_SOFTWARE, &exif.software}, {TIFFTAG_DATETIME, &exif.dateTime},
        {TIFFTAG_ARTIST, &exif.artist},     {TIFFTAG_COPYRIGHT, &exif.copyright}};
    for (const auto& [tag, text] : texts)
        if (!text->empty()) dir.ascii(tag, *text);
    if (exif.orientation >= 1 && exif.orientation <= 8)
        dir.shorts(TIFFTAG_ORIENTATION, {static_cast<unsigned>(exif.orientation)});
    for (const std::uint16_t pointer :
         {std::uint16_t{TIFFTAG_EXIFIFD}, std::uint16_t{TIFFTAG_GPSIFD}}) {
        Directory sub = SubDirectoryOf(params.Exif, pointer);
        if (sub.empty()) continue;
        dir.longs(pointer, {sub.write(file)});
    }
}

// The source's colour profile, when it describes the colours the file holds.
void AddIccProfile(Directory& dir, const Plan& plan, const WriterParams& params) {
    const bool grey = plan.layout == Layout::Bilevel || plan.layout == Layout::Grey ||
                      plan.layout == Layout::GreyAlpha;
    std::vector<std::uint8_t> icc = SourceIccProfile(params);
    if (!IccProfileFits(icc, grey ? IccSpace::Grey : IccSpace::Rgb)) return;
    const auto n = static_cast<std::uint32_t>(icc.size());
    dir.raw(TIFFTAG_ICCPROFILE, TIFF_UNDEFINED, n, std::move(icc));
}

// The source's XMP packet (XMLPacket, BYTE) and IPTC-IIM records (RichTIFFIPTC, as the
// LONGs libtiff and every reader over it expect, the last one padded with zeros).
void AddXmpAndIptc(Directory& dir, const WriterParams& params) {
    if (!params.Xmp.empty()) {
        std::vector<std::uint8_t> xmp(params.Xmp.begin(), params.Xmp.end());
        const auto n = static_cast<std::uint32_t>(xmp.size());
        dir.raw(TIFFTAG_XMLPACKET, TIFF_BYTE, n, std::move(xmp));
    }
    if (!params.Iptc.empty()) {
        std::vector<std::uint8_t> iptc = params.Iptc;
        iptc.resize((iptc.size() + 3) / 4 * 4, 0);
        const auto n = static_cast<std::uint32_t>(iptc.size() / 4);
        dir.raw(TIFFTAG_RICHTIFFIPTC, TIFF_LONG, n, std::move(iptc));
    }
}

// What the coding and the layout add: fax options, predictor, alpha, colour map, and the
// interchange stream of old-style JPEG.
void AddCodingTags(Directory& dir, const Plan& plan, const Strips& strips,
                   const RowSource& source) {
    if (IsCcitt(plan.coding)) {
        dir.shorts(TIFFTAG_FILLORDER, {FILLORDER_MSB2LSB});
        dir.shorts(TIFFTAG_PLANARCONFIG, {PLANARCONFIG_CONTIG});
        dir.shorts(TIFFTAG_CLEANFAXDATA, {CLEANFAXDATA_CLEAN});
        if (plan.compression == COMPRESSION_CCITTFAX3) {
            dir.longs(TIFFTAG_T4OPTIONS, {plan.coding == TC::G3FAX2D ? GROUP3OPT_2DENCODING : 0u});
            dir.longs(TIFFTAG_T6OPTIONS, {0});
        } else if (plan.compression == COMPRESSION_CCITTFAX4) {
            dir.longs(TIFFTAG_T4OPTIONS, {0});
            dir.longs(TIFFTAG_T6OPTIONS, {0});
        }
    }
    if (plan.predictor) dir.shorts(TIFFTAG_PREDICTOR, {PREDICTOR_HORIZONTAL});
    if (plan.alpha) {
        const unsigned kind =
            plan.layout == Layout::GreyAlpha ? EXTRASAMPLE_UNASSALPHA : EXTRASAMPLE_ASSOCALPHA;
        dir.shorts(TIFFTAG_EXTRASAMPLES, {kind});
    }
    if (plan.layout == Layout::Palette) {
        const std::size_t n = std::size_t{1} << plan.bits;
        std::vector<std::uint16_t> map(3 * n, 0);
        const auto& pal = source.palette();
        for (std::size_t i = 0; i < n && i < pal.size(); ++i) {
            map[i] = static_cast<std::uint16_t>(pal[i].r * 257);
            map[n + i] = static_cast<std::uint16_t>(pal[i].g * 257);
            map[2 * n + i] = static_cast<std::uint16_t>(pal[i].b * 257);
        }
        dir.shortArray(TIFFTAG_COLORMAP, map);
    }
    if (plan.compression == COMPRESSION_OJPEG) {
        // Old-style JPEG: the strip is a whole JPEG interchange stream.
        dir.shorts(TIFFTAG_JPEGPROC, {JPEGPROC_BASELINE});
        dir.longs(TIFFTAG_JPEGIFOFFSET, {strips.offsets[0]});
        dir.longs(TIFFTAG_JPEGIFBYTECOUNT, {strips.byteCounts[0]});
        if (strips.fullChroma) dir.shorts(TIFFTAG_YCBCRSUBSAMPLING, {1, 1});
    }
}

}  // namespace

void WriteTiff(const Image& original, WriterParams& params, const std::string& path,
               EngineControl& control) {
    if (original.empty()) return;
    // Where the file cannot keep the alpha (black and white, CCITT, JPEG), transparency
    // is composited over white rather than dropped.
    const bool alpha = KeepsAlpha(original, params);
    Image flattened;
    const Image& image = alpha ? original : FlattenedOverWhite(original, flattened);
    Plan plan = MakePlan(image, params, alpha);
    RowSource source(image, plan);

    SafeFile file(path, control.resultFile);
    // Little-endian, TIFF 6.0; the directory's offset is filled in at the end.
    const std::uint8_t header[8] = {'I', 'I', TIFF_VERSION_CLASSIC, 0, 0, 0, 0, 0};
    file.write(header, sizeof header);
    const Strips strips = WriteStrips(file, image, plan, source, params, control);

    Directory dir;
    AddImageTags(dir, image, plan, strips);
    AddDescriptiveTags(dir, params);
    AddExifTags(dir, file, params);
    AddIccProfile(dir, plan, params);
    AddXmpAndIptc(dir, params);
    AddCodingTags(dir, plan, strips, source);
    const std::uint32_t directory = dir.write(file);
    std::vector<std::uint8_t> at;
    PutLe32(at, directory);
    PatchFile(file, 4, at);
    file.commit();
}

}  // namespace tess
