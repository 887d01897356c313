// SPDX-License-Identifier: GPL-3.0-or-later
// The TIFF writer: each compression on black-and-white, grey, palette, RGB and RGBA images,
// decoded by libtiff (and Pillow) to the same pixels, JPEG codes close; the tags as
// tiffdump lists them; the fallbacks and the recorded TiffCompression; several strips.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "engine/codecs/image_writer.h"
#include "engine/imaging/reduce_colors.h"
#include "tiff_test_util.h"

using namespace tess;
using namespace tess::testing;
using TC = TTiffCompression;

namespace {

// Images of known kinds go through WriteTiff, and the files are read back by other programs and
// libraries: tiffdump for the directory, libtiff and Pillow for the pixels. Source makes an image
// together with its parameters, kCases says what each requested compression should lead to, and
// Expected, OverWhite and Premultiplied turn the source into the picture a decoder should show.
// WriteTiff takes the parameters as an in-out argument and may change TiffCompression, so the
// tests check that value after the write as well. Separate tests cover strips, exact tag lists,
// descriptive tags, ColorMap values and unusual depths.
enum class Kind {
    Bilevel,
    Grey,
    Grey4,
    Palette,
    Palette4,
    Rgb,
    Rgba,
    Palette2,
    Grey16,
    Rgb16,
    GreyPalette
};

const char* NameOf(Kind k) {
    // Indexed by the enumerator's value, so the order must follow Kind: Palette2 is 7 and finds
    // "palette 2-bit". A new kind needs its name at the same position.
    static const char* names[] = {
        "bilevel", "grey",          "grey 4-bit",  "palette",    "palette 4-bit",   "RGB",
        "RGBA",    "palette 2-bit", "grey 16-bit", "RGB 16-bit", "palette of greys"};
    return names[static_cast<int>(k)];
}

Rgb ColourNumber(int i) {
    // Number 1 is (67, 151, 242). The odd factor 67 gives a different red for each i from 0 to
    // 255, so no two entries of a test palette are equal and a wrong index shows as a wrong
    // colour.
    return Rgb{static_cast<std::uint8_t>(i * 67 % 256), static_cast<std::uint8_t>(i * 151 % 256),
               static_cast<std::uint8_t>(255 - i * 13 % 256)};
}

// A source image of the kind, and the writer parameters its reader would have recorded.
Image Source(Kind k, int w, int h, WriterParams& params) {
    // Defaults for the kinds held at 8 bits; the cases below lower or raise the depth where the
    // source had another one. The image data itself stays in the 8-bit forms, and only this
    // parameter tells the writer about the original depth.
    params.BitsPerSample = 8;
    // Rgba also records 3, because alpha is not counted here; the file's own sample count of 4 is
    // checked through Outcome.
    params.SamplesPerPixel = k == Kind::Rgb || k == Kind::Rgba || k == Kind::Rgb16 ? 3 : 1;
    switch (k) {
        case Kind::Palette2:
            params.BitsPerSample = 2;
            // Four entries and indices from 0 to 3, which is as much as 2 bits can hold.
            return MakePalette(w, h,
                               {ColourNumber(1), ColourNumber(2), ColourNumber(3), ColourNumber(4)},
                               [](int x, int y) { return (x + y / 3) % 4; });
        case Kind::Grey16:
        case Kind::Rgb16: {
            // 16-bit sources are held in 8 bits and written so.
            WriterParams eight;
            // The inner call records into a scratch object, so its depth of 8 never reaches the
            // caller. SamplesPerPixel was already set above: 1 for Grey16, 3 for Rgb16.
            Image im = Source(k == Kind::Grey16 ? Kind::Grey : Kind::Rgb, w, h, eight);
            params.BitsPerSample = 16;
            return im;
        }
        case Kind::Bilevel:
            params.BitsPerSample = 1;
            // Away from the edges a row has runs of six and three equal pixels, broken by the
            // diagonal, and the pattern shifts every two rows. This gives the fax codes runs of
            // several lengths and changes between rows.
            return MakeBilevel(w, h,
                               [](int x, int y) { return (x / 3 + y / 2) % 3 != 0 || x == y; });
        case Kind::Grey4:
            // Only the recorded depth differs from Grey: the pixels keep their full 8-bit levels,
            // and bringing them down to 16 levels is left to the writer. Expected() does the same
            // sum for the comparison.
            params.BitsPerSample = 4;
            [[fallthrough]];
        case Kind::Grey:
            // The ramp wraps past 255: at 45 x 31 the last pixel is 44 * 5 + 30 * 3 = 310, stored
            // as 54.
            return MakeGrey(w, h,
                            [](int x, int y) { return static_cast<std::uint8_t>(x * 5 + y * 3); });
        case Kind::GreyPalette: {
            // A grey GIF source: palette form, every entry grey, in no particular order.
            std::vector<Rgb> pal;
            for (int i = 0; i < 12; ++i) {
                // Gives 0, 97, 194, 35 and so on: the levels are out of order, so the index cannot
                // pass for the grey level.
                const auto v = static_cast<std::uint8_t>(i * 97 % 256);
                pal.push_back(Rgb{v, v, v});
            }
            return MakePalette(w, h, pal, [](int x, int y) { return (x / 4 + y) % 12; });
        }
        case Kind::Palette4:
            // The same twelve colours as Palette, which fit the 16 entries of a 4-bit file; only
            // the recorded depth changes.
            params.BitsPerSample = 4;
            [[fallthrough]];
        case Kind::Palette: {
            std::vector<Rgb> pal;
            for (int i = 0; i < 12; ++i) pal.push_back(ColourNumber(i));
            return MakePalette(w, h, pal, [](int x, int y) { return (x / 4 + y) % 12; });
        }
        case Kind::Rgb:
        case Kind::Rgba: {
            // Smooth ramps with one sharp glyph, so JPEG codes stay close.
            Image im = MakeRgb(w, h, [&](int x, int y) {
                if (x < w / 4 && y > h / 2) return Rgb{230, 20, 30};
                // Blue wraps to 0 where x - y reaches 512. That happens only in the
                // 1000-pixel-wide image, whose pixels are compared for lossless codings alone, so
                // the jump does not disturb a JPEG comparison.
                return Rgb{static_cast<std::uint8_t>(x * 255 / w),
                           static_cast<std::uint8_t>(y * 255 / h),
                           static_cast<std::uint8_t>(128 + (x - y) / 4)};
            });
            if (k == Kind::Rgba) {
                im.addAlpha(255);
                for (int y = 0; y < h; ++y) {
                    // Runs from 0 in the first column to 255 in the last, so fully clear, partial
                    // and opaque pixels all occur. The width must be above 1, or this divides by
                    // zero.
                    for (int x = 0; x < w; ++x)
                        im.alphaRow(y)[x] = static_cast<std::uint8_t>(x * 255 / (w - 1));
                }
                // Every column but the last is below 255, so the flag has to say that the alpha
                // matters.
                im.setAlphaFull(false);
            }
            return im;
        }
    }
    return {};
}

// What a decoder should show: for palette files the colours after reduction, for grey
// files each level as the nearest sample of the depth, scaled back to 0..255.
Image Expected(Kind k, const Image& source) {
    // The other kinds should come back unchanged: either their depth holds every value, or, for
    // the 16-bit kinds, the image was 8-bit all along.
    if (k != Kind::Grey4 && k != Kind::Palette4) return source;
    if (k == Kind::Grey4) {
        Image out(source.width(), source.height(), PixelForm::Rgb24);
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                // Rounds to the nearest of 16 levels, then scales back by 17, as 15 * 17 = 255.
                // Level 100 gives (1500 + 127) / 255 = 6, shown as 102.
                const auto v =
                    static_cast<std::uint8_t>((source.pixel(x, y).r * 15 + 127) / 255 * 17);
                std::uint8_t* p = out.row(y) + 3 * x;
                p[0] = p[1] = p[2] = v;
            }
        }
        return out;
    }
    const int n = 16;
    // Uses the engine's own reduction, so the comparison is about how the writer stores the
    // reduced image, not about which colours the reduction picks.
    const ReducedImage r = ReduceColors(source, n);
    Image out(source.width(), source.height(), PixelForm::Rgb24);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            // Indices are stored row after row with no padding. The cast makes the product a
            // std::size_t before the width is multiplied in.
            const int i = r.indices[static_cast<std::size_t>(y) * out.width() + x];
            const Rgb c = k == Kind::Palette4 ? r.palette[i]
                                              : Rgb{static_cast<std::uint8_t>(i * 17),
                                                    static_cast<std::uint8_t>(i * 17),
                                                    static_cast<std::uint8_t>(i * 17)};
            std::uint8_t* p = out.row(y) + 3 * x;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    return out;
}

