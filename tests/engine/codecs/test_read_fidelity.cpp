// SPDX-License-Identifier: GPL-3.0-or-later
// Files other decoders read come out here with the same pixels: 1-bit palettes in their
// colours, JPEG 2000 palettes, signed TIFF samples, GIF code streams giflib refuses, a GIF
// image outside its screen. Truncated GIF and icon files fail unless every pixel is there.

#include <array>
#include <functional>

#include "engine/codecs/reader_test.h"
#include "engine/codecs/writer_test_util.h"
#include "engine/imaging/engine_error.h"

using namespace tess;
using fixtures::Bytes;

namespace {

using ReadFidelityTest = fixtures::ReaderTest;

// Counts the pixels whose colour (and alpha, when the decoder gave it) differs from what
// the independent decoder made of the same file, at an offset into its picture.
int DifferencesFrom(const tess::testing::Decoded& d, const Image& image, int dx = 0, int dy = 0) {
    // The loops run over our image and d is read without a bounds check here, so the caller must
    // first make sure that the other picture covers it at the given offset. An image without an
    // alpha plane counts as 255 everywhere, so a transparent pixel in the other picture is a
    // difference too. A pixel counts once however many of its channels differ.
    int bad = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const std::uint8_t* p = d.at(x + dx, y + dy);
            const Rgb c = image.pixel(x, y);
            const int a = image.hasAlpha() ? image.alphaRow(y)[x] : 255;
            if (p[0] != c.r || p[1] != c.g || p[2] != c.b || p[3] != a) ++bad;
        }
    return bad;
}

// Copies the raw pixel bytes, which are palette indices for a GIF, so that they compare with an
// expected vector. The comparison holds only if the rows follow one another without padding.
std::vector<std::uint8_t> BytesOf(const Image& image) {
    return {image.pixels().begin(), image.pixels().end()};
}

// Size and form are compared along with the bytes, because the same twelve bytes could be a 4 x 3
// or a 6 x 2 picture. Palette and alpha count too, so equal indices with other colours are not the
// same image.
bool SameImage(const Image& a, const Image& b) {
    return a.width() == b.width() && a.height() == b.height() && a.form() == b.form() &&
           a.pixels() == b.pixels() && a.palette() == b.palette() && a.alpha() == b.alpha();
}

}  // namespace

TEST_F(ReadFidelityTest, OneBitPalettesKeepTheirColours) {
    // Red and blue, the first entry the darker, as in PngSuite's 1-bit palette files.
    const Rgb red{255, 0, 0}, blue{0, 0, 255};
    using Index = std::function<int(int, int)>;
    struct Case {
        std::string name;
        std::string path;
        Index index;
    };
    std::vector<Case> cases;

    fixtures::PngSpec png;
    png.colorType = PNG_COLOR_TYPE_PALETTE, png.bitDepth = 1, png.paletteSize = 2;
    png.palette = {{255, 0, 0}, {0, 0, 255}};
    const Index pngIndex = [png](int x, int y) {
        return static_cast<int>(fixtures::PngSample(png, x, y, 0));
    };
    cases.push_back({"PNG", put("p.png", fixtures::MakePng(png)), pngIndex});
    // Interlacing changes the order in which the pixels are stored, not their values, so the index
    // function of the plain PNG serves here as well.
    fixtures::PngSpec adam7 = png;
    adam7.interlace = true;
    cases.push_back({"PNG Adam7", put("i.png", fixtures::MakePng(adam7)), pngIndex});

    fixtures::BmpSpec bmp;
    bmp.bpp = 1, bmp.palette = {{255, 0, 0}, {0, 0, 255}};
    const Index bmpIndex = [bmp](int x, int y) {
        return static_cast<int>(fixtures::BmpValue(bmp, x, y));
    };
    cases.push_back({"BMP", put("b.bmp", fixtures::MakeBmp(bmp)), bmpIndex});
    // A mask that is false everywhere leaves the whole icon opaque, which the comparison with
    // Pillow needs because it includes alpha.
    cases.push_back({"ICO bitmap entry",
                     put("b.ico", fixtures::MakeIco(
                                      {{fixtures::MakeIconDib(bmp, [](int, int) { return false; }),
                                        bmp.width, bmp.height, 1}})),
                     bmpIndex});
    cases.push_back({"ICO PNG entry",
                     put("p.ico", fixtures::MakeIco({{fixtures::MakePng(png), 13, 7, 1}})),
                     pngIndex});

    fixtures::TiffSpec tiff;
    tiff.bps = 1, tiff.spp = 1, tiff.photometric = PHOTOMETRIC_PALETTE;
    tiff.compression = COMPRESSION_PACKBITS;
    // TIFF colour maps have 16 bits a channel, so full red is 65535 here and must come out as 255.
    tiff.colorMap = {{65535, 0, 0}, {0, 0, 65535}};
    const std::string tiffPath = (dir / "t.tif").string();
    fixtures::MakeTiff(tiffPath, tiff);
    cases.push_back({"TIFF", tiffPath, [tiff](int x, int y) {
                         return static_cast<int>(fixtures::TiffSample(tiff, x, y, 0));
                     }});

    fixtures::GifSpec gif;
    gif.bits = 1, gif.palette = {{255, 0, 0}, {0, 0, 255}};
    cases.push_back({"GIF", put("g.gif", fixtures::MakeGif(gif)),
                     [gif](int x, int y) { return fixtures::GifIndex(gif, x, y); }});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadImage(c.path, {}, params, control, image);
        ASSERT_EQ(image.form(), PixelForm::Palette);
        ASSERT_GE(image.palette().size(), 2u);
        EXPECT_EQ(image.palette()[0], red);
        EXPECT_EQ(image.palette()[1], blue);
        EXPECT_EQ(params.BitsPerSample, 1);
        EXPECT_EQ(params.SamplesPerPixel, 1);
        int bad = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!(image.pixel(x, y) == (c.index(x, y) ? blue : red))) ++bad;
        EXPECT_EQ(bad, 0);
        if (const auto pillow = tess::testing::DecodeWithPillow(c.path)) {
            // DifferencesFrom reads the other picture at our coordinates, so a different width
            // must stop the test first.
            ASSERT_EQ(pillow->width, image.width());
            EXPECT_EQ(DifferencesFrom(*pillow, image), 0) << "Pillow reads it otherwise";
        }
    }
}

