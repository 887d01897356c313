// SPDX-License-Identifier: GPL-3.0-or-later
// The GIF writer: colour bits 1, 2, 4 and 8, interlaced or not, with and without alpha,
// decoded by giflib and Pillow to the same pixels; the header's packed bytes, the minimum
// code size, the extensions, and what the writer records for later photos.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "engine/codecs/image_writer.h"
#include "writer_test_util.h"

using namespace tess;
using namespace tess::testing;

namespace {

struct GifCloser {
    void operator()(GifFileType* g) const {
        int error = 0;
        DGifCloseFile(g, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

GifPtr SlurpGif(const std::string& path) {
    int error = 0;
    GifPtr gif(DGifOpenFileName(path.c_str(), &error));
    if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1) return nullptr;
    return gif;
}

// giflib's reading of the first image as RGBA (alpha 0 for the transparent index).
std::optional<Decoded> DecodeWithGiflib(const std::string& path) {
    GifPtr gif = SlurpGif(path);
    if (!gif) return std::nullopt;
    const SavedImage& im = gif->SavedImages[0];
    const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif.get(), 0, &gcb);
    Decoded d;
    d.width = im.ImageDesc.Width;
    d.height = im.ImageDesc.Height;
    for (int i = 0; i < d.width * d.height; ++i) {
        const int index = im.RasterBits[i];
        const GifColorType c = map->Colors[index];
        d.rgba.insert(d.rgba.end(),
                      {c.Red, c.Green, c.Blue,
                       static_cast<std::uint8_t>(index == gcb.TransparentColor ? 0 : 255)});
    }
    return d;
}

Rgb ColourNumber(int i) {
    return Rgb{static_cast<std::uint8_t>(i * 67 % 256), static_cast<std::uint8_t>(i * 151 % 256),
               static_cast<std::uint8_t>(255 - i)};
}

// An image of exactly `colours` colours (so colour reduction keeps them as they are), with
// a glyph that shows flips, and optionally an alpha plane with a transparent corner.
Image Crafted(int w, int h, int colours, bool alpha) {
    Image im = MakeRgb(w, h, [&](int x, int y) {
        const bool glyph = (x < w / 3 && y < h - 3) || y == 1;
        return ColourNumber(glyph ? 0 : 1 + (x * 3 + y * 5) % (colours - 1));
    });
    if (alpha) {
        im.addAlpha(255);
        for (int y = 0; y < h / 2; ++y) {
            for (int x = 0; x < w / 2; ++x) im.alphaRow(y)[x] = (x + y) % 3 ? 0 : 100;
        }
        im.setAlphaFull(false);
    }
    return im;
}

// The byte offsets of the file's parts, found by walking its blocks.
struct GifLayout {
    std::uint8_t screenPacked = 0, background = 0;
    std::size_t gce = 0, descriptor = 0, comment = 0;
    int minimumCodeSize = 0;
    bool trailer = false;
};

GifLayout Walk(const std::vector<std::uint8_t>& b) {
    GifLayout l;
    l.screenPacked = b[10];
    l.background = b[11];
    std::size_t i = 13 + (b[10] & 0x80 ? 3u << ((b[10] & 7) + 1) : 0);
    auto skipSubBlocks = [&] {
        while (i < b.size() && b[i] != 0) i += b[i] + 1u;
        ++i;
    };
    while (i < b.size()) {
        if (b[i] == 0x21) {
            if (b[i + 1] == 0xF9) l.gce = i;
            if (b[i + 1] == 0xFE) l.comment = i;
            i += 2;
            skipSubBlocks();
        } else if (b[i] == 0x2C) {
            l.descriptor = i;
            l.minimumCodeSize = b[i + 10];
            i += 11;
            skipSubBlocks();
        } else {
            l.trailer = b[i] == 0x3B && i + 1 == b.size();
            break;
        }
    }
    return l;
}

}  // namespace

TEST(GifWriterTest, EveryColourDepthInterlacedOrNotWithAndWithoutAlphaDecodes) {
    TESS_REQUIRE_PILLOW();
    TempDir dir;
    for (const int bits : {1, 2, 4, 8}) {
        for (const bool interlaced : {false, true}) {
            for (const bool alpha : {false, true}) {
                SCOPED_TRACE("b " + std::to_string(bits) + (interlaced ? ", interlaced" : "") +
                             (alpha ? ", alpha" : ""));
                const int w = 37, h = 23;
                const int colours = bits == 1 ? 2 : (1 << bits) - (alpha ? 1 : 0);
                Image image =
                    bits == 1 ? MakeBilevel(w, h, [](int x, int y) { return (x * y + x) % 3 == 0; })
                              : Crafted(w, h, colours, false);
                if (alpha) {
                    Image withAlpha = Crafted(w, h, 2, true);
                    image.alpha() = withAlpha.alpha();
                    image.setAlphaFull(false);
                }
                WriterParams params;
                params.BitsPerSample = bits;
                params.GifInterlaced = interlaced;
                EngineControl control;
                const std::string path = dir.file("out.gif");
                WriteGif(image, params, path, control);
                EXPECT_EQ(params.GifTransparent, alpha);

                const auto b = ReadFileBytes(path);
                ASSERT_GT(b.size(), 13u);
                EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF89a");
                // A black-and-white image with alpha needs a third entry, so b becomes 2.
                const int fileBits = bits == 1 && alpha ? 2 : bits;
                const GifLayout l = Walk(b);
                EXPECT_EQ(l.screenPacked, 0x80 + (fileBits - 1) * 16 + (fileBits - 1));
                EXPECT_EQ(l.minimumCodeSize, std::max(fileBits, 2));
                ASSERT_NE(l.descriptor, 0u);
                EXPECT_EQ(b[l.descriptor + 9], interlaced ? 0x40 : 0);
                ASSERT_NE(l.gce, 0u);
                EXPECT_LT(l.gce, l.descriptor);
                EXPECT_EQ(b[l.gce + 3], (alpha ? 1 : 0) | 2 << 2);  // disposal 2 by default
                if (alpha) {
                    EXPECT_EQ(b[l.gce + 6], (1 << fileBits) - 1);
                }
                EXPECT_EQ(l.comment, 0u) << "no comments, no comment extension";
                EXPECT_TRUE(l.trailer);

                for (const bool giflib : {true, false}) {
                    SCOPED_TRACE(giflib ? "giflib" : "Pillow");
                    const auto d = giflib ? DecodeWithGiflib(path) : DecodeWithPillow(path);
                    ASSERT_TRUE(d.has_value());
                    ASSERT_EQ(d->width, w);
                    ASSERT_EQ(d->height, h);
                    // Pixels that are not fully opaque come back transparent, the others
                    // with their own colour.
                    Image expected = image;
                    if (alpha) {
                        for (std::uint8_t& a : expected.alpha()) a = a == 255 ? 255 : 0;
                    }
                    EXPECT_EQ(CountDifferences(*d, expected, 0, true), 0);
                }
            }
        }
    }
}

TEST(GifWriterTest, TableFillsManyTimesAndStillDecodes) {
    TESS_REQUIRE_PILLOW();
    TempDir dir;
    // 256 colours scattered at random: the LZW table fills every few thousand pixels.
    std::uint32_t seed = 12345;
    const Image image = MakeRgb(311, 203, [&](int, int) {
        seed = seed * 1103515245 + 12345;
        return ColourNumber(static_cast<int>(seed >> 16) % 256);
    });
    WriterParams params;
    for (const bool interlaced : {false, true}) {
        params.GifInterlaced = interlaced;
        EngineControl control;
        WriteGif(image, params, dir.file("noise.gif"), control);
        EXPECT_EQ(Walk(ReadFileBytes(dir.file("noise.gif"))).minimumCodeSize, 8);
        for (const auto& d :
             {DecodeWithGiflib(dir.file("noise.gif")), DecodeWithPillow(dir.file("noise.gif"))}) {
            ASSERT_TRUE(d.has_value());
            EXPECT_EQ(CountDifferences(*d, image), 0);
        }
    }
}

TEST(GifWriterTest, ColourPhotoGivesA256EntryPaletteAndCodeSize8) {
    TempDir dir;
    // Far more than 256 colours: reduced to a 256-entry palette.
    const Image photo = MakeRgb(64, 48, [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5),
                   static_cast<std::uint8_t>((x + y) * 2)};
    });
    WriterParams params;  // a colour JPEG source: 8 bits, 3 samples
    params.GifInterlaced = true;
    EngineControl control;
    WriteGif(photo, params, dir.file("photo.gif"), control);
    const auto b = ReadFileBytes(dir.file("photo.gif"));
    const GifLayout l = Walk(b);
    EXPECT_EQ(l.screenPacked, 0xF7);
    EXPECT_EQ(l.minimumCodeSize, 8);
    EXPECT_EQ(b[l.descriptor + 9], 0x40);
    const auto d = DecodeWithGiflib(dir.file("photo.gif"));
    ASSERT_TRUE(d.has_value());
    EXPECT_LT(CountDifferences(*d, photo, 24), 64 * 48 / 20) << "colours close to the photo's";
}

