// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG writer: libpng driven with the writer parameters. The colour type follows
// SamplesPerPixel and BitsPerSample (what the source file was), not the pixel form the
// image is in now:
//   1 sample, 1 bit                       a palette of 1 bit for an image of two colours
//                                         other than black and white, else grey 1 bit by
//                                         the black-and-white rule; black and white
//                                         with an RGB colour profile is a palette of
//                                         black and white, as grey cannot carry it
//   1 sample, 8 bits (and 2, 4, 16)       grey 8 bits for a grey image, else a palette of
//                                         256 entries; with transparency that is only 0 or
//                                         255, entry 0 is PngBackground and transparent
//                                         (tRNS)
//   3 or 4 samples                        RGB, or RGB with alpha for partial transparency
// Alpha of other levels than 0 and 255 needs a real alpha channel whatever the source
// was: grey with alpha for a grey image, else RGB with alpha. The source's colour profile
// (iCCP) and EXIF data (eXIf) go along.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <png.h>

#include "engine/codecs/image_writer.h"
#include "engine/codecs/safe_file.h"
#include "engine/codecs/writer_support.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/reduce_colors.h"

namespace tess {

namespace {

enum class Kind { Grey1, BlackWhitePalette1, Palette1, Grey8, GreyAlpha, Palette, Rgb, Rgba };

bool EveryPixelGrey(const Image& image) {
    if (image.form() == PixelForm::Grey8 || image.form() == PixelForm::Bilevel) return true;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.pixel(x, y);
            if (c.r != c.g || c.r != c.b) return false;
        }
    }
    return true;
}

// One text of PngTexts as PNG wants it. tEXt holds Latin-1: a UTF-8 text whose
// characters all fit is converted; one that does not fit is written as an uncompressed
// iTXt chunk instead, so that no character is lost. Bytes that are not UTF-8 are taken
// as Latin-1 already.
struct PngText {
    std::string key;
    std::string text;
    bool international = false;
};

bool Utf8ToLatin1(const std::string& in, std::string& out, bool& fits) {
    out.clear();
    fits = true;
    for (std::size_t i = 0; i < in.size();) {
        const auto c = static_cast<unsigned char>(in[i]);
        unsigned cp = 0;
        std::size_t len = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            return false;
        }
        if (i + len > in.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp > 0xFF) fits = false;
        out += static_cast<char>(cp & 0xFF);
        i += len;
    }
    return true;
}

constexpr char kXmpKeyword[] = "XML:com.adobe.xmp";

std::vector<PngText> TextsToWrite(const std::vector<std::pair<std::string, std::string>>& texts) {
    std::vector<PngText> out;
    for (const auto& [key, text] : texts) {
        PngText t;
        bool keyFits = true;
        if (!Utf8ToLatin1(key, t.key, keyFits)) t.key = key;
        // A keyword is 1..79 Latin-1 characters; one that libpng would refuse is skipped
        // rather than failing the whole file.
        // (libpng turns the characters PNG does not allow into spaces and refuses a
        // keyword that is then blank.)
        const bool printable = std::any_of(t.key.begin(), t.key.end(), [](char ch) {
            const auto u = static_cast<unsigned char>(ch);
            return (u > 32 && u < 127) || u >= 161;
        });
        if (!keyFits || !printable) continue;
        if (t.key.size() > 79) t.key.resize(79);
        bool textFits = true;
        if (t.key == kXmpKeyword) {
            // XMP in PNG lives only in an iTXt chunk of this keyword; readers look nowhere
            // else, so a tEXt copy would lose the source's XMP.
            t.text = text;
            t.international = true;
        } else if (!Utf8ToLatin1(text, t.text, textFits)) {
            t.text = text;
        } else if (!textFits) {
            t.text = text;
            t.international = true;
        }
        out.push_back(std::move(t));
    }
    return out;
}