// The directory as tiffdump prints it: tag number to the printed value text.
std::map<int, std::string> TiffDump(const std::string& path, std::vector<int>* order = nullptr) {
    std::map<int, std::string> tags;
    const auto out = RunCommand("tiffdump " + Quote(path));
    // A command that fails gives an empty map, which callers must tell apart from a file without
    // the tag they look for.
    if (!out) return tags;
    std::istringstream in(*out);
    std::string line;
    // "ImageWidth (256) SHORT (3) 1<64>": name, (tag), type, (type code), count<value>.
    auto number = [](const std::string& s) {
        // Accepts digits in brackets, such as "(256)": the first character after the opening
        // bracket that is not a digit must be the closing one. The size test rejects "()".
        return s.size() > 2 && s.front() == '(' && s.back() == ')' &&
               s.find_first_not_of("0123456789", 1) == s.size() - 1;
    };
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, tagText, type, typeCode, rest;
        fields >> name >> tagText >> type >> typeCode;
        // The rest of the line is taken whole, because a value can contain spaces, as in "3<8 8
        // 8>" or a description.
        std::getline(fields >> std::ws, rest);
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
            rest.pop_back();
        const std::size_t open = rest.find('<');
        // Needs both bracketed numbers, a count made only of digits before the first '<', and a
        // closing '>'. Lines of another form, such as headings, are passed over without an error.
        const bool entry = number(tagText) && number(typeCode) && open != std::string::npos &&
                           open > 0 && rest.find_first_not_of("0123456789") == open &&
                           rest.back() == '>';
        if (entry) {
            const int tag = std::stoi(tagText.substr(1));
            // Cuts out what stands between the brackets: for "1<64>" the size is 5 and open is 1,
            // so two characters from position 2, "64".
            std::string value = rest.substr(open + 1, rest.size() - open - 2);
            // Looks for a backslash followed by the digit 0, two printed characters, not for a
            // real NUL byte.
            if (value.size() >= 2 && value.compare(value.size() - 2, 2, "\\0") == 0) {
                value.resize(value.size() - 2);  // ASCII values are shown with their NUL
            }
            tags[tag] = value;
            // Keeps the order of the file, which the map loses by sorting its keys; without it a
            // test could not tell whether the directory is sorted.
            if (order) order->push_back(tag);
        }
    }
    return tags;
}

