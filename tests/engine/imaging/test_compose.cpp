// SPDX-License-Identifier: GPL-3.0-or-later
// Watermark placement and layer merging.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/imaging/compose.h"
#include "engine/imaging/workspace.h"

using namespace tess;

namespace {

Image Solid(int w, int h, Rgb c) {
    Image img(w, h, PixelForm::Rgb24);
    img.fill(c);
    return img;
}

Rgb At(const Image& img, int x, int y) {
    return img.pixel(x, y);
}

}  // namespace

TEST(PlaceLayer, NinePositionsWithMargins) {
    // Watermark 100 x 50 on a 1000 x 800 photo, margins 10 and 20.
    const struct {
        int position, x, y;
    } cases[] = {
        {0, 10, 20},   {1, 440, 20}, {2, 890, 20},  {3, 10, 355},  {4, 440, 355},
        {5, 890, 355}, {6, 10, 730}, {7, 440, 730}, {8, 890, 730}, {9, 0, 0},
        {-1, 0, 0},    {100, 0, 0},  // any other position stays at 0, 0
    };
    for (const auto& c : cases) {
        int x = -7, y = -7;
        PlaceLayer(c.position, 10, 20, 1000, 800, 100, 50, x, y);
        EXPECT_EQ(x, c.x) << "position " << c.position;
        EXPECT_EQ(y, c.y) << "position " << c.position;
    }
    // Halving is integer division of each size: 1001 / 2 - 101 / 2 = 500 - 50.
    int x = 0, y = 0;
    PlaceLayer(4, 0, 0, 1001, 801, 101, 51, x, y);
    EXPECT_EQ(x, 450);
    EXPECT_EQ(y, 375);
    // A watermark wider than the photo at the top right sticks out to the left.
    PlaceLayer(2, 0, 0, 1000, 800, 1200, 100, x, y);
    EXPECT_EQ(x, -200);
    EXPECT_EQ(y, 0);
}

TEST(MergeLayers, WideWatermarkWidensTheCanvasAndShiftsThePhoto) {
    Workspace ws;
    ws.layers()[0].image = Solid(1000, 800, {10, 20, 30});
    ws.AddLayer();
    ws.currentImage() = Solid(1200, 100, {200, 100, 50});
    Layer& wm = ws.currentLayer();
    PlaceLayer(2, 0, 0, 1000, 800, 1200, 100, wm.x, wm.y);
    ws.MergeLayers();

    ASSERT_EQ(ws.layers().size(), 1u);
    EXPECT_EQ(ws.currentIndex(), 0u);
    const Image& out = ws.currentImage();
    EXPECT_EQ(out.width(), 1200);
    EXPECT_EQ(out.height(), 800);
    EXPECT_EQ(out.form(), PixelForm::Rgb24);
    EXPECT_FALSE(out.hasAlpha());
    EXPECT_EQ(At(out, 0, 0), (Rgb{200, 100, 50}));  // watermark across the top
    EXPECT_EQ(At(out, 1199, 99), (Rgb{200, 100, 50}));
    EXPECT_EQ(At(out, 199, 100), kWorkspaceBackground);  // uncovered strip on the left
    EXPECT_EQ(At(out, 0, 799), kWorkspaceBackground);
    EXPECT_EQ(At(out, 200, 100), (Rgb{10, 20, 30}));  // the photo, shifted right by 200
    EXPECT_EQ(At(out, 1199, 799), (Rgb{10, 20, 30}));
}

TEST(MergeLayers, CanvasSpansEveryLayerThatIsNotExcluded) {
    std::vector<Layer> layers(3);
    layers[0].image = Solid(10, 10, {1, 1, 1});
    layers[1].image = Solid(4, 4, {2, 2, 2});
    layers[1].x = 8;
    layers[1].y = -3;  // sticks out right and up
    layers[2].image = Solid(50, 50, {3, 3, 3});
    layers[2].x = 5;
    layers[2].excludedFromExtent = true;
    layers[2].visible = false;
    const Image out = MergeLayerImages(layers, {9, 9, 9}, true);
    EXPECT_EQ(out.width(), 12);
    EXPECT_EQ(out.height(), 13);
    EXPECT_EQ(At(out, 0, 0), (Rgb{9, 9, 9}));
    EXPECT_EQ(At(out, 0, 3), (Rgb{1, 1, 1}));
    EXPECT_EQ(At(out, 11, 0), (Rgb{2, 2, 2}));
    EXPECT_EQ(At(out, 11, 12), (Rgb{9, 9, 9}));
}

