// SPDX-License-Identifier: GPL-3.0-or-later
// Reads of BMP, GIF, TIFF, ICO and JPEG 2000 sources made by other encoders: pixels,
// pixel form and the recorded writer parameters.

#include <bit>
#include <cstdlib>

#include "engine/codecs/reader_test.h"
#include "engine/imaging/engine_error.h"

using namespace tess;
using fixtures::Bytes;

namespace {

using ReadFormatsTest = fixtures::ReaderTest;

std::uint8_t Widen(std::uint32_t v, std::uint32_t mask) {
    // The guard is needed twice over: countr_zero(0) is 32, a shift by which is undefined, and max
    // would be a divisor of 0. Otherwise the field is moved down and rounded to 8 bits, assuming
    // its bits are adjacent: a 5-bit 16 gives (16 * 255 + 15) / 31 = 132.
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    return static_cast<std::uint8_t>((((v & mask) >> shift) * 255 + max / 2) / max);
}

// Works out the colour from the value the fixture stored. Indexed depths return first, then plain
// 24 and 32 bits, so the masks matter only to what is left.
Rgb BmpExpected(const fixtures::BmpSpec& s, int x, int y) {
    const std::uint32_t v = fixtures::BmpValue(s, x, y);
    if (s.bpp <= 8) {
        if (static_cast<std::size_t>(v) < s.palette.size())
            return {s.palette[v][0], s.palette[v][1], s.palette[v][2]};
        // The table assumed when the spec has no entry for v. The casts keep the low byte: index
        // 200 gives 3400 and 1000, which wrap to 72 and 232, and then 55.
        return {static_cast<std::uint8_t>(v * 17), static_cast<std::uint8_t>(v * 5),
                static_cast<std::uint8_t>(255 - v)};
    }
    // Here the value is laid out as 0xRRGGBB and the casts drop what lies above each byte,
    // including the fourth byte of a 32-bit pixel.
    if (s.bpp == 24 || (s.bpp == 32 && s.compression == 0))
        return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                static_cast<std::uint8_t>(v)};
    std::uint32_t m[3] = {s.masks[0], s.masks[1], s.masks[2]};
    // Only 16-bit pixels get here with compression 0, as 24 and 32 bits returned above.
    if (s.compression == 0) m[0] = 0x7C00, m[1] = 0x3E0, m[2] = 0x1F;  // 16-bit 5-5-5
    const std::uint32_t pv = s.bpp == 16 ? (v & 0xFFFF) : v;
    return {Widen(pv, m[0]), Widen(pv, m[1]), Widen(pv, m[2])};
}

}  // namespace

