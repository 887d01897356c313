// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/codecs/image_writer.h"
#include "engine/imaging/engine_error.h"
#include "writer_test_support.h"

using namespace tess;
using namespace writer_test;

namespace {

// Encodes images with WriteJpeg, decodes the files again and compares what comes back: pixels,
// colour space, sampling factors, quantisation tables, density and marker blocks. The fixture
// joins a scratch directory to one EngineControl, and its write method does the encoding and
// decoding in one step. That control is shared by the writes of a test, so a progress callback or
// a raised abort flag lasts until the test changes it. JPEG is lossy, so pixels are mostly judged
// by mean error, while markers and repeated files must match exactly.
struct JpegWriter : ScratchDir {
    EngineControl control;
    // The parameters are passed on by reference, so a test can inspect them after the write. Calls
    // without a name overwrite out.jpg; tests that compare files must name them apart.
    DecodedJpeg write(const Image& img, WriterParams& p, const std::string& name = "out.jpg") {
        WriteJpeg(img, p, path(name), control);
        return DecodeJpeg(path(name));
    }
};

// Mean absolute difference per sample: {10, 20} against {13, 19} gives (3 + 1) / 2 = 2. Different
// sizes or empty input give 1e9, which fails every upper bound used here and avoids a division by
// zero.
double MeanError(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / static_cast<double>(a.size());
}

std::vector<std::uint8_t> RgbOf(const Image& img) {
    const Image rgb = img.toRgb24();
    return {rgb.pixels().begin(), rgb.pixels().end()};
}

// The payload length is that of the string object, so embedded zero bytes survive if the caller
// built the string with an explicit length.
JpegMarker Block(int code, const std::string& text) {
    return {code, std::vector<std::uint8_t>(text.begin(), text.end())};
}

// One part of an ICC profile as APP2 carries it: the identifier with its terminating zero, the
// part's number counted from 1, the number of parts, then the data.
JpegMarker Icc(int seq, int count, const std::string& body) {
    // Without the length 12 the string would end before the zero byte and the two numbers would
    // sit one byte too early.
    std::string s("ICC_PROFILE\0", 12);
    s += static_cast<char>(seq);
    s += static_cast<char>(count);
    return Block(0xE2, s + body);
}

}  // namespace

TEST_F(JpegWriter, EachColourSpaceGivesItsLibjpegSpaceAndMarkers) {
    struct Case {
        TJpegColorSpace space;
        J_COLOR_SPACE stored;
        int components;
        bool jfif;
        int adobeTransform;  // -1: no Adobe marker
    };
    // In the Adobe marker, transform 0 means the components were stored without a colour transform
    // and 2 means YCCK. The CMYK row expects a JFIF and an Adobe marker together.
    const Case cases[] = {
        {TJpegColorSpace::RGB, JCS_RGB, 3, false, 0},
        {TJpegColorSpace::GrayScale, JCS_GRAYSCALE, 1, true, -1},
        {TJpegColorSpace::YCbCr, JCS_YCbCr, 3, true, -1},
        {TJpegColorSpace::CMYK, JCS_CMYK, 4, true, 0},
        {TJpegColorSpace::YCbCrK, JCS_YCCK, 4, false, 2},
    };
    // Drawn in 2 x 2 blocks because YCbCrK keeps libjpeg's 2 x 2 chroma subsampling.
    const Image src = Doubled(Glyph());
    const std::vector<std::uint8_t> rgb = RgbOf(src);
    for (const Case& c : cases) {
        WriterParams p;
        p.JpegColorSpace = c.space;
        p.JpegQuality = 95;
        p.JpegChroma = TJpegChroma::k1x1;
        const DecodedJpeg d = write(src, p);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.width, src.width());
        EXPECT_EQ(d.height, src.height());
        EXPECT_EQ(d.colourSpace, c.stored) << int(c.space);
        EXPECT_EQ(d.components, c.components) << int(c.space);
        EXPECT_EQ(d.jfif, c.jfif) << int(c.space);
        EXPECT_EQ(d.adobeTransform, c.adobeTransform) << int(c.space);

        // The pixels come back: grey as libjpeg's luminance, CMYK as Adobe-inverted ink.
        std::vector<std::uint8_t> expect, got;
        // One expected grey value per RGB triple: (200, 100, 50) gives 59.8 + 58.7 + 5.7 = 124.2,
        // so 124.
        if (c.components == 1) {
            for (std::size_t i = 0; i < rgb.size(); i += 3) {
                expect.push_back(static_cast<std::uint8_t>(
                    std::lround(0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2])));
            }
            got = d.pixels;
        } else if (c.components == 4) {
            expect = rgb;
            // Undoes the ink separation: each inverted ink is scaled by the inverted black. For C'
            // = 128 and K' = 200 that is 25600 / 255, or 100 after integer division.
            for (std::size_t i = 0; i < d.pixels.size(); i += 4) {
                for (int ch = 0; ch < 3; ++ch) {
                    got.push_back(
                        static_cast<std::uint8_t>(d.pixels[i + ch] * d.pixels[i + 3] / 255));
                }
            }
        } else {
            expect = rgb;
            got = d.pixels;
        }
        EXPECT_LT(MeanError(expect, got), 4.0) << int(c.space);
    }
}

