// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/imaging/writer_values.h"

using namespace tess;

// Fills writer params with distinct settings, applies a set of writer values over them, and
// expects the JPEG quality and PNG compression to arrive while the other settings stay put.
TEST(WriterValues, ApplyTouchesOnlyTheMappedFields) {
    WriterParams p;
    p.BitsPerSample = 1;
    p.SamplesPerPixel = 1;
    p.ResolutionX = 72;
    p.JpegChroma = TJpegChroma::k1x1;
    p.JpegMarkers = {{0xFE, {'h', 'i'}}};
    p.PngBackground = {1, 2, 3};
    p.GifDelay = 7;
    p.TiffJpegQuality = 33;
    WriterValues v;
    // Zero has to arrive as a real setting, not be taken for "unset".
    v.JpegQuality = 0;
    v.PngCompression = 0;
    ApplyWriterValues(p, v);
    EXPECT_EQ(p.JpegQuality, 0);
    EXPECT_EQ(p.PngCompression, 0);
    EXPECT_EQ(p.BitsPerSample, 1);
    EXPECT_EQ(p.SamplesPerPixel, 1);
    EXPECT_EQ(p.ResolutionX, 72);
    EXPECT_EQ(p.JpegChroma, TJpegChroma::k1x1);
    // Compares the marker count alone, not the marker's code or bytes.
    EXPECT_EQ(p.JpegMarkers.size(), 1u);
    EXPECT_EQ(p.PngBackground, (Rgb{1, 2, 3}));
    EXPECT_EQ(p.GifDelay, 7);
    // Stays 33 although JpegQuality became 0: the two qualities are separate.
    EXPECT_EQ(p.TiffJpegQuality, 33);
}
