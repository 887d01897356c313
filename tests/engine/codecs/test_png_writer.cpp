// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/codecs/image_writer.h"
#include "engine/imaging/engine_error.h"
#include "writer_test_support.h"

using namespace tess;
using namespace writer_test;

namespace {

// Each test writes an image into a scratch directory and checks either the decoded result or the
// raw chunks of the file. The control object lives as long as the fixture, that is for one test,
// so a test that sets its abort flag or callback has to clear them before it writes again.
struct PngWriter : ScratchDir {
    EngineControl control;
    // Calls without a name share out.png, so after several writes the file on disk belongs to the
    // last one, while the returned DecodedPng values stay separate.
    DecodedPng write(const Image& img, WriterParams& p, const std::string& name = "out.png") {
        WritePng(img, p, path(name), control);
        return DecodePng(path(name));
    }
};

// Samples and bits describe the source the picture came from, not the pixel form of the Image
// passed along. The two may differ, and the tests use that to see how the writer weighs them.
WriterParams Depth(int samples, int bits) {
    WriterParams p;
    p.SamplesPerPixel = samples;
    p.BitsPerSample = bits;
    return p;
}

// The pixels are grey but the form is Rgb24, so greyness shows in the values alone. Pixel (4, 2)
// gets 4 * 37 + 2 * 11 = 170; larger sums wrap at 256, as (8, 0) does with 296, giving 40.
Image GreyRamp(int w, int h) {
    Image img(w, h, PixelForm::Rgb24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto v = static_cast<std::uint8_t>((x * 37 + y * 11) & 255);
            std::uint8_t* p = img.row(y) + 3 * x;
            p[0] = p[1] = p[2] = v;
        }
    }
    return img;
}

// Left half transparent, right half opaque: alpha of only 0 and 255.
Image WithBinaryAlpha(Image img) {
    // The plane starts opaque and the loop clears the left part. The halving rounds down: of 9
    // columns, 0 to 3 become transparent and 4 to 8 stay opaque.
    img.addAlpha(255);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width() / 2; ++x) img.alphaRow(y)[x] = 0;
    }
    // The loop writes straight into the alpha rows, so the flag that says the plane is fully
    // opaque is set by hand.
    img.setAlphaFull(false);
    return img;
}

// Left half transparent, right half opaque; one half-transparent pixel at (0, 0).
Image WithPartialAlpha(Image img) {
    img.addAlpha(255);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width() / 2; ++x) img.alphaRow(y)[x] = 0;
    }
    // This has to follow the loop, which would otherwise set the pixel back to 0. A single value
    // between 0 and 255 is enough to move the expected file from a palette to a full alpha
    // channel.
    img.alphaRow(0)[0] = 128;
    img.setAlphaFull(false);
    return img;
}

}  // namespace