TEST_F(JpegWriter, CmykStoresInvertedInkWithKAsTheLargestComponent) {
    Image img(8, 8, PixelForm::Rgb24);
    // A single flat colour has no detail to lose, so the first pixel can stand for the whole image
    // and a tolerance of 2 is enough.
    img.fill({200, 100, 50});
    WriterParams p;
    p.JpegColorSpace = TJpegColorSpace::CMYK;
    p.JpegQuality = 100;
    const DecodedJpeg d = write(img, p);
    ASSERT_TRUE(d.ok) << d.error;
    // K' = 200; C' = 255, M' = 100 x 255 / 200 = 127.5 -> 128, Y' = 64.
    EXPECT_NEAR(d.pixels[0], 255, 2);
    EXPECT_NEAR(d.pixels[1], 128, 2);
    EXPECT_NEAR(d.pixels[2], 64, 2);
    EXPECT_NEAR(d.pixels[3], 200, 2);
}

TEST_F(JpegWriter, DensityInDotsPerInchWithZeroMeaning300) {
    struct Case {
        double x, y;
        int wantX, wantY;
    };
    // The axes are treated separately: in the last case 96.4 is rounded to 96 while the zero
    // beside it becomes 300.
    const Case cases[] = {{72, 150, 72, 150}, {0, 0, 300, 300}, {96.4, 0, 96, 300}};
    for (const Case& c : cases) {
        WriterParams p;
        p.ResolutionX = c.x;
        p.ResolutionY = c.y;
        const DecodedJpeg d = write(Glyph(), p);
        ASSERT_TRUE(d.ok) << d.error;
        // Unit 1 in the JFIF header is dots per inch; with another unit the two densities would
        // mean something else.
        EXPECT_EQ(d.densityUnit, 1);
        EXPECT_EQ(d.xDensity, c.wantX);
        EXPECT_EQ(d.yDensity, c.wantY);
    }
}

TEST_F(JpegWriter, QualityZeroIsLibjpegsMinimumOneWithBaselineTables) {
    WriterParams p;
    p.JpegQuality = 0;
    // Both files are compared byte by byte further down, so they need names of their own.
    const DecodedJpeg q0 = write(Glyph(), p, "q0.jpg");
    p.JpegQuality = 1;
    const DecodedJpeg q1 = write(Glyph(), p, "q1.jpg");
    ASSERT_TRUE(q0.ok && q1.ok);
    EXPECT_EQ(ReadFileBytes(path("q0.jpg")), ReadFileBytes(path("q1.jpg")));
    // Quality 1 scales the tables by 5000 %; baseline caps every entry at 255.
    for (int v : q0.lumaQuant) EXPECT_EQ(v, 255);

    // At quality 100 libjpeg scales the tables by 0 % and then lifts each entry to its minimum of
    // 1, the finest quantisation there is.
    p.JpegQuality = 100;
    const DecodedJpeg q100 = write(Glyph(), p);
    for (int v : q100.lumaQuant) EXPECT_EQ(v, 1);
}

