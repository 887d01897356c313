// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and hostile inputs of every format end in a clean EngineError (or, for harmless
// damage, a normal load), never in a crash, a hang, an exhausted memory or a file handle
// left open.

#include <zlib.h>

#include "engine/codecs/reader_test.h"
#include "engine/imaging/engine_error.h"

using namespace tess;
using fixtures::Bytes;

namespace {

using DamagedTest = fixtures::ReaderTest;

using fixtures::OpenDescriptors;
using fixtures::Source;
using fixtures::Sources;

}  // namespace

TEST_F(DamagedTest, TruncatedFilesOfEveryFormatFailCleanly) {
    const int fdsBefore = OpenDescriptors();
    for (const Source& src : Sources(dir)) {
        ASSERT_NO_THROW(ReadImage(put(src.name, src.bytes), {}, params, control, image))
            << src.name;
        // Cut in the header, early in the pixels, and half-way through them.
        for (double fraction : {0.0, 0.02, 0.3, 0.6}) {
            const std::size_t keep = std::max<std::size_t>(
                static_cast<std::size_t>(static_cast<double>(src.bytes.size()) * fraction),
                fraction == 0.0 ? 0 : 8);
            SCOPED_TRACE(src.name + " cut at " + std::to_string(keep) + " of " +
                         std::to_string(src.bytes.size()));
            const std::string path =
                put("cut-" + src.name, Bytes(src.bytes.begin(), src.bytes.begin() + keep));
            try {
                ReadImage(path, {}, params, control, image);
                ADD_FAILURE() << "a truncated file loaded";
            } catch (const EngineAborted&) {
                ADD_FAILURE() << "aborted instead of failing";
            } catch (const EngineError& e) {
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            }
            EXPECT_TRUE(image.empty());
        }
    }
    EXPECT_EQ(OpenDescriptors(), fdsBefore);
}

TEST_F(DamagedTest, AFailedOrAbortedReadRecordsNothingButClearsTheMetadata) {
    // The writer parameters outlive the photo: a file that fails after its header was read
    // must not leave its format fields (a JPEG's colour space and progressive flag, a PNG's
    // depth and interlace flag...) to the next photo's output.
    tess::WriterParams before;
    before.BitsPerSample = 2;
    before.SamplesPerPixel = 4;
    before.ResolutionX = 123;
    before.ResolutionY = 45;
    before.JpegColorSpace = tess::TJpegColorSpace::CMYK;
    before.JpegProgressive = true;
    before.PngInterlaced = true;
    before.PngBackground = {1, 2, 3};
    before.GifVersion = "GIF87a";
    before.GifInterlaced = true;
    before.GifTransparent = true;
    before.GifLeft = 5;
    before.GifDelay = 9;
    before.GifDisposal = 3;
    before.TiffCompression = tess::TTiffCompression::PACKBITS;
    tess::WriterParams expected = before;
    expected.clearMetadata();
    before.JpegMarkers = {{0xFE, {'o', 'l', 'd'}}};
    before.PngTexts = {{"Title", "old"}};
    before.Exif = {1, 2, 3};
    before.TiffDocumentName = "old";

    for (const Source& src : Sources(dir)) {
        // Cut half-way through the pixels: every header is whole, the pixels are not.
        const std::string path =
            put("half-" + src.name,
                Bytes(src.bytes.begin(), src.bytes.begin() + std::ptrdiff_t(src.bytes.size() / 2)));
        params = before;
        EXPECT_THROW(ReadImage(path, {}, params, control, image), EngineError) << src.name;
        EXPECT_TRUE(params == expected) << src.name << " (damaged)";

        // The whole file, aborted as soon as the reader reports that it started.
        const std::string whole = put(src.name, src.bytes);
        params = before;
        control.progress = [&](int p) {
            if (p == 0) control.abort = true;
        };
        EXPECT_THROW(ReadImage(whole, {}, params, control, image), EngineAborted) << src.name;
        control.progress = nullptr;
        control.abort = false;
        EXPECT_TRUE(params == expected) << src.name << " (aborted)";
    }
}

TEST_F(DamagedTest, CorruptedBytesNeverCrash) {
    // Overwrite a stretch of bytes at several places: the read may succeed (damage in
    // pixel data) or throw EngineError; anything else fails the test.
    const int fdsBefore = OpenDescriptors();
    for (const Source& src : Sources(dir)) {
        for (std::size_t at : {std::size_t{4}, std::size_t{12}, std::size_t{20}, std::size_t{40},
                               src.bytes.size() / 3, src.bytes.size() / 2}) {
            for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x7F}}) {
                SCOPED_TRACE(src.name + " at " + std::to_string(at) + " fill " +
                             std::to_string(fill));
                Bytes b = src.bytes;
                for (std::size_t i = at; i < at + 6 && i < b.size(); ++i) b[i] = fill;
                try {
                    ReadImage(put("bad-" + src.name, b), {}, params, control, image);
                    EXPECT_FALSE(image.empty());
                } catch (const EngineAborted&) {
                    ADD_FAILURE() << "aborted instead of failing";
                } catch (const EngineError&) {
                }
            }
        }
    }
    EXPECT_EQ(OpenDescriptors(), fdsBefore);
}

