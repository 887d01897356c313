// SPDX-License-Identifier: GPL-3.0-or-later
// Keep-format round trips: a file written by one of these writers, read by the engine's
// reader (which records what the file says into the writer parameters) and written again
// with those parameters, as a photo processed with "Keep settings of source image" is,
// keeps its pixels and its format settings.

#include <gtest/gtest.h>

#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "writer_test_util.h"

using namespace tess;
using namespace tess::testing;

namespace {

// The colour index is (x / 3 + y) % colours, so each colour spans three pixels and shifts from row
// to row. Before the modulo it reaches at most 28 / 3 + 16 = 25, so counts above 26 all give the
// same 26 colours. Index 7 gives 469 % 256 = 213, 1057 % 256 = 33 and 255 - 280 % 256 = 231.
Image Sample(bool alpha, int colours) {
    Image im = MakeRgb(29, 17, [&](int x, int y) {
        const int i = (x / 3 + y) % colours;
        return Rgb{static_cast<std::uint8_t>(i * 67 % 256),
                   static_cast<std::uint8_t>(i * 151 % 256),
                   static_cast<std::uint8_t>(255 - i * 40 % 256)};
    });
    if (alpha) {
        im.addAlpha(255);
        // Alpha is only ever 0 or 255 here, which GIF can also hold, as it has a transparent index
        // but no partial transparency.
        for (int x = 0; x < 10; ++x) im.alphaRow(3)[x] = 0;
        im.setAlphaFull(false);
    }
    return im;
}

// A missing alpha channel counts as 255, so an image without one equals a fully opaque one. The
// size check comes first because the loops index both images by the bounds of a.
bool SamePixels(const Image& a, const Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int alphaA = a.hasAlpha() ? a.alphaRow(y)[x] : 255;
            const int alphaB = b.hasAlpha() ? b.alphaRow(y)[x] : 255;
            if (alphaA != alphaB) return false;
            // Colour under a fully transparent pixel is not compared, as it is invisible and a
            // format need not keep it.
            if (alphaA != 0 && !(a.pixel(x, y) == b.pixel(x, y))) return false;
        }
    }
    return true;
}

struct Case {
    const char* name;
    ImageFormat kind;
    const char* extension;
    int bitsPerSample, samplesPerPixel;
    TTiffCompression tiff;
    bool alpha;
    // A count of 2 also makes the test replace the sample with a bilevel image.
    int colours;
};

const Case kCases[] = {
    {"BMP 24-bit", ImageFormat::Bmp, ".bmp", 8, 3, TTiffCompression::UNCOMPRESSED, false, 99},
    {"BMP 8-bit", ImageFormat::Bmp, ".bmp", 8, 1, TTiffCompression::UNCOMPRESSED, false, 40},
    {"BMP 4-bit", ImageFormat::Bmp, ".bmp", 4, 1, TTiffCompression::UNCOMPRESSED, false, 11},
    {"GIF 8-bit", ImageFormat::Gif, ".gif", 8, 3, TTiffCompression::UNCOMPRESSED, false, 200},
    {"GIF 4-bit with alpha", ImageFormat::Gif, ".gif", 4, 1, TTiffCompression::UNCOMPRESSED, true,
     9},
    {"TIFF RGB LZW", ImageFormat::Tiff, ".tif", 8, 3, TTiffCompression::LZW, false, 99},
    {"TIFF RGBA PackBits", ImageFormat::Tiff, ".tif", 8, 3, TTiffCompression::PACKBITS, true, 99},
    {"TIFF palette Deflate", ImageFormat::Tiff, ".tif", 8, 1, TTiffCompression::DEFLATE, false, 30},
    {"TIFF G4", ImageFormat::Tiff, ".tif", 1, 1, TTiffCompression::G4FAX, false, 2},
    {"ICO", ImageFormat::Ico, ".ico", 8, 3, TTiffCompression::UNCOMPRESSED, true, 99},
    {"JP2", ImageFormat::Jp2, ".jp2", 8, 3, TTiffCompression::UNCOMPRESSED, true, 99},
    {"J2K", ImageFormat::J2k, ".j2k", 8, 3, TTiffCompression::UNCOMPRESSED, false, 99},
};

}  // namespace

// The pixels compared are those of the two reads, not the source: what the first write loses does
// not count, but the second pass must lose nothing more.
TEST(KeepFormatRoundTripTest, WrittenReadAndWrittenAgainKeepsPixelsAndSettings) {
    TempDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Image source = Sample(c.alpha, c.colours);
        // Group 4 codes only black and white pixels, so that case needs a one-bit source.
        if (c.colours == 2)
            source = MakeBilevel(29, 17, [](int x, int y) { return (x + y) % 4 < 2; });
        WriterParams params;
        params.BitsPerSample = c.bitsPerSample;
        params.SamplesPerPixel = c.samplesPerPixel;
        params.TiffCompression = c.tiff;
        params.GifComments = {"made by the test"};
        EngineControl control;
        const std::string first = dir.file(std::string("first") + c.extension);
        WriteImage(c.kind, source, params, first, control);

        WriterParams read;  // a fresh record, as the reader fills it
        Image once;
        ReadImage(first, LoadHint{}, read, control, once);
        const std::string second = dir.file(std::string("second") + c.extension);
        // A copy goes to the second write, so that read stays as the reader left it for the
        // comparisons below.
        WriterParams again = read;
        WriteImage(c.kind, once, again, second, control);
        Image twice;
        WriterParams readAgain;
        ReadImage(second, LoadHint{}, readAgain, control, twice);

        EXPECT_TRUE(SamePixels(once, twice));
        EXPECT_EQ(readAgain.BitsPerSample, read.BitsPerSample);
        EXPECT_EQ(readAgain.SamplesPerPixel, read.SamplesPerPixel);
        if (c.kind == ImageFormat::Tiff) {
            // Checked against the requested compression, so a change already made in the first
            // pass shows too.
            EXPECT_EQ(readAgain.TiffCompression, c.tiff);
        }
        if (c.kind == ImageFormat::Gif) {
            EXPECT_EQ(readAgain.GifComments, std::vector<std::string>{"made by the test"});
            EXPECT_EQ(read.BitsPerSample, c.bitsPerSample);
        }
    }
}
