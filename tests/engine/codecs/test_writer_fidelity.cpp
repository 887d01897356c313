// SPDX-License-Identifier: GPL-3.0-or-later
// What the writers keep of a photo beyond its colours, each checked with decoders of other
// people: transparency where the format holds it (and white where it does not), two-colour
// palettes at 1 bit, and the truth of the metadata (colour profile, EXIF, resolution, the
// multi-picture index).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "exif_fixture.h"
#include "reader_fixtures.h"
#include "writer_test_util.h"

using namespace tess;
using namespace tess::testing;

namespace {

using WriteFn = void (*)(const Image&, WriterParams&, const std::string&, EngineControl&);

// Writes image at one sample of 1 bit to stem.ext in dir and gives the file's path.
std::string WriteOneBit(const Image& image, WriteFn write, const TempDir& dir,
                        const std::string& stem, const char* ext,
                        TTiffCompression tiff = TTiffCompression::UNCOMPRESSED) {
    WriterParams params;
    params.SamplesPerPixel = 1;
    params.BitsPerSample = 1;
    params.TiffCompression = tiff;
    EngineControl control;
    // The name is built from stem and extension alone, so a later call with the same two
    // overwrites the file. The loops below reuse their stems and so decode each file before they
    // write the next.
    const std::string path = dir.file(stem + "." + ext);
    write(image, params, path, control);
    return path;
}

// What Pillow says of a file beyond its pixels, as key -> text.
std::map<std::string, std::string> PillowInfo(const std::string& path) {
    // Prints one "key value" pair per line, with "none" for what the file lacks, so that the tests
    // can compare plain text. load() decodes the whole picture before the metadata is read,
    // because a PNG may hold chunks after its pixel data. The time taken, exposure and ISO come
    // from the EXIF directory that tag 0x8769 points to, not from the main one.
    static const char* script =
        "import sys, warnings\n"
        "warnings.simplefilter('ignore')\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1]); im.load()\n"
        "print('mode', im.mode)\n"
        "d = im.info.get('dpi')\n"
        "print('dpi', '%.2f %.2f' % (float(d[0]), float(d[1])) if d else 'none')\n"
        "print('jfif', '%s %s' % (im.info.get('jfif_unit'), im.info.get('jfif_density')))\n"
        "icc = im.info.get('icc_profile') or b''\n"
        "print('icc', icc.hex() if icc else 'none')\n"
        "ex = im.getexif()\n"
        "print('description', ex.get(270, 'none'))\n"
        "print('make', ex.get(271, 'none'))\n"
        "sub = ex.get_ifd(0x8769)\n"
        "print('original', sub.get(0x9003, 'none'))\n"
        "e = sub.get(0x829a)\n"
        "print('exposure', '%.4f' % float(e) if e is not None else 'none')\n"
        "print('iso', sub.get(0x8827, 'none'))\n";
    std::map<std::string, std::string> info;
    const auto out =
        RunCommand(PillowPython() + " -c " + Quote(script) + " " + Quote(path) + " 2>&1");
    // An empty map makes the callers' info["key"] give an empty string. No test expects that, as
    // even a missing entry is printed as "none", so a failed run cannot pass for a file without
    // metadata.
    if (!out) return info;
    std::istringstream in(*out);
    std::string line;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        // Splits at the first space only, so values that hold spaces stay whole: "jfif 2 (609,
        // 609)" becomes the key "jfif" with the text "2 (609, 609)".
        if (space != std::string::npos) info[line.substr(0, space)] = line.substr(space + 1);
    }
    return info;
}

// Two lower-case digits per byte, high half first, to match what Python's bytes.hex() prints in
// PillowInfo: 0x4F becomes "4f".
std::string Hex(const std::vector<std::uint8_t>& b) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t v : b) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

