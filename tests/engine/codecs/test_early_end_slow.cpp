// SPDX-License-Identifier: GPL-3.0-or-later
// Small files whose headers claim a large image and whose data ends after a few rows: the
// read fails, and what it cost is what the file held, not what its header claimed. Each is
// read in a child process of its own, whose peak resident size (getrusage through wait4)
// must stay far under the claimed image.

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <iostream>

#include "engine/codecs/reader_test.h"
#include "engine/imaging/engine_error.h"

namespace fixtures {
namespace {

using EarlyEndSlow = ReaderTest;

constexpr std::uint32_t kSide = 9000;  // 9000 x 9000 RGB: 243 MB claimed

void PutBe32(Bytes& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutChunk(Bytes& png, const char* type, const Bytes& data) {
    PutBe32(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBe32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// Three rows of a kSide x kSide RGB PNG, then its end.
Bytes ShortPng() {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    PutBe32(ihdr, kSide);
    PutBe32(ihdr, kSide);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    PutChunk(png, "IHDR", ihdr);
    const Bytes rows(3 * (1 + 3 * std::size_t{kSide}), 0);
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    Bytes packed(size);
    compress2(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 9);
    packed.resize(size);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

// A kSide x kSide RGB TIFF with one strip a row, only the first one written.
Bytes ShortTiff(const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kSide);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kSide);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_DEFLATE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
    std::vector<std::uint8_t> row(3 * std::size_t{kSide}, 0);
    TIFFWriteScanline(t, row.data(), 0, 0);
    TIFFClose(t);
    return ReadBytes(path);
}

// A GIF whose image data stops after a few codes: a kSide x kSide frame on a screen of
// screenSide.
Bytes ShortGif(unsigned screenSide) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    const auto le16 = [&](unsigned v) {
        b.push_back(static_cast<std::uint8_t>(v)), b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    le16(screenSide), le16(screenSide);
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2C});
    le16(0), le16(0), le16(kSide), le16(kSide);
    b.insert(b.end(), {0, 2, 2, 0x4C, 0x01, 0, 0x3B});  // clear, a pixel, end code
    return b;
}

TEST_F(EarlyEndSlow, AFileThatEndsEarlyCostsWhatItHeld) {
    constexpr long kLimitKb = 64 * 1024;
    struct Case {
        std::string name;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"short.png", ShortPng()},
        {"short.tif", ShortTiff((dir / "made.tif").string())},
        {"short.gif", ShortGif(kSide)},
        {"frame beyond a 1 x 1 screen.gif", ShortGif(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = put(c.name, c.bytes);
        const ChildRun run = RunInChild([&] {
            tess::WriterParams p;
            tess::Image img;
            try {
                ReadImage(path, {}, p, control, img);
            } catch (const tess::EngineError& e) {
                std::cerr << e.what() << "\n";
                return true;
            } catch (...) {
            }
            return false;
        });
        EXPECT_TRUE(run.ok) << "did not fail cleanly";
        EXPECT_GE(run.peakKb, 0);
        EXPECT_LT(run.peakKb, kLimitKb);
        std::cout << c.name << ": peak resident size " << run.peakKb / 1024.0 << " MB" << std::endl;
    }
}

}  // namespace
}  // namespace fixtures