TEST_F(ReadFidelityTest, Jpeg2000PaletteComesOutInItsColours) {
    // Five distinct colours, so a wrong index shows as a wrong colour. The rule below stays within
    // 0 to 4: at (4, 2) it gives (12 + 2 + 8) % 5 = 2, hence {10, 40, 220}.
    const std::vector<std::array<std::uint8_t, 3>> palette = {
        {200, 30, 10}, {20, 180, 60}, {10, 40, 220}, {250, 250, 5}, {90, 0, 130}};
    const auto index = [](int x, int y) { return (3 * x + y + x * y) % 5; };
    const std::string path = (dir / "palette.jp2").string();
    if (!fixtures::MakeJp2WithPalette(path, 21, 13, palette, index))
        GTEST_SKIP() << "opj_compress missing";
    const LoadResult r = ReadImage(path, {}, params, control, image);
    EXPECT_EQ(r.format, ImageFormat::Jp2);
    ASSERT_EQ(image.width(), 21);
    ASSERT_EQ(image.height(), 13);
    // The palette is applied while reading: the file holds one index per pixel, but the image and
    // the recorded parameters have three samples of 8 bits.
    EXPECT_EQ(image.form(), PixelForm::Rgb24);
    EXPECT_FALSE(image.hasAlpha());
    EXPECT_EQ(params.SamplesPerPixel, 3);
    EXPECT_EQ(params.BitsPerSample, 8);
    int bad = 0;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 21; ++x) {
            const auto& e = palette[index(x, y)];
            if (!(image.pixel(x, y) == Rgb{e[0], e[1], e[2]})) ++bad;
        }
    EXPECT_EQ(bad, 0);
    int w = 0, h = 0;
    EXPECT_TRUE(ProbeImageSize(path, w, h));
    EXPECT_EQ(w, 21);
    // A second opinion when the tool is installed: it expands the palette into a PNG, and Pillow
    // then reads only that PNG. From here on a failing command or an empty result is an error, not
    // a reason to skip.
    if (tess::testing::HaveCommand("opj_decompress")) {
        const std::string png = (dir / "opj.png").string();
        ASSERT_TRUE(tess::testing::RunCommand("opj_decompress -i " + tess::testing::Quote(path) +
                                              " -o " + tess::testing::Quote(png)));
        const auto opj = tess::testing::DecodeWithPillow(png);
        ASSERT_TRUE(opj.has_value());
        EXPECT_EQ(DifferencesFrom(*opj, image), 0) << "opj_decompress reads it otherwise";
    }
}

