// Each kind of source photo read by the engine and written as JPEG and as PNG with the
// writer parameters the read left (as with UseOriginal): the writers' decisions follow
// what the reader recorded (depth, samples, colour space, progression, resolution,
// markers), and the pixels come back.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "processing/codecs/image_reader.h"
#include "processing/codecs/image_writer.h"
#include "processing/codecs/reader_fixtures.h"
#include "processing/imaging/engine_error.h"
#include "processing/imaging/reduce_colors.h"
#include "writer_test_support.h"

using namespace tess;
using namespace writer_test;
using fixtures::Bytes;

namespace {

constexpr int kW = 21;  // odd sizes: rows that are not a multiple of 4 or 8 bytes
constexpr int kH = 13;

Rgb ColourAt(int x, int y) {
    std::uint8_t c[3];
    fixtures::Colour(x, y, kW, kH, c);
    return {c[0], c[1], c[2]};
}

void Le16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Le32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A BITMAPINFOHEADER image (no file header): bottom-up, rows padded to 4 bytes. Palette
// depths use a 2^bits-entry colour palette with pixel (x, y) taking entry (x + 2y) mod
// entries; 16 bits is 5-5-5; 24 and 32 bits carry the test colours.
Bytes DibBody(int bits, int heightField, Bytes* paletteOut = nullptr) {
    Bytes b;
    Le32(b, 40);
    Le32(b, kW);
    Le32(b, static_cast<std::uint32_t>(heightField));
    Le16(b, 1);
    Le16(b, static_cast<unsigned>(bits));
    Le32(b, 0);  // BI_RGB
    Le32(b, 0);
    Le32(b, 2835);
    Le32(b, 2835);
    const int entries = bits <= 8 ? 1 << bits : 0;
    Le32(b, static_cast<std::uint32_t>(entries));
    Le32(b, 0);
    for (int i = 0; i < entries; ++i) {
        // The two 1-bit colours are slightly off pure black and white, so a 1-bit grey PNG cannot
        // equal them and the test compares it with ToBlackAndWhite instead. The other palettes are
        // colourful: entry 1 is (16, 246, 53).
        const Rgb c = bits == 1 ? (i ? Rgb{250, 250, 240} : Rgb{10, 0, 20})
                                : Rgb{static_cast<std::uint8_t>(i * 16 % 256),
                                      static_cast<std::uint8_t>(255 - i * 9 % 256),
                                      static_cast<std::uint8_t>(i * 53 % 256)};
        b.insert(b.end(), {c.b, c.g, c.r, 0});
        if (paletteOut) paletteOut->insert(paletteOut->end(), {c.r, c.g, c.b});
    }
    // Rounds each row up to a multiple of four bytes: 21 pixels at 24 bits are 504 bits, and 535 /
    // 32 * 4 gives 64 bytes for 63 used; at 1 bit the row is 4 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(kW) * bits + 31) / 32 * 4;
    // A positive BMP height means the bottom row comes first, so y counts down while ColourAt and
    // idx still use top-down coordinates.
    for (int y = kH - 1; y >= 0; --y) {
        Bytes row(rowBytes, 0);
        for (int x = 0; x < kW; ++x) {
            const Rgb c = ColourAt(x, y);
            const unsigned idx = entries ? static_cast<unsigned>(x + 2 * y) % entries : 0;
            switch (bits) {
                case 1:
                case 4:
                case 8: {
                    const std::size_t bit = static_cast<std::size_t>(x) * bits;
                    // The leftmost pixel takes the highest bits: at 4 bits x = 1 has bit = 4 and
                    // shift 0, the low half of byte 0. At 8 bits the shift is always 0.
                    row[bit / 8] |= static_cast<std::uint8_t>(idx << (8 - bits - bit % 8));
                    break;
                }
                case 16: {
                    // Keeps the top five bits of each channel, red highest: red 130 becomes 16.
                    // The dropped bits do not matter to the test, which compares with the image as
                    // loaded.
                    const unsigned v = ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
                    row[2 * x] = static_cast<std::uint8_t>(v);
                    row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                    break;
                }
                default: {
                    const std::size_t n = static_cast<std::size_t>(bits / 8);
                    row[x * n] = c.b;
                    row[x * n + 1] = c.g;
                    row[x * n + 2] = c.r;
                    // The fourth byte stays zero, yet the case table expects an opaque RGB PNG
                    // from the 32-bit file, so a reader that took it for alpha would fail the
                    // test.
                    if (n == 4) row[x * n + 3] = 0;
                }
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

Bytes MakeBmp(int bits) {
    const Bytes dib = DibBody(bits, kH);
    const int entries = bits <= 8 ? 1 << bits : 0;
    Bytes b = {'B', 'M'};
    Le32(b, static_cast<std::uint32_t>(14 + dib.size()));
    Le32(b, 0);
    // Offset of the pixels: file header, info header and four bytes per palette entry, so 14 + 40
    // + 64 = 118 at 4 bits and 54 where there is no palette.
    Le32(b, static_cast<std::uint32_t>(14 + 40 + 4 * entries));
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

// An icon with one 32-bit entry: BGRA rows, the left third transparent, then the AND mask.
Bytes MakeIco() {
    Bytes dib;
    Le32(dib, 40);
    Le32(dib, kW);
    // An icon's header height counts the colour rows and the mask rows together, hence twice kH.
    Le32(dib, 2 * kH);
    Le16(dib, 1);
    Le16(dib, 32);
    for (int i = 0; i < 6; ++i) Le32(dib, 0);
    for (int y = kH - 1; y >= 0; --y) {
        for (int x = 0; x < kW; ++x) {
            const Rgb c = ColourAt(x, y);
            dib.insert(dib.end(), {c.b, c.g, c.r, static_cast<std::uint8_t>(x < kW / 3 ? 0 : 255)});
        }
    }
    const std::size_t maskRow = (kW + 31) / 32 * 4;
    for (int y = 0; y < kH; ++y) {
        Bytes row(maskRow, 0);
        // Sets a mask bit for the same seven columns that have alpha 0, high bit first: x = 0 to 6
        // give 0xFE in the first byte. The rows are all alike, so the mask's row order has no
        // effect.
        for (int x = 0; x < kW / 3; ++x) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        dib.insert(dib.end(), row.begin(), row.end());
    }
    Bytes b;
    Le16(b, 0);
    Le16(b, 1);
    Le16(b, 1);
    b.insert(b.end(), {static_cast<std::uint8_t>(kW), static_cast<std::uint8_t>(kH), 0, 0});
    Le16(b, 1);
    Le16(b, 32);
    Le32(b, static_cast<std::uint32_t>(dib.size()));
    // Six bytes of directory header plus one 16-byte entry put the image data at offset 22.
    Le32(b, 22);
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

// The output callback giflib calls for each piece of the file; UserData is the first argument
// given to EGifOpen. giflib takes a returned count other than n as a write failure.
int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// A GIF89a with a 32-colour palette whose entry 0 is transparent; pixels in the first
// column take it.
Bytes MakeGif() {
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &err);
    if (!gif) throw std::runtime_error("giflib cannot open");
    std::vector<GifColorType> colours(32);
    for (int i = 0; i < 32; ++i) {
        colours[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(i * 8),
                                                static_cast<GifByteType>(200 - i * 5),
                                                static_cast<GifByteType>(i * 3)};
    }
    ColorMapObject* map = GifMakeMapObject(32, colours.data());
    // Must come before EGifPutScreenDesc, which writes the file signature with the version chosen
    // by then.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, kW, kH, 8, 0, map);
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.TransparentColor = 0;
    GifByteType ext[4];
    const size_t len = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    EGifPutImageDesc(gif, 0, 0, kW, kH, false, nullptr);
    std::vector<GifPixelType> line(kW);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Index 0 is kept for the first column: the remainder lies in 0 to 30, so the other
            // pixels get 1 to 31. Pixel (20, 12) gives 1 + 56 % 31 = 26.
            line[static_cast<std::size_t>(x)] =
                x == 0 ? 0 : static_cast<GifPixelType>(1 + (x + 3 * y) % 31);
        }
        EGifPutLine(gif, line.data(), kW);
    }
    // Closing writes the GIF trailer through GifWrite, so out is complete only after this call.
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

struct RoundTrip : ScratchDir {};

// The PNG's pixels as colours and alpha, whatever its colour type.
void PngColours(const DecodedPng& d, std::vector<Rgb>& colours, std::vector<int>& alpha) {
    colours.clear();
    alpha.clear();
    // tRNS may be shorter than the palette, and the entries it leaves out are opaque, hence the
    // 255 default.
    std::vector<int> trns(256, 255);
    for (std::size_t i = 0; i < d.trns.size(); ++i) trns[i] = d.trns[i];
    // Appends row by row, so pixel (x, y) ends up at y * width + x, the index the test uses. Only
    // the four colour types below add entries, and only grey handles 1-bit samples; the others are
    // read as whole bytes.
    for (const auto& row : d.rows) {
        for (int x = 0; x < d.width; ++x) {
            switch (d.colourType) {
                case PNG_COLOR_TYPE_GRAY:
                    if (d.bitDepth == 1) {
                        const std::uint8_t v = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
                        colours.push_back({v, v, v});
                    } else {
                        colours.push_back({row[x], row[x], row[x]});
                    }
                    alpha.push_back(255);
                    break;
                case PNG_COLOR_TYPE_PALETTE: {
                    const png_color c = d.palette[row[x]];
                    colours.push_back({c.red, c.green, c.blue});
                    alpha.push_back(trns[row[x]]);
                    break;
                }
                case PNG_COLOR_TYPE_RGB:
                    colours.push_back({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
                    alpha.push_back(255);
                    break;
                case PNG_COLOR_TYPE_RGB_ALPHA:
                    colours.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2]});
                    alpha.push_back(row[4 * x + 3]);
                    break;
            }
        }
    }
}

}  // namespace

TEST_F(RoundTrip, EachSourceKindWrittenAsJpegAndPng) {
    using fixtures::JpegSpec;
    using fixtures::PngSpec;
    auto jpeg = [](std::function<void(JpegSpec&)> f) {
        JpegSpec s;
        s.width = kW;
        s.height = kH;
        f(s);
        return fixtures::MakeJpeg(s);
    };
    auto png = [](std::function<void(PngSpec&)> f) {
        PngSpec s;
        s.width = kW;
        s.height = kH;
        f(s);
        return fixtures::MakePng(s);
    };
    struct Case {
        const char* name;  // file name: the extension matters to nobody but the reader
        Bytes file;
        // PNG decisions
        int pngType, pngDepth;
        // Entry counts expected in the written PNG, not those of the source: sources with 16 or 32
        // palette entries are to come out with 256, and with no more than one tRNS entry.
        std::size_t paletteSize, trnsSize;
        // JPEG decisions
        J_COLOR_SPACE jpegSpace;
        bool progressive;
        // tolerance of the PNG pixels against the image as loaded (0: exact)
        int pngTolerance;
    };
    const int G = PNG_COLOR_TYPE_GRAY, P = PNG_COLOR_TYPE_PALETTE, RGB = PNG_COLOR_TYPE_RGB,
              RGBA = PNG_COLOR_TYPE_RGB_ALPHA;
    const Case cases[] = {
        {"grey.jpg", jpeg([](JpegSpec& s) { s.in = s.out = JCS_GRAYSCALE; }), G, 8, 0, 0,
         JCS_GRAYSCALE, false, 0},
        {"colour.jpg", jpeg([](JpegSpec&) {}), RGB, 8, 0, 0, JCS_YCbCr, false, 0},
        {"cmyk.jpg", jpeg([](JpegSpec& s) { s.in = s.out = JCS_CMYK; }), RGB, 8, 0, 0, JCS_CMYK,
         false, 0},
        {"progressive.jpg", jpeg([](JpegSpec& s) { s.progressive = true; }), RGB, 8, 0, 0,
         JCS_YCbCr, true, 0},
        {"palette.png", png([](PngSpec& s) { s.colorType = PNG_COLOR_TYPE_PALETTE; }), P, 8, 256, 0,
         JCS_YCbCr, false, 0},
        {"palette-trns.png", png([](PngSpec& s) {
             s.colorType = PNG_COLOR_TYPE_PALETTE;
             s.bitDepth = 4;
             // Entry 0 is transparent, entry 1 opaque, entry 2 half transparent and the rest
             // opaque by omission. In the written PNG both 0 and 128 must become fully
             // transparent.
             s.trns = {0, 255, 128};
         }),
         P, 8, 256, 1, JCS_YCbCr, false, 0},
        {"rgba.png", png([](PngSpec& s) { s.colorType = PNG_COLOR_TYPE_RGB_ALPHA; }), RGBA, 8, 0, 0,
         JCS_YCbCr, false, 0},
        {"rgb16.png", png([](PngSpec& s) { s.bitDepth = 16; }), RGB, 8, 0, 0, JCS_YCbCr, false, 0},
        {"grey16.png", png([](PngSpec& s) {
             s.colorType = PNG_COLOR_TYPE_GRAY;
             s.bitDepth = 16;
         }),
         G, 8, 0, 0, JCS_YCbCr, false, 0},
        {"bw.bmp", MakeBmp(1), G, 1, 0, 0, JCS_YCbCr, false, 0},
        {"4bit.bmp", MakeBmp(4), P, 8, 256, 0, JCS_YCbCr, false, 0},
        {"8bit.bmp", MakeBmp(8), P, 8, 256, 0, JCS_YCbCr, false, 0},
        {"16bit.bmp", MakeBmp(16), RGB, 8, 0, 0, JCS_YCbCr, false, 0},
        {"24bit.bmp", MakeBmp(24), RGB, 8, 0, 0, JCS_YCbCr, false, 0},
        {"32bit.bmp", MakeBmp(32), RGB, 8, 0, 0, JCS_YCbCr, false, 0},
        {"transparent.gif", MakeGif(), P, 8, 256, 1, JCS_YCbCr, false, 0},
        {"icon.ico", MakeIco(), RGBA, 8, 0, 0, JCS_YCbCr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string src = path(c.name);
        fixtures::WriteBytes(src, c.file);
        // Declared inside the loop, so each case starts from default parameters and what the
        // writers see comes from this source alone.
        WriterParams params;
        EngineControl control;
        Image image;
        ASSERT_NO_THROW(ReadImage(src, LoadHint{}, params, control, image));
        ASSERT_EQ(image.width(), kW);

        WritePng(image, params, path("out.png"), control);
        const DecodedPng p = DecodePng(path("out.png"));
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.colourType, c.pngType);
        EXPECT_EQ(p.bitDepth, c.pngDepth);
        EXPECT_EQ(p.palette.size(), c.paletteSize);
        EXPECT_EQ(p.trns.size(), c.trnsSize);
        EXPECT_EQ(p.interlace, PNG_INTERLACE_NONE);
        // ResolutionX is in dots per inch and PNG stores dots per metre: 72 / 0.0254 = 2834.6,
        // rounded to 2835.
        EXPECT_EQ(p.xPpm, static_cast<png_uint_32>(std::lround(params.ResolutionX / 0.0254)));

        std::vector<Rgb> colours;
        std::vector<int> alpha;
        PngColours(p, colours, alpha);
        const bool bw = c.pngType == G && c.pngDepth == 1;
        const Image expectBw = bw ? ToBlackAndWhite(image) : Image();
        const Image& expect = bw ? expectBw : image;
        int worst = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * kW + x;
                const int a = image.hasAlpha() ? image.alphaRow(y)[x] : 255;
                if (c.trnsSize) {
                    // Not fully opaque takes the transparent entry 0; alpha is all or nothing.
                    EXPECT_EQ(alpha[i], a == 255 ? 255 : 0) << x << "," << y;
                } else {
                    EXPECT_EQ(alpha[i], a) << x << "," << y;
                }
                // The colour under a fully transparent pixel is not compared: in a palette PNG
                // such pixels share entry 0, and their own colour is gone.
                if (alpha[i] == 0) continue;
                const Rgb e = expect.pixel(x, y), g = colours[i];
                // Tracks the largest difference in a single channel, so one check after the loops
                // reports the case instead of one failure per pixel. The table sets the tolerance
                // to 0 throughout, so the colours must match exactly.
                worst = std::max(
                    {worst, std::abs(e.r - g.r), std::abs(e.g - g.g), std::abs(e.b - g.b)});
            }
        }
        EXPECT_LE(worst, c.pngTolerance);

        // Quality and chroma sampling are no reader's business; at their finest the
        // pixels of even these noisy fixtures come back closely.
        params.JpegQuality = 100;
        params.JpegChroma = TJpegChroma::k1x1;
        WriteJpeg(image, params, path("out.jpg"), control);
        const DecodedJpeg j = DecodeJpeg(path("out.jpg"));
        ASSERT_TRUE(j.ok) << j.error;
        EXPECT_EQ(j.colourSpace, c.jpegSpace);
        EXPECT_EQ(j.progressive, c.progressive);
        EXPECT_EQ(j.xDensity, std::lround(params.ResolutionX));
        double sum = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // Transparent pixels are compared too, since JPEG has no alpha and the written
                // file is held against the image's stored colours.
                const Rgb e = image.pixel(x, y);
                const std::size_t i = static_cast<std::size_t>(y) * kW + x;
                if (j.components == 1) {
                    const double lum = 0.299 * e.r + 0.587 * e.g + 0.114 * e.b;
                    sum += std::abs(lum - j.pixels[i]);
                } else if (j.components == 4) {
                    for (int ch = 0; ch < 3; ++ch) {
                        // The samples are stored inverted, as 255 minus ink, so colour times black
                        // over 255 gives the RGB channel: 200 with black 255 stays 200, with black
                        // 128 it becomes 100.
                        const int v = j.pixels[4 * i + ch] * j.pixels[4 * i + 3] / 255;
                        // Dividing by three makes each pixel add the mean over its channels, so
                        // the limit below means the same for grey, CMYK and RGB.
                        sum += std::abs((ch == 0 ? e.r : ch == 1 ? e.g : e.b) - v) / 3.0;
                    }
                } else {
                    sum += (std::abs(e.r - j.pixels[3 * i]) + std::abs(e.g - j.pixels[3 * i + 1]) +
                            std::abs(e.b - j.pixels[3 * i + 2])) /
                           3.0;
                }
            }
        }
        // An average rather than a maximum, as JPEG is lossy: over 21 * 13 = 273 pixels the sum
        // must stay below 546.
        EXPECT_LT(sum / (kW * kH), 2.0);
    }
}