TEST_F(DamagedTest, AbsurdDimensionsFailBeforeAllocating) {
    auto be16 = [](Bytes& b, std::size_t at, unsigned v) {
        b[at] = static_cast<std::uint8_t>(v >> 8), b[at + 1] = static_cast<std::uint8_t>(v);
    };
    auto be32 = [](Bytes& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    auto le32 = [](Bytes& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto le16 = [](Bytes& b, std::size_t at, unsigned v) {
        b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    std::vector<Source> cases;

    // JPEG: 65535 x 65535 in the frame header (4 gigapixels).
    Bytes jpeg = fixtures::MakeJpeg({});
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            be16(jpeg, i + 5, 65535), be16(jpeg, i + 7, 65535);
            break;
        }
    cases.push_back({"huge.jpg", jpeg});
    // PNG: 20000 x 20000 (400 megapixels), CRC mended so that only the size is wrong.
    Bytes png = fixtures::MakePng({});
    be32(png, 16, 20000), be32(png, 20, 20000);
    be32(png, 29, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), png.data() + 12, 17)));
    cases.push_back({"huge.png", png});
    // BMP: 60000 x 60000, and a height of -2^31.
    fixtures::BmpSpec bs;
    Bytes bmp = fixtures::MakeBmp(bs);
    le32(bmp, 18, 60000), le32(bmp, 22, 60000);
    cases.push_back({"huge.bmp", bmp});
    bmp = fixtures::MakeBmp(bs);
    le32(bmp, 22, 0x80000000u);
    cases.push_back({"min-height.bmp", bmp});
    bmp = fixtures::MakeBmp(bs);
    le32(bmp, 18, 0);
    cases.push_back({"zero-width.bmp", bmp});
    // GIF: a first frame of 65535 x 65535 on a screen as large.
    fixtures::GifSpec gs;
    Bytes gif = fixtures::MakeGif(gs);
    le16(gif, 6, 65535), le16(gif, 8, 65535);
    for (std::size_t i = 13; i + 9 < gif.size(); ++i)
        if (gif[i] == 0x2C && gif[i + 1] == 0 && gif[i + 3] == 0) {
            le16(gif, i + 5, 65535), le16(gif, i + 7, 65535);
            break;
        }
    cases.push_back({"huge.gif", gif});
    // TIFF: 100000 x 100000.
    fixtures::TiffSpec ts;
    ts.width = 100000, ts.height = 100000, ts.rowsPerStrip = 100000;
    {
        TIFF* t = TIFFOpen((dir / "h.tif").string().c_str(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 100000);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 100000);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
        std::vector<std::uint8_t> row(300000, 0);
        TIFFWriteScanline(t, row.data(), 0, 0);  // one row: the rest is "missing"
        TIFFClose(t);
    }
    cases.push_back({"huge.tif", fixtures::ReadFileBytes((dir / "h.tif").string())});
    // ICO: an entry whose bitmap claims 40000 x 40000.
    fixtures::BmpSpec is;
    Bytes dib = fixtures::MakeIconDib(is, [](int, int) { return false; });
    le32(dib, 4, 40000), le32(dib, 8, 80000);
    cases.push_back({"huge.ico", fixtures::MakeIco({{dib, 0, 0, 24}})});

    for (const Source& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReadImage(put(c.name, c.bytes), {}, params, control, image);
            ADD_FAILURE() << "loaded";
        } catch (const EngineError& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.find("more than this program handles") != std::string::npos ||
                        what.find("no size") != std::string::npos ||
                        what.find("damaged") != std::string::npos)
                << what;
        }
    }
}

TEST_F(DamagedTest, TooManyProgressiveScansAreRefused) {
    // Repeat the first scan of a progressive JPEG 600 times: libjpeg only warns about the
    // bogus progression, so the scan limit is what stops the read.
    fixtures::JpegSpec j;
    j.progressive = true;
    const Bytes src = fixtures::MakeJpeg(j);
    std::size_t sos = 0, next = 0;
    for (std::size_t i = 2; i + 1 < src.size(); ++i)
        if (src[i] == 0xFF && src[i + 1] == 0xDA) {
            sos = i;
            break;
        }
    ASSERT_GT(sos, 0u);
    for (std::size_t i = sos + 2; i + 1 < src.size(); ++i)
        if (src[i] == 0xFF && src[i + 1] != 0 && (src[i + 1] < 0xD0 || src[i + 1] > 0xD7)) {
            next = i;
            break;
        }
    ASSERT_GT(next, sos);
    Bytes b(src.begin(), src.begin() + static_cast<long>(next));
    for (int k = 0; k < 600; ++k)
        b.insert(b.end(), src.begin() + static_cast<long>(sos),
                 src.begin() + static_cast<long>(next));
    b.insert(b.end(), src.begin() + static_cast<long>(next), src.end());
    try {
        ReadImage(put("scans.jpg", b), {}, params, control, image);
        ADD_FAILURE() << "loaded";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("progressive scans"), std::string::npos) << e.what();
    }
}