TEST_F(PngWriter, ColourTypeFollowsSamplesAndBitsAndTheImage) {
    struct Case {
        const char* what;
        int samples, bits;
        Image image;
        int colourType, bitDepth;
        std::size_t paletteSize;
        // PNG lets tRNS be shorter than the palette, and entries it does not reach are opaque. A
        // size of 1 therefore means that entry 0 alone is transparent.
        std::size_t trnsSize;
    };
    // This image has an alpha plane, but one that is 255 throughout; the table expects plain RGB
    // for it, so the mere presence of a plane must not add a channel.
    Image opaqueAlpha = Glyph();
    opaqueAlpha.addAlpha(255);
    Image bilevel(10, 3, PixelForm::Bilevel);
    bilevel.row(1)[0] = 0xF0;
    // Rows with equal samples and bits differ by their pixels: one 8-bit sample gives grey for a
    // grey image and a palette for a coloured one. Graded alpha outranks the bit depth, so even a
    // 1-bit source becomes 8-bit RGBA. Alpha of 0 or 255 still fits a palette, at the price of
    // turning a grey image into a palette one.
    const Case cases[] = {
        {"1 bit, two colours", 1, 1, Glyph(), PNG_COLOR_TYPE_PALETTE, 1, 2, 0},
        {"1 bit, black and white", 1, 1, bilevel, PNG_COLOR_TYPE_GRAY, 1, 0, 0},
        {"1 bit, many greys", 1, 1, GreyRamp(9, 5), PNG_COLOR_TYPE_GRAY, 1, 0, 0},
        {"grey 8", 1, 8, GreyRamp(9, 5), PNG_COLOR_TYPE_GRAY, 8, 0, 0},
        {"grey 4 counts as 8", 1, 4, GreyRamp(9, 5), PNG_COLOR_TYPE_GRAY, 8, 0, 0},
        {"grey 16 counts as 8", 1, 16, GreyRamp(9, 5), PNG_COLOR_TYPE_GRAY, 8, 0, 0},
        {"colour, 1 sample", 1, 8, Glyph(), PNG_COLOR_TYPE_PALETTE, 8, 256, 0},
        {"colour, alpha 0 or 255", 1, 8, WithBinaryAlpha(Glyph()), PNG_COLOR_TYPE_PALETTE, 8, 256,
         1},
        {"grey, alpha 0 or 255", 1, 8, WithBinaryAlpha(GreyRamp(9, 5)), PNG_COLOR_TYPE_PALETTE, 8,
         256, 1},
        {"colour, graded alpha", 1, 8, WithPartialAlpha(Glyph()), PNG_COLOR_TYPE_RGB_ALPHA, 8, 0,
         0},
        {"grey, graded alpha", 1, 8, WithPartialAlpha(GreyRamp(9, 5)), PNG_COLOR_TYPE_GRAY_ALPHA, 8,
         0, 0},
        {"1 bit, graded alpha", 1, 1, WithPartialAlpha(Glyph()), PNG_COLOR_TYPE_RGB_ALPHA, 8, 0, 0},
        {"rgb", 3, 8, Glyph(), PNG_COLOR_TYPE_RGB, 8, 0, 0},
        {"cmyk source", 4, 8, Glyph(), PNG_COLOR_TYPE_RGB, 8, 0, 0},
        {"rgb, opaque alpha plane", 3, 8, opaqueAlpha, PNG_COLOR_TYPE_RGB, 8, 0, 0},
        {"rgb, partial alpha", 3, 8, WithPartialAlpha(Glyph()), PNG_COLOR_TYPE_RGB_ALPHA, 8, 0, 0},
        {"bilevel image, rgb source", 3, 8, bilevel, PNG_COLOR_TYPE_RGB, 8, 0, 0},
        {"bilevel image, 8-bit grey source", 1, 8, bilevel, PNG_COLOR_TYPE_GRAY, 8, 0, 0},
    };
    for (const Case& c : cases) {
        WriterParams p = Depth(c.samples, c.bits);
        const DecodedPng d = write(c.image, p);
        ASSERT_TRUE(d.ok) << c.what << ": " << d.error;
        EXPECT_EQ(d.width, c.image.width()) << c.what;
        EXPECT_EQ(d.colourType, c.colourType) << c.what;
        EXPECT_EQ(d.bitDepth, c.bitDepth) << c.what;
        EXPECT_EQ(d.palette.size(), c.paletteSize) << c.what;
        EXPECT_EQ(d.trns.size(), c.trnsSize) << c.what;
    }
}