TEST_F(RoundTrip, JpegResolutionAndMarkersSurviveIntoJpegAndPng) {
    fixtures::JpegSpec s;
    s.width = kW;
    s.height = kH;
    s.densityX = 72;
    s.densityY = 96;
    const Bytes exif = fixtures::MakeExif("A harbour at dusk", 72, 96, 2);
    // The explicit length 14 keeps the bytes from the NUL onwards: 11 characters of name, the NUL,
    // the chunk's number and the chunk count. Without it the string would end before the NUL.
    std::string icc1("ICC_PROFILE\0\1\2", 14), icc2("ICC_PROFILE\0\2\2", 14);
    icc1 += "first half";
    icc2 += "second half";
    // The comment comes first here and the second ICC chunk before the first. The list expected
    // below has EXIF, the ICC chunks by number and then the comment, so copying the source order
    // through would fail.
    s.markers = {
        {JPEG_COM, Bytes{'s', 'h', 'o', 't', ' ', '1'}},
        {JPEG_APP0 + 1, fixtures::Concat(std::string("Exif\0\0", 6), exif)},
        {JPEG_APP0 + 2, Bytes(icc2.begin(), icc2.end())},
        {JPEG_APP0 + 2, Bytes(icc1.begin(), icc1.end())},
    };
    fixtures::WriteBytes(path("src.jpg"), fixtures::MakeJpeg(s));
    WriterParams params;
    EngineControl control;
    Image image;
    ReadImage(path("src.jpg"), LoadHint{}, params, control, image);
    WriteJpeg(image, params, path("out.jpg"), control);
    WritePng(image, params, path("out.png"), control);

    const DecodedJpeg j = DecodeJpeg(path("out.jpg"));
    ASSERT_TRUE(j.ok) << j.error;
    EXPECT_EQ(j.xDensity, 72);
    EXPECT_EQ(j.yDensity, 96);
    std::vector<int> codes;
    for (const auto& m : j.markers) codes.push_back(m.code);
    EXPECT_EQ(codes,
              (std::vector<int>{JPEG_APP0, JPEG_APP0 + 1, JPEG_APP0 + 2, JPEG_APP0 + 2, JPEG_COM}));
    ASSERT_EQ(j.markers.size(), 5u);
    // The EXIF block carries the same TIFF structure (re-serialised from what was read).
    const std::string exifOut(j.markers[1].data.begin(), j.markers[1].data.end());
    EXPECT_EQ(exifOut.substr(0, 6), std::string("Exif\0\0", 6));
    EXPECT_NE(exifOut.find("A harbour at dusk"), std::string::npos);
    EXPECT_EQ(std::string(j.markers[2].data.begin(), j.markers[2].data.end()), icc1);
    EXPECT_EQ(std::string(j.markers[3].data.begin(), j.markers[3].data.end()), icc2);
    EXPECT_EQ(std::string(j.markers[4].data.begin(), j.markers[4].data.end()), "shot 1");

    // A second JPEG round keeps them again.
    WriterParams again;
    Image second;
    // Uses its own parameters, so whatever reaches out2.jpg was read back from out.jpg and not
    // left over from the first read.
    ReadImage(path("out.jpg"), LoadHint{}, again, control, second);
    WriteJpeg(second, again, path("out2.jpg"), control);
    const DecodedJpeg j2 = DecodeJpeg(path("out2.jpg"));
    ASSERT_EQ(j2.markers.size(), 5u);
    // Byte equality, EXIF included: the first pass may rewrite the block, but a second pass must
    // change nothing more.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(j2.markers[i].data, j.markers[i].data) << i;

    const DecodedPng p = DecodePng(path("out.png"));
    EXPECT_EQ(p.xPpm, 2835u);  // 72 dpi
    EXPECT_EQ(p.yPpm, 3780u);  // 96 dpi
}
