// SPDX-License-Identifier: GPL-3.0-or-later
// The header probe: the size a file's header gives, only when the content agrees with the
// extension's format, never an exception.

#include <sys/stat.h>

#include "engine/codecs/image_format.h"
#include "engine/codecs/reader_test.h"
#include "engine/imaging/engine_error.h"

using namespace tess;
using fixtures::Bytes;

namespace {

using ProbeTest = fixtures::ReaderTest;

// One sample file per format, with the name it is saved under.
struct Sample {
    std::string name;
    Bytes bytes;
    // The size the probe must report, which is also the size of the loaded image.
    int w, h;
};

// Some fixtures can only write to a path, so their files are made in dir and read back as bytes.
// The two JPEG 2000 samples are left out when their fixture reports failure, so callers get seven
// to nine samples and must not count on a fixed number.
std::vector<Sample> Samples(const std::filesystem::path& dir) {
    std::vector<Sample> out;
    fixtures::JpegSpec j;
    j.width = 41, j.height = 27;
    // A large EXIF block before the frame header: the probe skips it without reading it.
    Bytes bigExif{'E', 'x', 'i', 'f', 0, 0};
    // With its two length bytes the segment takes 60008 bytes, still below the 65535 that a JPEG
    // marker segment can state.
    bigExif.resize(6 + 60000, 7);
    j.markers = {{JPEG_APP0 + 1, bigExif}, {JPEG_COM, Bytes{'x'}}};
    out.push_back({"a.jpg", fixtures::MakeJpeg(j), 41, 27});
    fixtures::PngSpec p;
    out.push_back({"b.png", fixtures::MakePng(p), p.width, p.height});
    fixtures::GifSpec g;
    // The frame spans columns 15 to 24 on a screen 20 wide. The expected 20 x 10 is the screen, so
    // neither the frame's own 10 x 10 nor its overhang may show in the result.
    g.left = 15, g.top = 4, g.width = 10, g.height = 10;  // on its 20 x 10 screen, clipped
    g.comments = {"before"}, g.commentAfterImage = false;
    out.push_back({"c.gif", fixtures::MakeGif(g), 20, 10});
    fixtures::BmpSpec b;
    // A top-down BMP stores its height as a negative number; the expected height is the positive
    // one.
    b.topDown = true;
    out.push_back({"d.bmp", fixtures::MakeBmp(b), b.width, b.height});
    fixtures::BmpSpec core;
    // The 12-byte header keeps width and height as 16-bit fields, unlike the 40-byte one, so it
    // needs its own way of reading them.
    core.headerSize = 12, core.bpp = 8;
    out.push_back({"e.bmp", fixtures::MakeBmp(core), core.width, core.height});
    fixtures::TiffSpec t;
    t.documentName = "pushes the directory entries apart";
    fixtures::MakeTiff((dir / "tmp.tif").string(), t);
    out.push_back({"f.tif", fixtures::ReadFileBytes((dir / "tmp.tif").string()), t.width, t.height});
    fixtures::BmpSpec small, big;
    small.width = small.height = 16;
    big.width = 48, big.height = 40, big.bpp = 32;
    // The directory entry of the second icon gives 0 x 0, which the format reads as 256 x 256. The
    // expected 48 x 40 can therefore come only from the header of the icon's own bitmap, and it is
    // this larger icon that counts, not the first.
    const Bytes ico = fixtures::MakeIco(
        {{fixtures::MakeIconDib(small, [](int, int) { return false; }), 16, 16, 24},
         {fixtures::MakeIconDib(big, [](int, int) { return false; }), 0, 0, 0}});
    out.push_back({"g.ico", ico, 48, 40});
    if (fixtures::MakeJpeg2000((dir / "tmp.j2k").string(), 30, 20, false))
        out.push_back({"h.j2k", fixtures::ReadFileBytes((dir / "tmp.j2k").string()), 30, 20});
    if (fixtures::MakeJpeg2000((dir / "tmp.jp2").string(), 31, 21, true))
        out.push_back({"i.jp2", fixtures::ReadFileBytes((dir / "tmp.jp2").string()), 31, 21});
    return out;
}

}  // namespace

TEST_F(ProbeTest, HeaderSizeOfEveryFormatMatchesTheLoadedImage) {
    for (const Sample& s : Samples(dir)) {
        SCOPED_TRACE(s.name);
        const std::string path = put(s.name, s.bytes);
        // The start values are impossible sizes, so a probe that returned true without setting
        // them would be noticed.
        int w = -1, h = -1;
        ASSERT_TRUE(ProbeImageSize(path, w, h));
        EXPECT_EQ(w, s.w);
        EXPECT_EQ(h, s.h);
        ReadImage(path, {}, params, control, image);
        EXPECT_EQ(image.width(), w);
        EXPECT_EQ(image.height(), h);
    }
}