TEST_F(PngWriter, PixelsOfEachColourType) {
    // RGB and RGBA: exact.
    const Image glyph = Glyph();
    WriterParams rgb = Depth(3, 8);
    const DecodedPng d = write(glyph, rgb);
    for (int y = 0; y < glyph.height(); ++y) {
        // The comparison takes stride() bytes of the source, so it relies on Rgb24 rows without
        // padding; padding bytes would have no counterpart in the decoded row.
        ASSERT_EQ(d.rows[static_cast<std::size_t>(y)],
                  std::vector<std::uint8_t>(glyph.row(y), glyph.row(y) + glyph.stride()));
    }
    const Image alpha = WithPartialAlpha(Glyph());
    const DecodedPng da = write(alpha, rgb);
    // RGBA rows use 4 bytes a pixel and the source rows 3, with alpha in its own plane. Pixel 18
    // thus starts at byte 72 of the decoded row and at byte 54 of the source, and its alpha is
    // byte 75.
    EXPECT_EQ(da.rows[0][3], 128);
    EXPECT_EQ(da.rows[0][4 * 18 + 3], 255);
    EXPECT_EQ(da.rows[0][4 * 18], alpha.row(0)[3 * 18]);

    // Grey 8: the levels.
    const Image ramp = GreyRamp(9, 5);
    WriterParams grey = Depth(1, 8);
    const DecodedPng dg = write(ramp, grey);
    // The decoded row has one byte a pixel, so column 4 is compared with source byte 3 * 4 = 12;
    // both hold 170.
    EXPECT_EQ(dg.rows[2][4], ramp.row(2)[12]);

    // 1 bit of two colours: a palette of the two, the darker (the blue background,
    // brightness 60 against the red ink's 71) first.
    WriterParams bw = Depth(1, 1);
    const DecodedPng db = write(glyph, bw);
    ASSERT_EQ(db.palette.size(), 2u);
    EXPECT_EQ((Rgb{db.palette[0].red, db.palette[0].green, db.palette[0].blue}),
              glyph.pixel(8, 10));
    EXPECT_EQ((Rgb{db.palette[1].red, db.palette[1].green, db.palette[1].blue}), glyph.pixel(0, 0));
    // PNG packs 1-bit pixels from the high bit down. Mask 0x80 picks x = 0 in byte 0 and x = 8 in
    // byte 1; a set bit means entry 1, the ink.
    EXPECT_EQ(db.rows[0][0] & 0x80, 0x80);
    EXPECT_EQ(db.rows[10][1] & 0x80, 0x00);  // (8, 10) is background

    // Grey with graded alpha: level and alpha, exact.
    const Image greyAlpha = WithPartialAlpha(GreyRamp(9, 5));
    const DecodedPng dga = write(greyAlpha, grey);
    for (int y = 0; y < greyAlpha.height(); ++y) {
        for (int x = 0; x < greyAlpha.width(); ++x) {
            const auto& r = dga.rows[static_cast<std::size_t>(y)];
            // Each decoded pixel is a pair, level then alpha. The level is compared under
            // transparent pixels too, so the writer must not blank what alpha hides.
            EXPECT_EQ(r[2 * static_cast<std::size_t>(x)], greyAlpha.row(y)[3 * x]);
            EXPECT_EQ(r[2 * static_cast<std::size_t>(x) + 1], greyAlpha.alphaRow(y)[x]);
        }
    }

    // Palette of a two-colour image: its colours, then black padding to 256 entries.
    const DecodedPng dp = write(glyph, grey);
    ASSERT_EQ(dp.palette.size(), 256u);
    // The colour is looked up through the index of a known pixel, so the check does not depend on
    // the order in which the writer fills the palette.
    const png_color c0 = dp.palette[dp.rows[0][0]];
    EXPECT_EQ((Rgb{c0.red, c0.green, c0.blue}), glyph.pixel(0, 0));
    const png_color c1 = dp.palette[dp.rows[10][8]];
    EXPECT_EQ((Rgb{c1.red, c1.green, c1.blue}), glyph.pixel(8, 10));
}

TEST_F(PngWriter, AlphaOfOnlyNoneOrFullTakesEntryZeroAsTheBackground) {
    WriterParams p = Depth(1, 8);
    p.PngBackground = {1, 2, 3};
    const Image img = WithBinaryAlpha(Glyph());
    const DecodedPng d = write(img, p);
    ASSERT_TRUE(d.ok) << d.error;
    // One zero byte makes entry 0 fully transparent and leaves the other entries opaque.
    ASSERT_EQ(d.trns, std::vector<std::uint8_t>{0});
    EXPECT_EQ(d.palette[0].red, 1);
    EXPECT_EQ(d.palette[0].green, 2);
    EXPECT_EQ(d.palette[0].blue, 3);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const std::uint8_t i = d.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            if (img.alphaRow(y)[x] != 255) {
                EXPECT_EQ(i, 0) << x << "," << y;
            } else {
                // An opaque pixel may not use entry 0 even if its colour equals the background,
                // because tRNS would make it see-through.
                ASSERT_GE(i, 1) << x << "," << y;
                const png_color c = d.palette[i];
                EXPECT_EQ((Rgb{c.red, c.green, c.blue}), img.pixel(x, y));
            }
        }
    }
    EXPECT_TRUE(d.hasBackground);
    EXPECT_EQ(d.background.index, 0);
}