// The codes of the case table, by shorter names.
constexpr int kNone = COMPRESSION_NONE, kMh = COMPRESSION_CCITTRLE, kG3 = COMPRESSION_CCITTFAX3,
              kG4 = COMPRESSION_CCITTFAX4, kLzw = COMPRESSION_LZW, kOldJpeg = COMPRESSION_OJPEG,
              kJpeg = COMPRESSION_JPEG, kPackBits = COMPRESSION_PACKBITS,
              kDeflate = COMPRESSION_DEFLATE;
constexpr int kWhiteIsZero = PHOTOMETRIC_MINISWHITE, kBlackIsZero = PHOTOMETRIC_MINISBLACK,
              kRgb = PHOTOMETRIC_RGB, kPalette = PHOTOMETRIC_PALETTE, kYCbCr = PHOTOMETRIC_YCBCR;

// The first three are read from the file; samples includes alpha, so 4 for RGBA. recorded is what
// WriteTiff leaves in TiffCompression, and it need not match the file: Bilevel asked for JPEG is
// stored uncompressed yet still records JPEG, while Grey asked for JPEG records UNCOMPRESSED.
struct Outcome {
    int compression, photometric, samples;
    TC recorded;
};

struct Case {
    Kind kind;
    TC asked;
    Outcome expect;
};

// Each compression on each kind of image where it applies, and the fallbacks where not.
const Case kCases[] = {
    {Kind::Bilevel, TC::UNCOMPRESSED, {kNone, kBlackIsZero, 1, TC::UNCOMPRESSED}},
    {Kind::Bilevel, TC::CCITT1D, {kMh, kWhiteIsZero, 1, TC::CCITT1D}},
    {Kind::Bilevel, TC::G3FAX1D, {kG3, kWhiteIsZero, 1, TC::G3FAX1D}},
    {Kind::Bilevel, TC::G3FAX2D, {kG3, kWhiteIsZero, 1, TC::G3FAX2D}},
    {Kind::Bilevel, TC::G4FAX, {kG4, kWhiteIsZero, 1, TC::G4FAX}},
    {Kind::Bilevel, TC::LZW, {kLzw, kBlackIsZero, 1, TC::LZW}},
    {Kind::Bilevel, TC::PACKBITS, {kPackBits, kBlackIsZero, 1, TC::PACKBITS}},
    {Kind::Bilevel, TC::DEFLATE, {kDeflate, kBlackIsZero, 1, TC::DEFLATE}},
    {Kind::Bilevel, TC::JPEG, {kNone, kBlackIsZero, 1, TC::JPEG}},  // no JPEG of 1-bit images
    {Kind::Grey, TC::UNCOMPRESSED, {kNone, kBlackIsZero, 1, TC::UNCOMPRESSED}},
    {Kind::Grey, TC::LZW, {kLzw, kBlackIsZero, 1, TC::LZW}},
    {Kind::Grey, TC::PACKBITS, {kPackBits, kBlackIsZero, 1, TC::PACKBITS}},
    {Kind::Grey, TC::DEFLATE, {kDeflate, kBlackIsZero, 1, TC::DEFLATE}},
    {Kind::Grey, TC::ADOBE_DEFLATE, {kNone, kBlackIsZero, 1, TC::UNCOMPRESSED}},
    {Kind::Grey, TC::G4FAX, {kNone, kBlackIsZero, 1, TC::UNCOMPRESSED}},
    {Kind::Grey, TC::JPEG, {kNone, kBlackIsZero, 1, TC::UNCOMPRESSED}},
    {Kind::Grey4, TC::LZW, {kLzw, kBlackIsZero, 1, TC::LZW}},
    {Kind::Grey4, TC::UNCOMPRESSED, {kNone, kBlackIsZero, 1, TC::UNCOMPRESSED}},
    {Kind::Palette, TC::UNCOMPRESSED, {kNone, kPalette, 1, TC::UNCOMPRESSED}},
    {Kind::Palette, TC::LZW, {kLzw, kPalette, 1, TC::LZW}},
    {Kind::Palette, TC::PACKBITS, {kPackBits, kPalette, 1, TC::PACKBITS}},
    {Kind::Palette, TC::DEFLATE, {kDeflate, kPalette, 1, TC::DEFLATE}},
    {Kind::Palette, TC::JPEG, {kNone, kPalette, 1, TC::UNCOMPRESSED}},
    {Kind::Palette, TC::OLDJPEG, {kNone, kPalette, 1, TC::UNCOMPRESSED}},
    {Kind::Palette, TC::CCITT1D, {kNone, kPalette, 1, TC::UNCOMPRESSED}},
    {Kind::GreyPalette, TC::LZW, {kLzw, kBlackIsZero, 1, TC::LZW}},  // grey levels, no ColorMap
    {Kind::GreyPalette, TC::JPEG, {kNone, kBlackIsZero, 1, TC::UNCOMPRESSED}},
    {Kind::Palette4, TC::PACKBITS, {kPackBits, kPalette, 1, TC::PACKBITS}},
    {Kind::Palette4, TC::UNCOMPRESSED, {kNone, kPalette, 1, TC::UNCOMPRESSED}},
    {Kind::Palette2, TC::LZW, {kLzw, kPalette, 1, TC::LZW}},
    {Kind::Palette2, TC::UNCOMPRESSED, {kNone, kPalette, 1, TC::UNCOMPRESSED}},
    {Kind::Grey16, TC::PACKBITS, {kPackBits, kBlackIsZero, 1, TC::PACKBITS}},
    {Kind::Rgb16, TC::LZW, {kLzw, kRgb, 3, TC::LZW}},
    {Kind::Rgb, TC::UNCOMPRESSED, {kNone, kRgb, 3, TC::UNCOMPRESSED}},
    {Kind::Rgb, TC::LZW, {kLzw, kRgb, 3, TC::LZW}},
    {Kind::Rgb, TC::PACKBITS, {kPackBits, kRgb, 3, TC::PACKBITS}},
    {Kind::Rgb, TC::DEFLATE, {kDeflate, kRgb, 3, TC::DEFLATE}},
    {Kind::Rgb, TC::ADOBE_DEFLATE, {kDeflate, kRgb, 3, TC::ADOBE_DEFLATE}},
    {Kind::Rgb, TC::JPEG, {kJpeg, kYCbCr, 3, TC::JPEG}},
    {Kind::Rgb, TC::OLDJPEG, {kOldJpeg, kYCbCr, 3, TC::OLDJPEG}},
    {Kind::Rgb, TC::G4FAX, {kNone, kRgb, 3, TC::G4FAX}},  // uncompressed, not recorded
    {Kind::Rgb, TC::G3FAX2D, {kNone, kRgb, 3, TC::G3FAX2D}},
    {Kind::Rgba, TC::UNCOMPRESSED, {kNone, kRgb, 4, TC::UNCOMPRESSED}},
    {Kind::Rgba, TC::LZW, {kLzw, kRgb, 4, TC::LZW}},
    {Kind::Rgba, TC::PACKBITS, {kPackBits, kRgb, 4, TC::PACKBITS}},
    {Kind::Rgba, TC::DEFLATE, {kDeflate, kRgb, 4, TC::DEFLATE}},
    {Kind::Rgba, TC::JPEG, {kJpeg, kYCbCr, 3, TC::JPEG}},  // JPEG has no alpha
    {Kind::Rgba, TC::G4FAX, {kNone, kRgb, 4, TC::G4FAX}},
};