TEST(GifWriterTest, TransparencyBitStaysSetAfterAnImageWithAlpha) {
    TempDir dir;
    WriterParams params;
    params.BitsPerSample = 4;
    params.GifTransparentColor = ColourNumber(3);
    EngineControl control;
    WriteGif(Crafted(20, 10, 15, true), params, dir.file("a.gif"), control);
    ASSERT_TRUE(params.GifTransparent);
    // The next photo has no alpha channel: the recorded bit stays, and the transparent
    // index is the palette entry of GifTransparentColor.
    const Image plain = Crafted(20, 10, 16, false);
    WriteGif(plain, params, dir.file("b.gif"), control);
    EXPECT_TRUE(params.GifTransparent);
    const auto b = ReadFileBytes(dir.file("b.gif"));
    const GifLayout l = Walk(b);
    EXPECT_EQ(b[l.gce + 3] & 1, 1);
    const int index = b[l.gce + 6];
    const std::size_t entry = 13 + 3 * static_cast<std::size_t>(index);
    EXPECT_EQ((Rgb{b[entry], b[entry + 1], b[entry + 2]}), ColourNumber(3));
}

TEST(GifWriterTest, HeaderFieldsComeFromTheWriterParameters) {
    TempDir dir;
    WriterParams params;
    params.BitsPerSample = 8;
    params.GifVersion = "GIF87a";
    params.GifBackground = ColourNumber(2);
    params.GifDelay = 350;
    params.GifDisposal = 1;
    params.GifLeft = 3;
    params.GifTop = 4;
    const std::string longText(300, 'x');
    params.GifComments = {"first", longText};
    EngineControl control;
    WriteGif(Crafted(9, 5, 5, false), params, dir.file("h.gif"), control);
    const auto b = ReadFileBytes(dir.file("h.gif"));
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF87a");
    const GifLayout l = Walk(b);
    const std::size_t bg = 13 + 3 * static_cast<std::size_t>(l.background);
    EXPECT_EQ((Rgb{b[bg], b[bg + 1], b[bg + 2]}), ColourNumber(2));
    EXPECT_EQ(b[l.gce + 3], 1 << 2);
    EXPECT_EQ(b[l.gce + 4] | b[l.gce + 5] << 8, 350);
    EXPECT_EQ(b[l.descriptor + 1], 3);
    EXPECT_EQ(b[l.descriptor + 3], 4);
    // One sub-block per text; a text beyond 255 characters goes on in a second one.
    const std::size_t c = l.comment + 2;
    EXPECT_EQ(b[c], 5);
    EXPECT_EQ(
        std::string(b.begin() + static_cast<long>(c) + 1, b.begin() + static_cast<long>(c) + 6),
        "first");
    EXPECT_EQ(b[c + 6], 255);
    EXPECT_EQ(b[c + 6 + 256], 45);
    EXPECT_EQ(b[c + 6 + 256 + 46], 0);

    // Without comments there is no comment extension: giflib's DGifSlurp cannot read a
    // file with an empty one.
    params.GifComments.clear();
    WriteGif(Crafted(9, 5, 5, false), params, dir.file("e.gif"), control);
    EXPECT_EQ(Walk(ReadFileBytes(dir.file("e.gif"))).comment, 0u);
    EXPECT_TRUE(DecodeWithGiflib(dir.file("e.gif")).has_value());
}