TEST(MergeLayers, OpacityBlendsRoundDown) {
    // d + floor(t (s - d) / 256), both directions of s - d.
    const struct {
        int opacity;
        Rgb photo, mark, expected;
    } cases[] = {
        {255, {10, 200, 255}, {250, 3, 0}, {250, 3, 0}},       // opaque: copied exactly
        {128, {100, 255, 0}, {200, 0, 255}, {150, 127, 127}},  // 255 - 127.5 rounds down to 127
        {0, {10, 200, 255}, {250, 3, 0}, {10, 200, 255}},      // photo unchanged
        {1, {0, 255, 100}, {255, 0, 100}, {0, 254, 100}},
    };
    for (const auto& c : cases) {
        std::vector<Layer> layers(2);
        layers[0].image = Solid(3, 2, c.photo);
        layers[1].image = Solid(2, 2, c.mark);
        layers[1].opacity = c.opacity;
        layers[1].x = 1;
        const Image out = MergeLayerImages(layers, kWorkspaceBackground, true);
        EXPECT_EQ(At(out, 2, 1), c.expected) << "opacity " << c.opacity;
        EXPECT_EQ(At(out, 0, 1), c.photo) << "opacity " << c.opacity;
        EXPECT_FALSE(out.hasAlpha());
        EXPECT_EQ(out.form(), PixelForm::Rgb24);
    }
}

TEST(MergeLayers, WatermarkAlphaAndOpacityTakeTheSmaller) {
    std::vector<Layer> layers(2);
    layers[0].image = Solid(4, 1, {0, 0, 0});
    Image mark = Solid(4, 1, {255, 255, 255});
    mark.addAlpha();
    const std::uint8_t alpha[] = {0, 255, 100, 200};
    for (int x = 0; x < 4; ++x) mark.alphaRow(0)[x] = alpha[x];
    mark.setAlphaFull(false);
    layers[1].image = mark;
    layers[1].opacity = 255;
    Image out = MergeLayerImages(layers, kWorkspaceBackground, true);
    EXPECT_EQ(At(out, 0, 0).r, 0);    // transparent: photo unchanged
    EXPECT_EQ(At(out, 1, 0).r, 255);  // opaque: replaced exactly, not 0 + floor(255 x 255 / 256)
    EXPECT_EQ(At(out, 2, 0).r, 99);   // floor(100 x 255 / 256)
    layers[1].opacity = 150;
    out = MergeLayerImages(layers, kWorkspaceBackground, true);
    EXPECT_EQ(At(out, 2, 0).r, 99);   // alpha 100 is smaller than the opacity
    EXPECT_EQ(At(out, 3, 0).r, 149);  // opacity 150 is smaller than the alpha
    // With the alpha channel disabled the plane is ignored.
    layers[1].opacity = 255;
    out = MergeLayerImages(layers, kWorkspaceBackground, false);
    EXPECT_EQ(At(out, 0, 0).r, 255);
}

// A photo with transparency keeps it: the watermark is laid "over" a transparent canvas.
// Photo (0, 100, 200) with alpha 0 / 128 / 255 in columns 0-2 of row 0, watermark
// (200, 0, 255) over row 0 and one column beyond the photo; row 1 is the photo alone.
TEST(MergeLayers, PhotoWithTransparencyKeepsItUnderTheWatermark) {
    const Rgb photo{0, 100, 200}, mark{200, 0, 255}, bg = kWorkspaceBackground;
    struct Px {
        Rgb colour;
        int alpha;
    };
    const struct {
        int opacity;
        Px row0[4];  // photo alpha 0, 128, 255, then outside the photo
    } cases[] = {
        // Opaque watermark: replaces, alpha 255 everywhere it lies.
        {255, {{mark, 255}, {mark, 255}, {mark, 255}, {mark, 255}}},
        // Half: over nothing it keeps its colour at alpha 255 - round(255 x 127 / 255) = 128.
        // Over alpha 128: alpha 255 - round(127 x 127 / 255 = 63.25) = 192; colour
        // (32640 s + 16256 d) / 48896 rounded: r 133.51 -> 134, g 33.25 -> 33,
        // b 236.72 -> 237. Over the opaque pixel today's blend: d + floor(128 (s - d) / 256).
        {128, {{mark, 128}, {{134, 33, 237}, 192}, {{100, 50, 227}, 255}, {mark, 128}}},
        // Nothing: the canvas stays as it was (transparent background where the photo is).
        {0, {{bg, 0}, {photo, 128}, {photo, 255}, {bg, 0}}},
    };
    Image img = Solid(3, 2, photo);
    img.addAlpha();
    for (int y = 0; y < 2; ++y) {
        img.alphaRow(y)[0] = 0;
        img.alphaRow(y)[1] = 128;
    }
    img.setAlphaFull(false);
    for (const auto& c : cases) {
        SCOPED_TRACE("opacity " + std::to_string(c.opacity));
        std::vector<Layer> layers(2);
        layers[0].image = img;
        layers[1].image = Solid(4, 1, mark);
        layers[1].opacity = c.opacity;
        const Image out = MergeLayerImages(layers, bg, true);
        ASSERT_EQ(out.width(), 4);
        ASSERT_TRUE(out.hasAlpha());
        EXPECT_FALSE(out.alphaFull());
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(At(out, x, 0), c.row0[x].colour) << "column " << x;
            EXPECT_EQ(out.alphaRow(0)[x], c.row0[x].alpha) << "column " << x;
        }
        // The photo alone keeps its colours and alpha; outside every layer is transparent.
        const Px row1[] = {{bg, 0}, {photo, 128}, {photo, 255}, {bg, 0}};
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(At(out, x, 1), row1[x].colour) << "column " << x;
            EXPECT_EQ(out.alphaRow(1)[x], row1[x].alpha) << "column " << x;
        }
    }
}