TEST_F(JpegWriter, ChromaSamplingAppliesToYCbCrOnly) {
    struct Case {
        TJpegChroma chroma;
        int h, v;
    };
    const Case cases[] = {
        {TJpegChroma::k2x1, 2, 1}, {TJpegChroma::k2x2, 2, 2}, {TJpegChroma::k1x1, 1, 1}};
    for (const Case& c : cases) {
        WriterParams p;
        p.JpegChroma = c.chroma;
        const DecodedJpeg d = write(Glyph(), p);
        ASSERT_TRUE(d.ok) << d.error;
        // Subsampling is expressed by raising the first component's factors while the other two
        // stay at 1: 2 x 2 means four luma samples for each chroma sample.
        EXPECT_EQ(d.hSamp[0], c.h);
        EXPECT_EQ(d.vSamp[0], c.v);
        for (int comp = 1; comp < 3; ++comp) {
            EXPECT_EQ(d.hSamp[comp], 1);
            EXPECT_EQ(d.vSamp[comp], 1);
        }
    }
    // RGB has no chroma components, and subsampling would blur green and blue, so the 2 x 1
    // request must leave the factors at 1.
    WriterParams rgb;
    rgb.JpegColorSpace = TJpegColorSpace::RGB;
    rgb.JpegChroma = TJpegChroma::k2x1;
    const DecodedJpeg d = write(Glyph(), rgb);
    EXPECT_EQ(d.hSamp[0], 1);
    EXPECT_EQ(d.vSamp[0], 1);
}

TEST_F(JpegWriter, ProgressiveHuffmanDctAndSmoothingReachTheEncoder) {
    const Image src = Glyph(64, 40);
    WriterParams base;
    const DecodedJpeg plain = write(src, base, "plain.jpg");
    ASSERT_TRUE(plain.ok);
    EXPECT_FALSE(plain.progressive);

    WriterParams prog = base;
    prog.JpegProgressive = true;
    const DecodedJpeg progressive = write(src, prog, "prog.jpg");
    ASSERT_TRUE(progressive.ok);
    EXPECT_TRUE(progressive.progressive);
    // Progressive mode sends the same quantised coefficients in several scans, so the decoded
    // pixels should hardly differ.
    EXPECT_LT(MeanError(plain.pixels, progressive.pixels), 0.5);

    WriterParams huff = base;
    huff.JpegOptimalHuffman = true;
    // Only the file size matters here. Huffman tables fitted to the image must give a smaller file
    // than the default ones.
    write(src, huff, "huff.jpg");
    EXPECT_LT(ReadFileBytes(path("huff.jpg")).size(), ReadFileBytes(path("plain.jpg")).size());

    // The unary plus turns each lambda into a plain function pointer. Without it the three
    // closures would have different types and could not share one initializer list.
    for (auto change : {+[](WriterParams& p) { p.JpegDctMethod = TJpegDctMethod::IFAST; },
                        +[](WriterParams& p) { p.JpegDctMethod = TJpegDctMethod::FLOAT; },
                        +[](WriterParams& p) { p.JpegSmoothing = 60; }}) {
        // A fresh copy each time keeps the changes from adding up, so a difference from plain.jpg
        // comes from one setting alone.
        WriterParams p = base;
        change(p);
        const DecodedJpeg d = write(src, p, "changed.jpg");
        ASSERT_TRUE(d.ok);
        // Different bytes show that the setting had an effect; how good the result looks is not
        // judged.
        EXPECT_NE(ReadFileBytes(path("changed.jpg")), ReadFileBytes(path("plain.jpg")));
    }
}

