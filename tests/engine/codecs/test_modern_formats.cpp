// SPDX-License-Identifier: GPL-3.0-or-later
// WebP, AVIF, HEIC and JPEG XL written by our writers and decoded by each format's own tool
// from Debian (dwebp, avifdec, heif-convert, djxl), files made by those tools' encoders read
// by our readers, the writer options, and the camera RAW reader against dcraw_emu on a DNG
// made here with libtiff.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include <lcms2.h>
#include <libheif/heif.h>

#include "dng_fixture.h"
#include "engine/codecs/exif.h"
#include "engine/codecs/image_format.h"
#include "engine/codecs/image_header.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/reader_private.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/orient.h"
#include "reader_fixtures.h"
#include "writer_test_util.h"

using namespace tess;
using namespace tess::testing;

namespace {

const char* ToolOf(ImageFormat f) {
    switch (f) {
        case ImageFormat::WebP:
            return "dwebp";
        case ImageFormat::Avif:
            return "avifdec";
        case ImageFormat::Heif:
            return "heif-convert";
        case ImageFormat::Jxl:
            return "djxl";
        default:
            return "";
    }
}

// The format's own decoder writes a PNG, which our PNG reader (checked against libpng
// elsewhere) takes in.
std::optional<Image> DecodeWithTool(ImageFormat f, const std::string& path) {
    const std::string png = path + ".tool.png";
    const std::string tool = ToolOf(f);
    const std::string cmd = f == ImageFormat::WebP ? tool + " " + Quote(path) + " -o " + Quote(png)
                                                   : tool + " " + Quote(path) + " " + Quote(png);
    if (!RunCommand(cmd + " >/dev/null")) return std::nullopt;
    Image out;
    WriterParams params;
    EngineControl control;
    try {
        ReadImage(png, {}, params, control, out);
    } catch (const EngineError&) {
        return std::nullopt;
    }
    std::filesystem::remove(png);
    return out;
}

bool HaveTools() {
    for (const char* t : {"dwebp", "avifdec", "heif-convert", "djxl", "dcraw_emu", "cwebp",
                          "avifenc", "heif-enc", "cjxl", "img2webp", "webpmux"})
        if (!HaveCommand(t)) return false;
    return true;
}

// Mean and largest difference of colour and alpha (an absent plane is opaque).
struct Difference {
    double mean = 0;
    int most = 0;
};
Difference Compare(const Image& a, const Image& b) {
    Difference d;
    if (a.width() != b.width() || a.height() != b.height()) return {1e9, 1 << 20};
    long long total = 0, n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Rgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int aa = a.hasAlpha() ? a.alphaRow(y)[x] : 255;
            const int ab = b.hasAlpha() ? b.alphaRow(y)[x] : 255;
            // Colour under full transparency is not compared: lossy coders may drop it.
            const bool visible = aa > 0 || ab > 0;
            for (int diff : {visible ? std::abs(p.r - q.r) : 0, visible ? std::abs(p.g - q.g) : 0,
                             visible ? std::abs(p.b - q.b) : 0, std::abs(aa - ab)}) {
                total += diff;
                ++n;
                d.most = std::max(d.most, diff);
            }
        }
    }
    d.mean = static_cast<double>(total) / static_cast<double>(n);
    return d;
}

Image Colour(int w, int h) {
    return MakeRgb(w, h, [&](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1)),
                   static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1)),
                   static_cast<std::uint8_t>(128 + 60 * std::sin(x * 0.3))};
    });
}
Image Grey(int w, int h) {
    return MakeGrey(
        w, h, [&](int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 13) % 256); });
}
Image WithAlpha(Image im) {
    im.addAlpha();
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            im.alphaRow(y)[x] =
                static_cast<std::uint8_t>(x < im.width() / 3 ? 0 : 40 + y * 200 / im.height());
    im.updateAlphaFull();
    return im;
}

// A real profile (Adobe RGB primaries, gamma 2.2) from LittleCMS: JPEG XL parses the
// profile it embeds, and keeps it only when it is not plain sRGB.
std::vector<std::uint8_t> IccProfile() {
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

const std::string kXmp =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/></x:xmpmeta>";

std::uintmax_t Write(ImageFormat f, const Image& im, WriterParams p, const std::string& path) {
    EngineControl control;
    WriteImage(f, im, p, path, control);
    return std::filesystem::file_size(path);
}

class ModernFormats : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveTools()) GTEST_SKIP() << "the formats' Debian tools are not installed";
    }
    TempDir dir;
};