bool IsJpegCode(int c) {
    // Both codes are lossy, so the caller uses a mean error for them instead of exact equality.
    return c == kOldJpeg || c == kJpeg;
}

// libtiff's RGBA interface gives associated alpha: the expected colours premultiplied.
Image Premultiplied(const Image& im) {
    Image out = im;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const unsigned a = out.alphaRow(y)[x];
            std::uint8_t* p = out.row(y) + 3 * x;
            // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. The alpha plane
            // itself is left alone. The image must have alpha and three bytes per pixel.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((p[c] * a + 127) / 255);
        }
    }
    return out;
}

std::pair<int, int> CompressionAndPhotometric(const std::string& path) {
    TiffPtr t = OpenTiff(path);
    // Starting values that no test expects, so a file that does not open fails the comparison.
    // Photometric cannot start at 0, because 0 is WhiteIsZero, a real answer.
    std::uint16_t compression = 0, photometric = 99;
    if (t) {
        TIFFGetField(t.get(), TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(t.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    }
    return {compression, photometric};
}

}  // namespace

TEST(TiffWriterTest, EachCompressionOnEachKindOfImageDecodesWithLibtiffAndPillow) {
    TESS_REQUIRE_COMMAND("tiffdump");
    TempDir dir;
    // Every case is written first, so that Pillow can read them all in one go.
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        // The number in the name is the index of the case, which ties paths[i] and pillow[i] to
        // kCases[i] in the second loop.
        paths.push_back(dir.file("out" + std::to_string(i) + ".tif"));
        WriterParams params;
        const Image image = Source(kCases[i].kind, 45, 31, params);
        params.TiffCompression = kCases[i].asked;
        EngineControl control;
        WriteTiff(image, params, paths[i], control);
        // Has to be checked in this loop: the parameters the writer changed are gone when the
        // round ends.
        EXPECT_EQ(params.TiffCompression, kCases[i].expect.recorded) << "case " << i;
    }
    // Without Pillow this is a list of empty results of the same length, so both branches have one
    // type; the results are then not looked at.
    const auto pillow = PillowPython().empty() ? std::vector<std::optional<Decoded>>(paths.size())
                                               : DecodeAllWithPillow(paths);
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(std::string(NameOf(c.kind)) + ", asked " +
                     std::to_string(static_cast<int>(c.asked)));
        WriterParams params;
        // Source depends only on its arguments, so this is the same image the first loop wrote.
        const Image image = Source(c.kind, 45, 31, params);
        const std::string& path = paths[i];
        std::vector<int> order;
        const auto tags = TiffDump(path, &order);
        ASSERT_FALSE(tags.empty());
        // TIFF wants directory entries in ascending tag order. The check needs the printed order,
        // as the map would always look sorted.
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        EXPECT_EQ(tags.at(TIFFTAG_COMPRESSION), std::to_string(c.expect.compression));
        EXPECT_EQ(tags.at(TIFFTAG_PHOTOMETRIC), std::to_string(c.expect.photometric));
        EXPECT_EQ(tags.at(TIFFTAG_SAMPLESPERPIXEL), std::to_string(c.expect.samples));
        // The depth follows the recorded one, not the number of colours: the twelve-colour Palette
        // is expected at 8 bits, and only Palette4 at 4. The 16-bit kinds come out at 8. RGBA
        // stored as JPEG has three samples and so expects "8 8 8".
        const char* bits = c.kind == Kind::Bilevel                             ? "1"
                           : c.kind == Kind::Grey4 || c.kind == Kind::Palette4 ? "4"
                           : c.kind == Kind::Palette2                          ? "2"
                           : c.expect.samples == 4                             ? "8 8 8 8"
                           : c.expect.samples == 3                             ? "8 8 8"
                                                                               : "8";
        EXPECT_EQ(tags.at(TIFFTAG_BITSPERSAMPLE), bits);
        EXPECT_EQ(tags.count(TIFFTAG_PREDICTOR),
                  c.expect.compression == kLzw && c.expect.samples == 3 ? 1u : 0u)
            << "predictor only for LZW RGB without alpha";
        EXPECT_EQ(tags.count(TIFFTAG_EXTRASAMPLES), c.expect.samples == 4 ? 1u : 0u);
        if (c.expect.samples == 4) {
            // 1 means associated alpha: the colours in the file are already multiplied by it,
            // which is why the libtiff comparison below uses Premultiplied.
            EXPECT_EQ(tags.at(TIFFTAG_EXTRASAMPLES), "1");
        }
        EXPECT_EQ(tags.count(TIFFTAG_COLORMAP), c.expect.photometric == kPalette ? 1u : 0u);
        // The three fax codes are consecutive, 2 to 4, so a range test covers them.
        const bool fax = c.expect.compression >= kMh && c.expect.compression <= kG4;
        for (const int faxTag : {TIFFTAG_FILLORDER, TIFFTAG_PLANARCONFIG, TIFFTAG_CLEANFAXDATA})
            EXPECT_EQ(tags.count(faxTag), fax ? 1u : 0u);
        if (c.expect.compression == kG3) {
            // One- and two-dimensional Group 3 share compression code 3; only this option tells
            // them apart, so the requested compression decides what to expect.
            EXPECT_EQ(tags.at(TIFFTAG_T4OPTIONS), c.asked == TC::G3FAX2D ? "1" : "0");
            EXPECT_EQ(tags.at(TIFFTAG_T6OPTIONS), "0");
        }

        // libtiff, premultiplied where alpha is associated; JPEG codes close on average.
        const bool jpeg = IsJpegCode(c.expect.compression);
        Image expected = Expected(c.kind, image);
        // Matters for RGBA stored as JPEG: the file has three samples, and the picture is expected
        // blended over white. The first column, with alpha 0, must come out white.
        if (c.expect.samples != 4) expected = OverWhite(expected);  // alpha that is not kept
        const auto d = DecodeTiffRgba(path);
        ASSERT_TRUE(d.has_value());
        ASSERT_EQ(d->width, image.width());
        ASSERT_EQ(d->height, image.height());
        if (jpeg) {
            EXPECT_LT(MeanError(*d, expected), 5.0);
        } else {
            EXPECT_EQ(CountDifferences(*d, expected.hasAlpha() ? Premultiplied(expected) : expected,
                                       0, expected.hasAlpha()),
                      0);
        }
        if (!PillowPython().empty()) {
            SCOPED_TRACE("Pillow");
            const auto& p = pillow[i];
            ASSERT_TRUE(p.has_value());
            if (jpeg) {
                EXPECT_LT(MeanError(*p, expected), 5.0);
            } else {
                // Pillow undoes the premultiplication: a rounding step of slack.
                EXPECT_EQ(CountDifferences(*p, expected, expected.hasAlpha() ? 1 : 0,
                                           expected.hasAlpha()),
                          0);
            }
        }
    }
}