TEST_F(DamagedTest, DamageThatLibrariesOnlyWarnAboutFailsThePhoto) {
    // Files whose libraries warn and go on with made-up pixels: a JPEG cut short with its
    // end marker put back (the rest of the rows grey), a palette TIFF whose colour map
    // cannot be read (taken for grey).
    struct Case {
        std::string name;
        Bytes bytes;
        std::string message;  // "" when the file loads
    };
    std::vector<Case> cases;
    auto cutWithEnd = [](const Bytes& src, double fraction) {
        std::size_t sos = 0;
        for (std::size_t i = 2; i + 1 < src.size(); ++i)
            if (src[i] == 0xFF && src[i + 1] == 0xDA) sos = i;                  // the last scan
        const std::size_t data = sos + 2 + (src[sos + 2] << 8 | src[sos + 3]);  // after its header
        const auto keep = static_cast<std::size_t>(
            static_cast<double>(data) + static_cast<double>(src.size() - data) * fraction);
        Bytes b(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(keep));
        b.insert(b.end(), {0xFF, 0xD9});
        return b;
    };
    fixtures::JpegSpec big;
    big.width = 64, big.height = 96;
    const Bytes baseline = fixtures::MakeJpeg(big);
    cases.push_back({"baseline cut in half", cutWithEnd(baseline, 0.5), "the file is truncated: "});
    cases.push_back({"baseline cut after its scan header", cutWithEnd(baseline, 0.0),
                     "the file is truncated: 0 of 96 rows"});
    big.progressive = true;
    cases.push_back({"progressive cut in its last scan", cutWithEnd(fixtures::MakeJpeg(big), 0.5),
                     "the file is truncated: "});
    // Stray bytes between the scan and the end marker: libjpeg warns, nothing is lost.
    Bytes stray = baseline;
    stray.insert(stray.end() - 2, {0x12, 0x34, 0x56});
    cases.push_back({"stray bytes before the end marker", stray, ""});

    // Palette TIFF whose colour map lies past the end of the file.
    fixtures::TiffSpec ts;
    ts.bps = 8, ts.spp = 1, ts.photometric = PHOTOMETRIC_PALETTE;
    fixtures::MakeTiff((dir / "p.tif").string(), ts);
    Bytes tif = fixtures::ReadBytes((dir / "p.tif").string());
    ASSERT_EQ(tif[0], 'I');  // written in the machine's little-endian order
    auto le16 = [](const std::uint8_t* p) { return unsigned(p[0] | (p[1] << 8)); };
    const std::uint32_t ifd = le16(tif.data() + 4) | (le16(tif.data() + 6) << 16);
    const unsigned entries = le16(tif.data() + ifd);
    bool found = false;
    for (unsigned e = 0; e < entries; ++e) {
        std::uint8_t* entry = tif.data() + ifd + 2 + 12 * e;
        if (le16(entry) != TIFFTAG_COLORMAP) continue;
        for (int k = 0; k < 4; ++k) entry[8 + k] = k == 3 ? 0x7F : 0xF0;
        found = true;
    }
    ASSERT_TRUE(found);
    cases.push_back({"palette TIFF without its colour map", tif, "has no colour map"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool tiff = c.name.find("TIFF") != std::string::npos;
        const std::string path = put(tiff ? "damaged.tif" : "damaged.jpg", c.bytes);
        if (c.message.empty()) {
            EXPECT_NO_THROW(ReadImage(path, {}, params, control, image));
            continue;
        }
        try {
            ReadImage(path, {}, params, control, image);
            ADD_FAILURE() << "loaded";
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(DamagedTest, AGifFrameFarLargerThanItsScreenCostsTheScreen) {
    // 3000 x 3000 on a 2 x 2 screen: the header says 2 x 2 (what the budget is charged)
    // and the frame's rows are decoded one at a time, only the corner kept.
    fixtures::GifSpec gs;
    gs.screenW = 2, gs.screenH = 2, gs.width = 3000, gs.height = 3000;
    const std::string path = put("wide.gif", fixtures::MakeGif(gs));
    int pw = 0, ph = 0;
    ASSERT_TRUE(ProbeImageSize(path, pw, ph));
    EXPECT_EQ(pw, 2);
    EXPECT_EQ(ph, 2);
    ReadImage(path, {}, params, control, image);
    ASSERT_EQ(image.width(), 2);
    ASSERT_EQ(image.height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(image.row(y)[x], fixtures::GifIndex(gs, x, y));
}