// Our files, decoded by the format's own tool: size, alpha and pixels within the loss of
// the format at its settings (lossless settings exactly).
TEST_F(ModernFormats, RoundTripsThroughEachFormatsOwnDecoder) {
    struct Case {
        ImageFormat format;
        const char* what;
        Image image;
        std::function<void(WriterParams&)> settings;
        double meanLoss;  // largest mean difference allowed; 0: exact
    };
    auto none = [](WriterParams&) {};
    const Case cases[] = {
        {ImageFormat::WebP, "odd colour", Colour(37, 23), none, 6},
        {ImageFormat::WebP, "grey", Grey(16, 9), none, 8},
        {ImageFormat::WebP, "alpha", WithAlpha(Colour(30, 20)), none, 6},
        {ImageFormat::WebP, "lossless alpha", WithAlpha(Colour(31, 17)),
         [](WriterParams& p) { p.WebpLossless = true; }, 0},
        {ImageFormat::Avif, "odd colour", Colour(37, 23), none, 6},
        {ImageFormat::Avif, "grey", Grey(16, 9), none, 8},
        {ImageFormat::Avif, "alpha", WithAlpha(Colour(30, 20)), none, 6},
        {ImageFormat::Avif, "4:4:4", Colour(19, 11),
         [](WriterParams& p) { p.AvifChroma444 = true; }, 5},
        {ImageFormat::Avif, "lossless", Colour(21, 13),
         [](WriterParams& p) { p.AvifQuality = 100; }, 0},
        {ImageFormat::Heif, "odd colour (a grid)", Colour(37, 23), none, 6},
        {ImageFormat::Heif, "grey", Grey(16, 10), none, 8},
        {ImageFormat::Heif, "alpha", WithAlpha(Colour(30, 20)), none, 6},
        {ImageFormat::Jxl, "odd colour", Colour(37, 23), none, 4},
        {ImageFormat::Jxl, "grey", Grey(16, 9), none, 6},
        {ImageFormat::Jxl, "alpha", WithAlpha(Colour(30, 20)), none, 6},
        {ImageFormat::Jxl, "lossless alpha", WithAlpha(Colour(33, 15)),
         [](WriterParams& p) { p.JxlLossless = true; }, 0},
        {ImageFormat::Jxl, "quality 100 is lossless", Grey(17, 5),
         [](WriterParams& p) { p.JxlQuality = 100; }, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FormatName(c.format)) + ", " + c.what);
        const std::string path = dir.file("rt" + std::to_string(n++) + OutputExtension(c.format));
        WriterParams p;
        c.settings(p);
        Write(c.format, c.image, p, path);
        const std::optional<Image> tool = DecodeWithTool(c.format, path);
        ASSERT_TRUE(tool.has_value());
        EXPECT_EQ(tool->width(), c.image.width());
        EXPECT_EQ(tool->height(), c.image.height());
        EXPECT_EQ(tool->hasAlpha() && !tool->alphaFull(), c.image.hasAlpha());
        const Difference d = Compare(*tool, c.image);
        if (c.meanLoss == 0) {
            EXPECT_EQ(d.most, 0);
        } else {
            EXPECT_LE(d.mean, c.meanLoss);
        }
        // And our own reader gives what the tool gives.
        Image ours;
        WriterParams rp;
        EngineControl control;
        EXPECT_EQ(ReadImage(path, {}, rp, control, ours).format, c.format);
        EXPECT_LE(Compare(ours, *tool).mean, 1.0);
        int w = 0, h = 0;
        EXPECT_TRUE(ProbeImageSize(path, w, h));
        EXPECT_EQ(w * 1000 + h, c.image.width() * 1000 + c.image.height());
    }
}