TEST_F(ReadFormatsTest, BmpEachDepthAndLayout) {
    using Palette = std::vector<std::array<std::uint8_t, 3>>;
    struct Case {
        const char* name;
        fixtures::BmpSpec spec;
        PixelForm form;
        // What the parameters should record for the decoded channels, not the bits per pixel of
        // the file: a 16-bit 5-5-5 file gives 8 and 3.
        int bits, samples;
        bool alpha;
    };
    auto spec = [](int bpp, auto&& tweak) {
        fixtures::BmpSpec s;
        s.bpp = bpp;
        tweak(s);
        return s;
    };
    auto none = [](fixtures::BmpSpec&) {};
    // A 1-bit file comes out Bilevel when its table is black and white in either order, and
    // Palette with other colours. Alpha is wanted only where the fourth mask is set; the fourth
    // byte of a plain 32-bit file is not taken for it.
    const Case cases[] = {
        {"1-bit black/white",
         spec(1,
              [](auto& s) {
                  s.palette = Palette{{0, 0, 0}, {255, 255, 255}};
              }),
         PixelForm::Bilevel, 1, 1, false},
        {"1-bit white/black",
         spec(1,
              [](auto& s) {
                  s.palette = Palette{{255, 255, 255}, {0, 0, 0}};
              }),
         PixelForm::Bilevel, 1, 1, false},
        {"1-bit colours", spec(1, none), PixelForm::Palette, 1, 1, false},
        {"4-bit", spec(4, none), PixelForm::Palette, 4, 1, false},
        {"8-bit", spec(8, none), PixelForm::Palette, 8, 1, false},
        {"8-bit short table", spec(8, [](auto& s) { s.colours = 20; }), PixelForm::Palette, 8, 1,
         false},
        {"8-bit OS/2 header", spec(8, [](auto& s) { s.headerSize = 12; }), PixelForm::Palette, 8, 1,
         false},
        {"16-bit 5-5-5", spec(16, none), PixelForm::Rgb24, 8, 3, false},
        {"16-bit 5-6-5 fields",
         spec(16,
              [](auto& s) {
                  s.compression = 3;
                  // Green has six bits here, so its largest value is 63, while red and blue reach
                  // 31.
                  s.masks[0] = 0xF800, s.masks[1] = 0x07E0, s.masks[2] = 0x001F;
              }),
         PixelForm::Rgb24, 8, 3, false},
        {"24-bit", spec(24, none), PixelForm::Rgb24, 8, 3, false},
        {"24-bit top-down", spec(24, [](auto& s) { s.topDown = true; }), PixelForm::Rgb24, 8, 3,
         false},
        {"32-bit", spec(32, none), PixelForm::Rgb24, 8, 3, false},
        {"32-bit V4 fields with alpha",
         spec(32,
              [](auto& s) {
                  s.compression = 3;
                  s.headerSize = 108;
                  s.masks[0] = 0xFF0000, s.masks[1] = 0xFF00, s.masks[2] = 0xFF,
                  s.masks[3] = 0xFF000000;
              }),
         PixelForm::Rgb24, 8, 3, true},
        {"32-bit V5 fields",
         spec(32,
              [](auto& s) {
                  s.compression = 3;
                  s.headerSize = 124;
                  // Red lies in the lowest byte, the reverse of the case before, so a reader that
                  // ignores the masks would swap red and blue.
                  s.masks[0] = 0xFF, s.masks[1] = 0xFF00, s.masks[2] = 0xFF0000;
              }),
         PixelForm::Rgb24, 8, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = put("t.bmp", fixtures::MakeBmp(c.spec));
        // After the first case params would already hold 96.012, so without this reset a reader
        // that left the field alone would pass.
        params.ResolutionX = 1;
        const LoadResult r = ReadImage(path, {}, params, control, image);
        EXPECT_EQ(r.format, ImageFormat::Bmp);
        ASSERT_EQ(image.width(), c.spec.width);
        ASSERT_EQ(image.height(), c.spec.height);
        EXPECT_EQ(image.form(), c.form);
        EXPECT_EQ(image.hasAlpha(), c.alpha);
        EXPECT_EQ(params.BitsPerSample, c.bits);
        EXPECT_EQ(params.SamplesPerPixel, c.samples);
        // The 12-byte header has no resolution fields, so there is nothing to expect from it. In
        // the other cases 96.012 dots per inch is 3780 pixels per metre times 0.0254.
        if (c.spec.headerSize != 12) {
            EXPECT_NEAR(params.ResolutionX, 96.012, 1e-3);
        }
        int bad = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (!(image.pixel(x, y) == BmpExpected(c.spec, x, y))) ++bad;
                // The alpha is compared with the top byte of the stored value, where the fourth
                // mask puts it.
                if (c.alpha && image.alphaRow(y)[x] != static_cast<std::uint8_t>(
                                                           fixtures::BmpValue(c.spec, x, y) >> 24))
                    ++bad;
            }
        EXPECT_EQ(bad, 0);
    }
}