// What the writer is set up with; filled before trySetup(). Pointers stay valid for
// the whole write.
struct Setup {
    int width = 0;
    int height = 0;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    bool interlace = false;
    const png_color* palette = nullptr;
    int paletteSize = 0;
    bool transparentEntry0 = false;
    png_uint_32 xPpm = 0, yPpm = 0;
    int filter = PNG_FILTER_NONE;
    int level = 5;
    png_color_16 background{};
    png_text* texts = nullptr;
    int textCount = 0;
    const std::vector<std::uint8_t>* icc = nullptr;   // written when set
    const std::vector<std::uint8_t>* exif = nullptr;  // written when set
};

void ErrorFn(png_structp png, png_const_charp message);
void WarningFn(png_structp, png_const_charp) {}

// Owns the libpng write and info structures. Every call that can end in libpng's
// longjmp runs in a short try* function whose setjmp frame holds nothing with a
// destructor; on failure it returns false and message() holds libpng's text.
class Writer {
  public:
    Writer() {
        m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, ErrorFn, WarningFn);
        if (m_png) m_info = png_create_info_struct(m_png);
    }
    ~Writer() {
        if (m_png) png_destroy_write_struct(&m_png, m_info ? &m_info : nullptr);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool created() const { return m_png && m_info; }
    const char* message() const { return m_message; }
    // Called from libpng's error callback: copies without allocating.
    void setMessage(const char* text) {
        std::snprintf(m_message, sizeof m_message, "%s", text ? text : "");
    }

    // Steps 1 to 7, then the chunks before the image data. Returns the number of
    // interlace passes through `passes`.
    bool trySetup(std::FILE* file, const Setup& s, int* passes) {
        if (setjmp(png_jmpbuf(m_png))) return false;
        png_init_io(m_png, file);
        png_set_IHDR(m_png, m_info, static_cast<png_uint_32>(s.width),
                     static_cast<png_uint_32>(s.height), s.bitDepth, s.colourType,
                     s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (s.palette) png_set_PLTE(m_png, m_info, s.palette, s.paletteSize);
        if (s.transparentEntry0) {
            png_byte alpha0 = 0;
            png_set_tRNS(m_png, m_info, &alpha0, 1, nullptr);
        }
        png_set_pHYs(m_png, m_info, s.xPpm, s.yPpm, PNG_RESOLUTION_METER);
        if (s.icc) {
            // A profile libpng finds fault with is dropped with a warning, not the file.
            png_set_benign_errors(m_png, 1);
            png_set_iCCP(m_png, m_info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, s.icc->data(),
                         static_cast<png_uint_32>(s.icc->size()));
        }
        if (s.exif)
            png_set_eXIf_1(m_png, m_info, static_cast<png_uint_32>(s.exif->size()),
                           const_cast<png_bytep>(s.exif->data()));
        png_set_filter(m_png, PNG_FILTER_TYPE_BASE, s.filter);
        png_color_16 background = s.background;
        png_set_bKGD(m_png, m_info, &background);
        png_set_compression_level(m_png, s.level);
        if (s.textCount > 0) png_set_text(m_png, m_info, s.texts, s.textCount);
        png_write_info(m_png, m_info);
        *passes = s.interlace ? png_set_interlace_handling(m_png) : 1;
        return true;
    }

    bool tryWriteRow(const std::uint8_t* row) {
        if (setjmp(png_jmpbuf(m_png))) return false;
        png_write_row(m_png, row);
        return true;
    }

    bool tryFinish() {
        if (setjmp(png_jmpbuf(m_png))) return false;
        // libpng 1.6 would write the eXIf chunk a second time after the image data, and
        // PNG allows only one.
        png_set_invalid(m_png, m_info, PNG_INFO_eXIf);
        png_write_end(m_png, m_info);
        return true;
    }

  private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    char m_message[256] = {};
};

void ErrorFn(png_structp png, png_const_charp message) {
    static_cast<Writer*>(png_get_error_ptr(png))->setMessage(message);
    png_longjmp(png, 1);
}

[[noreturn]] void Fail(const Writer& w, SafeFile& file, const std::string& path) {
    ThrowIfStreamFailed(file, path, errno);
    throw EngineError(std::string("Cannot write the PNG file: ") + w.message());
}

std::uint8_t NearestEntry(const std::vector<png_color>& palette, Rgb c) {
    int best = 0;
    long bestDist = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = palette[i].red - c.r, dg = palette[i].green - c.g,
                   db = palette[i].blue - c.b;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<std::uint8_t>(best);
}

// Step 1: the image type from the writer parameters and the image. Depths other than 1
// with one sample count as 8 (16 included: the engine holds 8 bits per sample). Alpha
// that only switches pixels on and off fits the palette's transparent entry; alpha of
// other levels does not, and takes grey with alpha or RGB with alpha.
Kind KindFor(const Image& image, const WriterParams& params, bool partial,
             const std::optional<TwoColours>& two, bool rgbProfile) {
    if (params.SamplesPerPixel != 1) return partial ? Kind::Rgba : Kind::Rgb;
    if (partial && HasGradedAlpha(image))
        return EveryPixelGrey(image) ? Kind::GreyAlpha : Kind::Rgba;
    if (partial) return Kind::Palette;
    if (params.BitsPerSample == 1)
        return two ? Kind::Palette1 : rgbProfile ? Kind::BlackWhitePalette1 : Kind::Grey1;
    if (EveryPixelGrey(image)) return Kind::Grey8;
    return Kind::Palette;
}

// The rows of the image as libpng takes them for one kind, and the colour part of the
// set-up (colour type, depth, palette, background). The set-up points into it, so it
// stays where it is made for the whole write.
class PngRows {
  public:
    PngRows(const Image& image, Kind kind, bool partial, std::optional<TwoColours> two,
            Rgb background, Setup& s)
        : m_image(image), m_kind(kind), m_two(std::move(two)) {
        s.background.red = background.r;
        s.background.green = background.g;
        s.background.blue = background.b;
        switch (kind) {
            case Kind::Grey1:
                s.colourType = PNG_COLOR_TYPE_GRAY;
                s.bitDepth = 1;
                m_bilevel = ToBlackAndWhite(image);
                s.background.gray = Brightness(background) >= 128 ? 1 : 0;
                break;
            case Kind::BlackWhitePalette1:
                // The rows of Grey1 (1 is white) over the entries black and white.
                s.colourType = PNG_COLOR_TYPE_PALETTE;
                s.bitDepth = 1;
                m_bilevel = ToBlackAndWhite(image);
                m_palette = {png_color{0, 0, 0}, png_color{255, 255, 255}};
                s.palette = m_palette.data();
                s.paletteSize = 2;
                s.background.index = Brightness(background) >= 128 ? 1 : 0;
                break;
            case Kind::Palette1:
                s.colourType = PNG_COLOR_TYPE_PALETTE;
                s.bitDepth = 1;
                for (const Rgb& c : m_two->palette) m_palette.push_back(png_color{c.r, c.g, c.b});
                s.palette = m_palette.data();
                s.paletteSize = 2;
                s.background.index = NearestEntry(m_palette, background);
                m_buffer.resize((static_cast<std::size_t>(image.width()) + 7) / 8);
                break;
            case Kind::Grey8:
            case Kind::GreyAlpha:
                s.colourType =
                    kind == Kind::Grey8 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_GRAY_ALPHA;
                s.background.gray = static_cast<png_uint_16>(Brightness(background));
                m_buffer.resize(static_cast<std::size_t>(image.width()) *
                                (kind == Kind::Grey8 ? 1 : 2));
                break;
            case Kind::Palette:
                makePalette(partial, background, s);
                break;
            case Kind::Rgb:
            case Kind::Rgba:
                s.colourType = kind == Kind::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
                if (image.form() != PixelForm::Rgb24) {
                    m_rgbCopy = image.toRgb24();
                    m_rgb = &m_rgbCopy;
                }
                if (kind == Kind::Rgba)
                    m_buffer.resize(static_cast<std::size_t>(image.width()) * 4);
                break;
        }
    }
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    // Row y in the kind's layout; valid until the next call.
    const std::uint8_t* row(int y) {
        const int width = m_image.width();
        switch (m_kind) {
            case Kind::Grey1:
            case Kind::BlackWhitePalette1:
                return m_bilevel.row(y);
            case Kind::Palette1: {
                std::fill(m_buffer.begin(), m_buffer.end(), 0);
                const std::uint8_t* idx =
                    m_two->indices.data() + static_cast<std::size_t>(y) * width;
                for (int x = 0; x < width; ++x)
                    if (idx[x]) m_buffer[static_cast<std::size_t>(x) >> 3] |= 0x80 >> (x & 7);
                return m_buffer.data();
            }
            case Kind::GreyAlpha: {
                const std::uint8_t* a = m_image.alphaRow(y);
                for (int x = 0; x < width; ++x) {
                    m_buffer[2 * static_cast<std::size_t>(x)] = m_image.pixel(x, y).r;
                    m_buffer[2 * static_cast<std::size_t>(x) + 1] = a[x];
                }
                return m_buffer.data();
            }
            case Kind::Grey8:
                if (m_image.form() == PixelForm::Grey8) return m_image.row(y);
                for (int x = 0; x < width; ++x)
                    m_buffer[static_cast<std::size_t>(x)] = m_image.pixel(x, y).r;
                return m_buffer.data();
            case Kind::Palette:
                return m_index.data() + static_cast<std::size_t>(y) * width;
            case Kind::Rgb:
                return m_rgb->row(y);
            case Kind::Rgba:
                break;
        }
        const std::uint8_t* src = m_rgb->row(y);
        const std::uint8_t* a = m_image.alphaRow(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* d = m_buffer.data() + 4 * static_cast<std::size_t>(x);
            d[0] = src[3 * x];
            d[1] = src[3 * x + 1];
            d[2] = src[3 * x + 2];
            d[3] = a[x];
        }
        return m_buffer.data();
    }

  private:
    // 256 entries from ReduceColors; with partial transparency entry 0 is the background
    // colour, transparent, and every pixel that is not fully opaque takes it.
    void makePalette(bool partial, Rgb bg, Setup& s) {
        s.colourType = PNG_COLOR_TYPE_PALETTE;
        const ReducedImage reduced = ReduceColors(m_image, partial ? 255 : 256);
        const int shift = partial ? 1 : 0;
        m_palette.assign(256, png_color{0, 0, 0});
        if (partial) m_palette[0] = png_color{bg.r, bg.g, bg.b};
        for (std::size_t i = 0; i < reduced.palette.size(); ++i) {
            const Rgb c = reduced.palette[i];
            m_palette[i + shift] = png_color{c.r, c.g, c.b};
        }
        m_index.resize(reduced.indices.size());
        for (std::size_t i = 0; i < m_index.size(); ++i) {
            m_index[i] = static_cast<std::uint8_t>(reduced.indices[i] + shift);
        }
        if (partial) {
            const auto& alpha = m_image.alpha();
            for (std::size_t i = 0; i < m_index.size(); ++i) {
                if (alpha[i] != 255) m_index[i] = 0;
            }
        }
        s.palette = m_palette.data();
        s.paletteSize = 256;
        s.transparentEntry0 = partial;
        s.background.index = partial ? 0 : NearestEntry(m_palette, bg);
    }

    const Image& m_image;
    Kind m_kind;
    std::optional<TwoColours> m_two;    // Palette1
    Image m_bilevel;                    // Grey1, BlackWhitePalette1
    Image m_rgbCopy;                    // Rgb/Rgba of a non-Rgb24 image
    const Image* m_rgb = &m_image;      // Rgb/Rgba
    std::vector<std::uint8_t> m_index;  // Palette, every row
    std::vector<png_color> m_palette;
    std::vector<std::uint8_t> m_buffer;  // one Grey8 or Rgba row
};

// Steps 2 to 7: interlace, density, filter, compression level.
void SetEncoding(const WriterParams& params, Setup& s) {
    s.interlace = params.PngInterlaced;
    s.xPpm = static_cast<png_uint_32>(std::max(0, PixelsPerMetre(params.ResolutionX)));
    s.yPpm = static_cast<png_uint_32>(std::max(0, PixelsPerMetre(params.ResolutionY)));
    switch (params.PngFilter) {
        case TPngFilter::None:
            s.filter = PNG_FILTER_NONE;
            break;
        case TPngFilter::Sub:
            s.filter = PNG_FILTER_SUB;
            break;
        case TPngFilter::Paeth:
            s.filter = PNG_FILTER_PAETH;
            break;
    }
    s.level = std::clamp(params.PngCompression, 0, 9);
}

// The text chunks of PngTexts in libpng's form; they point into the texts, so the whole
// stays where it is made for the whole write.
class PngTextChunks {
  public:
    explicit PngTextChunks(const std::vector<std::pair<std::string, std::string>>& pngTexts)
        : m_texts(TextsToWrite(pngTexts)), m_chunks(m_texts.size()) {
        for (std::size_t i = 0; i < m_texts.size(); ++i) {
            png_text& t = m_chunks[i];
            t.compression =
                m_texts[i].international ? PNG_ITXT_COMPRESSION_NONE : PNG_TEXT_COMPRESSION_NONE;
            t.key = m_texts[i].key.data();
            t.text = m_texts[i].text.data();
            t.text_length = m_texts[i].text.size();
        }
    }
    PngTextChunks(const PngTextChunks&) = delete;
    PngTextChunks& operator=(const PngTextChunks&) = delete;

    void addTo(Setup& s) {
        s.texts = m_chunks.data();
        s.textCount = static_cast<int>(m_chunks.size());
    }

  private:
    std::vector<PngText> m_texts;
    std::vector<png_text> m_chunks;
};

}  // namespace