TEST_F(JpegWriter, OtherPixelFormsAreWrittenAsRgbAndTransparencyIsWhite) {
    Image pal(5, 3, PixelForm::Palette);
    pal.palette() = {{250, 10, 10}, {10, 250, 10}};
    // With five pixels to a row, alternating over the running index gives a checkerboard: row 1
    // starts at index 5 and so with entry 1.
    for (int i = 0; i < 15; ++i) pal.pixels()[static_cast<std::size_t>(i)] = i % 2;
    WriterParams p;
    p.JpegColorSpace = TJpegColorSpace::RGB;
    p.JpegQuality = 100;
    pal.addAlpha(255);
    const DecodedJpeg opaque = write(pal, p);
    ASSERT_TRUE(opaque.ok) << opaque.error;
    EXPECT_LT(MeanError(opaque.pixels, RgbOf(pal)), 12.0);
    // Wholly transparent: white, not the hidden colours.
    pal.alpha().assign(pal.alpha().size(), 0);
    // The plane has just been filled with zeros, so the flag must be lowered to match it.
    pal.setAlphaFull(false);
    const DecodedJpeg d = write(pal, p);
    ASSERT_TRUE(d.ok) << d.error;
    for (std::uint8_t v : d.pixels) EXPECT_GE(v, 250);

    Image bw(9, 2, PixelForm::Bilevel);
    bw.row(0)[0] = 0xFF;
    const DecodedJpeg b = write(bw, p);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_GT(b.pixels[0], 200);
    // Offset 27 skips the nine RGB pixels of row 0 and lands on the first pixel of row 1, whose
    // bits were left clear and must come out dark.
    EXPECT_LT(b.pixels[3 * 9], 60);
}

TEST_F(JpegWriter, MarkersAreSortedWithExifFirstIccBySequenceAndApp14Dropped) {
    WriterParams p;
    // Deliberately out of order: ICC part 2 precedes part 1, and the comment comes first. The old
    // EXIF, XMP and JFIF blocks have newer counterparts, and the blocks with codes 0xEE and 0xD9
    // must disappear. Explicit lengths keep the zero bytes; for XMP that is 28 characters, a zero
    // and 6 more, 35 in all.
    p.JpegMarkers = {
        Block(0xFE, "a comment"),
        Icc(2, 2, "second"),
        Block(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0<old/>", 35)),
        Block(0xEE, "Adobe\0\0\0\0\0\0"),
        Block(0xE0, std::string("JFIF\0\1\2\0\0\1\0\1\0\0", 14)),
        Block(0xED, std::string("Photoshop 3.0\0", 14) + "8BIM"),
        Icc(1, 2, "first"),
        Block(0xE1, std::string("Exif\0\0", 6) + "old exif"),
        Block(0xE3, "app3"),
        Block(0xD9, "not a block: EOI"),
    };
    // A minimal big-endian TIFF structure: byte order, 42, the directory offset 8 and a directory
    // with no entries. Behind the 6-byte EXIF prefix it makes the 16 bytes expected below.
    p.Exif = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0};
    p.Xmp = "<new/>";
    p.Iptc = {0x1C, 2, 0, 0, 0};  // not written: the list already holds blocks
    const DecodedJpeg d = write(Glyph(), p);
    ASSERT_TRUE(d.ok) << d.error;

    std::vector<std::string> seen;
    for (const auto& m : d.markers) {
        // Code and payload are joined into one string, so a single comparison covers order, type,
        // content and surplus blocks. The code is decimal: 0xE1 appears as 225.
        seen.push_back(std::to_string(m.code) + ":" + std::string(m.data.begin(), m.data.end()));
    }
    const std::vector<std::string> want = {
        "224:" + std::string("JFIF\0\1\1\1\1\x2c\1\x2c\0\0", 14),  // libjpeg's own, 300 dpi
        "225:" + std::string("Exif\0\0MM\0*\0\0\0\x08\0\0", 16),
        "225:" + std::string("http://ns.adobe.com/xap/1.0/\0<new/>", 35),
        "226:" + std::string("ICC_PROFILE\0\1\2first", 19),
        "226:" + std::string("ICC_PROFILE\0\2\2second", 20),
        "227:app3",
        "237:" + std::string("Photoshop 3.0\0", 14) + "8BIM",
        "254:a comment",
    };
    EXPECT_EQ(seen, want);
    // The blocks are brought up to date on a copy: the source's record stays as read.
    EXPECT_EQ(p.JpegMarkers.size(), 10u);
    // Entry 7 is the old EXIF block. The file received the new EXIF in its place, yet the caller's
    // entry must be unchanged.
    EXPECT_EQ(std::string(p.JpegMarkers[7].data.begin(), p.JpegMarkers[7].data.end()),
              std::string("Exif\0\0", 6) + "old exif");
}