TEST_F(ReadFidelityTest, SignedTiffSamplesAreOffsetToTheMiddle) {
    // The extremes and the middle: -32768 is black, 0 the middle grey, 32767 white.
    {
        const std::string path = (dir / "s16.tif").string();
        TIFF* t = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(t, nullptr);
        const std::int16_t values[] = {-32768, -1, 0, 1, 32767, -16384};
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 6);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        // Without this tag the samples would count as unsigned, and -32768, whose bits are 0x8000,
        // would come out middle grey instead of black.
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
        TIFFWriteScanline(t, const_cast<std::int16_t*>(values), 0, 0);
        // Closing writes the TIFF directory, so the file cannot be read before this.
        TIFFClose(t);
        ReadImage(path, {}, params, control, image);
        ASSERT_EQ(image.form(), PixelForm::Grey8);
        // Flipping the top bit turns the six samples into 0, 32767, 32768, 32769, 65535 and 16384.
        // Scaled by 255 / 65535 and rounded these are the values here; the last, for one, gives
        // 63.75 and so 64.
        const std::uint8_t want[] = {0, 127, 128, 128, 255, 64};
        for (int x = 0; x < 6; ++x) EXPECT_EQ(image.row(0)[x], want[x]) << "sample " << values[x];
        EXPECT_EQ(params.BitsPerSample, 16);
        // ImageMagick offsets them too (and truncates where we round).
        if (const auto magick = tess::testing::DecodeWithMagick(path)) {
            ASSERT_EQ(magick->width, 6);
            // One step of tolerance covers truncation: 16384 * 255 / 65535 is 63.75, which is 64
            // when rounded and 63 when cut off.
            for (int x = 0; x < 6; ++x) EXPECT_NEAR(magick->at(x, 0)[0], want[x], 1) << x;
        }
    }
    // Every sample of grey and colour images of 8 and 16 bits, uncompressed and coded.
    struct Case {
        const char* name;
        int bps, spp, photometric, compression;
    };
    const Case cases[] = {
        {"grey 16", 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE},
        {"grey 16 white is zero", 16, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_DEFLATE},
        {"rgb 16 LZW", 16, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW},
        {"grey 8", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS},
        {"rgb 8", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TiffSpec s;
        s.bps = c.bps, s.spp = c.spp, s.photometric = c.photometric, s.compression = c.compression;
        s.sampleFormat = SAMPLEFORMAT_INT;
        const std::string path = (dir / "s.tif").string();
        fixtures::MakeTiff(path, s);
        ReadImage(path, {}, params, control, image);
        const unsigned max = (1u << c.bps) - 1, half = (max + 1) / 2;
        int bad = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const Rgb got = image.pixel(x, y);
                const std::uint8_t g[3] = {got.r, got.g, got.b};
                for (int k = 0; k < 3; ++k) {
                    // TiffSample gives the bits as an unsigned number. Toggling the top bit equals
                    // adding half modulo 2^bps, which moves the most negative value to 0 and 0 to
                    // the middle. Grey files have only sample 0, which stands for all three
                    // channels.
                    const unsigned v = fixtures::TiffSample(s, x, y, c.spp == 1 ? 0 : k) ^ half;
                    // Rounds to the nearest 8-bit value. At 8 bits this changes nothing; at 16
                    // bits the largest intermediate is 65535 * 255 + 32767 = 16744192, well within
                    // unsigned.
                    unsigned want = (v * 255u + max / 2) / max;
                    // The inversion follows the offset, so in such a file the most negative sample
                    // is white.
                    if (c.photometric == PHOTOMETRIC_MINISWHITE) want = 255 - want;
                    if (g[k] != want) ++bad;
                }
            }
        EXPECT_EQ(bad, 0);
    }
}