TEST_F(ReadFormatsTest, BmpRunLengthEncoding) {
    // RLE8, 7 x 3: bottom row a run, then an absolute stretch; a delta; a row of one run.
    fixtures::BmpSpec s8;
    s8.bpp = 8;
    s8.width = 7;
    s8.height = 3;
    s8.compression = 1;
    // 4,1 is four times 1; 0,3 introduces the three literal pixels 2, 3, 4 and a pad byte to an
    // even count; 0,0 ends the row. 0,2,3,0 moves three to the right and no row up, then 4,5 is
    // four times 5. After the next row end 7,6 fills the top row, and 0,1 ends the picture.
    const Bytes rle8 = {4, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 3, 0, 4, 5, 0, 0, 7, 6, 0, 1};
    const std::string p8 = put("rle8.bmp", fixtures::MakeBmp(s8, &rle8));
    ReadImage(p8, {}, params, control, image);
    ASSERT_EQ(image.form(), PixelForm::Palette);
    // Listed top row first, the reverse of the stream. The three pixels the delta jumped over come
    // out as index 0.
    const std::uint8_t want8[3][7] = {
        {6, 6, 6, 6, 6, 6, 6}, {0, 0, 0, 5, 5, 5, 5}, {1, 1, 1, 1, 2, 3, 4}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(image.row(y)[x], want8[y][x]) << x << "," << y;

    // RLE4, 5 x 2: a run alternating two indices, then an absolute stretch and a run.
    fixtures::BmpSpec s4;
    s4.bpp = 4;
    s4.width = 5;
    s4.height = 2;
    s4.compression = 2;
    // 5,0x12 takes its two nibbles in turn: 1 2 1 2 1. After the row end 0,3 introduces three
    // literal pixels in two bytes, 3 4 5, with the last nibble unused and no pad byte, as two is
    // even already; 2,0x77 adds two 7s.
    const Bytes rle4 = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 2, 0x77, 0, 1};
    const std::string p4 = put("rle4.bmp", fixtures::MakeBmp(s4, &rle4));
    ReadImage(p4, {}, params, control, image);
    const std::uint8_t want4[2][5] = {{3, 4, 5, 7, 7}, {1, 2, 1, 2, 1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(image.row(y)[x], want4[y][x]) << x << "," << y;
    EXPECT_EQ(params.BitsPerSample, 4);
}

TEST_F(ReadFormatsTest, GifFirstImageInPaletteFormWithItsParameters) {
    struct Case {
        const char* name;
        fixtures::GifSpec spec;
        // The size of the screen where there is one, not of the frame.
        int wantW, wantH;
    };
    auto spec = [](auto&& tweak) {
        fixtures::GifSpec s;
        tweak(s);
        return s;
    };
    // The clipped frame starts at (15, 4) and is 10 x 10, so 5 columns and 6 rows of it lie on the
    // 20 x 10 screen.
    const Case cases[] = {
        {"plain", spec([](auto&) {}), 20, 10},
        {"interlaced", spec([](auto& s) { s.interlace = true, s.height = 10, s.screenH = 10; }), 20,
         10},
        {"transparent, delay, disposal, local table",
         spec([](auto& s) { s.transparent = 5, s.delay = 35, s.disposal = 1, s.localMap = true; }),
         20, 10},
        {"frame at an offset, clipped to the screen",
         spec([](auto& s) { s.left = 15, s.top = 4, s.width = 10, s.height = 10; }), 20, 10},
        {"frame inside a larger screen",
         spec([](auto& s) { s.left = 3, s.top = 2, s.width = 9, s.height = 5; }), 20, 10},
        {"transparent frame inside a larger screen", spec([](auto& s) {
             s.left = 1, s.top = 0, s.width = 12, s.height = 10, s.transparent = 3;
             s.interlace = true;
         }),
         20, 10},
        {"no screen: the frame alone",
         spec([](auto& s) { s.screenW = 0, s.screenH = 0, s.left = 4, s.top = 3; }), 20, 10},
        {"comments and a second frame", spec([](auto& s) {
             // 255 bytes is the most one sub-block can hold, so this comment fills one to the
             // brim; the empty one must not be recorded.
             s.comments = {"first", std::string(255, 'x'), ""}, s.secondFrame = true;
             s.commentAfterImage = true;
         }),
         20, 10},
        {"comment before, no control block", spec([](auto& s) {
             // Without a control block the file says nothing of delay and disposal, and with bits
             // = 1 the table has two entries.
             s.comments = {"before"}, s.commentAfterImage = false, s.gce = false, s.bits = 1;
         }),
         20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fixtures::GifSpec& s = c.spec;
        const std::string path = put("t.gif", fixtures::MakeGif(s));
        // Values as an earlier read might leave them. Transparency must be overwritten whether or
        // not the file has it, while delay and disposal must survive if there is no control block.
        params.GifTransparent = true;
        params.GifDelay = 99;
        params.GifDisposal = 2;
        const LoadResult r = ReadImage(path, {}, params, control, image);
        EXPECT_EQ(r.format, ImageFormat::Gif);
        ASSERT_EQ(image.width(), c.wantW);
        ASSERT_EQ(image.height(), c.wantH);
        EXPECT_EQ(r.storedWidth, c.wantW);
        EXPECT_EQ(image.form(), PixelForm::Palette);
        ASSERT_EQ(image.palette().size(), static_cast<std::size_t>(1 << s.bits));
        // On a screen the frame lies at its offset and the screen it leaves is transparent.
        const bool onScreen = s.screenW > 0;
        const int fx0 = onScreen ? s.left : 0, fy0 = onScreen ? s.top : 0;
        int bad = 0, uncovered = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int fx = x - fx0, fy = y - fy0;
                // Outside the frame the pixel must be transparent; its index is not checked. The 9
                // x 5 frame on a 20 x 10 screen leaves 200 - 45 = 155 such pixels.
                if (fx < 0 || fy < 0 || fx >= s.width || fy >= s.height) {
                    ++uncovered;
                    if (!image.hasAlpha() || image.alphaRow(y)[x] != 0) ++bad;
                    continue;
                }
                const int i = fixtures::GifIndex(s, fx, fy);
                if (image.row(y)[x] != i) ++bad;
                // Where alpha exists only because of uncovered screen, s.transparent is negative
                // and no index matches it, so the frame itself must be opaque throughout.
                if (image.hasAlpha() && image.alphaRow(y)[x] != (i == s.transparent ? 0 : 255))
                    ++bad;
            }
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(image.hasAlpha(), s.transparent >= 0 || uncovered > 0);
        EXPECT_EQ(params.GifVersion, "GIF89a");
        EXPECT_EQ(params.GifInterlaced, s.interlace);
        EXPECT_EQ(params.GifTransparent, s.transparent >= 0);
        if (s.transparent >= 0) {
            const GifColorType e = fixtures::GifEntry(s.transparent);
            EXPECT_EQ(params.GifTransparentColor, (Rgb{e.Red, e.Green, e.Blue}));
        }
        // The background is an index into the global table, so it is checked only when the frame
        // has no table of its own.
        if (!s.localMap) {
            const GifColorType b = fixtures::GifEntry(s.background);
            EXPECT_EQ(params.GifBackground, (Rgb{b.Red, b.Green, b.Blue}));
        }
        // An offset already applied to the pixels is recorded as 0; only without a screen does the
        // frame's own offset reach the parameters.
        EXPECT_EQ(params.GifLeft, onScreen ? 0 : s.left);
        EXPECT_EQ(params.GifTop, onScreen ? 0 : s.top);
        // 99 and 2 are the presets above, which a file without a control block leaves alone.
        EXPECT_EQ(params.GifDelay, s.gce ? s.delay : 99);
        EXPECT_EQ(params.GifDisposal, s.gce ? s.disposal : 2);
        std::vector<std::string> comments;
        for (const std::string& t : s.comments)
            if (!t.empty()) comments.push_back(t);
        EXPECT_EQ(params.GifComments, comments);
        EXPECT_EQ(params.BitsPerSample, s.bits);
        EXPECT_EQ(params.SamplesPerPixel, 1);
    }
}

TEST_F(ReadFormatsTest, GifsWrittenByHandThatGiflibRefusesOrShowsSmaller) {
    // Codes packed least significant bit first, each of its own width.
    auto pack = [](const std::vector<std::pair<unsigned, int>>& codes) {
        // Codes are added above the n bits still waiting and full bytes leave from the bottom, so
        // at most 7 bits wait between codes. For 4, 1 and 5 of 3 bits each the sum is 4 + 8 + 320
        // = 0x14C, which leaves as 0x4C and 0x01.
        Bytes out;
        std::uint64_t bits = 0;
        int n = 0;
        for (const auto& [code, width] : codes) {
            bits |= static_cast<std::uint64_t>(code) << n;
            n += width;
            while (n >= 8) out.push_back(static_cast<std::uint8_t>(bits)), bits >>= 8, n -= 8;
        }
        if (n > 0) out.push_back(static_cast<std::uint8_t>(bits));
        return out;
    };
    // A 2 x 2 screen with a two-entry table, one frame at (left, top).
    auto gif = [](int left, int top, int w, int h, int codeSize, const Bytes& data) {
        // 0x80 announces a global table with two entries, (10, 20, 30) and (200, 210, 220).
        Bytes b = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0, 10, 20, 30, 200, 210, 220};
        // Each 16-bit field gets its low byte from the argument and a zero high byte, and the data
        // goes in as one sub-block, so sizes and data length must stay below 256.
        b.insert(b.end(),
                 {0x2C, std::uint8_t(left), 0, std::uint8_t(top), 0, std::uint8_t(w), 0,
                  std::uint8_t(h), 0, 0, std::uint8_t(codeSize), std::uint8_t(data.size())});
        b.insert(b.end(), data.begin(), data.end());
        b.insert(b.end(), {0, 0x3B});
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<int> indices;  // the 2 x 2 screen's, -1 transparent
    };
    // Codes start one bit wider than the minimum code size, so 11 begins at the widest code a GIF
    // has. In the second case size 2 makes 4 the clear code and 5 the end code.
    const Case cases[] = {
        // Minimum code size 11: 12-bit codes from the first one (clear 2048, end 2049).
        {"minimum code size 11",
         gif(0, 0, 2, 2, 11, pack({{2048, 12}, {1, 12}, {0, 12}, {0, 12}, {1, 12}, {2049, 12}})),
         {1, 0, 0, 1}},
        // One pixel at (1, 1): the screen around it is transparent.
        {"a frame smaller than its screen",
         gif(1, 1, 1, 1, 2, pack({{4, 3}, {1, 3}, {5, 3}})),
         {-1, -1, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadImage(put("h.gif", c.bytes), {}, params, control, image);
        ASSERT_EQ(image.width(), 2);
        ASSERT_EQ(image.height(), 2);
        // The palette keeps the two entries of the file, although a minimum code size of 11 would
        // allow 2048 symbols.
        ASSERT_EQ(image.palette().size(), 2u);
        EXPECT_EQ(image.palette()[1], (Rgb{200, 210, 220}));
        bool anyTransparent = false;
        for (int i = 0; i < 4; ++i) {
            const int x = i % 2, y = i / 2;
            if (c.indices[i] < 0) {
                anyTransparent = true;
                ASSERT_TRUE(image.hasAlpha());
                EXPECT_EQ(image.alphaRow(y)[x], 0) << i;
            } else {
                EXPECT_EQ(image.row(y)[x], c.indices[i]) << i;
                if (image.hasAlpha()) {
                    EXPECT_EQ(image.alphaRow(y)[x], 255) << i;
                }
            }
        }
        EXPECT_EQ(image.hasAlpha(), anyTransparent);
    }
}

TEST_F(ReadFormatsTest, TiffDeepIntegerAndFloatingPointSamples) {
    // One grey row of known samples per depth: 12 and 32-bit integers scale to 8 bits,
    // floating point maps 0..1 to 0..255 with everything outside (and NaN) clipped.
    struct Case {
        const char* name;
        int bps;
        int format;
        std::vector<double> samples;
        std::vector<int> want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Several samples sit on rounding edges. 12-bit 2047 gives (2047 * 255 + 2047) / 4095 =
    // 127.97, cut to 127, and 2048 gives 128.03. 8421504 is the largest 32-bit sample that still
    // rounds to 0. In floating point 0.25 gives 63.75 and so 64, and 0.5 gives 127.5 and so 128.
    const Case cases[] = {
        {"12-bit", 12, SAMPLEFORMAT_UINT, {0, 1, 2047, 2048, 4095}, {0, 0, 127, 128, 255}},
        {"32-bit",
         32,
         SAMPLEFORMAT_UINT,
         {0, 8421504, 2147483648.0, 4294967295.0},
         {0, 0, 128, 255}},
        {"32-bit float",
         32,
         SAMPLEFORMAT_IEEEFP,
         {-0.5, 0, 0.25, 0.5, 1, 1.5, nan},
         {0, 0, 64, 128, 255, 255, 0}},
        {"64-bit float", 64, SAMPLEFORMAT_IEEEFP, {0.001, 0.999, 2}, {0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = static_cast<int>(c.samples.size());
        const std::string path = (dir / "deep.tif").string();
        TIFF* t = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, c.bps);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, c.format);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
        // Rounded up to whole bytes: five 12-bit samples are 60 bits and take 8 bytes. The row
        // starts as zeros because the 12-bit branch ors into it.
        Bytes row((static_cast<std::size_t>(w) * c.bps + 7) / 8, 0);
        for (int x = 0; x < w; ++x) {
            const double v = c.samples[x];
            if (c.bps == 12) {
                const auto s = static_cast<unsigned>(v);
                const std::size_t bit = static_cast<std::size_t>(x) * 12;
                // Two samples share three bytes, high bits first. An even one starts on a byte, an
                // odd one in the lower half of a byte: 2047 (0x7FF) at x = 2 gives 0x7F, 0xF0, and
                // 2048 (0x800) at x = 3 makes the shared byte 0xF8 and the next 0x00.
                row[bit / 8] |= static_cast<std::uint8_t>(bit % 8 ? s >> 8 : s >> 4);
                row[bit / 8 + 1] |= static_cast<std::uint8_t>(bit % 8 ? s : s << 4);
            } else if (c.format == SAMPLEFORMAT_UINT) {
                // A double holds any 32-bit integer exactly, so the samples lose nothing on the
                // way here.
                const auto s = static_cast<std::uint32_t>(v);
                std::memcpy(row.data() + 4 * x, &s, 4);
            } else if (c.bps == 32) {
                const auto f = static_cast<float>(v);
                std::memcpy(row.data() + 4 * x, &f, 4);
            } else {
                std::memcpy(row.data() + 8 * x, &v, 8);
            }
        }
        // TIFFWriteScanline returns -1 when it fails; stopping here keeps a fixture error from
        // looking like a reader error.
        ASSERT_GE(TIFFWriteScanline(t, row.data(), 0, 0), 0);
        TIFFClose(t);
        ASSERT_NO_THROW(ReadImage(path, {}, params, control, image));
        ASSERT_EQ(image.width(), w);
        EXPECT_EQ(image.form(), PixelForm::Grey8);
        for (int x = 0; x < w; ++x) EXPECT_EQ(image.row(0)[x], c.want[x]) << x;
    }
}

TEST_F(ReadFormatsTest, TiffEachKindAndCompression) {
    struct Case {
        const char* name;
        fixtures::TiffSpec spec;
        PixelForm form;
        TTiffCompression recorded;
        int samples;
        int tolerance;  // -1: pixels not compared (lossy)
    };
    auto spec = [](int bps, int spp, int photometric, int compression, auto&& tweak) {
        fixtures::TiffSpec s;
        s.bps = bps, s.spp = spp, s.photometric = photometric, s.compression = compression;
        tweak(s);
        return s;
    };
    auto none = [](fixtures::TiffSpec&) {};
    // Neither 35 nor 20 is a multiple of 16, as TIFF tile sides must be, so the last column and
    // row of tiles are only partly used.
    auto tiled = [](fixtures::TiffSpec& s) { s.tiled = true, s.width = 35, s.height = 20; };
    const int W = PHOTOMETRIC_MINISWHITE, B = PHOTOMETRIC_MINISBLACK, P = PHOTOMETRIC_PALETTE,
              RGB = PHOTOMETRIC_RGB, CMYK = PHOTOMETRIC_SEPARATED;
    using TC = TTiffCompression;
    // The alpha sample of an RGBA file is not counted, so 3 is recorded, while CMYK keeps the
    // file's 4 although the image is Rgb24. The 16-bit and CMYK cases allow a difference of 1 for
    // rounding; the other compared cases must match exactly.
    const Case cases[] = {
        {"bilevel G4", spec(1, 1, W, COMPRESSION_CCITTFAX4, none), PixelForm::Bilevel, TC::G4FAX, 1,
         0},
        {"bilevel G3", spec(1, 1, W, COMPRESSION_CCITTFAX3, [](auto& s) { s.rowsPerStrip = 11; }),
         PixelForm::Bilevel, TC::G3FAX1D, 1, 0},
        {"bilevel CCITT 1-D", spec(1, 1, W, COMPRESSION_CCITTRLE, none), PixelForm::Bilevel,
         TC::CCITT1D, 1, 0},
        {"bilevel black is zero", spec(1, 1, B, COMPRESSION_NONE, none), PixelForm::Bilevel,
         TC::UNCOMPRESSED, 1, 0},
        {"bilevel tiled", spec(1, 1, B, COMPRESSION_PACKBITS, tiled), PixelForm::Bilevel,
         TC::PACKBITS, 1, 0},
        {"palette 4 LZW", spec(4, 1, P, COMPRESSION_LZW, none), PixelForm::Palette, TC::LZW, 1, 0},
        {"palette 8 Deflate", spec(8, 1, P, COMPRESSION_ADOBE_DEFLATE, none), PixelForm::Palette,
         TC::ADOBE_DEFLATE, 1, 0},
        {"palette 8 tiled", spec(8, 1, P, COMPRESSION_NONE, tiled), PixelForm::Palette,
         TC::UNCOMPRESSED, 1, 0},
        {"grey 4", spec(4, 1, B, COMPRESSION_NONE, none), PixelForm::Grey8, TC::UNCOMPRESSED, 1, 0},
        {"grey 8 white is zero", spec(8, 1, W, COMPRESSION_PACKBITS, none), PixelForm::Grey8,
         TC::PACKBITS, 1, 0},
        {"grey 16", spec(16, 1, B, COMPRESSION_DEFLATE, none), PixelForm::Grey8, TC::DEFLATE, 1, 1},
        {"rgb 8 LZW", spec(8, 3, RGB, COMPRESSION_LZW, none), PixelForm::Rgb24, TC::LZW, 3, 0},
        {"rgb 16", spec(16, 3, RGB, COMPRESSION_NONE, none), PixelForm::Rgb24, TC::UNCOMPRESSED, 3,
         1},
        {"rgb tiled", spec(8, 3, RGB, COMPRESSION_NONE, tiled), PixelForm::Rgb24, TC::UNCOMPRESSED,
         3, 0},
        {"rgba", spec(8, 4, RGB, COMPRESSION_NONE, [](auto& s) { s.alpha = true; }),
         PixelForm::Rgb24, TC::UNCOMPRESSED, 3, 0},
        {"cmyk", spec(8, 4, CMYK, COMPRESSION_NONE, none), PixelForm::Rgb24, TC::UNCOMPRESSED, 4,
         1},
        {"rgb JPEG", spec(8, 3, RGB, COMPRESSION_JPEG, [](auto& s) { s.rowsPerStrip = 16; }),
         PixelForm::Rgb24, TC::JPEG, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fixtures::TiffSpec& s = c.spec;
        const std::string path = (dir / "t.tif").string();
        fixtures::MakeTiff(path, s);
        LoadResult r;
        // If this read fails, the checks below have no image of this case to look at, so the test
        // stops.
        ASSERT_NO_THROW(r = ReadImage(path, {}, params, control, image));
        EXPECT_EQ(r.format, ImageFormat::Tiff);
        ASSERT_EQ(image.width(), s.width);
        ASSERT_EQ(image.height(), s.height);
        EXPECT_EQ(image.form(), c.form);
        EXPECT_EQ(image.hasAlpha(), s.alpha);
        EXPECT_EQ(params.TiffCompression, c.recorded);
        EXPECT_EQ(params.BitsPerSample, s.bps);
        EXPECT_EQ(params.SamplesPerPixel, c.samples);
        if (c.tolerance < 0) continue;
        const unsigned max = s.bps == 16 ? 65535u : (1u << s.bps) - 1;
        // Rounds to the nearest: with 4 bits max is 15 and a sample of 5 gives (1275 + 7) / 15 =
        // 85, which is 5 * 17.
        auto to8 = [&](unsigned v) { return static_cast<int>((v * 255u + max / 2) / max); };
        int bad = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const Rgb got = image.pixel(x, y);
                int want[3];
                const unsigned v0 = fixtures::TiffSample(s, x, y, 0);
                if (s.photometric == P) {
                    // The index must match as well as the colour, so a reader that reorders the
                    // table fails. The map's 16-bit values are divided by 257 because 255 * 257 =
                    // 65535.
                    if (image.row(y)[x] != v0) ++bad;
                    for (int k = 0; k < 3; ++k)
                        want[k] = fixtures::TiffMapValue(static_cast<int>(v0), k) / 257;
                } else if (s.photometric == W || s.photometric == B) {
                    // The sample is first taken as if black were zero and then inverted for white
                    // is zero: a 1-bit sample of 1 is 255 and ends as 0.
                    int g = s.bps == 1 ? (v0 ? 255 : 0) : to8(v0);
                    if (s.photometric == W) g = 255 - g;
                    want[0] = want[1] = want[2] = g;
                } else if (s.photometric == CMYK) {
                    // k is the light the black ink lets through. With a black sample of 55 and a
                    // cyan one of 51 it is 200, and red is 200 * 204 / 255 = 160.
                    const int k = 255 - static_cast<int>(fixtures::TiffSample(s, x, y, 3));
                    for (int q = 0; q < 3; ++q)
                        want[q] =
                            k * (255 - static_cast<int>(fixtures::TiffSample(s, x, y, q))) / 255;
                } else {
                    for (int q = 0; q < 3; ++q) want[q] = to8(fixtures::TiffSample(s, x, y, q));
                }
                // Colour is compared only where the pixel is fully opaque; the alpha itself is
                // checked everywhere.
                const bool opaque = !s.alpha || fixtures::TiffSample(s, x, y, 3) == max;
                if (opaque && (std::abs(got.r - want[0]) > c.tolerance ||
                               std::abs(got.g - want[1]) > c.tolerance ||
                               std::abs(got.b - want[2]) > c.tolerance))
                    ++bad;
                if (s.alpha && image.alphaRow(y)[x] != to8(fixtures::TiffSample(s, x, y, 3))) ++bad;
            }
        EXPECT_EQ(bad, 0);
    }
}

TEST_F(ReadFormatsTest, TiffDescriptiveFieldsAndResolution) {
    fixtures::TiffSpec s;
    // Centimetres convert to inches by 2.54: 50 gives 127 and 20 gives 50.8.
    s.xres = 50, s.yres = 20, s.resUnit = RESUNIT_CENTIMETER;
    s.documentName = "Atlas";
    s.pageName = "Plate 4";
    s.description = "North coast";
    s.xpos = 1.5f, s.ypos = 2.25f;
    s.pageNumber = true, s.page = 3, s.pages = 9;
    const std::string path = (dir / "d.tif").string();
    fixtures::MakeTiff(path, s);
    ReadImage(path, {}, params, control, image);
    EXPECT_NEAR(params.ResolutionX, 127, 1e-4);
    EXPECT_NEAR(params.ResolutionY, 50.8, 1e-4);
    EXPECT_EQ(params.TiffDocumentName, "Atlas");
    EXPECT_EQ(params.TiffPageName, "Plate 4");
    EXPECT_EQ(params.TiffImageDescription, "North coast");
    EXPECT_FLOAT_EQ(static_cast<float>(params.TiffXPosition), 1.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(params.TiffYPosition), 2.25f);
    EXPECT_TRUE(params.TiffHasPageNumber);
    EXPECT_EQ(params.TiffPageNumber, 3);
    EXPECT_EQ(params.TiffPageCount, 9);

    // The next photo without them does not inherit them.
    fixtures::TiffSpec plain;
    fixtures::MakeTiff(path, plain);
    ReadImage(path, {}, params, control, image);
    EXPECT_TRUE(params.TiffDocumentName.empty());
    EXPECT_FALSE(params.TiffHasPageNumber);
    EXPECT_DOUBLE_EQ(params.TiffXPosition, 0);
}

TEST_F(ReadFormatsTest, IcoLargestThenDeepestEntryWithItsMask) {
    auto dib = [](int size, int bpp) {
        fixtures::BmpSpec s;
        s.width = s.height = size;
        s.bpp = bpp;
        s.ppm = 0;
        return s;
    };
    // True means transparent: (0, 0) gets alpha 0, while (5, 3), with 8 % 3 = 2, stays opaque.
    auto maskRule = [](int x, int y) { return (x + y) % 3 == 0; };
    const fixtures::BmpSpec small8 = dib(16, 8), big4 = dib(32, 4), big24 = dib(32, 24);
    fixtures::BmpSpec big32 = dib(32, 32);

    // 32-bit entry: its fourth byte is the alpha, and it wins over the 4- and 24-bit ones
    // of the same size; the directory's own claims (0, 0 bits) are not trusted.
    const Bytes ico1 = fixtures::MakeIco({{fixtures::MakeIconDib(small8, maskRule), 16, 16, 8},
                                          {fixtures::MakeIconDib(big4, maskRule), 32, 32, 4},
                                          {fixtures::MakeIconDib(big32, maskRule), 0, 0, 0},
                                          {fixtures::MakeIconDib(big24, maskRule), 32, 32, 24}});
    ReadImage(put("a.ico", ico1), {}, params, control, image);
    EXPECT_EQ(image.width(), 32);
    EXPECT_EQ(image.form(), PixelForm::Rgb24);
    ASSERT_TRUE(image.hasAlpha());
    // alphaRow takes the row first, so row 3 and column 5 are the pixel (5, 3) checked next. The
    // expected alpha comes from the pixel's top byte and not from the mask.
    EXPECT_EQ(image.alphaRow(3)[5],
              static_cast<std::uint8_t>(fixtures::BmpValue(big32, 5, 3) >> 24));
    EXPECT_EQ(image.pixel(5, 3), BmpExpected(big32, 5, 3));
    // The fourth byte counts as alpha, so a 32-bit entry is recorded as three samples of 8 bits.
    EXPECT_EQ(params.BitsPerSample, 8);
    EXPECT_EQ(params.SamplesPerPixel, 3);

    // Without a 32-bit entry the 24-bit one wins and its AND mask becomes the alpha plane.
    const Bytes ico2 = fixtures::MakeIco({{fixtures::MakeIconDib(big4, maskRule), 32, 32, 4},
                                          {fixtures::MakeIconDib(big24, maskRule), 32, 32, 24}});
    ReadImage(put("b.ico", ico2), {}, params, control, image);
    ASSERT_TRUE(image.hasAlpha());
    EXPECT_FALSE(image.alphaFull());
    int bad = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (image.alphaRow(y)[x] != (maskRule(x, y) ? 0 : 255)) ++bad;
            if (!(image.pixel(x, y) == BmpExpected(big24, x, y))) ++bad;
        }
    EXPECT_EQ(bad, 0);

    // A palette entry stays a palette, with its mask.
    const Bytes ico3 = fixtures::MakeIco({{fixtures::MakeIconDib(small8, maskRule), 16, 16, 8}});
    ReadImage(put("c.ico", ico3), {}, params, control, image);
    EXPECT_EQ(image.form(), PixelForm::Palette);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(params.BitsPerSample, 8);
    EXPECT_EQ(params.SamplesPerPixel, 1);

    // A PNG-coded 48 x 48 entry is larger than the 32 x 32 bitmap.
    fixtures::PngSpec png;
    png.width = png.height = 48;
    png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    // Without a text chunk in the entry the empty PngTexts at the end would show nothing.
    png.texts = {{"Title", "not recorded for an icon"}};
    const Bytes ico4 = fixtures::MakeIco({{fixtures::MakeIconDib(big24, maskRule), 32, 32, 24},
                                          {fixtures::MakePng(png), 48, 48, 32}});
    const LoadResult r = ReadImage(put("d.ico", ico4), {}, params, control, image);
    EXPECT_EQ(r.format, ImageFormat::Ico);
    EXPECT_EQ(image.width(), 48);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_TRUE(params.PngTexts.empty());
}

TEST_F(ReadFormatsTest, Jpeg2000CodeStreamAndJp2File) {
    struct Case {
        const char* name;
        bool grey;
        ImageFormat format;
    };
    // MakeJpeg2000 gets only the path, the size and the grey flag, so the extension in the name
    // decides whether a bare code stream or a JP2 file is written.
    const Case cases[] = {{"t.j2k", false, ImageFormat::J2k},
                          {"t.jp2", false, ImageFormat::Jp2},
                          {"g.jp2", true, ImageFormat::Jp2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        if (!fixtures::MakeJpeg2000(path, 23, 17, c.grey)) GTEST_SKIP() << "opj_compress missing";
        const LoadResult r = ReadImage(path, {}, params, control, image);
        EXPECT_EQ(r.format, c.format);
        ASSERT_EQ(image.width(), 23);
        ASSERT_EQ(image.height(), 17);
        EXPECT_EQ(image.form(), c.grey ? PixelForm::Grey8 : PixelForm::Rgb24);
        EXPECT_EQ(params.SamplesPerPixel, c.grey ? 1 : 3);
        EXPECT_EQ(params.BitsPerSample, 8);
        int bad = 0;  // opj_compress is lossless by default
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x) {
                std::uint8_t want[3];
                fixtures::Colour(x, y, 23, 17, want);
                const Rgb got = image.pixel(x, y);
                // A grey file carries the second channel of the pattern, so only that one is
                // compared.
                if (c.grey ? got.r != want[1] : !(got == Rgb{want[0], want[1], want[2]})) ++bad;
            }
        EXPECT_EQ(bad, 0);
    }
}

TEST_F(ReadFormatsTest, ContentDecidesOverTheExtensionAndUnknownContentFails) {
    // A PNG named .jpg is read as PNG.
    const std::string path = put("really-png.jpg", fixtures::MakePng({}));
    EXPECT_EQ(ReadImage(path, {}, params, control, image).format, ImageFormat::Png);
    // Text named .png: the extension's reader says what is wrong.
    const std::string text = put("notes.png", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    EXPECT_THROW(ReadImage(text, {}, params, control, image), EngineError);
    const std::string unknown = put("notes.txt", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    try {
        ReadImage(unknown, {}, params, control, image);
        FAIL() << "no error";
    } catch (const EngineError& e) {
        // Neither content nor extension points to a reader here, so the message must at least name
        // the file.
        EXPECT_NE(std::string(e.what()).find("notes.txt"), std::string::npos);
    }
    // A file that does not exist gives the same exception type as one that cannot be decoded, so a
    // caller can handle both in one place.
    EXPECT_THROW(ReadImage((dir / "missing.jpg").string(), {}, params, control, image),
                 EngineError);
}