// Parameters written twice (a preview, then the result) give the same file, and the first
// write's blocks do not become source blocks of the next: EXIF removed in between stays
// removed.
TEST_F(JpegWriter, ParametersWrittenTwiceGiveTheSameFile) {
    WriterParams p;
    p.Exif = {'I', 'I', 42, 0, 8, 0, 0, 0};
    p.Xmp = "<x/>";
    p.Iptc = {0x1C, 2, 120, 0, 2, 'h', 'i'};
    // The smallest profile header the writer takes for RGB.
    p.IccProfile.assign(132, 0);
    // The profile size is a big-endian number in bytes 0 to 3, so 132 fits in the last of them. It
    // covers the 128-byte header and a 4-byte tag count of zero; the colour space belongs at
    // offset 16 and the signature "acsp" at 36.
    p.IccProfile[3] = 132;
    std::memcpy(p.IccProfile.data() + 16, "RGB ", 4);
    std::memcpy(p.IccProfile.data() + 36, "acsp", 4);
    const DecodedJpeg first = write(Glyph(), p, "first.jpg");
    ASSERT_TRUE(first.ok) << first.error;
    ASSERT_EQ(first.markers.size(), 5u);  // JFIF, EXIF, XMP, ICC, IPTC
    // Blocks built from the separate metadata fields must not be left in the caller's list, or the
    // next write would treat them as the source's own.
    EXPECT_TRUE(p.JpegMarkers.empty());
    write(Glyph(), p, "second.jpg");
    EXPECT_EQ(Slurp(path("second.jpg")), Slurp(path("first.jpg")));
    // With EXIF cleared, one of the five blocks has to go. Had an earlier write stored its blocks
    // in the parameters, the old EXIF would return here.
    p.Exif.clear();
    const DecodedJpeg third = write(Glyph(), p, "third.jpg");
    ASSERT_TRUE(third.ok) << third.error;
    ASSERT_EQ(third.markers.size(), 4u);
    for (const auto& m : third.markers)
        EXPECT_NE(
            std::string(m.data.begin(), m.data.begin() + std::min<std::size_t>(4, m.data.size())),
            "Exif");
}

TEST_F(JpegWriter, TheSourcesJfifBlockIsNotWrittenAgain) {
    // An RGB file must not claim JFIF: decoders would take its samples for YCbCr.
    WriterParams p;
    p.JpegColorSpace = TJpegColorSpace::RGB;
    p.JpegQuality = 100;
    // A JFIF 1.2 header with 0x48 = 72 dots per inch, as a source file would have supplied it.
    p.JpegMarkers = {Block(0xE0, std::string("JFIF\0\1\2\1\0\x48\0\x48\0\0", 14))};
    const Image src = Doubled(Glyph());
    const DecodedJpeg d = write(src, p);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_FALSE(d.jfif);
    EXPECT_EQ(d.colourSpace, JCS_RGB);
    EXPECT_LT(MeanError(d.pixels, RgbOf(src)), 2.0);
}