TEST(TiffWriterTest, JpegCodingIsCloseToTheImage) {
    TempDir dir;
    for (const TC asked : {TC::JPEG, TC::OLDJPEG}) {
        WriterParams params;
        const Image image = Source(Kind::Rgb, 120, 90, params);
        params.TiffCompression = asked;
        EngineControl control;
        WriteTiff(image, params, dir.file("j.tif"), control);
        const auto d = DecodeTiffRgba(dir.file("j.tif"));
        ASSERT_TRUE(d.has_value());
        // The sum runs over 120 * 90 * 3 = 32,400 samples. Although the division below cuts the
        // fraction, the test still holds exactly when the mean is under 4.
        long error = 0;
        for (int y = 0; y < 90; ++y) {
            for (int x = 0; x < 120; ++x) {
                const Rgb c = image.pixel(x, y);
                error += std::abs(d->at(x, y)[0] - c.r) + std::abs(d->at(x, y)[1] - c.g) +
                         std::abs(d->at(x, y)[2] - c.b);
            }
        }
        EXPECT_LT(error / (120 * 90 * 3), 4) << "mean error per sample";
    }
}

TEST(TiffWriterTest, ImageTallerThanOneStripIsCutByThe512KbRule) {
    TempDir dir;
    WriterParams params;
    // 1000 x 401 RGB = 1,203,000 bytes: 2 strips by the rule, 200 rows each, and one more
    // strip for the last row.
    const Image image = Source(Kind::Rgb, 1000, 401, params);
    for (const TC asked : {TC::UNCOMPRESSED, TC::LZW, TC::PACKBITS}) {
        // Set again for each round, since the writer may change the option and the parameters are
        // shared by all the writes here.
        params.TiffCompression = asked;
        EngineControl control;
        WriteTiff(image, params, dir.file("tall.tif"), control);
        TiffPtr t = OpenTiff(dir.file("tall.tif"));
        ASSERT_TRUE(t);
        // 1,203,000 / 524,288 gives 2 whole strips, and 401 / 2 gives 200 rows for each; 200 + 200
        // leaves row 401 for a third.
        EXPECT_EQ(TIFFNumberOfStrips(t.get()), 3u);
        std::uint32_t rows = 0;
        TIFFGetField(t.get(), TIFFTAG_ROWSPERSTRIP, &rows);
        EXPECT_EQ(rows, 200u);
        const auto d = DecodeTiffRgba(dir.file("tall.tif"));
        ASSERT_TRUE(d.has_value());
        // Every row is compared, so rows lost or repeated at the joins between strips, and the
        // single row in the last one, are covered too.
        EXPECT_EQ(CountDifferences(*d, image), 0);
    }
    // JPEG writes one strip whatever the size.
    params.TiffCompression = TC::JPEG;
    EngineControl control;
    WriteTiff(image, params, dir.file("tall.tif"), control);
    TiffPtr t = OpenTiff(dir.file("tall.tif"));
    ASSERT_TRUE(t);
    EXPECT_EQ(TIFFNumberOfStrips(t.get()), 1u);
}

