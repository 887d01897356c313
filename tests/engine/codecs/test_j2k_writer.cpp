// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG 2000 writers (code stream and JP2 file): lossless, RGB or grey as the image is,
// alpha as a further component, several tiles for large images; decoded by Pillow and
// ImageMagick (both through OpenJPEG) to the same pixels.

#include <gtest/gtest.h>

#include "engine/codecs/image_writer.h"
#include "writer_test_util.h"

using namespace tess;
using namespace tess::testing;

namespace {

// Checks WriteJpeg2000 from the outside: a synthetic image in one of five pixel forms is written
// to a temporary directory, and the file is read back by independent decoders. The round trip
// covers both containers and sizes from one pixel to 1100 x 1030, a second test asks Pillow only
// for the image mode, and the last hands both variants to the shared contract check. Sample values
// are formulas over x and y, so lost, shifted or swapped samples show up as differences. The tests
// that use outside tools state that need first, before they write anything.
enum class Form { Rgb, Grey, Rgba, Palette, Bilevel };

Image Make(Form f, int w, int h) {
    switch (f) {
        case Form::Grey:
            return MakeGrey(w, h,
                            [](int x, int y) { return static_cast<std::uint8_t>(x * 3 + y * 7); });
        case Form::Bilevel:
            return MakeBilevel(w, h, [](int x, int y) { return (x + 2 * y) % 5 < 3; });
        case Form::Palette:
            // The index is taken modulo 3 and so stays within the three entries; row 0 reads 0 0 1
            // 1 2 2 0 0 1.
            return MakePalette(w, h, {{10, 200, 30}, {250, 0, 90}, {0, 0, 255}},
                               [](int x, int y) { return (x / 2 + y) % 3; });
        case Form::Rgb:
        case Form::Rgba: {
            Image im = MakeRgb(w, h, [](int x, int y) {
                return Rgb{static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 3),
                           static_cast<std::uint8_t>(x ^ y)};
            });
            if (f == Form::Rgba) {
                // The plane is added opaque first, then overwritten row by row with a wrapping
                // ramp: x = 36, y = 22 gives 418, stored as 162.
                im.addAlpha(255);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x)
                        im.alphaRow(y)[x] = static_cast<std::uint8_t>(x * 11 + y);
                }
                // The ramp starts at 0 in the top left corner, so the image is no longer fully
                // opaque and the flag has to say so.
                im.setAlphaFull(false);
            }
            return im;
        }
    }
    // Not reached for the present enumerators, which all return inside the switch; a new Form
    // without a case would end here with an empty image.
    return {};
}

}  // namespace

TEST(J2kWriterTest, CodeStreamAndJp2FileDecodeLosslessly) {
    TESS_REQUIRE_PILLOW();
    TESS_REQUIRE_COMMAND("convert");
    TempDir dir;
    struct Case {
        Form form;
        int w, h;
        const char* name;
    };
    const Case cases[] = {{Form::Rgb, 37, 23, "RGB"},        {Form::Grey, 37, 23, "grey"},
                          {Form::Rgba, 37, 23, "RGBA"},      {Form::Palette, 9, 7, "palette"},
                          {Form::Bilevel, 17, 5, "bilevel"}, {Form::Rgb, 1, 1, "one pixel"},
                          {Form::Rgb, 5, 3, "tiny"},         {Form::Rgb, 1100, 1030, "four tiles"}};
    for (const bool jp2 : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(jp2 ? "JP2, " : "J2K, ") + c.name);
            const Image image = Make(c.form, c.w, c.h);
            WriterParams params;
            EngineControl control;
            // Each case reuses the same name for its container, so the file must be checked and
            // decoded before the next pass replaces it.
            const std::string path = dir.file(jp2 ? "out.jp2" : "out.j2k");
            WriteJpeg2000(image, params, path, jp2, control);
            const auto b = ReadFileBytes(path);
            // Fatal on purpose: the ranges below read up to eight bytes from the start and would
            // run past the end of a shorter file.
            ASSERT_GT(b.size(), 12u);
            if (jp2) {
                // A JP2 file opens with its signature box: the big-endian length 12, then the
                // four-character type.
                EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 8),
                          (std::vector<std::uint8_t>{0, 0, 0, 12, 'j', 'P', ' ', ' '}));
            } else {
                // A bare code stream starts with the SOC marker (FF 4F), and SIZ (FF 51) must
                // follow it directly.
                EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 4),
                          (std::vector<std::uint8_t>{0xFF, 0x4F, 0xFF, 0x51}));
            }
            for (const bool pillow : {true, false}) {
                SCOPED_TRACE(pillow ? "Pillow" : "ImageMagick");
                // A bare code stream cannot say that a fourth component is alpha.
                if (!jp2 && c.form == Form::Rgba) continue;
                if (!pillow && c.w > 1000) continue;  // one decoder is enough for the big one
                const auto d = pillow ? DecodeWithPillow(path) : DecodeWithMagick(path);
                ASSERT_TRUE(d.has_value());
                ASSERT_EQ(d->width, c.w);
                ASSERT_EQ(d->height, c.h);
                EXPECT_EQ(CountDifferences(*d, image, 0, image.hasAlpha()), 0);
            }
        }
    }
}

TEST(J2kWriterTest, GreyImagesGiveOneComponentAndColourThree) {
    TESS_REQUIRE_PILLOW();
    TempDir dir;
    EngineControl control;
    WriterParams params;
    // The spaces at both ends separate the script from the interpreter and from the quoted path,
    // which Python sees as sys.argv[1].
    const std::string script =
        " -c \"import sys; from PIL import Image; print(Image.open(sys.argv[1]).mode)\" ";
    WriteJpeg2000(Make(Form::Grey, 8, 8), params, dir.file("g.jp2"), true, control);
    WriteJpeg2000(Make(Form::Rgb, 8, 8), params, dir.file("c.jp2"), true, control);
    WriteJpeg2000(Make(Form::Rgba, 8, 8), params, dir.file("a.jp2"), true, control);
    // Python's print adds the newline. A command without a result becomes an empty string, which
    // fails the comparison instead of being dereferenced.
    EXPECT_EQ(RunCommand(PillowPython() + script + Quote(dir.file("g.jp2"))).value_or(""), "L\n");
    EXPECT_EQ(RunCommand(PillowPython() + script + Quote(dir.file("c.jp2"))).value_or(""), "RGB\n");
    EXPECT_EQ(RunCommand(PillowPython() + script + Quote(dir.file("a.jp2"))).value_or(""),
              "RGBA\n");
}

TEST(J2kWriterTest, KeepsTheWriterContract) {
    // WriterFn has no place for the container flag, so each lambda fixes it.
    const WriterFn j2k = [](const Image& im, WriterParams& p, const std::string& path,
                            EngineControl& c) { WriteJpeg2000(im, p, path, false, c); };
    const WriterFn jp2 = [](const Image& im, WriterParams& p, const std::string& path,
                            EngineControl& c) { WriteJpeg2000(im, p, path, true, c); };
    CheckWriterContract(j2k, Make(Form::Rgb, 1100, 1030), WriterParams{});
    CheckWriterContract(jp2, Make(Form::Grey, 30, 40), WriterParams{});
}