// A 16-bit PNG source goes into AVIF and JPEG XL at 8 bits a sample (losslessly here, so
// that the comparison is exact).
TEST_F(ModernFormats, SixteenBitSourcesIntoAvifAndJxl) {
    fixtures::PngSpec spec;
    spec.bitDepth = 16;
    spec.width = 20, spec.height = 12;
    const std::string png = dir.file("deep.png");
    fixtures::WriteBytes(png, fixtures::MakePng(spec));
    Image source;
    WriterParams params;
    EngineControl control;
    ReadImage(png, {}, params, control, source);
    EXPECT_EQ(params.BitsPerSample, 16);
    params.AvifQuality = 100;
    params.JxlLossless = true;
    for (ImageFormat f : {ImageFormat::Avif, ImageFormat::Jxl}) {
        const std::string path = dir.file(std::string("deep") + OutputExtension(f));
        Write(f, source, params, path);
        const std::optional<Image> tool = DecodeWithTool(f, path);
        ASSERT_TRUE(tool.has_value()) << FormatName(f);
        EXPECT_EQ(Compare(*tool, source).most, 0) << FormatName(f);
    }
}

// ICC profile, EXIF and XMP go into each container and come back out of it; webpmux and
// avifdec list them independently.
TEST_F(ModernFormats, MetadataIsCarried) {
    WriterParams p;
    p.IccProfile = IccProfile();
    p.Exif = fixtures::MakeExif("carried", 72, 72, 2);
    p.Xmp = kXmp;
    p.JxlLossless = true;  // the pixels stay in the profile's space, which is then kept
    for (ImageFormat f :
         {ImageFormat::WebP, ImageFormat::Avif, ImageFormat::Heif, ImageFormat::Jxl}) {
        SCOPED_TRACE(FormatName(f));
        const std::string path = dir.file(std::string("meta") + OutputExtension(f));
        Write(f, Colour(24, 16), p, path);
        Image back;
        WriterParams r;
        EngineControl control;
        ReadImage(path, {}, r, control, back);
        EXPECT_EQ(r.IccProfile, p.IccProfile);
        EXPECT_EQ(r.Exif, p.Exif);
        EXPECT_EQ(r.TiffImageDescription, "carried");
        EXPECT_NE(r.Xmp.find("adobe:ns:meta"), std::string::npos);
        // The properties' header read finds the EXIF block without decoding (not for JPEG
        // XL, whose boxes may lie anywhere).
        ImageHeader header;
        ASSERT_TRUE(ReadImageHeader(path, header));
        EXPECT_EQ(header.width * 1000 + header.height, 24 * 1000 + 16);
        if (f != ImageFormat::Jxl) {
            EXPECT_EQ(header.exif, p.Exif);
        }
    }
    const auto mux = RunCommand("webpmux -info " + Quote(dir.file("meta.webp")));
    ASSERT_TRUE(mux.has_value());
    for (const char* feature : {"ICC profile", "EXIF metadata", "XMP metadata"})
        EXPECT_NE(mux->find(feature), std::string::npos) << feature << " in " << *mux;
    const auto info = RunCommand("avifdec --info " + Quote(dir.file("meta.avif")));
    ASSERT_TRUE(info.has_value());
    EXPECT_NE(info->find("ICC Profile    : Present"), std::string::npos) << *info;
    EXPECT_NE(info->find("XMP Metadata   : Present"), std::string::npos) << *info;
    EXPECT_NE(info->find("Exif Metadata  : Present"), std::string::npos) << *info;
}