TEST(TiffWriterTest, TagsAreTheListedOnes) {
    TESS_REQUIRE_COMMAND("tiffdump");
    TempDir dir;
    struct TagCase {
        Kind kind;
        TC asked;
        std::vector<int> tags;
    };
    // Written in ascending tag number, because the test compares it directly with the order in the
    // file.
    const std::vector<int> base = {
        TIFFTAG_SUBFILETYPE,     TIFFTAG_IMAGEWIDTH,      TIFFTAG_IMAGELENGTH,
        TIFFTAG_BITSPERSAMPLE,   TIFFTAG_COMPRESSION,     TIFFTAG_PHOTOMETRIC,
        TIFFTAG_STRIPOFFSETS,    TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_ROWSPERSTRIP,
        TIFFTAG_STRIPBYTECOUNTS, TIFFTAG_XRESOLUTION,     TIFFTAG_YRESOLUTION,
        TIFFTAG_RESOLUTIONUNIT};
    auto with = [&](std::initializer_list<int> more) {
        std::vector<int> v = base;
        v.insert(v.end(), more);
        // The added tags belong between the base ones, for example Predictor before ExtraSamples,
        // so the list is sorted again to match the file.
        std::sort(v.begin(), v.end());
        return v;
    };
    // Among the fax codings, CCITT1D has neither options tag, while G3FAX2D and G4FAX each carry
    // both T4Options and T6Options.
    const TagCase cases[] = {
        {Kind::Rgb, TC::UNCOMPRESSED, base},
        {Kind::Rgb, TC::LZW, with({TIFFTAG_PREDICTOR})},
        {Kind::Rgba, TC::PACKBITS, with({TIFFTAG_EXTRASAMPLES})},
        {Kind::Palette, TC::DEFLATE, with({TIFFTAG_COLORMAP})},
        {Kind::Bilevel, TC::CCITT1D,
         with({TIFFTAG_FILLORDER, TIFFTAG_PLANARCONFIG, TIFFTAG_CLEANFAXDATA})},
        {Kind::Bilevel, TC::G3FAX2D,
         with({TIFFTAG_FILLORDER, TIFFTAG_PLANARCONFIG, TIFFTAG_T4OPTIONS, TIFFTAG_T6OPTIONS,
               TIFFTAG_CLEANFAXDATA})},
        {Kind::Bilevel, TC::G4FAX,
         with({TIFFTAG_FILLORDER, TIFFTAG_PLANARCONFIG, TIFFTAG_T4OPTIONS, TIFFTAG_T6OPTIONS,
               TIFFTAG_CLEANFAXDATA})},
        {Kind::Rgb, TC::OLDJPEG,
         with({TIFFTAG_JPEGPROC, TIFFTAG_JPEGIFOFFSET, TIFFTAG_JPEGIFBYTECOUNT})},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(NameOf(c.kind));
        WriterParams params;
        const Image image = Source(c.kind, 20, 10, params);
        params.TiffCompression = c.asked;
        EngineControl control;
        WriteTiff(image, params, dir.file("t.tif"), control);
        std::vector<int> order;
        const auto tags = TiffDump(dir.file("t.tif"), &order);
        // Compares whole lists: a missing tag, an extra one or a wrong order each fail, so a tag
        // added to the writer has to be added here.
        EXPECT_EQ(order, c.tags);
        EXPECT_EQ(tags.at(TIFFTAG_SUBFILETYPE), "0");
        // Source sets no resolution, so this is what default parameters lead to. Unit 2 below is
        // the inch.
        EXPECT_EQ(tags.at(TIFFTAG_XRESOLUTION), "300");
        EXPECT_EQ(tags.at(TIFFTAG_RESOLUTIONUNIT), "2");
    }
}