TEST_F(ProbeTest, ContentMustAgreeWithTheExtension) {
    const Bytes png = fixtures::MakePng({});
    const Bytes jpeg = fixtures::MakeJpeg({});
    struct Case {
        const char* name;
        const Bytes* bytes;
        bool readable;
    };
    const Case cases[] = {
        {"png-named.jpg", &png, false},        {"jpeg-named.png", &jpeg, false},
        {"upper.JPEG", &jpeg, true},           {"dotted.name.jpe", &jpeg, true},
        {"unknown-extension.dat", &png, true},  // nothing to disagree with
        {"no-extension", &jpeg, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        EXPECT_EQ(ProbeImageSize(put(c.name, *c.bytes), w, h), c.readable);
    }
    // A .jp2 name over a bare code stream is still JPEG 2000.
    const std::string j2k = (dir / "stream.jp2").string();
    if (fixtures::MakeJpeg2000((dir / "s.j2k").string(), 30, 20, false)) {
        std::filesystem::copy_file(dir / "s.j2k", j2k);
        int w = 0, h = 0;
        EXPECT_TRUE(ProbeImageSize(j2k, w, h));
        EXPECT_EQ(w, 30);
    }
}

TEST_F(ProbeTest, TruncatedOrAbsurdHeadersAreUnreadableAndLeaveTheSize) {
    for (const Sample& s : Samples(dir)) {
        // Cut inside the part the probe needs (for the JPEG: inside its EXIF block).
        for (std::size_t keep :
             {std::size_t{0}, std::size_t{3}, std::size_t{13}, std::size_t{21}}) {
            SCOPED_TRACE(s.name + " cut at " + std::to_string(keep));
            // The min keeps the end iterator inside a sample shorter than the cut. For the GIF, 13
            // bytes already hold the whole screen descriptor, yet the probe must still refuse: the
            // screen size alone is not enough for it.
            const Bytes cut(s.bytes.begin(), s.bytes.begin() + std::min(keep, s.bytes.size()));
            // Values no sample has, so any write to them by a failing probe shows up.
            int w = 77, h = 88;
            EXPECT_FALSE(ProbeImageSize(put("cut-" + s.name, cut), w, h));
            EXPECT_EQ(w, 77);
            EXPECT_EQ(h, 88);
        }
    }
    int w = 0, h = 0;
    EXPECT_FALSE(ProbeImageSize((dir / "missing.jpg").string(), w, h));
    EXPECT_FALSE(ProbeImageSize(dir.string(), w, h));  // a folder
    // A named pipe with no writer must not block the probe or the read.
    const std::string fifo = (dir / "pipe.jpg").string();
    // Opening a pipe for reading normally waits for a writer, so a regression here would show as a
    // hanging test and not as a failed check.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ProbeImageSize(fifo, w, h));
    EXPECT_THROW(ReadImage(fifo, {}, params, control, image), EngineError);

    // A side over the limit: a PNG header claiming 70000 pixels across.
    Bytes png = fixtures::MakePng({});
    // The IHDR width is big-endian at bytes 16 to 19, after the 8-byte signature, the chunk length
    // and the chunk type. 0x00011170 is 65536 + 4464 = 70000.
    png[16] = 0, png[17] = 1, png[18] = 0x11, png[19] = 0x70;
    EXPECT_FALSE(ProbeImageSize(put("wide.png", png), w, h));
}

TEST_F(ProbeTest, NeedsNoPixelData) {
    // Only the JPEG's markers up to its frame header remain: the probe still answers, the
    // read fails cleanly.
    fixtures::JpegSpec j;
    j.width = 300, j.height = 200;
    Bytes b = fixtures::MakeJpeg(j);
    // The search starts behind the two-byte start marker and looks for the baseline frame header,
    // FF C0.
    for (std::size_t i = 2; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            // Marker, length, precision, height and width take 9 bytes from i on, so 12 keep the
            // size whole and cut the file within the component list.
            b.resize(i + 12);
            break;
        }
    const std::string path = put("sof-only.jpg", b);
    int w = 0, h = 0;
    EXPECT_TRUE(ProbeImageSize(path, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    EXPECT_THROW(ReadImage(path, {}, params, control, image), EngineError);
}

TEST(ImageFormatTest, ContentSignaturesAndExtensions) {
    struct Case {
        Bytes head;
        ImageFormat want;
    };
    // Several pairs differ in one detail. "BM" counts as a bitmap with a plausible header size,
    // here 40 at offset 14, and an icon directory needs at least one entry: the count at offset 4
    // is 1 in the accepted head and 0 in the refused one.
    const Case cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0}, ImageFormat::Jpeg},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ImageFormat::Png},
        {{'G', 'I', 'F', '8', '7', 'a'}, ImageFormat::Gif},
        {{'G', 'I', 'F', '8', '8', 'a'}, ImageFormat::Unknown},
        {{'I', 'I', 42, 0}, ImageFormat::Tiff},
        {{'M', 'M', 0, 42}, ImageFormat::Tiff},
        {{'I', 'I', 43, 0}, ImageFormat::Tiff},
        {{0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n'}, ImageFormat::Jp2},
        {{0xFF, 0x4F, 0xFF, 0x51}, ImageFormat::J2k},
        {{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0}, ImageFormat::Bmp},
        {{'B', 'M', 'x', 'y'}, ImageFormat::Unknown},  // "BM" text
        {{0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ImageFormat::Ico},
        {{0, 0, 1, 0, 0, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         ImageFormat::Unknown},
        {{}, ImageFormat::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFromContent(c.head.data(), c.head.size()), c.want) << FormatName(c.want);
    // The length claims ten bytes, so the pointer has to be checked as well as the size.
    EXPECT_EQ(FormatFromContent(nullptr, 10), ImageFormat::Unknown);
    EXPECT_EQ(FormatFromExtension(".JPG"), ImageFormat::Jpeg);
    EXPECT_EQ(FormatFromExtension(".jpeg"), ImageFormat::Jpeg);
    EXPECT_EQ(FormatFromExtension(".Tiff"), ImageFormat::Tiff);
    EXPECT_EQ(FormatFromExtension(".j2k"), ImageFormat::J2k);
    EXPECT_EQ(FormatFromExtension(".JP2"), ImageFormat::Jp2);
    EXPECT_EQ(FormatFromExtension(".ico"), ImageFormat::Ico);
    EXPECT_EQ(FormatFromExtension("jpg"), ImageFormat::Unknown);  // the dot belongs to it
    EXPECT_EQ(FormatFromExtension(""), ImageFormat::Unknown);
}