TEST_F(ReadFidelityTest, GifCodeStreamsGiflibRefusesOrThatAreDamaged) {
    // 97 x 64 pixels coded one symbol a code until the table is full (4079 symbols fill
    // its 4078 entries), then, with no clear code, its last code (4095, the pair of
    // pixels 4077 and 4078) between symbols: giflib takes that code for the one not yet
    // made and decodes it wrong.
    const int w = 97, h = 64, bits = 4;
    // With clear = 16 and end = 17 the first free code is 18, and 18 to 4095 are the 4078 entries.
    // Entry 18 + k stands for pixels k and k + 1, as the first symbol after the clear code makes
    // no entry. For k = 4077 that is code 4095.
    const unsigned clear = 1u << bits, end = clear + 1;
    auto symbol = [](std::size_t i) {
        return static_cast<std::uint8_t>((i * 7 + i / 97 * 3 + i * i / 5) % 16);
    };
    std::vector<std::uint8_t> pixels;
    std::vector<unsigned> full{clear};
    while (pixels.size() < 4079) {
        pixels.push_back(symbol(pixels.size()));
        full.push_back(pixels.back());
    }
    const std::uint8_t last[2] = {pixels[4077], pixels[4078]};
    // Two pairs take the picture from 4079 to 4083 pixels, then a symbol and a pair alternate. A
    // pair could overshoot the end by one, but 6208 % 3 is 1, so a symbol finishes it. Other
    // dimensions need this worked out again; the assertion below catches a miss.
    while (pixels.size() < static_cast<std::size_t>(w) * h) {
        if (pixels.size() % 3 == 0) {
            pixels.push_back(symbol(pixels.size()));
            full.push_back(pixels.back());
        } else {
            pixels.insert(pixels.end(), last, last + 2);
            full.push_back(4095);
        }
    }
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(w) * h);
    full.push_back(end);
    const std::vector<unsigned> literal = fixtures::LiteralGifCodes(pixels, bits);
    auto with = [&](auto&& change) {
        std::vector<unsigned> codes = literal;
        change(codes);
        return codes;
    };
    struct Case {
        const char* name;
        std::vector<unsigned> codes;
        const char* error;  // nullptr: reads as the pixels
    };
    // The damaged cases rely on the clear code standing at position 0. At position 1 only a symbol
    // can come, so 18 is refused. At position 3 the table holds 18 and the decoder may meet 19,
    // the entry about to be made, but 20 is out of reach. The end code at position 5000 comes
    // after 4999 of the 6208 pixels. Codes between the last pixel and the end code must be
    // ignored.
    const Case cases[] = {
        {"full table, its last code, no clear code", full, nullptr},
        {"full table, symbols only, no clear code", literal, nullptr},
        {"no end code", with([](auto& c) { c.pop_back(); }), nullptr},
        {"codes after the last pixel", with([&](auto& c) { c.insert(c.end() - 1, 20, 3); }),
         nullptr},
        {"a clear code half-way", with([&](auto& c) { c.insert(c.begin() + 3000, clear); }),
         nullptr},
        {"first code not a symbol", with([&](auto& c) { c[1] = end + 1; }), "impossible code"},
        {"code beyond the table", with([&](auto& c) { c[3] = end + 3; }), "impossible code"},
        {"end code before the last pixel", with([&](auto& c) { c.insert(c.begin() + 5000, end); }),
         "before its last pixel"},
    };
    // And the usual greedy coding of noise, whose table fills too, its codes standing for
    // strings of every length.
    std::vector<std::uint8_t> noise;
    // The unsigned arithmetic wraps, so the noise is the same on each run. Four bits of v make a
    // pixel, except that 0 is taken when v >> 16 is a multiple of five.
    for (std::uint32_t i = 0, v = 1; i < 128 * 128; ++i) {
        v = v * 1103515245u + 12345u;
        noise.push_back(static_cast<std::uint8_t>((v >> 16) % 5 ? (v >> 20) & 15 : 0));
    }
    const std::vector<unsigned> greedy = fixtures::GreedyGifCodesWithoutClear(noise, bits);
    // The table is full after about 4079 codes, so more than 4200 proves that codes follow while
    // it is full.
    ASSERT_GT(greedy.size(), 4200u) << "the table does not fill";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::CodedGifSpec s;
        s.width = w, s.height = h, s.bits = bits, s.codes = c.codes;
        const std::string path = put("c.gif", fixtures::MakeCodedGif(s));
        if (c.error) {
            try {
                ReadImage(path, {}, params, control, image);
                ADD_FAILURE() << "loaded";
            } catch (const EngineError& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
            continue;
        }
        ReadImage(path, {}, params, control, image);
        ASSERT_EQ(image.width(), w);
        ASSERT_EQ(image.height(), h);
        EXPECT_EQ(BytesOf(image), pixels);
        if (const auto pillow = tess::testing::DecodeWithPillow(path)) {
            EXPECT_EQ(DifferencesFrom(*pillow, image), 0) << "Pillow reads it otherwise";
        }
    }
    fixtures::CodedGifSpec s;
    s.width = s.height = 128, s.bits = bits, s.codes = greedy;
    const std::string path = put("greedy.gif", fixtures::MakeCodedGif(s));
    ReadImage(path, {}, params, control, image);
    EXPECT_EQ(BytesOf(image), noise);
    if (const auto pillow = tess::testing::DecodeWithPillow(path)) {
        EXPECT_EQ(DifferencesFrom(*pillow, image), 0) << "Pillow reads it otherwise";
    }
}