// A small but well-formed ICC profile of the colour space ("RGB ", "GRAY", "CMYK"): the
// header and one tag (the media white point), enough for every decoder to take and hand
// back.
std::vector<std::uint8_t> Profile(const char* space) {
    // The length is the sum of the parts: a 128-byte header, 4 bytes of tag count, one 12-byte tag
    // entry and 20 bytes of tag data make 164. ICC numbers are big-endian, so a value below 256
    // goes into the last byte of its field, as the size does in p[3]. A longer profile would need
    // the size, offset and tag length changed together.
    std::vector<std::uint8_t> p(164, 0);
    p[3] = 164;                      // size
    p[8] = 2, p[9] = 0x10;           // version 2.1
    std::memcpy(&p[12], "mntr", 4);  // display device
    std::memcpy(&p[16], space, 4);   // colour space
    std::memcpy(&p[20], "XYZ ", 4);  // connection space
    std::memcpy(&p[36], "acsp", 4);  // signature
    // Used twice, for the header's illuminant and for the white point tag, so that the two agree.
    const std::uint8_t d50[12] = {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
    std::memcpy(&p[68], d50, 12);     // illuminant
    p[131] = 1;                       // one tag:
    std::memcpy(&p[132], "wtpt", 4);  //   white point
    p[139] = 144;                     //   at 144
    p[143] = 20;                      //   of 20 bytes
    // The tag's data starts with its type and four reserved bytes, left at zero by the fill above;
    // the value follows at 152. 8 + 12 gives the 20 bytes stated in the tag entry.
    std::memcpy(&p[144], "XYZ ", 4);
    std::memcpy(&p[152], d50, 12);
    return p;
}

// 24 x 16: the left third transparent over hidden black, the middle half transparent red,
// the right third opaque blue over green; grey levels instead when grey.
Image Translucent(bool grey) {
    // Black lies under the fully transparent third so that a writer which merely dropped the alpha
    // would show black where white is expected. The picture has just four pairs of colour and
    // alpha, which is why it also fits the 4-bit palette case.
    Image im = MakeRgb(24, 16, [&](int x, int y) {
        if (x < 8) return Rgb{0, 0, 0};
        if (x < 16) return grey ? Rgb{90, 90, 90} : Rgb{220, 0, 0};
        if (grey) return y < 8 ? Rgb{200, 200, 200} : Rgb{30, 30, 30};
        return y < 8 ? Rgb{0, 0, 200} : Rgb{0, 160, 0};
    });
    im.addAlpha(255);
    for (int y = 0; y < im.height(); ++y) {
        // Replaces the 255 that addAlpha filled in: 0 for x below 8, 128 up to 15 and 255 from 16
        // on, the same borders at which the colours change.
        for (int x = 0; x < im.width(); ++x) im.alphaRow(y)[x] = x < 8 ? 0 : x < 16 ? 128 : 255;
    }
    im.setAlphaFull(false);
    return im;
}

}  // namespace