// A lossy JPEG XL of a photo in a profile of its own is stored in XYB; libjxl would hand
// it back in linear sRGB. It is read in sRGB instead: the colours LittleCMS converts the
// source's to, and no profile.
TEST_F(ModernFormats, LossyJxlWithAnIccProfileReadsAsSrgb) {
    const Image im = Colour(32, 16);
    WriterParams p;
    p.IccProfile = IccProfile();
    const std::string path = dir.file("wide.jxl");
    Write(ImageFormat::Jxl, im, p, path);
    Image back;
    WriterParams r;
    EngineControl control;
    ReadImage(path, {}, r, control, back);
    EXPECT_TRUE(r.IccProfile.empty());
    cmsHPROFILE from = cmsOpenProfileFromMem(p.IccProfile.data(),
                                             static_cast<cmsUInt32Number>(p.IccProfile.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t =
        cmsCreateTransform(from, TYPE_RGB_8, to, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    Image expected = im;
    for (int y = 0; y < im.height(); ++y)
        cmsDoTransform(t, im.row(y), expected.row(y), static_cast<cmsUInt32Number>(im.width()));
    cmsDeleteTransform(t);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    EXPECT_LE(Compare(back, expected).mean, 4);
}

// Each option changes what it should: quality the size, lossless the exactness, AVIF's
// chroma the stored format, speed and effort the work but not the validity.
TEST_F(ModernFormats, EachOptionChangesWhatItShould) {
    const Image im = Colour(64, 48);
    auto sized = [&](ImageFormat f, const char* name,
                     const std::function<void(WriterParams&)>& set) {
        WriterParams p;
        set(p);
        const std::string path = dir.file(std::string(name) + OutputExtension(f));
        const auto size = Write(f, im, p, path);
        EXPECT_TRUE(DecodeWithTool(f, path).has_value()) << name;
        return size;
    };
    EXPECT_LT(sized(ImageFormat::WebP, "wq10", [](WriterParams& p) { p.WebpQuality = 10; }),
              sized(ImageFormat::WebP, "wq95", [](WriterParams& p) { p.WebpQuality = 95; }));
    EXPECT_LT(sized(ImageFormat::Avif, "aq20", [](WriterParams& p) { p.AvifQuality = 20; }),
              sized(ImageFormat::Avif, "aq90", [](WriterParams& p) { p.AvifQuality = 90; }));
    EXPECT_LT(sized(ImageFormat::Heif, "hq10", [](WriterParams& p) { p.HeicQuality = 10; }),
              sized(ImageFormat::Heif, "hq95", [](WriterParams& p) { p.HeicQuality = 95; }));
    EXPECT_LT(sized(ImageFormat::Jxl, "jq30", [](WriterParams& p) { p.JxlQuality = 30; }),
              sized(ImageFormat::Jxl, "jq95", [](WriterParams& p) { p.JxlQuality = 95; }));
    sized(ImageFormat::Avif, "speed0", [](WriterParams& p) { p.AvifSpeed = 10; });
    sized(ImageFormat::Avif, "speed10", [](WriterParams& p) { p.AvifSpeed = 3; });
    sized(ImageFormat::Jxl, "effort1", [](WriterParams& p) { p.JxlEffort = 1; });
    sized(ImageFormat::Jxl, "effort9", [](WriterParams& p) { p.JxlEffort = 9; });
    sized(ImageFormat::Avif, "c444", [](WriterParams& p) { p.AvifChroma444 = true; });
    sized(ImageFormat::Avif, "c420", [](WriterParams&) {});
    EXPECT_NE(RunCommand("avifdec --info " + Quote(dir.file("c444.avif")))->find("YUV444"),
              std::string::npos);
    EXPECT_NE(RunCommand("avifdec --info " + Quote(dir.file("c420.avif")))->find("YUV420"),
              std::string::npos);
    // Lossless is exact where the lossy default is not.
    for (ImageFormat f : {ImageFormat::WebP, ImageFormat::Jxl}) {
        WriterParams lossy, exact;
        exact.WebpLossless = exact.JxlLossless = true;
        const std::string a = dir.file(std::string("lossy") + OutputExtension(f));
        const std::string b = dir.file(std::string("exact") + OutputExtension(f));
        Write(f, im, lossy, a);
        Write(f, im, exact, b);
        EXPECT_GT(Compare(*DecodeWithTool(f, a), im).most, 0) << FormatName(f);
        EXPECT_EQ(Compare(*DecodeWithTool(f, b), im).most, 0) << FormatName(f);
    }
}

// Files of the formats' own encoders: cwebp (also lossless), avifenc with irot and imir,
// heif-enc (an odd size, which it stores as a grid), cjxl (code stream and container).
TEST_F(ModernFormats, FilesOfTheFormatsOwnEncoders) {
    const Image im = Colour(29, 18);
    const std::string png = dir.file("src.png");
    {
        WriterParams p;
        EngineControl control;
        WriteImage(ImageFormat::Png, im, p, png, control);
    }
    auto turned = [&](int orientation) {
        Image t = im;
        OrientUpright(t, orientation);
        return t;
    };
    struct Case {
        std::string command;  // {in} and {out}
        std::string out;
        Image expected;
        double meanLoss;
    } cases[] = {
        {"cwebp -quiet -q 90 {in} -o {out}", "c.webp", im, 6},
        {"cwebp -quiet -lossless {in} -o {out}", "l.webp", im, 0},
        {"avifenc -s 8 {in} {out}", "plain.avif", im, 6},
        // irot 1 turns a quarter anti-clockwise; imir 1 mirrors left and right.
        {"avifenc -s 8 --irot 1 {in} {out}", "irot.avif", turned(8), 6},
        {"avifenc -s 8 --imir 1 {in} {out}", "imir.avif", turned(2), 6},
        {"avifenc -s 8 --imir 0 {in} {out}", "imir0.avif", turned(4), 6},
        {"heif-enc -q 90 {in} -o {out}", "grid.heic", im, 6},
        {"cjxl --quiet -d 0 {in} {out}", "bare.jxl", im, 0},
        {"cjxl --quiet -q 95 --container=1 {in} {out}", "box.jxl", im, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        std::string cmd = c.command;
        cmd.replace(cmd.find("{in}"), 4, Quote(png));
        cmd.replace(cmd.find("{out}"), 5, Quote(dir.file(c.out)));
        ASSERT_TRUE(RunCommand(cmd + " >/dev/null").has_value()) << cmd;
        Image back;
        WriterParams p;
        EngineControl control;
        ReadImage(dir.file(c.out), {}, p, control, back);
        const Difference d = Compare(back, c.expected);
        if (c.meanLoss == 0)
            EXPECT_EQ(d.most, 0);
        else
            EXPECT_LE(d.mean, c.meanLoss);
        int w = 0, h = 0;
        EXPECT_TRUE(ProbeImageSize(dir.file(c.out), w, h));
        EXPECT_EQ(w * 1000 + h, c.expected.width() * 1000 + c.expected.height());
    }
    // heif-enc stores an odd size as a grid of one tile with the picture cut out of it.
    const std::vector<std::uint8_t> grid = fixtures::ReadBytes(dir.file("grid.heic"));
    EXPECT_NE(std::string(grid.begin(), grid.end()).find("grid"), std::string::npos);
    // The bare code stream and the container both.
    EXPECT_EQ(fixtures::ReadBytes(dir.file("bare.jxl"))[0], 0xFF);
    EXPECT_EQ(fixtures::ReadBytes(dir.file("box.jxl"))[4], 'J');
}

// Of an animated WebP, the first frame, on its canvas.
TEST_F(ModernFormats, AnimatedWebPGivesItsFirstFrame) {
    const Image red = MakeRgb(20, 10, [](int, int) { return Rgb{255, 0, 0}; });
    const Image blue = MakeRgb(20, 10, [](int, int) { return Rgb{0, 0, 255}; });
    WriterParams p;
    EngineControl control;
    WriteImage(ImageFormat::Png, red, p, dir.file("f1.png"), control);
    WriteImage(ImageFormat::Png, blue, p, dir.file("f2.png"), control);
    ASSERT_TRUE(RunCommand("img2webp -lossless " + Quote(dir.file("f1.png")) + " -d 100 " +
                           Quote(dir.file("f2.png")) + " -o " + Quote(dir.file("anim.webp")))
                    .has_value());
    Image back;
    WriterParams r;
    ReadImage(dir.file("anim.webp"), {}, r, control, back);
    EXPECT_EQ(Compare(back, red).most, 0);
    int w = 0, h = 0;
    EXPECT_TRUE(ProbeImageSize(dir.file("anim.webp"), w, h));
    EXPECT_EQ(w * 1000 + h, 20 * 1000 + 10);
}

// HEIF's rotation and mirroring are the picture's orientation: applied on reading, and the
// EXIF Orientation that goes with them is informative only (recorded as 1, so nothing turns
// the pixels again).
TEST_F(ModernFormats, HeifTransformsAreAppliedAndExifOrientationIsInformative) {
    const Image im = Colour(24, 14);
    for (int orientation : {2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(orientation);
        heif_context* ctx = heif_context_alloc();
        heif_encoder* encoder = nullptr;
        ASSERT_EQ(heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code,
                  heif_error_Ok);
        heif_encoder_set_lossy_quality(encoder, 95);
        heif_image* img = nullptr;
        heif_image_create(im.width(), im.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                          &img);
        heif_image_add_plane(img, heif_channel_interleaved, im.width(), im.height(), 8);
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(img, heif_channel_interleaved, &stride);
        for (int y = 0; y < im.height(); ++y)
            std::memcpy(plane + y * stride, im.row(y), static_cast<std::size_t>(im.width()) * 3);
        heif_encoding_options* options = heif_encoding_options_alloc();
        options->image_orientation = static_cast<heif_orientation>(orientation);
        heif_image_handle* handle = nullptr;
        ASSERT_EQ(heif_context_encode_image(ctx, img, encoder, options, &handle).code,
                  heif_error_Ok);
        // EXIF that says the same turn once more.
        std::vector<std::uint8_t> exif = fixtures::MakeExif("turned", 72, 72, 2);
        heif_context_add_exif_metadata(ctx, handle, exif.data(), static_cast<int>(exif.size()));
        const std::string path = dir.file("turned" + std::to_string(orientation) + ".heic");
        ASSERT_EQ(heif_context_write_to_file(ctx, path.c_str()).code, heif_error_Ok);
        heif_encoding_options_free(options);
        heif_image_handle_release(handle);
        heif_image_release(img);
        heif_encoder_release(encoder);
        heif_context_free(ctx);

        Image expected = im;
        OrientUpright(expected, orientation);
        Image back;
        WriterParams p;
        EngineControl control;
        ReadImage(path, {}, p, control, back);
        EXPECT_LE(Compare(back, expected).mean, 5);
        EXPECT_EQ(ExifOrientation(p.Exif), 1);
        const std::optional<Image> tool = DecodeWithTool(ImageFormat::Heif, path);
        ASSERT_TRUE(tool.has_value());
        EXPECT_LE(Compare(back, *tool).mean, 1);
        int w = 0, h = 0;
        EXPECT_TRUE(ProbeImageSize(path, w, h));
        EXPECT_EQ(w * 1000 + h, expected.width() * 1000 + expected.height());
    }
}

// The PPM dcraw_emu writes.
std::optional<Image> ReadPpm(const std::string& path) {
    const std::vector<std::uint8_t> b = fixtures::ReadBytes(path);
    std::istringstream head(
        std::string(b.begin(), b.begin() + std::min<std::size_t>(b.size(), 64)));
    std::string magic;
    int w = 0, h = 0, max = 0;
    head >> magic >> w >> h >> max;
    if (magic != "P6" || max != 255) return std::nullopt;
    const std::size_t start = static_cast<std::size_t>(head.tellg()) + 1;
    if (b.size() < start + static_cast<std::size_t>(w) * h * 3) return std::nullopt;
    Image im(w, h, PixelForm::Rgb24);
    std::memcpy(im.pixels().data(), b.data() + start, static_cast<std::size_t>(w) * h * 3);
    return im;
}

// A DNG made here, developed by our reader and by dcraw_emu with the camera's white
// balance: the same pixels, upright as the file says, at half size when the hint allows.
TEST_F(ModernFormats, RawMatchesDcrawEmu) {
    struct Case {
        int orientation;
        bool half;
    } cases[] = {{1, false}, {6, false}, {3, false}, {1, true}, {8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + (c.half ? " half" : ""));
        fixtures::DngSpec spec;
        spec.orientation = c.orientation;
        const std::string dng = dir.file("raw" + std::to_string(c.orientation) + ".dng");
        ASSERT_TRUE(fixtures::MakeDng(dng, spec));
        const std::string ppm = dng + ".ppm";
        ASSERT_TRUE(RunCommand(std::string("dcraw_emu -w") + (c.half ? " -h" : "") + " -Z " +
                               Quote(ppm) + " " + Quote(dng))
                        .has_value());
        const std::optional<Image> reference = ReadPpm(ppm);
        ASSERT_TRUE(reference.has_value());
        LoadHint hint;
        if (c.half) {
            hint.wantedWidth = 20;
            hint.wantedHeight = 20;
            hint.jpegAutoReduce = true;
            hint.uprightBox = true;
        }
        Image ours;
        WriterParams p;
        EngineControl control;
        const LoadResult r = ReadImage(dng, hint, p, control, ours);
        EXPECT_EQ(r.format, ImageFormat::Raw);
        const bool swap = c.orientation >= 5;
        EXPECT_EQ(r.storedWidth, swap ? spec.height : spec.width);
        EXPECT_EQ(r.storedHeight, swap ? spec.width : spec.height);
        const Difference d = Compare(ours, *reference);
        EXPECT_LE(d.most, 1) << ours.width() << "x" << ours.height() << " vs " << reference->width()
                             << "x" << reference->height();
        int w = 0, h = 0;
        EXPECT_TRUE(ProbeLoadSize(dng, hint, w, h));
        EXPECT_EQ(w * 1000 + h, ours.width() * 1000 + ours.height());
        // The camera data goes on as EXIF, upright.
        ExifSummary exif;
        ASSERT_TRUE(ParseExif(p.Exif.data(), p.Exif.size(), exif));
        EXPECT_EQ(exif.make, "Tessarine");
        EXPECT_EQ(exif.model, "Test camera");
        EXPECT_EQ(exif.orientation, 1);
        EXPECT_EQ(exif.dateTime, "2026:12:21 10:11:12");
        EXPECT_EQ(exif.dateTimeOriginal, "2026:12:21 10:11:12");
    }
    // The properties' header takes a DNG by its content, TIFF; the EXIF that header reads
    // from a RAW file of a signature of its own is checked through the RAW probe itself.
    fixtures::DngSpec spec;
    const std::string dng = dir.file("exif.dng");
    ASSERT_TRUE(fixtures::MakeDng(dng, spec));
    std::FILE* f = std::fopen(dng.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    const std::vector<std::uint8_t> exif = detail::ProbeExifRaw(f);
    std::fclose(f);
    ExifSummary summary;
    ASSERT_TRUE(ParseExif(exif.data(), exif.size(), summary));
    EXPECT_EQ(summary.model, "Test camera");
}

// Broken files end with a reason, never a crash: truncated, and garbage behind a good
// signature.
TEST_F(ModernFormats, BrokenFilesFailWithAReason) {
    for (ImageFormat f :
         {ImageFormat::WebP, ImageFormat::Avif, ImageFormat::Heif, ImageFormat::Jxl}) {
        SCOPED_TRACE(FormatName(f));
        const std::string good = dir.file(std::string("good") + OutputExtension(f));
        Write(f, Colour(40, 30), WriterParams{}, good);
        std::vector<std::uint8_t> bytes = fixtures::ReadBytes(good);
        for (std::size_t keep : {bytes.size() / 2, std::size_t{40}}) {
            const std::string cut = dir.file(std::string("cut") + OutputExtension(f));
            fixtures::WriteBytes(cut, std::vector<std::uint8_t>(
                                          bytes.begin(), bytes.begin() + static_cast<long>(keep)));
            Image im;
            WriterParams p;
            EngineControl control;
            try {
                ReadImage(cut, {}, p, control, im);
                ADD_FAILURE() << "a file cut to " << keep << " bytes was read";
            } catch (const EngineError& e) {
                EXPECT_NE(std::string(e.what()).find("Cannot read"), std::string::npos) << e.what();
            }
            EXPECT_TRUE(im.empty());
        }
    }
    const std::string dng = dir.file("cut.dng");
    fixtures::WriteBytes(dng, {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0});
    Image im;
    WriterParams p;
    EngineControl control;
    EXPECT_THROW(ReadImage(dng, {}, p, control, im), EngineError);
}

}  // namespace

namespace {

// The memory budget of a run counts what the newer formats' decoders hold besides the
// image; a half-size RAW development holds less than a full one.
TEST_F(ModernFormats, ProbeLoadSizeCountsTheDecodersBuffers) {
    for (ImageFormat f :
         {ImageFormat::WebP, ImageFormat::Avif, ImageFormat::Heif, ImageFormat::Jxl}) {
        const std::string path = dir.file(std::string("budget") + OutputExtension(f));
        Write(f, Colour(40, 30), WriterParams{}, path);
        int w = 0, h = 0;
        std::int64_t bytes = -1;
        EXPECT_TRUE(ProbeLoadSize(path, {}, w, h, &bytes)) << FormatName(f);
        EXPECT_GE(bytes, 40 * 30 * 4) << FormatName(f);
    }
    fixtures::DngSpec spec;
    const std::string dng = dir.file("budget.dng");
    ASSERT_TRUE(fixtures::MakeDng(dng, spec));
    LoadHint half;
    half.wantedWidth = half.wantedHeight = 10;
    half.jpegAutoReduce = true;
    int w = 0, h = 0;
    std::int64_t full = 0, reduced = 0;
    EXPECT_TRUE(ProbeLoadSize(dng, {}, w, h, &full));
    EXPECT_TRUE(ProbeLoadSize(dng, half, w, h, &reduced));
    EXPECT_EQ(w * 1000 + h, 32 * 1000 + 24);
    EXPECT_LT(reduced, full);
}

}  // namespace