TEST_F(JpegWriter, MetadataOfAnotherFormatBecomesNewBlocks) {
    WriterParams p;
    p.Exif = {'I', 'I', 42, 0, 8, 0, 0, 0};
    p.Xmp = "<x/>";
    p.Iptc = {0x1C, 2, 120, 0, 2, 'h', 'i'};  // 7 bytes: padded to even
    const DecodedJpeg d = write(Glyph(), p);
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.markers.size(), 4u);  // JFIF + EXIF + XMP + IPTC
    // EXIF and XMP both travel in APP1, so the code alone cannot tell them apart; the prefix
    // checked next shows that EXIF comes first.
    EXPECT_EQ(d.markers[1].code, 0xE1);
    EXPECT_EQ(std::string(d.markers[1].data.begin(), d.markers[1].data.begin() + 6),
              std::string("Exif\0\0", 6));
    EXPECT_EQ(d.markers[2].code, 0xE1);
    EXPECT_EQ(d.markers[3].code, 0xED);
    // The expected block has 14 bytes of identifier, then 12 of resource header: "8BIM", the IPTC
    // resource number 0x0404, an empty padded name and a 4-byte size. The size stays 7 although 8
    // bytes follow, because the padding byte is not counted.
    const std::string app13(d.markers[3].data.begin(), d.markers[3].data.end());
    EXPECT_EQ(app13, std::string("Photoshop 3.0\0"
                                 "8BIM\x04\x04\0\0\0\0\0\x07"
                                 "\x1c\x02\x78\0\x02hi\0",
                                 14 + 12 + 8));
}

TEST_F(JpegWriter, AbortAfterARowLeavesNothingUnderTheTarget) {
    const std::string target = path("photo.jpg");
    { std::ofstream(target) << "the source"; }
    std::vector<int> percents;
    // The abort is raised from within the progress callback, so it takes effect in the middle of a
    // write, once 30 % has been reported.
    control.progress = [&](int pc) {
        percents.push_back(pc);
        if (pc >= 30) control.abort = true;
    };
    WriterParams p;
    EXPECT_THROW(WriteJpeg(Glyph(40, 30), p, target, control), EngineAborted);
    // The earlier content must survive the aborted write, so the target may be replaced only after
    // the encoding has succeeded.
    EXPECT_EQ(ReadFileBytes(target),
              std::vector<std::uint8_t>({'t', 'h', 'e', ' ', 's', 'o', 'u', 'r', 'c', 'e'}));
    EXPECT_EQ(entries(), 1u);  // no temporary file left
    // The last report stays below 40, which shows that the writer stops soon after the flag is
    // raised instead of finishing the image first.
    EXPECT_LT(percents.back(), 40);

    // The flag stays raised until its owner lowers it; then a write reports up to 100.
    EXPECT_TRUE(control.aborted());
    control.abort = false;
    percents.clear();
    // The callback is replaced as well as the flag lowered; the old one would raise the flag again
    // at 30 %.
    control.progress = [&](int pc) { percents.push_back(pc); };
    WriteJpeg(Glyph(40, 30), p, target, control);
    EXPECT_TRUE(DecodeJpeg(target).ok);
    EXPECT_EQ(percents.back(), 100);
    // Sorted order allows the same percentage twice but no step backwards.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

TEST_F(JpegWriter, FailureIsAnEngineErrorAndAnEmptyImageWritesNothing) {
    WriterParams p;
    // The parent folder does not exist, and the writer must report that as an EngineError instead
    // of creating it.
    EXPECT_THROW(WriteJpeg(Glyph(), p, path("missing/folder/x.jpg"), control), EngineError);
    // An empty image is not an error: the call returns normally and creates no file.
    WriteJpeg(Image(), p, path("empty.jpg"), control);
    EXPECT_FALSE(fs::exists(path("empty.jpg")));
}
