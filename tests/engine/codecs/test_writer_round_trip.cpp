// SPDX-License-Identifier: GPL-3.0-or-later
// Each kind of source photo read by the engine and written as JPEG and as PNG with the
// writer parameters the read left (as with UseOriginal): the writers' decisions follow
// what the reader recorded (depth, samples, colour space, progression, resolution,
// markers), and the pixels come back.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/reader_fixtures.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/reduce_colors.h"
#include "writer_test_support.h"

using namespace tess;
using namespace writer_test;
using fixtures::Bytes;

namespace {

// A 24-bit row of 21 pixels takes 63 bytes and a 1-bit row takes 3, so neither ends on a 4-byte
// boundary, and the last byte of the 1-bit row is only partly used.
constexpr int kW = 21;  // odd sizes: rows that are not a multiple of 4 or 8 bytes
constexpr int kH = 13;

struct RoundTrip : ScratchDir {};

// The PNG's pixels as colours and alpha, whatever its colour type.
void PngColours(const DecodedPng& d, std::vector<Rgb>& colours, std::vector<int>& alpha) {
    // Both vectors are emptied first and then get exactly one entry per pixel in row order, so
    // pixel (x, y) is entry y * width + x in each.
    colours.clear();
    alpha.clear();
    // A tRNS chunk may be shorter than the palette, and the entries it leaves out are opaque. With
    // one tRNS value, entry 0 takes that value and entries 1 to 255 keep 255.
    std::vector<int> trns(256, 255);
    for (std::size_t i = 0; i < d.trns.size(); ++i) trns[i] = d.trns[i];
    for (const auto& row : d.rows) {
        for (int x = 0; x < d.width; ++x) {
            switch (d.colourType) {
                case PNG_COLOR_TYPE_GRAY:
                    if (d.bitDepth == 1) {
                        // The leftmost pixel sits in the highest bit. For x = 10 this reads byte 1
                        // and shifts it right by 5; a set bit becomes 255 (white), a clear one 0.
                        const std::uint8_t v = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
                        colours.push_back({v, v, v});
                    } else {
                        // One byte per sample is assumed here and in the cases below, which
                        // matches the depth of 8 that the table expects for these types.
                        colours.push_back({row[x], row[x], row[x]});
                    }
                    alpha.push_back(255);
                    break;
                case PNG_COLOR_TYPE_PALETTE: {
                    // Indices of fewer than 8 bits are packed leftmost first.
                    const int bits = d.bitDepth;
                    const int perByte = 8 / bits;
                    // With 4 bits and x = 5 there are 2 indices per byte, so this takes byte 2,
                    // shifts by 8 - 4 * 2 = 0 and keeps the low four bits. With 8 bits the shift
                    // is 0 and the mask 255, so the whole byte is the index.
                    const int index =
                        (row[x / perByte] >> (8 - bits * (x % perByte + 1))) & ((1 << bits) - 1);
                    const png_color c = d.palette[static_cast<std::size_t>(index)];
                    colours.push_back({c.red, c.green, c.blue});
                    alpha.push_back(trns[static_cast<std::size_t>(index)]);
                    break;
                }
                case PNG_COLOR_TYPE_GRAY_ALPHA:
                    colours.push_back({row[2 * x], row[2 * x], row[2 * x]});
                    alpha.push_back(row[2 * x + 1]);
                    break;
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

// Each case makes its file, reads it once, and then writes that one image and its parameters
// twice. The PNG is checked first, for exact pixels; the JPEG is checked second, for a small mean
// error, because it is lossy. The expected pixels are those of the image that was read, not of the
// fixture, so an error made by the reader alone shows up only in the recorded decisions.
TEST_F(RoundTrip, EachSourceKindWrittenAsJpegAndPng) {
    using fixtures::JpegSpec;
    using fixtures::PngSpec;
    using Make = std::function<void(const std::string&)>;
    // The file's bytes are built while the table is being filled, but written only when the case
    // runs and its path is known. The closure holds its own copy, since the parameter is gone by
    // then.
    auto bytes = [](fixtures::Bytes b) -> Make {
        return [b](const std::string& path) { fixtures::WriteFileBytes(path, b); };
    };
    // The callback runs after the size is set and before encoding, so a case states only what
    // differs from the default spec.
    auto jpeg = [&](std::function<void(JpegSpec&)> f) {
        JpegSpec s;
        s.width = kW;
        s.height = kH;
        f(s);
        return bytes(fixtures::MakeJpeg(s));
    };
    auto png = [&](std::function<void(PngSpec&)> f) {
        PngSpec s;
        s.width = kW;
        s.height = kH;
        f(s);
        return bytes(fixtures::MakePng(s));
    };
    auto bmp = [&](int bpp) {
        fixtures::BmpSpec s;
        s.width = kW;
        s.height = kH;
        s.bpp = bpp;
        return bytes(fixtures::MakeBmp(s));
    };
    // MakeTiff writes straight to a path instead of returning bytes, so the whole construction
    // waits until the case runs. The captures are copies because the parameters no longer exist
    // then.
    auto tiff = [](int bps, int photometric) -> Make {
        return [=](const std::string& path) {
            fixtures::TiffSpec s;
            s.width = kW;
            s.height = kH;
            s.bps = bps;
            s.spp = 1;
            s.photometric = photometric;
            fixtures::MakeTiff(path, s);
        };
    };
    fixtures::GifSpec gif;
    gif.screenW = gif.width = kW;
    gif.screenH = gif.height = kH;
    gif.bits = 5;
    gif.transparent = 0;
    fixtures::BmpSpec icon;
    icon.width = kW;
    icon.height = kH;
    icon.bpp = 24;
    // The callback picks columns 0 to 6 of the 21, whatever the row, so the icon mixes two kinds
    // of pixel and its case expects an alpha channel in the PNG.
    const fixtures::Bytes ico = fixtures::MakeIco(
        {{fixtures::MakeIconDib(icon, [](int x, int) { return x < kW / 3; }), kW, kH, 24}});
    auto jp2 = [](bool grey) -> Make {
        return [=](const std::string& path) {
            if (!fixtures::MakeJpeg2000(path, kW, kH, grey)) {
                // This returns from the lambda only, not from the test; the loop has to look at
                // IsSkipped() after calling make.
                GTEST_SKIP() << "opj_compress is not installed";
            }
        };
    };
    struct Case {
        const char* name;  // file name: the extension matters to nobody but the reader
        Make make;
        // PNG decisions
        int pngType, pngDepth;
        // Both sizes are 0 where no PLTE or tRNS chunk is expected. Where a palette is expected at
        // depth 8 it has the full 256 entries, even for a source of 4 bits.
        std::size_t paletteSize, trnsSize;
        // JPEG decisions
        J_COLOR_SPACE jpegSpace;
        bool progressive;
    };
    const int G = PNG_COLOR_TYPE_GRAY, P = PNG_COLOR_TYPE_PALETTE, RGB = PNG_COLOR_TYPE_RGB,
              RGBA = PNG_COLOR_TYPE_RGB_ALPHA;
    // The JPEG colour space follows the source only for JPEG sources. A grey PNG or JPEG 2000 file
    // gives a grey PNG but still a YCbCr JPEG, while grey.jpg stays grey and cmyk.jpg stays CMYK.
    // Sources of 16 bits per sample come out at 8.
    const Case cases[] = {
        {"grey.jpg", jpeg([](JpegSpec& s) { s.in = s.out = JCS_GRAYSCALE; }), G, 8, 0, 0,
         JCS_GRAYSCALE, false},
        {"colour.jpg", jpeg([](JpegSpec&) {}), RGB, 8, 0, 0, JCS_YCbCr, false},
        {"cmyk.jpg", jpeg([](JpegSpec& s) { s.in = s.out = JCS_CMYK; }), RGB, 8, 0, 0, JCS_CMYK,
         false},
        {"progressive.jpg", jpeg([](JpegSpec& s) { s.progressive = true; }), RGB, 8, 0, 0,
         JCS_YCbCr, true},
        {"palette.png", png([](PngSpec& s) { s.colorType = PNG_COLOR_TYPE_PALETTE; }), P, 8, 256, 0,
         JCS_YCbCr, false},
        {"palette-trns.png", png([](PngSpec& s) {
             s.colorType = PNG_COLOR_TYPE_PALETTE;
             s.bitDepth = 4;
             s.trns = {0, 255, 128};
         }),
         RGBA, 8, 0, 0, JCS_YCbCr, false},  // alpha of 128: more than one transparent entry
        {"rgba.png", png([](PngSpec& s) { s.colorType = PNG_COLOR_TYPE_RGB_ALPHA; }), RGBA, 8, 0, 0,
         JCS_YCbCr, false},
        {"rgb16.png", png([](PngSpec& s) { s.bitDepth = 16; }), RGB, 8, 0, 0, JCS_YCbCr, false},
        {"grey16.png", png([](PngSpec& s) {
             s.colorType = PNG_COLOR_TYPE_GRAY;
             s.bitDepth = 16;
         }),
         G, 8, 0, 0, JCS_YCbCr, false},
        {"1bit.bmp", bmp(1), P, 1, 2, 0, JCS_YCbCr, false},  // two colours, not black and white
        {"4bit.bmp", bmp(4), P, 8, 256, 0, JCS_YCbCr, false},
        {"8bit.bmp", bmp(8), P, 8, 256, 0, JCS_YCbCr, false},
        {"16bit.bmp", bmp(16), RGB, 8, 0, 0, JCS_YCbCr, false},
        {"24bit.bmp", bmp(24), RGB, 8, 0, 0, JCS_YCbCr, false},
        {"32bit.bmp", bmp(32), RGB, 8, 0, 0, JCS_YCbCr, false},
        {"transparent.gif", bytes(fixtures::MakeGif(gif)), P, 8, 256, 1, JCS_YCbCr, false},
        {"bilevel.tif", tiff(1, PHOTOMETRIC_MINISBLACK), G, 1, 0, 0, JCS_YCbCr, false},
        {"palette.tif", tiff(8, PHOTOMETRIC_PALETTE), P, 8, 256, 0, JCS_YCbCr, false},
        {"icon.ico", bytes(ico), RGBA, 8, 0, 0, JCS_YCbCr, false},
        {"colour.jp2", jp2(false), RGB, 8, 0, 0, JCS_YCbCr, false},
        {"grey.jp2", jp2(true), G, 8, 0, 0, JCS_YCbCr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string src = path(c.name);
        c.make(src);
        // Without this the test would go on to read a file that was not made. Leaving ends the
        // whole loop, so cases that may skip belong at the end of the table, where the two JPEG
        // 2000 ones are.
        if (IsSkipped()) return;
        // Fresh parameters for each case keep what one read recorded from leaking into the next
        // case's writes.
        WriterParams params;
        EngineControl control;
        Image image;
        ASSERT_NO_THROW(ReadImage(src, LoadHint{}, params, control, image));
        // The pixel loops run to kW, so a wrong width has to stop the test before them.
        ASSERT_EQ(image.width(), kW);

        WritePng(image, params, path("out.png"), control);
        const DecodedPng p = DecodePng(path("out.png"));
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.colourType, c.pngType);
        EXPECT_EQ(p.bitDepth, c.pngDepth);
        EXPECT_EQ(p.palette.size(), c.paletteSize);
        EXPECT_EQ(p.trns.size(), c.trnsSize);
        EXPECT_EQ(p.interlace, PNG_INTERLACE_NONE);
        // PNG stores pixels per metre and an inch is 0.0254 m: 72 dpi gives 2834.6, which rounds
        // to 2835.
        EXPECT_EQ(p.xPpm, static_cast<png_uint_32>(std::lround(params.ResolutionX / 0.0254)));

        std::vector<Rgb> colours;
        std::vector<int> alpha;
        PngColours(p, colours, alpha);
        // Only the bilevel TIFF meets this. A 1-bit grey PNG can hold nothing but black and white,
        // so its pixels are compared with the image after the same reduction.
        const bool bw = c.pngType == G && c.pngDepth == 1;
        const Image expectBw = bw ? ToBlackAndWhite(image) : Image();
        // Binding a reference avoids copying the image; expectBw is a named variable so that the
        // reduced image lives as long as the reference.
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
                // The colour under a fully transparent pixel is never seen and need not survive.
                // In the GIF case such pixels all share the colour of entry 0.
                if (alpha[i] == 0) continue;
                const Rgb e = expect.pixel(x, y), g = colours[i];
                // The largest difference in any channel is kept, so a bad case reports one number
                // instead of one failure per pixel.
                worst = std::max(
                    {worst, std::abs(e.r - g.r), std::abs(e.g - g.g), std::abs(e.b - g.b)});
            }
        }
        EXPECT_EQ(worst, 0);  // PNG is lossless, whatever the colour type

        // Quality and chroma sampling are no reader's business; at their finest the
        // pixels of even these noisy fixtures come back closely.
        params.JpegQuality = 100;
        // These two settings change only after the PNG is written, so that write used the
        // parameters exactly as the read left them.
        params.JpegChroma = TJpegChroma::k1x1;
        WriteJpeg(image, params, path("out.jpg"), control);
        const DecodedJpeg j = DecodeJpeg(path("out.jpg"));
        ASSERT_TRUE(j.ok) << j.error;
        EXPECT_EQ(j.colourSpace, c.jpegSpace);
        EXPECT_EQ(j.progressive, c.progressive);
        // The JPEG header holds dots per inch directly, so the value is only rounded, not
        // converted to metres as for PNG.
        EXPECT_EQ(j.xDensity, std::lround(params.ResolutionX));
        double sum = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // JPEG has no alpha: transparency comes out composited over white.
                const int a = image.hasAlpha() ? image.alphaRow(y)[x] : 255;
                // Adding 127 before the division rounds to the nearest value. For v = 100 and a =
                // 128 the sum is 12800 + 32385 + 127 = 45312, giving 177. An alpha of 255 returns
                // v unchanged and an alpha of 0 returns 255.
                auto over = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
                // This name hides the Case of the outer loop until the end of the pixel.
                const Rgb c = image.pixel(x, y);
                const Rgb e{static_cast<std::uint8_t>(over(c.r)),
                            static_cast<std::uint8_t>(over(c.g)),
                            static_cast<std::uint8_t>(over(c.b))};
                const std::size_t i = static_cast<std::size_t>(y) * kW + x;
                if (j.components == 1) {
                    // A single component is compared with the luminance JPEG uses. The weights add
                    // up to 1, so a grey pixel gives its own value.
                    const double lum = 0.299 * e.r + 0.587 * e.g + 0.114 * e.b;
                    sum += std::abs(lum - j.pixels[i]);
                } else if (j.components == 4) {
                    for (int ch = 0; ch < 3; ++ch) {
                        // The CMYK samples are taken as inverted, with 255 meaning no ink, so ink
                        // and black multiply: 200 with a black sample of 128 gives 100. The
                        // division truncates, which costs less than one level.
                        const int v = j.pixels[4 * i + ch] * j.pixels[4 * i + 3] / 255;
                        // Dividing by 3 makes a pixel count as its mean channel error, on the same
                        // scale as the grey branch.
                        sum += std::abs((ch == 0 ? e.r : ch == 1 ? e.g : e.b) - v) / 3.0;
                    }
                } else {
                    sum += (std::abs(e.r - j.pixels[3 * i]) + std::abs(e.g - j.pixels[3 * i + 1]) +
                            std::abs(e.b - j.pixels[3 * i + 2])) /
                           3.0;
                }
            }
        }
        // The limit is on the mean over 273 pixels, so the sum must stay below 546; single pixels
        // may be further off.
        EXPECT_LT(sum / (kW * kH), 2.0);
    }
}

// One JPEG carrying a comment, EXIF and a two-part ICC profile is read, written in both formats,
// and its JPEG output is then read and written once more.
TEST_F(RoundTrip, JpegResolutionAndMarkersSurviveIntoJpegAndPng) {
    fixtures::JpegSpec s;
    s.width = kW;
    s.height = kH;
    // The two densities differ so that swapped axes would be noticed.
    s.densityX = 72;
    s.densityY = 96;
    const Bytes exif = fixtures::MakeExif("A harbour at dusk", 72, 96, 2);
    // The lengths are given because the text contains a NUL that would otherwise end it. The 14
    // bytes are the name with its NUL (12), the number of the part and the count of parts.
    std::string icc1("ICC_PROFILE\0\1\2", 14), icc2("ICC_PROFILE\0\2\2", 14);
    icc1 += "first half";
    icc2 += "second half";
    // The order is deliberately not the expected one: the comment comes first and ICC part 2
    // precedes part 1. The checks below want ascending APP markers, ICC parts in sequence and the
    // comment last.
    s.markers = {
        {JPEG_COM, Bytes{'s', 'h', 'o', 't', ' ', '1'}},
        {JPEG_APP0 + 1, fixtures::Concat(std::string("Exif\0\0", 6), exif)},
        {JPEG_APP0 + 2, Bytes(icc2.begin(), icc2.end())},
        {JPEG_APP0 + 2, Bytes(icc1.begin(), icc1.end())},
    };
    fixtures::WriteFileBytes(path("src.jpg"), fixtures::MakeJpeg(s));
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
    // The checks below index entries 1 to 4, so a wrong count must stop the test here; the
    // comparison above would let it go on.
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
    ReadImage(path("out.jpg"), LoadHint{}, again, control, second);
    WriteJpeg(second, again, path("out2.jpg"), control);
    const DecodedJpeg j2 = DecodeJpeg(path("out2.jpg"));
    ASSERT_EQ(j2.markers.size(), 5u);
    // The comparison is with the first output, not the source, so the EXIF block must serialise to
    // identical bytes the second time. Entry 0, the APP0 header, is included.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(j2.markers[i].data, j.markers[i].data) << i;

    const DecodedPng p = DecodePng(path("out.png"));
    EXPECT_EQ(p.xPpm, 2835u);  // 72 dpi
    EXPECT_EQ(p.yPpm, 3780u);  // 96 dpi
}