TEST(GifWriterTest, KeepsTheWriterContract) {
    CheckWriterContract(WriteGif, Crafted(30, 40, 9, false), WriterParams{});
}

// Alpha is cut at half: 128 and above opaque over white, below 128 transparent; and the
// version is the writer's own, whatever bytes the source's signature held.
TEST(GifWriterTest, AlphaCutAtHalfAndOwnVersion) {
    TempDir dir;
    Image image = MakeRgb(4, 1, [](int, int) { return Rgb{0, 0, 200}; });
    image.addAlpha();
    const std::uint8_t levels[4] = {255, 128, 127, 0};
    for (int x = 0; x < 4; ++x) image.alphaRow(0)[x] = levels[x];
    image.setAlphaFull(false);
    for (const char* version : {"GIF8Zz", "GIF87a", "GIF89a"}) {
        SCOPED_TRACE(version);
        WriterParams params;
        params.GifVersion = version;
        EngineControl control;
        WriteGif(image, params, dir.file("a.gif"), control);
        const auto b = ReadBytes(dir.file("a.gif"));
        const std::string wanted = std::string(version) == "GIF87a" ? "GIF87a" : "GIF89a";
        EXPECT_EQ(std::string(b.begin(), b.begin() + 6), wanted);
        for (const auto& d :
             {DecodeWithGiflib(dir.file("a.gif")), DecodeWithPillow(dir.file("a.gif"))}) {
            ASSERT_TRUE(d.has_value());
            EXPECT_EQ(d->at(0, 0)[3], 255);
            EXPECT_EQ(d->at(1, 0)[3], 255);
            // 128 of blue over white: (200 x 128 + 255 x 127) / 255 for blue, 127 for red.
            EXPECT_NEAR(d->at(1, 0)[0], 127, 2);
            EXPECT_NEAR(d->at(1, 0)[2], 227, 2);
            EXPECT_EQ(d->at(2, 0)[3], 0);
            EXPECT_EQ(d->at(3, 0)[3], 0);
        }
    }
}
