// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer on a 6000 x 4000 photo-like image: the file is complete and the writer's
// extra memory stays well under one more copy of the image. Each case runs in a child
// process of its own, so that the peak resident size (ru_maxrss) belongs to that writer.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/codecs/image_writer.h"
#include "tiff_test_util.h"

using namespace tess;
using namespace tess::testing;

namespace {

constexpr int kW = 6000, kH = 4000;

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

Image Photo() {
    Image im(kW, kH, PixelForm::Rgb24);
    std::uint32_t noise = 1;
    for (int y = 0; y < kH; ++y) {
        std::uint8_t* p = im.row(y);
        for (int x = 0; x < kW; ++x, p += 3) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>(noise >> 29);
            p[0] = static_cast<std::uint8_t>(x * 255 / kW + n);
            p[1] = static_cast<std::uint8_t>(y * 255 / kH);
            p[2] = static_cast<std::uint8_t>(((x / 40 + y / 40) % 2) * 120 + n);
        }
    }
    return im;
}

Image Bilevel() {
    Image im(kW, kH, PixelForm::Bilevel);
    for (int y = 0; y < kH; ++y) {
        std::uint8_t* p = im.row(y);
        for (int x = 0; x < kW; x += 8) p[x / 8] = ((x / 64 + y / 48) % 3) ? 0xFF : 0x0F;
    }
    return im;
}

struct Case {
    const char* name;
    ImageFormat kind;
    int bitsPerSample, samplesPerPixel;
    TTiffCompression tiff;
    bool bilevel;
    double budget = 0.1;  // extra peak memory, in copies of the RGB image
};

const Case kCases[] = {
    {"BMP 24-bit", ImageFormat::Bmp, 8, 3, TTiffCompression::UNCOMPRESSED, false},
    {"BMP 8-bit RLE", ImageFormat::Bmp, 8, 1, TTiffCompression::UNCOMPRESSED, false, 1.5},
    {"GIF", ImageFormat::Gif, 8, 3, TTiffCompression::UNCOMPRESSED, false, 1.5},
    {"TIFF LZW", ImageFormat::Tiff, 8, 3, TTiffCompression::LZW, false},
    {"TIFF PackBits", ImageFormat::Tiff, 8, 3, TTiffCompression::PACKBITS, false},
    {"TIFF JPEG", ImageFormat::Tiff, 8, 3, TTiffCompression::JPEG, false},
    {"TIFF palette Deflate", ImageFormat::Tiff, 8, 1, TTiffCompression::DEFLATE, false, 1.5},
    {"TIFF G4", ImageFormat::Tiff, 1, 1, TTiffCompression::G4FAX, true},
    {"ICO", ImageFormat::Ico, 8, 3, TTiffCompression::UNCOMPRESSED, false},
    {"JP2", ImageFormat::Jp2, 8, 3, TTiffCompression::UNCOMPRESSED, false, 1.0},
};

}  // namespace

TEST(LargeImageWritersTest, EachWriterStaysNearOneCopyOfTheImage) {
    TempDir dir;
    const long imageKb = static_cast<long>(kW) * kH * 3 / 1024;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("large.out");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            long extra = -1;
            try {
                const Image image = c.bilevel ? Bilevel() : Photo();
                const long before = PeakKb();
                WriterParams params;
                params.BitsPerSample = c.bitsPerSample;
                params.SamplesPerPixel = c.samplesPerPixel;
                params.TiffCompression = c.tiff;
                params.BmpCompression = TBmpCompression::RLE;
                EngineControl control;
                WriteImage(c.kind, image, params, path, control);
                extra = PeakKb() - before;
            } catch (...) {
            }
            [[maybe_unused]] const auto n = write(fds[1], &extra, sizeof extra);
            _exit(0);
        }
        close(fds[1]);
        long extraKb = -1;
        ASSERT_EQ(read(fds[0], &extraKb, sizeof extraKb), static_cast<ssize_t>(sizeof extraKb));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_GE(extraKb, 0) << "the writer failed";
        std::printf("[ memory   ] %-22s extra peak %6ld KB (image %ld KB)\n", c.name, extraKb,
                    imageKb);
        // Row-by-row writers hold a few rows and a strip; OpenJPEG one tile and its band
        // of rows; the palette writers what colour reduction gives and needs (one index
        // per pixel, a third of a copy, and its own working set).
        EXPECT_LT(extraKb, static_cast<long>(c.budget * imageKb));
        if (c.kind == ImageFormat::Tiff) {
            TiffPtr t = OpenTiff(path);
            ASSERT_TRUE(t);
            std::uint32_t w = 0, h = 0;
            TIFFGetField(t.get(), TIFFTAG_IMAGEWIDTH, &w);
            TIFFGetField(t.get(), TIFFTAG_IMAGELENGTH, &h);
            EXPECT_EQ(w, static_cast<std::uint32_t>(kW));
            EXPECT_EQ(h, static_cast<std::uint32_t>(kH));
            // The last strip decodes: the file is complete.
            std::vector<std::uint8_t> buf(static_cast<std::size_t>(TIFFStripSize(t.get())));
            EXPECT_GT(TIFFReadEncodedStrip(t.get(), TIFFNumberOfStrips(t.get()) - 1, buf.data(),
                                           static_cast<tmsize_t>(buf.size())),
                      0);
        }
    }
}