TEST_F(ReadFidelityTest, GifImageWhollyOutsideItsScreenIsTakenWhole) {
    fixtures::GifSpec s;
    // The image covers columns 20 to 25 and rows 10 to 14, the screen only 0 to 9 and 0 to 7, so
    // clipping would leave nothing. The image keeps its own size instead and its offset goes to
    // the parameters.
    s.screenW = 10, s.screenH = 8;
    s.left = 20, s.top = 10, s.width = 6, s.height = 5;
    const std::string path = put("outside.gif", fixtures::MakeGif(s));
    ReadImage(path, {}, params, control, image);
    ASSERT_EQ(image.width(), 6);
    ASSERT_EQ(image.height(), 5);
    int bad = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            if (image.row(y)[x] != fixtures::GifIndex(s, x, y)) ++bad;
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(params.GifLeft, 20);
    EXPECT_EQ(params.GifTop, 10);
    // Pillow widens its canvas to hold the image; the image sits at its offset there.
    if (const auto pillow = tess::testing::DecodeWithPillow(path)) {
        // 20 + 6 columns and 10 + 5 rows are the least that keeps the comparison at the offset
        // inside Pillow's canvas.
        ASSERT_GE(pillow->width, 26);
        ASSERT_GE(pillow->height, 15);
        EXPECT_EQ(DifferencesFrom(*pillow, image, 20, 10), 0);
    }
}

TEST_F(ReadFidelityTest, TruncatedGifAndIconFailUnlessEveryPixelIsThere) {
    // Every length the file can be cut to. A GIF whose first image's data is whole and
    // which only lost what follows (a comment, a later frame, the trailer) reads with the
    // intact file's pixels; one cut anywhere before the end of that data fails, and so
    // does an icon cut anywhere.
    fixtures::GifSpec g;
    g.width = g.screenW = 40, g.height = g.screenH = 30, g.bits = 8, g.interlace = true;
    g.transparent = 7, g.comments = {"after"}, g.secondFrame = true;
    const Bytes gif = fixtures::MakeGif(g);
    // Where the first image's data sub-blocks end (its zero terminator).
    std::size_t p = 13 + 3 * 256, dataEnd = 0;
    // The walk starts at 13 + 768 = 781, behind the signature, the screen descriptor and the
    // 256-entry global table, and ends at the first image block.
    while (p < gif.size() && !dataEnd) {
        if (gif[p] == 0x21) {
            p += 2;
            while (gif[p]) p += gif[p] + 1u;
            ++p;
        } else {
            p += 10 + 1;  // image descriptor (no local table), minimum code size
            while (gif[p]) p += gif[p] + 1u;
            // Unlike the extension branch this stops on the zero byte, not after it. A cut that
            // keeps dataEnd bytes thus has all the image data but no terminator, and it must still
            // read.
            dataEnd = p;
        }
    }
    ASSERT_GT(dataEnd, 0u);
    fixtures::BmpSpec ib;
    ib.width = ib.height = 16, ib.bpp = 8;
    fixtures::PngSpec ip;
    ip.width = ip.height = 16, ip.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t wholeFrom;  // cuts from here on read whole; SIZE_MAX: none
    };
    // The two-entry icon shows that a cut which spares one entry must not fall back to that entry;
    // the read has to fail.
    const Case cases[] = {
        {"t.gif", gif, dataEnd},
        {"bitmap.ico",
         fixtures::MakeIco(
             {{fixtures::MakeIconDib(ib, [](int x, int y) { return x > y; }), 16, 16, 8}}),
         SIZE_MAX},
        {"two-entries.ico",
         fixtures::MakeIco(
             {{fixtures::MakeIconDib(ib, [](int x, int) { return x < 2; }), 16, 16, 8},
              {fixtures::MakePng(ip), 16, 16, 32}}),
         SIZE_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadImage(put(c.name, c.bytes), {}, params, control, image);
        const Image intact = image;
        int loaded = 0;
        for (std::size_t keep = 1; keep < c.bytes.size(); ++keep) {
            const std::string path =
                put(c.name, Bytes(c.bytes.begin(), c.bytes.begin() + static_cast<long>(keep)));
            bool ok = true;
            try {
                ReadImage(path, {}, params, control, image);
            } catch (const EngineError&) {
                // Only an EngineError counts as a proper refusal; another exception type is not
                // caught and fails the test.
                ok = false;
            }
            if (ok) {
                ++loaded;
                EXPECT_TRUE(SameImage(image, intact)) << "cut at " << keep;
            }
            // Checks both directions: no early cut may load and no late one may fail.
            EXPECT_EQ(ok, keep >= c.wholeFrom) << "cut at " << keep << " of " << c.bytes.size();
        }
        if (c.wholeFrom != SIZE_MAX) {
            EXPECT_GT(loaded, 0);
        }
    }
}