// A watermark's own alpha and its opacity combine as before over the transparent canvas;
// where watermark and canvas are both transparent nothing changes.
TEST(MergeLayers, TransparentWatermarkOverTransparentPhoto) {
    std::vector<Layer> layers(2);
    layers[0].image = Solid(3, 1, {0, 0, 0});
    layers[0].image.addAlpha(0);
    layers[0].image.alphaRow(0)[2] = 128;
    layers[0].image.setAlphaFull(false);
    Image mark = Solid(3, 1, {255, 255, 255});
    mark.addAlpha();
    mark.alphaRow(0)[0] = 0;
    mark.alphaRow(0)[1] = 100;  // below the opacity 200: t = 100
    mark.alphaRow(0)[2] = 255;  // t = 200 over alpha 128
    mark.setAlphaFull(false);
    layers[1].image = mark;
    layers[1].opacity = 200;
    const Image out = MergeLayerImages(layers, {9, 9, 9}, true);
    EXPECT_EQ(At(out, 0, 0), (Rgb{9, 9, 9}));
    EXPECT_EQ(out.alphaRow(0)[0], 0);
    EXPECT_EQ(At(out, 1, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(out.alphaRow(0)[1], 100);
    // Colour 255 x 200 x 255 / (255 x 200 + 55 x 128 = 58040) = 224.07 -> 224;
    // alpha 255 - round(127 x 55 / 255 = 27.39) = 228.
    EXPECT_EQ(At(out, 2, 0), (Rgb{224, 224, 224}));
    EXPECT_EQ(out.alphaRow(0)[2], 228);
}

// Without transparency to keep the photo is flattened onto the background as before: the
// alpha channel disabled, or a plane that is full.
TEST(MergeLayers, PhotoWithoutTransparencyToKeepIsFlattenedOntoTheBackground) {
    Workspace ws;
    Image photo = Solid(2, 1, {0, 0, 0});
    photo.addAlpha();
    photo.alphaRow(0)[0] = 0;
    photo.setAlphaFull(false);
    ws.layers()[0].image = photo;
    ws.EnableAlphaChannel = false;
    ws.MergeLayers();
    EXPECT_EQ(At(ws.currentImage(), 0, 0), (Rgb{0, 0, 0}));  // the plane is ignored
    EXPECT_FALSE(ws.currentImage().hasAlpha());

    std::vector<Layer> layers(2);
    layers[0].image = Solid(3, 1, {10, 20, 30});
    layers[1].image = Solid(2, 1, {200, 100, 0});
    layers[1].opacity = 77;
    layers[1].x = 2;
    const Image plain = MergeLayerImages(layers, kWorkspaceBackground, true);
    layers[0].image.addAlpha(255);
    const Image full = MergeLayerImages(layers, kWorkspaceBackground, true);
    EXPECT_FALSE(full.hasAlpha());
    EXPECT_EQ(full.pixels(), plain.pixels());
    // Beyond the photo the watermark lies over the opaque background:
    // 240 + floor(77 (s - 240) / 256).
    EXPECT_EQ(At(full, 3, 0), (Rgb{227, 197, 167}));
}

TEST(MergeLayers, OtherPixelFormsMergeAsColour) {
    Workspace ws;
    Image bw(9, 1, PixelForm::Bilevel);
    bw.row(0)[0] = 0x80;  // pixel 0 white
    ws.layers()[0].image = bw;
    ws.AddLayer();
    EXPECT_EQ(ws.currentIndex(), 1u);
    EXPECT_EQ(ws.currentImage().form(), PixelForm::Bilevel);  // the current image's form
    EXPECT_EQ(ws.currentImage().width(), 9);
    Image grey(1, 1, PixelForm::Grey8);
    grey.row(0)[0] = 77;
    ws.currentImage() = grey;
    ws.currentLayer().x = 8;
    ws.MergeLayers();
    const Image& out = ws.currentImage();
    EXPECT_EQ(out.form(), PixelForm::Rgb24);
    EXPECT_EQ(At(out, 0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(out, 1, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(out, 8, 0), (Rgb{77, 77, 77}));
}