TEST_F(PngWriter, PaletteSourceKeepsItsPaletteAndIndices) {
    Image gif(16, 16, PixelForm::Palette);
    // The 16 x 16 pixels use each of the 256 indices once, in reverse: the first pixel holds 255,
    // the last 0. A writer that renumbered colours in order of appearance would store 0 first and
    // fail below. Blue wraps at 256, but entry 7 is still 7 * 7 = 49.
    for (int i = 0; i < 256; ++i) {
        gif.palette().push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                 static_cast<std::uint8_t>(i * 7)});
        gif.pixels()[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
    }
    WriterParams p = Depth(1, 8);
    const DecodedPng d = write(gif, p);
    ASSERT_EQ(d.palette.size(), 256u);
    EXPECT_EQ(d.palette[7].red, 7);
    EXPECT_EQ(d.palette[7].blue, 49);
    EXPECT_EQ(d.rows[0][0], 255);
    EXPECT_EQ(d.rows[15][15], 0);
}

TEST_F(PngWriter, InterlacePhysicalSizeAndBackground) {
    WriterParams p = Depth(3, 8);
    p.PngInterlaced = true;
    // The resolution is in pixels per inch and pHYs counts whole pixels per metre, hence a
    // division by 0.0254. The value 2834.65 has to come out as 2835, which tells rounding from
    // cutting off the fraction.
    p.ResolutionX = 300;  // 11811.02 px/m
    p.ResolutionY = 72;   // 2834.65 px/m
    p.PngBackground = {10, 20, 30};
    const Image glyph = Glyph(23, 17);
    const DecodedPng d = write(glyph, p);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.interlace, PNG_INTERLACE_ADAM7);
    EXPECT_TRUE(d.hasPhys);
    EXPECT_EQ(d.physUnit, PNG_RESOLUTION_METER);
    EXPECT_EQ(d.xPpm, 11811u);
    EXPECT_EQ(d.yPpm, 2835u);
    EXPECT_EQ(d.background.red, 10);
    EXPECT_EQ(d.background.green, 20);
    EXPECT_EQ(d.background.blue, 30);
    for (int y = 0; y < glyph.height(); ++y) {
        ASSERT_EQ(d.rows[static_cast<std::size_t>(y)],
                  std::vector<std::uint8_t>(glyph.row(y), glyph.row(y) + glyph.stride()));
    }

    p.PngInterlaced = false;
    EXPECT_EQ(write(glyph, p).interlace, PNG_INTERLACE_NONE);

    WriterParams grey = Depth(1, 8);
    // A grey file has no room for an RGB background: bKGD holds one level there, and white becomes
    // 255.
    grey.PngBackground = {255, 255, 255};
    EXPECT_EQ(write(GreyRamp(5, 5), grey).background.gray, 255);
}

TEST_F(PngWriter, OnlyTheChosenRowFilterIsUsed) {
    struct Case {
        TPngFilter filter;
        std::uint8_t type;
    };
    const Case cases[] = {{TPngFilter::None, 0}, {TPngFilter::Sub, 1}, {TPngFilter::Paeth, 4}};
    const Image img = Glyph(31, 9);
    for (const Case& c : cases) {
        WriterParams p = Depth(3, 8);
        p.PngFilter = c.filter;
        WritePng(img, p, path("f.png"), control);
        // Inflating the joined IDAT data gives the rows before unfiltering, where each begins with
        // its filter type. A decoder would have consumed that byte.
        const std::vector<std::uint8_t> raw = Inflate(IdatStream(ReadFileBytes(path("f.png"))));
        // One filter byte and 31 * 3 colour bytes make 94 a row, 846 for 9 rows. The sum holds for
        // a file without interlacing, since Adam7 splits the picture into passes with filter bytes
        // of their own.
        const std::size_t rowBytes = 1 + 31 * 3;
        ASSERT_EQ(raw.size(), rowBytes * 9);
        for (std::size_t r = 0; r < 9; ++r) {
            EXPECT_EQ(raw[r * rowBytes], c.type) << "filter " << int(c.type) << " row " << r;
        }
    }
}