void WritePng(const Image& image, WriterParams& params, const std::string& path,
              EngineControl& control) {
    if (image.empty()) return;

    // 1. The kind of image, its rows and colours.
    const bool partial = HasPartialAlpha(image);
    std::optional<TwoColours> two;
    if (!partial && params.SamplesPerPixel == 1 && params.BitsPerSample == 1)
        two = TwoColourPalette(image);
    const std::vector<std::uint8_t> icc = SourceIccProfile(params);
    const Kind kind = KindFor(image, params, partial, two, IccProfileFits(icc, IccSpace::Rgb));
    Setup s;
    s.width = image.width();
    s.height = image.height();
    PngRows rows(image, kind, partial, std::move(two), params.PngBackground, s);
    const bool grey = kind == Kind::Grey1 || kind == Kind::Grey8 || kind == Kind::GreyAlpha;
    if (IccProfileFits(icc, grey ? IccSpace::Grey : IccSpace::Rgb)) s.icc = &icc;
    if (!params.Exif.empty()) s.exif = &params.Exif;
    // 2.-7.
    SetEncoding(params, s);
    // XMP of a source of another format goes into its iTXt chunk; a PNG source's is there
    // already.
    std::vector<std::pair<std::string, std::string>> textList = params.PngTexts;
    const bool hasXmpText = std::any_of(textList.begin(), textList.end(),
                                        [](const auto& t) { return t.first == kXmpKeyword; });
    if (!params.Xmp.empty() && !hasXmpText) textList.emplace_back(kXmpKeyword, params.Xmp);
    PngTextChunks texts(textList);
    texts.addTo(s);

    SafeFile file(path, control.resultFile);
    Writer png;  // destroyed before the file, which it writes to
    if (!png.created()) throw EngineError("The PNG encoder could not start");
    int passes = 1;
    if (!png.trySetup(file.stream(), s, &passes)) Fail(png, file, path);

    // 8. Rows top to bottom, once per interlace pass; abort is honoured after each row.
    RowProgress progress(control, static_cast<long long>(passes) * s.height);
    long long done = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < s.height; ++y) {
            if (!png.tryWriteRow(rows.row(y))) Fail(png, file, path);
            progress.done(++done);
        }
    }
    if (!png.tryFinish()) Fail(png, file, path);
    file.commit();
}

}  // namespace tess