TEST(TiffWriterTest, DescriptiveTagsComeFromTheParametersOrTheExifData) {
    TESS_REQUIRE_COMMAND("tiffdump");
    TempDir dir;
    WriterParams params;
    const Image image = Source(Kind::Rgb, 8, 6, params);
    params.ResolutionX = 72;
    params.ResolutionY = 150;
    params.TiffDocumentName = "doc";
    params.TiffPageName = "page";
    params.TiffImageDescription = "from the TIFF source";
    params.TiffXPosition = 1.5;
    // The page number comes with a flag of its own; the tag then holds the number and the count
    // together, printed as "2 5".
    params.TiffHasPageNumber = true;
    params.TiffPageNumber = 2;
    params.TiffPageCount = 5;
    EngineControl control;
    WriteTiff(image, params, dir.file("d.tif"), control);
    auto tags = TiffDump(dir.file("d.tif"));
    EXPECT_EQ(tags.at(TIFFTAG_DOCUMENTNAME), "doc");
    EXPECT_EQ(tags.at(TIFFTAG_PAGENAME), "page");
    EXPECT_EQ(tags.at(TIFFTAG_IMAGEDESCRIPTION), "from the TIFF source");
    EXPECT_EQ(tags.at(TIFFTAG_XRESOLUTION), "72");
    EXPECT_EQ(tags.at(TIFFTAG_YRESOLUTION), "150");
    EXPECT_EQ(tags.count(TIFFTAG_XPOSITION), 1u);
    EXPECT_EQ(tags.count(TIFFTAG_YPOSITION), 0u) << "YPosition only when non-zero";
    EXPECT_EQ(tags.at(TIFFTAG_PAGENUMBER), "2 5");

    // EXIF data (little-endian TIFF structure): ImageDescription "exif text",
    // XResolution 200/1, YResolution 100/1, ResolutionUnit 3. The description is taken; the
    // resolution is the parameters' one, which every other writer uses too (the reader
    // took the EXIF resolution into it where the file said nothing else).
    std::vector<std::uint8_t> exif = {'I', 'I', 42, 0, 8, 0, 0, 0, 4, 0};
    // Low byte first, as the "II" mark at the start of the block announces.
    auto put16 = [&](unsigned v) {
        exif.push_back(static_cast<std::uint8_t>(v));
        exif.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) exif.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Where the values start: 10 bytes of header and entry count, four entries of 12 bytes, and
    // the 4-byte offset of the next directory, 62 in all. The offsets in the entries count from
    // the start of the block.
    const std::uint32_t data = 10 + 4 * 12 + 4;
    // The count is 10: nine characters and the closing NUL. Both resolutions follow the text, at
    // 62 + 10 = 72 and 62 + 18 = 80.
    put16(TIFFTAG_IMAGEDESCRIPTION), put16(TIFF_ASCII), put32(10), put32(data);
    put16(TIFFTAG_XRESOLUTION), put16(TIFF_RATIONAL), put32(1), put32(data + 10);
    put16(TIFFTAG_YRESOLUTION), put16(TIFF_RATIONAL), put32(1), put32(data + 18);
    // A single SHORT fits in the entry, so the value stands there in place of an offset. In
    // little-endian order, writing it as 32 bits puts it in the right two bytes.
    put16(TIFFTAG_RESOLUTIONUNIT), put16(TIFF_SHORT), put32(1), put32(3);
    put32(0);
    for (char ch : std::string("exif text")) exif.push_back(static_cast<std::uint8_t>(ch));
    exif.push_back(0);
    // Two numerator and denominator pairs, X before Y, in the order the offsets above point to.
    put32(200), put32(1), put32(100), put32(1);
    params.Exif = exif;
    WriteTiff(image, params, dir.file("e.tif"), control);
    tags = TiffDump(dir.file("e.tif"));
    // The parameters still hold "from the TIFF source", so this shows that the EXIF description
    // takes precedence over theirs.
    EXPECT_EQ(tags.at(TIFFTAG_IMAGEDESCRIPTION), "exif text");
    EXPECT_EQ(tags.at(TIFFTAG_XRESOLUTION), "72");
    EXPECT_EQ(tags.at(TIFFTAG_YRESOLUTION), "150");
    // The EXIF unit was 3, centimetres; the file keeps inches to go with the parameters' 72 and
    // 150.
    EXPECT_EQ(tags.at(TIFFTAG_RESOLUTIONUNIT), "2");
}