TEST_F(PngWriter, CompressionNoneStoresAndMaxIsLevelNine) {
    Image img = Glyph(64, 64);
    WriterParams p = Depth(3, 8);
    p.PngCompression = 0;
    WritePng(img, p, path("0.png"), control);
    const std::vector<std::uint8_t> z0 = IdatStream(ReadFileBytes(path("0.png")));
    // Bytes 0 and 1 are the zlib header and deflate data starts at byte 2, so three bytes must
    // exist before the checks index them. BTYPE sits in bits 1 and 2 of that third byte, hence the
    // mask 0x06.
    ASSERT_GE(z0.size(), 3u);
    EXPECT_EQ(z0[2] & 0x06, 0x00);     // first deflate block: BTYPE 00, stored
    EXPECT_EQ(z0[1] >> 6, 0);          // FLEVEL: fastest
    // A filtered row takes 1 + 64 * 3 = 193 bytes. Stored blocks add headers to the 12352 bytes of
    // the picture, so the stream must be strictly larger.
    EXPECT_GT(z0.size(), 64u * 193u);  // every byte stored

    p.PngCompression = 9;
    WritePng(img, p, path("9.png"), control);
    const std::vector<std::uint8_t> z9 = IdatStream(ReadFileBytes(path("9.png")));
    EXPECT_EQ(z9[1] >> 6, 3);  // FLEVEL: maximum compression
    EXPECT_LT(z9.size(), z0.size() / 10);
    EXPECT_TRUE(DecodePng(path("0.png")).ok);
}

TEST_F(PngWriter, TextChunksUncompressedLatin1OrInternational) {
    WriterParams p = Depth(3, 8);
    p.PngTexts = {{"Title", "Plain"},
                  {"Author", "Jos\xC3\xA9"},                // fits Latin-1: tEXt
                  {"Comment", "\xE6\x97\xA5\xE6\x9C\xAC"},  // does not: iTXt
                  {"", "no keyword"},
                  {"\x01\x02", "a keyword PNG cannot hold"},  // these two PNG refuses: left out
                  {"XML:com.adobe.xmp", "<x:xmpmeta/>"}};     // XMP belongs in iTXt only
    const DecodedPng d = write(Glyph(), p);
    ASSERT_TRUE(d.ok) << d.error;
    // Two of the six entries are dropped, the empty keyword and the control characters, and the
    // rest keep their order; the fixed indices below rest on that. The two UTF-8 bytes C3 A9 come
    // back as the single Latin-1 byte E9.
    ASSERT_EQ(d.texts.size(), 4u);
    EXPECT_EQ(d.texts[3],
              (std::pair<std::string, std::string>{"XML:com.adobe.xmp", "<x:xmpmeta/>"}));
    EXPECT_EQ(d.textCompression[3], PNG_ITXT_COMPRESSION_NONE);
    EXPECT_EQ(d.texts[0], (std::pair<std::string, std::string>{"Title", "Plain"}));
    EXPECT_EQ(d.texts[1], (std::pair<std::string, std::string>{"Author", "Jos\xE9"}));
    EXPECT_EQ(d.textCompression[1], PNG_TEXT_COMPRESSION_NONE);
    EXPECT_EQ(d.texts[2].second, "\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(d.textCompression[2], PNG_ITXT_COMPRESSION_NONE);
    std::vector<std::string> types;
    // The chunk names are read from the raw file, to check the stored type itself and not a
    // decoder's view of it.
    for (const auto& [type, data] : PngChunks(ReadFileBytes(path("out.png")))) types.push_back(type);
    EXPECT_EQ(std::count(types.begin(), types.end(), "zTXt"), 0);
}

TEST_F(PngWriter, AbortDuringAnInterlacePassLeavesNothingUnderTheTarget) {
    const std::string target = path("photo.png");
    WriterParams p = Depth(3, 8);
    p.PngInterlaced = true;
    // The callback runs inside WritePng and raises the flag once half the work is reported, so the
    // abort arrives in the middle of a write.
    control.progress = [&](int pc) {
        if (pc >= 50) control.abort = true;
    };
    EXPECT_THROW(WritePng(Glyph(30, 30), p, target, control), EngineAborted);
    EXPECT_FALSE(fs::exists(target));
    // An empty directory shows that no partly written file stays behind under another name either.
    EXPECT_EQ(entries(), 0u);

    // Both members outlive the aborted write. With the flag still set, the calls below would test
    // the abort again instead of the bad path and the empty image.
    control.progress = nullptr;
    control.abort = false;
    EXPECT_THROW(WritePng(Glyph(), p, path("no/such/dir.png"), control), EngineError);
    // An empty image is no error here: the call returns without throwing and creates no file.
    WritePng(Image(), p, target, control);
    EXPECT_FALSE(fs::exists(target));
}
