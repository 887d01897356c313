// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/imaging/engine_error.h"
#include "engine/imaging/image.h"
#include "engine/imaging/workspace.h"

using namespace tess;

TEST(Image, StrideAndPixelPerForm) {
    Image bw(9, 2, PixelForm::Bilevel);
    // Nine one-bit pixels need nine bits, rounded up to two whole bytes.
    EXPECT_EQ(bw.stride(), 2u);
    bw.row(1)[1] = 0x80;  // pixel (8, 1) white
    EXPECT_EQ(bw.pixel(8, 1), (Rgb{255, 255, 255}));
    EXPECT_EQ(bw.pixel(7, 1), (Rgb{0, 0, 0}));

    Image pal(3, 1, PixelForm::Palette);
    pal.palette() = {{1, 2, 3}, {4, 5, 6}};
    pal.row(0)[2] = 1;
    EXPECT_EQ(pal.pixel(2, 0), (Rgb{4, 5, 6}));
    // An RGB pixel takes three bytes, so the red byte of pixel 2 lies at 2 x 3 = 6.
    EXPECT_EQ(pal.toRgb24().row(0)[6], 4);
}

TEST(Image, RefusesSizesBeyondTheLimits) {
    // One row of 70000 pixels is small in total, so it is the side length that is refused here.
    EXPECT_THROW(Image(70000, 1, PixelForm::Rgb24), EngineError);
    EXPECT_THROW(Image(40000, 40000, PixelForm::Grey8), EngineError);
    EXPECT_TRUE(Image(0, 5, PixelForm::Rgb24).empty());
}

TEST(Workspace, ClearWorkspaceKeepsOneLayerFilledWithTheBackground) {
    Workspace ws;
    ws.currentImage() = Image(4, 3, PixelForm::Rgb24);
    ws.AddLayer();
    EXPECT_EQ(ws.layers().size(), 2u);
    // AddLayer also makes the new layer, index 1, the current one.
    EXPECT_EQ(ws.currentIndex(), 1u);
    ws.ClearWorkspace();
    ASSERT_EQ(ws.layers().size(), 1u);
    EXPECT_EQ(ws.currentIndex(), 0u);
    EXPECT_EQ(ws.currentImage().width(), 4);
    EXPECT_EQ(ws.currentImage().pixel(3, 2), (Rgb{240, 240, 240}));
}