// Each case writes the same kind of picture and reads it back with two independent decoders. The
// case's flags choose the yardstick: the image with its alpha, or OverWhite(image), either within
// a mean error or pixel by pixel.
TEST(WriterFidelity, TransparencyIsKeptOrCompositedOverWhite) {
    TESS_REQUIRE_PILLOW();
    TempDir dir;
    using TC = TTiffCompression;
    // keepsAlpha is looked at first, so lossy matters only for the cases that flatten the picture.
    // grey picks the source picture, while samples and bits set the layout asked of the writer.
    struct Case {
        const char* name;
        WriteFn write;
        const char* ext;
        int samples, bits;
        TC tiff;
        bool grey;
        bool keepsAlpha;
        bool lossy;
    };
    const Case cases[] = {
        {"PNG of a palette source", WritePng, "png", 1, 8, TC::UNCOMPRESSED, false, true, false},
        {"PNG of a grey source", WritePng, "png", 1, 8, TC::UNCOMPRESSED, true, true, false},
        {"PNG of an RGB source", WritePng, "png", 3, 8, TC::UNCOMPRESSED, false, true, false},
        {"TIFF grey, uncompressed", WriteTiff, "tif", 1, 8, TC::UNCOMPRESSED, true, true, false},
        {"TIFF grey, LZW", WriteTiff, "tif", 1, 8, TC::LZW, true, true, false},
        {"TIFF grey, PackBits", WriteTiff, "tif", 1, 8, TC::PACKBITS, true, true, false},
        {"TIFF grey, Deflate", WriteTiff, "tif", 1, 8, TC::DEFLATE, true, true, false},
        {"TIFF palette, LZW", WriteTiff, "tif", 1, 8, TC::LZW, false, true, false},
        {"TIFF palette, 4 bits", WriteTiff, "tif", 1, 4, TC::UNCOMPRESSED, false, true, false},
        {"TIFF RGB, LZW", WriteTiff, "tif", 3, 8, TC::LZW, false, true, false},
        {"TIFF RGB, JPEG", WriteTiff, "tif", 3, 8, TC::JPEG, false, false, true},
        {"TIFF RGB, old JPEG", WriteTiff, "tif", 3, 8, TC::OLDJPEG, false, false, true},
        {"JPEG", WriteJpeg, "jpg", 3, 8, TC::UNCOMPRESSED, false, false, true},
        {"BMP 24 bits", WriteBmp, "bmp", 3, 8, TC::UNCOMPRESSED, false, false, false},
        {"BMP 8 bits", WriteBmp, "bmp", 1, 8, TC::UNCOMPRESSED, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = Translucent(c.grey);
        WriterParams params;
        params.SamplesPerPixel = c.samples;
        params.BitsPerSample = c.bits;
        params.TiffCompression = c.tiff;
        // Best quality and full chroma resolution keep the coding loss small, so that the mean
        // error below mostly tells whether the picture was composited over white.
        params.JpegQuality = 100;
        params.JpegChroma = TJpegChroma::k1x1;
        params.TiffJpegQuality = 100;
        EngineControl control;
        // Cases with the same extension share one file, so both decoders have to run before the
        // next case writes.
        const std::string path = dir.file(std::string("out.") + c.ext);
        c.write(image, params, path, control);
        for (const bool pillow : {true, false}) {
            SCOPED_TRACE(pillow ? "Pillow" : "ImageMagick");
            // ImageMagick reads old-style JPEG in TIFF as libtiff's own tools do not.
            if (!pillow && c.tiff == TC::OLDJPEG) continue;
            const auto d = pillow ? DecodeWithPillow(path) : DecodeWithMagick(path);
            // A failed ASSERT leaves the whole test, not just this case: without a decoded picture
            // the comparisons below would dereference an empty optional.
            ASSERT_TRUE(d.has_value());
            ASSERT_EQ(d->width, image.width());
            // The slack in numbers: red 220 at alpha 128 is stored as 220 * 128 / 255, rounded to
            // 110, and comes back as 110 * 255 / 128, rounded to 219, one less than it was.
            if (c.keepsAlpha) {
                // Associated alpha comes back in steps of 255 / alpha: one step of slack.
                EXPECT_EQ(CountDifferences(*d, image, 1, true), 0);
            } else if (c.lossy) {
                // (TIFF JPEG subsamples chroma: sharp colour edges cost a few levels.)
                EXPECT_LT(MeanError(*d, OverWhite(image)), 6.0);
                // The mean error alone could hide a small dark patch, so one pixel inside the
                // transparent third is checked by itself. Its hidden colour is black, so a value
                // near 255 can only come from the white beneath; the bound of 245 leaves room for
                // JPEG loss.
                EXPECT_GE(d->at(2, 2)[0], 245) << "transparent comes out white";
            } else {
                // Without loss the blend itself is compared: red 220 at alpha 128 over white gives
                // 220 * 128 / 255 + 127, about 237, with green and blue at 127. The writer has to
                // round as OverWhite does.
                EXPECT_EQ(CountDifferences(*d, OverWhite(image)), 0);
            }
        }
    }
}

// One bit leaves no room for partial alpha, so the source has alpha 0 or 255 only, and the
// expected result is again pure black and white.
TEST(WriterFidelity, BlackAndWhiteWritersCompositeOverWhiteFirst) {
    TESS_REQUIRE_PILLOW();
    TempDir dir;
    using TC = TTiffCompression;
    // A 1-bit source: fully transparent pixels hiding black must come out white in BMP and
    // in TIFF with each fax coding (PNG and GIF keep such alpha in a transparent entry).
    struct Case {
        const char* name;
        WriteFn write;
        const char* ext;
        TC tiff;
    };
    const Case cases[] = {
        {"TIFF G4", WriteTiff, "tif", TC::G4FAX},
        {"TIFF G3 2-D", WriteTiff, "tif", TC::G3FAX2D},
        {"TIFF CCITT 1-D", WriteTiff, "tif", TC::CCITT1D},
        {"TIFF LZW", WriteTiff, "tif", TC::LZW},
        {"BMP", WriteBmp, "bmp", TC::UNCOMPRESSED},
    };
    // Three bands of eight columns: black that is about to be made transparent, black that stays
    // opaque, and rows alternating between white and black. The middle band catches a writer that
    // turns black white everywhere, the right one a writer that swaps the two colours.
    Image image = MakeBilevel(24, 16, [](int x, int y) { return x >= 16 && y % 2 == 0; });
    image.addAlpha(255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) image.alphaRow(y)[x] = 0;
    image.setAlphaFull(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteOneBit(image, c.write, dir, "bw", c.ext, c.tiff);
        const auto d = DecodeWithPillow(path);
        ASSERT_TRUE(d.has_value());
        // Wrong pixels are counted and checked once, so a broken writer gives one message with a
        // number instead of up to 24 * 16 = 384 messages.
        int wrong = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 24; ++x) {
                // Transparent white; the opaque pixels their own black or white.
                const bool white = x < 8 || (x >= 16 && y % 2 == 0);
                // One channel split at the middle is enough, since the expected pixels are black
                // or white.
                if ((d->at(x, y)[0] > 127) != white) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The mode Pillow reports shows how the file stores its pixels, and the two decoders show whether
// the colours survived. Both are needed: a file could have the right colours at a greater depth,
// or a palette with the wrong entries.
TEST(WriterFidelity, TwoColourPalettesStayPalettesAtOneBit) {
    TESS_REQUIRE_PILLOW();
    TempDir dir;
    using TC = TTiffCompression;
    struct Case {
        const char* name;
        WriteFn write;
        const char* ext;
        TC tiff;
        const char* pillowMode;  // what Pillow opens the file as
    };
    const Case cases[] = {
        {"PNG", WritePng, "png", TC::UNCOMPRESSED, "P"},
        {"BMP", WriteBmp, "bmp", TC::UNCOMPRESSED, "P"},
        {"GIF", WriteGif, "gif", TC::UNCOMPRESSED, "P"},
        {"TIFF uncompressed", WriteTiff, "tif", TC::UNCOMPRESSED, "P"},
        {"TIFF LZW", WriteTiff, "tif", TC::LZW, "P"},
        {"TIFF PackBits", WriteTiff, "tif", TC::PACKBITS, "P"},
        {"TIFF G4 (no fax coding of colours)", WriteTiff, "tif", TC::G4FAX, "P"},
    };
    // Red and blue, as PngSuite's basn3p01 has them; two greys must not become the grey
    // ramp's black and mid-grey either.
    const std::vector<std::vector<Rgb>> palettes = {{{238, 255, 34}, {34, 102, 255}},
                                                    {{200, 200, 200}, {60, 60, 60}}};
    for (const auto& pal : palettes) {
        // 21 pixels at 1 bit fill two bytes and five bits of a third, so rows end inside a byte
        // and the padding is put to the test. y / 3 shifts the pattern every three rows, so
        // neighbouring rows are not all alike.
        const Image image = MakePalette(21, 9, pal, [](int x, int y) { return (x + y / 3) % 2; });
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", first colour " + std::to_string(pal[0].r));
            const std::string path = WriteOneBit(image, c.write, dir, "two", c.ext, c.tiff);
            // Pillow gives "P" for a palette, and would give "1" for a bilevel file or "L" for a
            // grey one. The left side is a std::string, so the texts are compared and not the
            // pointers.
            EXPECT_EQ(PillowInfo(path)["mode"], c.pillowMode);
            for (const bool pillow : {true, false}) {
                SCOPED_TRACE(pillow ? "Pillow" : "ImageMagick");
                const auto d = pillow ? DecodeWithPillow(path) : DecodeWithMagick(path);
                ASSERT_TRUE(d.has_value());
                EXPECT_EQ(CountDifferences(*d, image), 0);
            }
        }
    }
    // Black and white stays black and white (1-bit grey in PNG, bilevel in TIFF).
    const Image bw =
        MakePalette(21, 9, {{0, 0, 0}, {255, 255, 255}}, [](int x, int) { return x % 2; });
    // WriteOneBit falls back to uncompressed TIFF here. Mode "1" shows that a palette of exactly
    // black and white is not written as a palette.
    for (const auto& [write, ext] : {std::pair<WriteFn, const char*>{WritePng, "png"},
                                     std::pair<WriteFn, const char*>{WriteTiff, "tif"}}) {
        const std::string path = WriteOneBit(bw, write, dir, "bw", ext);
        EXPECT_EQ(PillowInfo(path)["mode"], "1") << ext;
    }
}

// A profile may be embedded only when its colour space is that of the samples in the file. The
// cases pair matching and clashing spaces, and written says which outcome is expected.
TEST(WriterFidelity, ColourProfileGoesWhereItDescribesTheColours) {
    TESS_REQUIRE_PILLOW();
    TempDir dir;
    struct Case {
        const char* name;
        WriteFn write;
        const char* ext;
        const char* profileSpace;
        int samples;
        TJpegColorSpace jpegSpace;
        bool written;
    };
    const Case cases[] = {
        {"PNG RGB", WritePng, "png", "RGB ", 3, TJpegColorSpace::YCbCr, true},
        {"PNG palette", WritePng, "png", "RGB ", 1, TJpegColorSpace::YCbCr, true},
        {"PNG grey", WritePng, "png", "GRAY", 1, TJpegColorSpace::YCbCr, true},
        {"PNG, CMYK profile", WritePng, "png", "CMYK", 3, TJpegColorSpace::YCbCr, false},
        {"TIFF RGB", WriteTiff, "tif", "RGB ", 3, TJpegColorSpace::YCbCr, true},
        {"TIFF grey", WriteTiff, "tif", "GRAY", 1, TJpegColorSpace::YCbCr, true},
        {"TIFF, grey profile over RGB", WriteTiff, "tif", "GRAY", 3, TJpegColorSpace::YCbCr, false},
        {"JPEG YCbCr", WriteJpeg, "jpg", "RGB ", 3, TJpegColorSpace::YCbCr, true},
        {"JPEG grey", WriteJpeg, "jpg", "GRAY", 3, TJpegColorSpace::GrayScale, true},
        {"JPEG CMYK", WriteJpeg, "jpg", "CMYK", 3, TJpegColorSpace::CMYK, true},
        {"JPEG YCbCr, CMYK profile", WriteJpeg, "jpg", "CMYK", 3, TJpegColorSpace::YCbCr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sample count has to be 1 as well. "TIFF, grey profile over RGB" needs a colour image
        // for the mismatch, and "JPEG grey" starts from colours too: there JpegColorSpace makes
        // the file grey, and so the grey profile fits.
        const bool greyImage = std::string(c.profileSpace) == "GRAY" && c.samples == 1;
        // Both pictures have 10 * 6 = 60 different values at most, which fit an 8-bit palette. The
        // largest products, 9 * 20 + 5 = 185 and 5 * 30 = 150, stay within a byte.
        const Image image =
            greyImage ? MakeGrey(10, 6,
                                 [](int x, int y) { return static_cast<std::uint8_t>(x * 20 + y); })
                      : MakeRgb(10, 6, [](int x, int y) {
                            return Rgb{static_cast<std::uint8_t>(x * 20),
                                       static_cast<std::uint8_t>(y * 30), 90};
                        });
        WriterParams params;
        params.SamplesPerPixel = c.samples;
        params.JpegColorSpace = c.jpegSpace;
        params.IccProfile = Profile(c.profileSpace);
        EngineControl control;
        const std::string path = dir.file(std::string("icc.") + c.ext);
        c.write(image, params, path, control);
        const std::string icc = PillowInfo(path)["icc"];
        // Comparing the hex text checks the profile byte for byte. An empty answer from PillowInfo
        // matches neither side, so a failed script does not count as "not written".
        EXPECT_EQ(icc, c.written ? Hex(Profile(c.profileSpace)) : "none");
    }
}

// Reads one camera file and writes it in four formats. ReadImage puts the metadata into params and
// the writer takes it from there, so the test covers the whole way from reader to writer.
TEST(WriterFidelity, CameraMetadataTellsTheTruthInEveryFormat) {
    TESS_REQUIRE_PILLOW();
    TempDir dir;
    // A camera JPEG: no JFIF, EXIF saying 609 pixels per centimetre, made by "Tessa" with
    // an EXIF directory (big-endian, as many cameras write it) holding the time taken,
    // 1/250 s and ISO 400; an RGB profile in two APP2 chunks; an MPF index of a second
    // picture that no output carries.
    using fixtures::Bytes;
    // The TIFF header that opens EXIF data: "MM" for big-endian, the number 42 and the offset of
    // the first directory, 8. Offsets below count from this header's first byte.
    Bytes exif = {'M', 'M', 0, 42, 0, 0, 0, 8};
    // Appends high byte first, as "MM" promises: 400 becomes 0x01 0x90.
    auto u16 = [&](unsigned v) {
        exif.push_back(static_cast<std::uint8_t>(v >> 8));
        exif.push_back(static_cast<std::uint8_t>(v));
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 3; i >= 0; --i) exif.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // A directory takes 2 bytes of entry count, 12 per entry and 4 for the next directory's
    // offset. ifd0 is thus 66 bytes long, sub starts at 74 and takes 42, and data starts at 116.
    // Adding an entry means changing the factor here, the count written before the entries, and
    // perhaps the offsets into data.
    const std::uint32_t ifd0 = 8, ifd0Size = 2 + 5 * 12 + 4;
    const std::uint32_t sub = ifd0 + ifd0Size, subSize = 2 + 3 * 12 + 4;
    const std::uint32_t data = sub + subSize;
    u16(5);
    // An entry is tag, type, count and value, with the tags in rising order as TIFF asks. Values
    // longer than 4 bytes live in the data area: "Tessa" with its NUL takes bytes 0 to 5, so the
    // first resolution follows at data + 6.
    u16(271), u16(2), u32(6), u32(data);       // Make "Tessa"
    u16(282), u16(5), u32(1), u32(data + 6);   // XResolution 609/1
    u16(283), u16(5), u32(1), u32(data + 14);  // YResolution 609/1
    // A SHORT fills only the first half of the 4-byte value field in a big-endian file; the second
    // u16 pads it, so that the next entry starts in the right place.
    u16(296), u16(3), u32(1), u16(3), u16(0);  // ResolutionUnit centimetre
    u16(34665), u16(4), u32(1), u32(sub);      // EXIF directory
    // A next-directory offset of 0 ends the chain. The EXIF directory follows directly, at the
    // offset sub.
    u32(0);
    u16(3);
    u16(0x829A), u16(5), u32(1), u32(data + 22);    // ExposureTime 1/250
    u16(0x8827), u16(3), u32(1), u16(400), u16(0);  // ISO 400
    u16(0x9003), u16(2), u32(20), u32(data + 30);   // DateTimeOriginal
    u32(0);
    // The data area has to be appended in the order the offsets assume: 6 bytes of name, three
    // fractions of 8 bytes at 6, 14 and 22, then the date at 30, which is 20 bytes with its NUL.
    for (char ch : std::string("Tessa")) exif.push_back(static_cast<std::uint8_t>(ch));
    exif.push_back(0);
    u32(609), u32(1), u32(609), u32(1), u32(1), u32(250);
    for (char ch : std::string("2026:12:21 09:30:00"))
        exif.push_back(static_cast<std::uint8_t>(ch));
    exif.push_back(0);

    const std::vector<std::uint8_t> profile = Profile("RGB ");
    // Builds one APP2 payload holding the profile's bytes from from up to, but not including, to.
    // The identifier is followed by the chunk's number, counted from 1, and the number of chunks.
    auto iccChunk = [&](int seq, std::size_t from, std::size_t to) {
        // The length is given because the identifier ends in a NUL, which a string built from the
        // literal alone would drop.
        Bytes b = fixtures::Concat(std::string("ICC_PROFILE\0", 12), {});
        b.push_back(static_cast<std::uint8_t>(seq));
        // The chunk count is fixed at 2 and has to match the two calls below, which split the 164
        // bytes into 100 and 64.
        b.push_back(2);
        b.insert(b.end(), profile.begin() + static_cast<long>(from),
                 profile.begin() + static_cast<long>(to));
        return b;
    };
    fixtures::JpegSpec s;
    s.width = 16;
    s.height = 8;
    s.jfif = false;
    // The profile and the MPF index both travel in APP2 and differ only in their identifiers, so
    // the reader has to tell them apart by content. The explicit lengths keep the NULs inside the
    // strings.
    s.markers = {
        {JPEG_APP0 + 1, fixtures::Concat(std::string("Exif\0\0", 6), exif)},
        {JPEG_APP0 + 2, iccChunk(1, 0, 100)},
        {JPEG_APP0 + 2, iccChunk(2, 100, profile.size())},
        {JPEG_APP0 + 2, fixtures::Concat(std::string("MPF\0MM\0*\0\0\0\x08", 12), Bytes(20, 0))},
    };
    const std::string src = dir.file("camera.jpg");
    fixtures::WriteFileBytes(src, fixtures::MakeJpeg(s));

    // 609 per centimetre is 1546.86 per inch, the unit in which Pillow reports the density of the
    // formats other than JPEG.
    const double dpi = 609 * 2.54;
    for (const auto& [write, ext] : {std::pair<WriteFn, const char*>{WriteJpeg, "jpg"},
                                     std::pair<WriteFn, const char*>{WritePng, "png"},
                                     std::pair<WriteFn, const char*>{WriteTiff, "tif"},
                                     std::pair<WriteFn, const char*>{WriteBmp, "bmp"}}) {
        SCOPED_TRACE(ext);
        // params is new for each format, so nothing read or changed during the previous round can
        // reach this writer.
        WriterParams params;
        EngineControl control;
        Image image;
        ReadImage(src, LoadHint{}, params, control, image);
        // Checked before writing, so that a failure to join the two chunks shows up as the
        // reader's and not as the writer's.
        EXPECT_EQ(params.IccProfile, profile);
        const std::string out = dir.file(std::string("out.") + ext);
        write(image, params, out, control);
        auto info = PillowInfo(out);

        // The same density everywhere: JPEG keeps it per centimetre in its JFIF header.
        double x = 0, y = 0;
        if (std::string(ext) == "jpg") {
            // The leading 2 is JFIF's unit for centimetres. JFIF densities are whole numbers, so
            // 609 is exact this way, while 1546.86 per inch would have to be rounded.
            EXPECT_EQ(info["jfif"], "2 (609, 609)");
        } else {
            // If the text is "none" or empty, nothing can be read and both numbers stay 0, which
            // fails the checks below.
            std::istringstream(info["dpi"]) >> x >> y;
            EXPECT_NEAR(x, dpi, 0.01);
            EXPECT_NEAR(y, dpi, 0.01);
        }
        if (std::string(ext) == "bmp") continue;  // BMP holds no metadata
        EXPECT_EQ(info["icc"], Hex(profile));
        EXPECT_EQ(info["make"], "Tessa");
        EXPECT_EQ(info["original"], "2026:12:21 09:30:00");
        EXPECT_EQ(info["exposure"], "0.0040");
        EXPECT_EQ(info["iso"], "400");
        // Pillow's info has no entry for the index in this script, so the raw bytes of the file
        // are searched. The fourth byte of mpf is the literal's own terminator.
        const auto bytes = ReadFileBytes(out);
        const std::string_view mpf("MPF", 4);  // the identifier with its NUL
        EXPECT_EQ(std::search(bytes.begin(), bytes.end(), mpf.begin(), mpf.end()), bytes.end())
            << "no MPF index without its second picture";
        // An extra check where the tool is installed; without it the test goes on with the results
        // above. The options limit the report to warnings and errors, printed under their tag
        // names.
        if (HaveCommand("exiftool")) {
            const auto report = RunCommand("exiftool -a -warning -error -s " + Quote(out));
            ASSERT_TRUE(report.has_value());
            EXPECT_EQ(report->find("Warning"), std::string::npos) << *report;
            EXPECT_EQ(report->find("Error"), std::string::npos) << *report;
        }
        // The verbose listing names the chunks of the file, so it can confirm that profile and
        // EXIF data sit in iCCP and eXIf.
        if (std::string(ext) == "png" && HaveCommand("pngcheck")) {
            const auto check = RunCommand("pngcheck -v " + Quote(out));
            ASSERT_TRUE(check.has_value()) << "pngcheck finds fault with the file";
            EXPECT_NE(check->find("iCCP"), std::string::npos);
            EXPECT_NE(check->find("eXIf"), std::string::npos);
        }
    }
}

// Grey photos of fewer than 8 bits: in TIFF, levels the depth holds come back level for
// level, others take the nearest sample, and a grey palette of levels the depth does not
// hold (a 2-bit GIF of the four darkest greys) stays a palette instead of turning black;
// the palette writers keep levels that fit their palette as they are.
TEST(WriterFidelity, LowDepthGreyKeepsItsLevels) {
    TESS_REQUIRE_PILLOW();
    TempDir dir;
    struct Case {
        const char* name;
        WriteFn write;
        const char* ext;
        int bits;
        Image image;
        const char* pillowMode;           // unchecked when null
        std::vector<std::uint8_t> shown;  // the levels of x = 0..15 as decoders show them
    };
    // x runs to 15 and 255 / 15 = 17, so ramp(17) yields exactly the sixteen levels that 4 bits
    // can hold. ramp(16) ends at 240 and falls between them.
    const auto ramp = [](int step) {
        return MakeGrey(16, 3, [step](int x, int) { return static_cast<std::uint8_t>(x * step); });
    };
    // Two bits of plain grey mean 0, 85, 170 and 255, so the levels 1, 2 and 3 would round to 0.
    // Only a palette can keep them.
    std::vector<Rgb> darkest;
    for (std::uint8_t v = 0; v < 4; ++v) darkest.push_back({v, v, v});
    // How ramp(16) comes out in 4-bit TIFF: 128 / 17 = 7.5 and 144 / 17 = 8.5 both lie nearest to
    // sample 8, since they are really 7.53 and 8.47, so 136 appears twice. The last level, 240, is
    // nearest to 14 and shows as 238, so 255 does not occur.
    const Case cases[] = {
        {"TIFF 4-bit ramp",
         WriteTiff,
         "tif",
         4,
         ramp(17),
         "L",
         {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
        {"TIFF 2-bit levels",
         WriteTiff,
         "tif",
         2,
         MakeGrey(16, 3, [](int x, int) { return std::uint8_t(x % 4 * 85); }),
         "L",
         {0, 85, 170, 255, 0, 85, 170, 255, 0, 85, 170, 255, 0, 85, 170, 255}},
        {"TIFF 4-bit, levels between samples",
         WriteTiff,
         "tif",
         4,
         ramp(16),
         "L",
         {0, 17, 34, 51, 68, 85, 102, 119, 136, 136, 153, 170, 187, 204, 221, 238}},
        {"TIFF 2-bit palette of the darkest greys",
         WriteTiff,
         "tif",
         2,
         MakePalette(16, 3, darkest, [](int x, int) { return x % 4; }),
         "P",
         {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
        {"BMP 4-bit ramp",
         WriteBmp,
         "bmp",
         4,
         ramp(17),
         nullptr,
         {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
        {"GIF 4-bit ramp",
         WriteGif,
         "gif",
         4,
         ramp(17),
         nullptr,
         {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
        {"GIF 2-bit of the darkest greys",
         WriteGif,
         "gif",
         2,
         MakeGrey(16, 3, [](int x, int) { return std::uint8_t(x % 4); }),
         nullptr,
         {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriterParams params;
        params.SamplesPerPixel = 1;
        params.BitsPerSample = c.bits;
        EngineControl control;
        const std::string path = dir.file(std::string("grey.") + c.ext);
        c.write(c.image, params, path, control);
        if (c.pillowMode) {
            EXPECT_EQ(PillowInfo(path)["mode"], c.pillowMode);
        }
        for (const bool pillow : {true, false}) {
            SCOPED_TRACE(pillow ? "Pillow" : "ImageMagick");
            const auto d = pillow ? DecodeWithPillow(path) : DecodeWithMagick(path);
            ASSERT_TRUE(d.has_value());
            std::vector<std::uint8_t> shown;
            // The levels depend on x alone, so one row stands for the picture. Comparing it as a
            // vector prints the full row when a level is off.
            for (int x = 0; x < 16; ++x) shown.push_back(d->at(x, 1)[0]);
            EXPECT_EQ(shown, c.shown);
        }
    }
}

// EXIF lets a camera give its pixel size as SHORT or LONG; libtiff, and every reader over
// it, drops a SHORT one from a TIFF's EXIF directory, so the TIFF writer puts LONG.
TEST(WriterFidelity, TiffExifPixelSizeIsReadByLibtiff) {
    // This test reads its results through libtiff's own tool, so it needs tiffinfo and not Pillow.
    if (!HaveCommand("tiffinfo")) GTEST_SKIP() << "tiffinfo is not installed";
    TempDir dir;
    struct Case {
        bool little;
        std::uint16_t type;
    };
    // Both byte orders are tried with both types, because a SHORT and a LONG place a small number
    // differently in the 4-byte value field depending on the order.
    for (const Case c : {Case{true, TIFF_SHORT}, Case{false, TIFF_SHORT}, Case{true, TIFF_LONG},
                         Case{false, TIFF_LONG}}) {
        SCOPED_TRACE(std::string(c.little ? "II" : "MM") +
                     (c.type == TIFF_SHORT ? " SHORT" : " LONG"));
        WriterParams params;
        // The ISO value is a SHORT in all four cases and has to come through as well, which shows
        // that the rest of the EXIF directory survives the change of type.
        params.Exif = fixtures::MakeExifBlock(c.little, {{TIFFTAG_ORIENTATION, TIFF_SHORT, 1}},
                                              {{EXIFTAG_PIXELXDIMENSION, c.type, 21},
                                               {EXIFTAG_PIXELYDIMENSION, c.type, 9},
                                               {EXIFTAG_ISOSPEEDRATINGS, TIFF_SHORT, 400}});
        EngineControl control;
        const std::string out = dir.file("exif.tif");
        // The image measures 21 x 9, the same as the EXIF block says, so the expected numbers are
        // true of the file whether the writer takes them from the block or from the image.
        WriteTiff(MakeRgb(21, 9,
                          [](int x, int y) {
                              return Rgb{std::uint8_t(x * 10), std::uint8_t(y * 20), 9};
                          }),
                  params, out, control);
        // libtiff sends its warnings to stderr. Without the redirection the search for "Wrong data
        // type" would look through text that cannot contain it.
        const auto report = RunCommand("tiffinfo " + Quote(out) + " 2>&1");
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->find("Wrong data type"), std::string::npos) << *report;
        EXPECT_NE(report->find("PixelXDimension: 21"), std::string::npos) << *report;
        EXPECT_NE(report->find("PixelYDimension: 9"), std::string::npos) << *report;
        EXPECT_NE(report->find("ISOSpeedRatings: 400"), std::string::npos) << *report;
    }
}

TEST(WriterFidelity, ADensityPerCentimetreIsTheSameInEveryFormat) {
    TESS_REQUIRE_PILLOW();
    TempDir dir;
    // 609 dots per centimetre, said three ways: a JFIF header, camera EXIF data without
    // JFIF, a PNG's pHYs (per metre).
    struct Source {
        const char* name;
        fixtures::Bytes bytes;
    };
    fixtures::JpegSpec jfif;
    // JFIF and EXIF number their units differently: centimetres are 2 here, but 3 in EXIF's
    // ResolutionUnit.
    jfif.densityUnit = 2;
    jfif.densityX = jfif.densityY = 609;
    fixtures::JpegSpec camera;
    camera.jfif = false;
    camera.markers = {{JPEG_APP0 + 1, fixtures::Concat(std::string("Exif\0\0", 6),
                                                       fixtures::MakeExif("", 609, 609, 3))}};
    fixtures::PngSpec png;
    png.phys = true;
    // pHYs counts per metre, so 609 per centimetre becomes 609 * 100 = 60900.
    png.ppmX = png.ppmY = 60900;
    const Source sources[] = {{"JFIF", fixtures::MakeJpeg(jfif)},
                              {"EXIF", fixtures::MakeJpeg(camera)},
                              {"pHYs", fixtures::MakePng(png)}};
    for (const Source& s : sources) {
        // The name has no extension, so the reader cannot take the format from it.
        const std::string src = dir.file(std::string("src-") + s.name);
        fixtures::WriteFileBytes(src, s.bytes);
        for (const auto& [write, ext] : {std::pair<WriteFn, const char*>{WriteJpeg, "jpg"},
                                         std::pair<WriteFn, const char*>{WritePng, "png"},
                                         std::pair<WriteFn, const char*>{WriteTiff, "tif"},
                                         std::pair<WriteFn, const char*>{WriteBmp, "bmp"}}) {
            SCOPED_TRACE(std::string(s.name) + " to " + ext);
            WriterParams params;
            EngineControl control;
            Image image;
            ReadImage(src, LoadHint{}, params, control, image);
            const std::string out = dir.file(std::string("out.") + ext);
            write(image, params, out, control);
            auto info = PillowInfo(out);
            // JPEG is checked in its own unit, as whole numbers per centimetre. The other formats
            // are compared per inch, where 609 * 2.54 = 1546.86; the tolerance covers the two
            // decimals PillowInfo prints.
            if (std::string(ext) == "jpg") {
                EXPECT_EQ(info["jfif"], "2 (609, 609)");
                continue;
            }
            double x = 0, y = 0;
            std::istringstream(info["dpi"]) >> x >> y;
            EXPECT_NEAR(x, 609 * 2.54, 0.01);
            EXPECT_NEAR(y, 609 * 2.54, 0.01);
        }
    }
}