TEST(TiffWriterTest, SourceFormEdgeCases) {
    TempDir dir;
    EngineControl control;
    {
        // A colour JPEG source with G4FAX: uncompressed RGB; the option stays.
        WriterParams params;
        const Image image = Source(Kind::Rgb, 10, 10, params);
        params.TiffCompression = TC::G4FAX;
        WriteTiff(image, params, dir.file("a.tif"), control);
        EXPECT_EQ(CompressionAndPhotometric(dir.file("a.tif")), std::make_pair(kNone, kRgb));
        EXPECT_EQ(params.TiffCompression, TC::G4FAX);
    }
    {
        // A black-and-white source with G4FAX: WhiteIsZero, compression 4.
        WriterParams params;
        const Image image = Source(Kind::Bilevel, 10, 10, params);
        params.TiffCompression = TC::G4FAX;
        WriteTiff(image, params, dir.file("b.tif"), control);
        EXPECT_EQ(CompressionAndPhotometric(dir.file("b.tif")), std::make_pair(kG4, kWhiteIsZero));
    }
    {
        // A GIF source with JPEG: uncompressed palette, recorded UNCOMPRESSED; its
        // ColorMap holds each 8-bit value times 257.
        WriterParams params;
        const Image image = Source(Kind::Palette, 10, 10, params);
        params.TiffCompression = TC::JPEG;
        WriteTiff(image, params, dir.file("c.tif"), control);
        EXPECT_EQ(params.TiffCompression, TC::UNCOMPRESSED);
        EXPECT_EQ(CompressionAndPhotometric(dir.file("c.tif")), std::make_pair(kNone, kPalette));
        TiffPtr t = OpenTiff(dir.file("c.tif"));
        // libtiff hands out pointers to its own tables: they are valid only while t is open and
        // must not be freed here.
        std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        ASSERT_TRUE(TIFFGetField(t.get(), TIFFTAG_COLORMAP, &r, &g, &b));
        // The writer may arrange its palette differently from the source, so the colour of the
        // top-left pixel is looked up through the index the file itself stores, not through the
        // source's index.
        const Rgb first = image.palette()[image.row(0)[0]];
        const int i = [&] {
            // Ten pixels at one uncompressed byte each fill exactly one scanline.
            std::vector<std::uint8_t> row(10);
            TIFFReadScanline(t.get(), row.data(), 0);
            return row[0];
        }();
        // 257 spreads 8 bits over the full 16: 255 becomes 65535. The top-left pixel is colour 0,
        // (0, 0, 255), so blue must be 65535.
        EXPECT_EQ(r[i], first.r * 257);
        EXPECT_EQ(g[i], first.g * 257);
        EXPECT_EQ(b[i], first.b * 257);
    }
}

TEST(TiffWriterTest, KeepsTheWriterContract) {
    WriterParams params;
    const Image image = Source(Kind::Rgb, 30, 40, params);
    // For an RGB image these are a lossless coding, a lossy one, and one that falls back to
    // uncompressed data.
    for (const TC asked : {TC::LZW, TC::JPEG, TC::G4FAX}) {
        params.TiffCompression = asked;
        CheckWriterContract(WriteTiff, image, params);
    }
}

// Palette and grey images of 3, 5, 6 and 7 bits are stored at the next baseline depth with
// the same colours; old-style JPEG of any height reads with libtiff (tiffinfo -D too).
TEST(TiffWriterTest, BaselineDepthsAndOldJpegHeights) {
    TempDir dir;
    for (const int bits : {3, 5, 6, 7}) {
        for (const bool grey : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (grey ? " grey" : " palette"));
            const int n = 1 << bits;
            std::vector<Rgb> palette;
            for (int i = 0; i < n; ++i) {
                // Spreads the levels evenly from 0 to 255 with rounding: at 3 bits, level 3 is
                // (765 + 3) / 7 = 109.
                const auto level = static_cast<std::uint8_t>((i * 255 + (n - 1) / 2) / (n - 1));
                palette.push_back(grey ? Rgb{level, level, level}
                                       : Rgb{level, static_cast<std::uint8_t>(255 - level), 90});
            }
            // As wide as the palette is long, so each row uses every entry once and a single wrong
            // colour shows.
            const Image image = MakePalette(n, 3, palette, [](int x, int) { return x; });
            WriterParams params;
            params.BitsPerSample = bits;
            params.SamplesPerPixel = 1;
            EngineControl control;
            const std::string path = dir.file("d.tif");
            WriteTiff(image, params, path, control);
            TiffPtr t = OpenTiff(path);
            ASSERT_TRUE(t);
            std::uint16_t stored = 0;
            TIFFGetField(t.get(), TIFFTAG_BITSPERSAMPLE, &stored);
            // Eight palette colours fit in 4 bits, and 32 or more need 8. Grey needs 8 even from 3
            // bits, because 4-bit grey can show only multiples of 17, and a level such as 109 is
            // not one.
            EXPECT_EQ(stored, grey || bits > 3 ? 8 : 4);
            for (const auto& d : {DecodeTiffRgba(path), DecodeWithPillow(path)}) {
                ASSERT_TRUE(d.has_value());
                EXPECT_EQ(CountDifferences(*d, image), 0);
            }
        }
    }
    TESS_REQUIRE_COMMAND("tiffinfo");
    // JPEG codes rows in units of 8 or 16, so these heights cover a unit that is partly filled,
    // exactly filled, or just begun.
    for (const int h : {1, 7, 8, 15, 17, 33}) {
        SCOPED_TRACE(h);
        const Image image = MakeRgb(13, h, [](int x, int y) {
            return Rgb{static_cast<std::uint8_t>(x * 19), static_cast<std::uint8_t>(y * 7), 120};
        });
        WriterParams params;
        params.TiffCompression = TC::OLDJPEG;
        EngineControl control;
        const std::string path = dir.file("o.tif");
        WriteTiff(image, params, path, control);
        // Standard error is joined to the output, since libtiff prints its warnings there and the
        // search below would otherwise miss them.
        const auto out = RunCommand("tiffinfo -D " + Quote(path) + " 2>&1");
        ASSERT_TRUE(out);
        EXPECT_EQ(out->find("Fractional"), std::string::npos) << *out;
        EXPECT_TRUE(RunCommand("tiff2rgba " + Quote(path) + " " + Quote(dir.file("rgba.tif"))));
        const auto d = DecodeTiffRgba(path);
        ASSERT_TRUE(d.has_value());
        EXPECT_LT(MeanError(*d, image), 6.0);
    }
}
