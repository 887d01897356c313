// SPDX-License-Identifier: GPL-3.0-or-later
// What a result carries of its source's metadata under the three Metadata rules, in JPEG,
// PNG and TIFF, read back with exiftool; the EXIF rewrites (every integer type of the
// Orientation, a new thumbnail); and the colours through LittleCMS, against transicc.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/codecs/exif.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/output_metadata.h"
#include "engine/codecs/writer_test_util.h"
#include "engine/imaging/colour_profile.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/orient.h"

using namespace tess;
using namespace tess::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A little-endian TIFF-structured block built directory by directory: entries of any type,
// values placed after all directories.
class ExifBuilder {
  public:
    struct Tag {
        std::uint16_t tag, type;
        std::uint32_t count;
        Bytes value;  // little-endian
    };
    static Tag Ascii(std::uint16_t tag, const std::string& s) {
        Bytes v(s.begin(), s.end());
        v.push_back(0);
        return {tag, 2, static_cast<std::uint32_t>(v.size()), v};
    }
    static Tag Number(std::uint16_t tag, std::uint16_t type, std::uint32_t n) {
        Bytes v;
        const int size = type == 1 ? 1 : (type == 3 || type == 8) ? 2 : 4;
        for (int i = 0; i < size; ++i) v.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        if (type == 5 || type == 10) v.insert(v.end(), {1, 0, 0, 0});
        return {tag, type, 1, v};
    }
    static Tag Rationals(std::uint16_t tag, std::vector<std::uint32_t> pairs) {
        Bytes v;
        for (std::uint32_t n : pairs)
            for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        return {tag, 5, static_cast<std::uint32_t>(pairs.size() / 2), v};
    }
    static Tag Undefined(std::uint16_t tag, const Bytes& v) {
        return {tag, 7, static_cast<std::uint32_t>(v.size()), v};
    }

    // IFD0, then the EXIF and GPS sub-IFDs (pointers added to IFD0 when not empty), then
    // IFD1 with the thumbnail (its offset and length entries added) when given.
    static Bytes Build(std::vector<Tag> ifd0, std::vector<Tag> exif, std::vector<Tag> gps,
                       std::vector<Tag> ifd1 = {}, const Bytes& thumbnail = {}) {
        if (!exif.empty()) ifd0.push_back(Number(0x8769, 4, 0));
        if (!gps.empty()) ifd0.push_back(Number(0x8825, 4, 0));
        if (!thumbnail.empty()) {
            ifd1.push_back(Number(0x0201, 4, 0));
            ifd1.push_back(Number(0x0202, 4, static_cast<std::uint32_t>(thumbnail.size())));
        }
        std::vector<std::vector<Tag>*> dirs = {&ifd0};
        if (!exif.empty()) dirs.push_back(&exif);
        if (!gps.empty()) dirs.push_back(&gps);
        if (!ifd1.empty()) dirs.push_back(&ifd1);
        for (auto* d : dirs)
            std::sort(d->begin(), d->end(),
                      [](const Tag& a, const Tag& b) { return a.tag < b.tag; });
        std::vector<std::uint32_t> at;
        std::uint32_t pos = 8;
        for (auto* d : dirs) {
            at.push_back(pos);
            pos += static_cast<std::uint32_t>(2 + 12 * d->size() + 4);
        }
        auto patch = [&](std::vector<Tag>& d, std::uint16_t tag, std::uint32_t v) {
            for (Tag& t : d)
                if (t.tag == tag)
                    for (int i = 0; i < 4; ++i)
                        t.value[i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        std::size_t k = 1;
        if (!exif.empty()) patch(ifd0, 0x8769, at[k++]);
        if (!gps.empty()) patch(ifd0, 0x8825, at[k++]);
        Bytes values;
        auto put = [](Bytes& b, std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        Bytes out = {'I', 'I', 42, 0, 8, 0, 0, 0};
        // Out-of-line values follow the directories; the thumbnail comes last.
        std::uint32_t valueAt = pos;
        std::vector<Bytes> blobs;
        for (std::size_t i = 0; i < dirs.size(); ++i) {
            for (Tag& t : *dirs[i]) {
                if (t.value.size() > 4) {
                    blobs.push_back(t.value);
                    t.value.clear();
                    put(t.value, valueAt, 4);
                    valueAt += static_cast<std::uint32_t>(blobs.back().size());
                    if (valueAt % 2) blobs.back().push_back(0), ++valueAt;
                }
            }
        }
        if (!thumbnail.empty()) patch(ifd1, 0x0201, valueAt);
        for (std::size_t i = 0; i < dirs.size(); ++i) {
            put(out, static_cast<std::uint32_t>(dirs[i]->size()), 2);
            for (const Tag& t : *dirs[i]) {
                put(out, t.tag, 2), put(out, t.type, 2), put(out, t.count, 4);
                Bytes v = t.value;
                v.resize(4, 0);
                out.insert(out.end(), v.begin(), v.end());
            }
            const bool nextIsIfd1 = i == 0 && !ifd1.empty();
            put(out, nextIsIfd1 ? at.back() : 0, 4);
        }
        for (const Bytes& b : blobs) out.insert(out.end(), b.begin(), b.end());
        out.insert(out.end(), thumbnail.begin(), thumbnail.end());
        return out;
    }
};

Bytes SaveProfile(cmsHPROFILE p) {
    cmsUInt32Number n = 0;
    cmsSaveProfileToMem(p, nullptr, &n);
    Bytes out(n);
    cmsSaveProfileToMem(p, out.data(), &n);
    cmsCloseProfile(p);
    return out;
}

// Display P3 (D65, the sRGB curve) and Adobe RGB (1998) (D65, gamma 2.2), made by LittleCMS.
Bytes RgbProfile(bool p3) {
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries =
        p3 ? cmsCIExyYTRIPLE{{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}
           : cmsCIExyYTRIPLE{{0.640, 0.330, 1}, {0.210, 0.710, 1}, {0.150, 0.060, 1}};
    cmsToneCurve* curve = nullptr;
    if (p3) {
        const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    } else {
        curve = cmsBuildGamma(nullptr, 563.0 / 256.0);
    }
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return SaveProfile(p);
}

Bytes JpegBytesOf(const Image& image, const std::string& path) {
    WriterParams params;
    EngineControl control;
    WriteJpeg(image, params, path, control);
    return ReadBytes(path);
}

Image Gradient(int w, int h) {
    return MakeRgb(w, h, [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                   static_cast<std::uint8_t>(200 - x)};
    });
}

constexpr char kXmp[] =
    "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
    "<rdf:Description rdf:about='' xmlns:exif='http://ns.adobe.com/exif/1.0/' "
    "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
    "xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' "
    "xmlns:stEvt='http://ns.adobe.com/xap/1.0/sType/ResourceEvent#' "
    "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:dc='http://purl.org/dc/elements/1.1/' "
    "exif:GPSLatitude='48,51.5N' photoshop:City='Lyon' xmp:Rating='4' "
    "xmpMM:DocumentID='xmp.did:1234'>\n"
    "<xmpMM:History><rdf:Seq><rdf:li stEvt:action='saved' stEvt:softwareAgent='Editor'/>"
    "</rdf:Seq></xmpMM:History>\n"
    "<dc:rights><rdf:Alt><rdf:li xml:lang='x-default'>(c) Jo</rdf:li></rdf:Alt></dc:rights>\n"
    "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>";

Bytes IptcRecords() {
    Bytes b;
    auto add = [&](int dataset, const std::string& v) {
        b.insert(b.end(), {0x1C, 2, static_cast<std::uint8_t>(dataset), 0,
                           static_cast<std::uint8_t>(v.size())});
        b.insert(b.end(), v.begin(), v.end());
    };
    add(0, std::string("\0\4", 2));
    add(80, "Jo Photographer");
    add(90, "Lyon");
    add(101, "France");
    add(116, "(c) Jo");
    return b;
}

// A camera JPEG as the readers see it: EXIF with GPS, serials, owner, artist, maker notes
// and a thumbnail, the Orientation a signed LONG of 6; XMP with location and history;
// IPTC; a Display P3 profile.
std::string MakeCameraJpeg(const TempDir& dir) {
    using B = ExifBuilder;
    const Bytes thumb = JpegBytesOf(Gradient(32, 24), dir.file("thumb.jpg"));
    // Panasonic's maker notes: a signature, then a directory of one inline entry
    // (ImageQuality 2).
    const Bytes maker = {'P', 'a', 'n', 'a', 's', 'o', 'n', 'i', 'c', 0, 0, 0, 1, 0, 1,
                         0,   3,   0,   1,   0,   0,   0,   2,   0,   0, 0, 0, 0, 0, 0};
    const Bytes exif = B::Build(
        {B::Ascii(0x010F, "Panasonic"), B::Ascii(0x0110, "DMC-GF1"), B::Number(0x0112, 9, 6),
         B::Ascii(0x013B, "Jo Artist"), B::Ascii(0x8298, "(c) Jo")},
        {B::Rationals(0x829A, {1, 125}), B::Ascii(0x9003, "2024:05:06 07:08:09"),
         B::Undefined(0x927C, maker), B::Ascii(0xA430, "Jo Owner"), B::Ascii(0xA431, "BODY123456"),
         B::Ascii(0xA435, "LENS987654"), B::Number(0xA002, 3, 40), B::Number(0xA003, 3, 30)},
        {B::Ascii(0x0001, "N"), B::Rationals(0x0002, {48, 1, 51, 1, 30, 1})},
        {B::Number(0x0103, 3, 6)}, thumb);
    WriterParams params;
    params.Exif = exif;
    params.Xmp = kXmp;
    params.Iptc = IptcRecords();
    params.IccProfile = RgbProfile(true);
    EngineControl control;
    const std::string path = dir.file("camera.jpg");
    WriteJpeg(Gradient(40, 30), params, path, control);
    return path;
}

// exiftool's tags of a file as "Group:Tag" -> value, every duplicate kept apart.
std::map<std::string, std::string> ExifTool(const std::string& path) {
    std::map<std::string, std::string> tags;
    const auto out = RunCommand("exiftool -a -G1 -s -n -struct -f " + Quote(path));
    if (!out) return tags;
    std::size_t p = 0;
    while (p < out->size()) {
        const std::size_t e = out->find('\n', p);
        const std::string line = out->substr(p, e - p);
        p = e == std::string::npos ? out->size() : e + 1;
        const std::size_t colon = line.find(':', line.find(']'));
        if (line.empty() || line[0] != '[' || colon == std::string::npos) continue;
        std::string group = line.substr(1, line.find(']') - 1);
        std::string name = line.substr(line.find(']') + 1, colon - line.find(']') - 1);
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        tags[group + ":" + trim(name)] = trim(line.substr(colon + 1));
    }
    return tags;
}

bool HasTag(const std::map<std::string, std::string>& tags, const std::string& name) {
    for (const auto& [k, v] : tags)
        if (k.size() > name.size() && k.compare(k.size() - name.size(), name.size(), name) == 0 &&
            k[k.size() - name.size() - 1] == ':')
            return true;
    return false;
}

std::string TagValue(const std::map<std::string, std::string>& tags, const std::string& name) {
    for (const auto& [k, v] : tags)
        if (k.size() > name.size() && k.compare(k.size() - name.size(), name.size(), name) == 0 &&
            k[k.size() - name.size() - 1] == ':')
            return v;
    return {};
}

// exiftool -validate's warnings, one a line (the count line left out).
std::set<std::string> Warnings(const std::string& path) {
    std::set<std::string> out;
    const auto text = RunCommand("exiftool -validate -warning -a -s -s -s " + Quote(path));
    if (!text) return out;
    std::size_t p = 0;
    while (p < text->size()) {
        const std::size_t e = text->find('\n', p);
        std::string line = text->substr(p, e - p);
        p = e == std::string::npos ? text->size() : e + 1;
        if (!line.empty() && line != "OK" && line.find("Warning") == std::string::npos)
            out.insert(line);
    }
    return out;
}

struct Target {
    ImageFormat format;
    const char* ext;
};

// The pipeline's last steps for one source: load, upright, a resize (so the thumbnail is
// made anew), the rules, the write.
std::string Convert(const std::string& source, const Target& t, MetadataRule rule,
                    const std::string& out, bool srgb = false) {
    WriterParams params;
    EngineControl control;
    Image image;
    const LoadResult loaded = ReadImage(source, LoadHint{}, params, control, image);
    const int orientation = ExifOrientation(params.Exif);
    OrientUpright(image, orientation);
    OutputRules rules;
    rules.metadata = rule;
    rules.convertToSrgb = srgb;
    rules.upright = OrientationTurns(orientation);
    rules.pictureChanged = true;
    (void)loaded;
    PrepareOutput(t.format, image, params, rules);
    WriteImage(t.format, image, params, out, control);
    return out;
}

}  // namespace

// The three rules by three formats: what must go is gone, what must stay stays, and
// exiftool finds nothing new to warn about.
TEST(OutputMetadata, RulesByFormatReadBackWithExifTool) {
    TESS_REQUIRE_COMMAND("exiftool");
    TempDir dir;
    const std::string source = MakeCameraJpeg(dir);
    const auto before = ExifTool(source);
    ASSERT_TRUE(HasTag(before, "GPSLatitude")) << "the source lacks what the test removes";
    ASSERT_TRUE(HasTag(before, "SerialNumber"));
    ASSERT_TRUE(HasTag(before, "City"));
    const std::set<std::string> sourceWarnings = Warnings(source);

    const std::vector<std::string> privateTags = {"GPSLatitude",
                                                  "SerialNumber",
                                                  "LensSerialNumber",
                                                  "OwnerName",
                                                  "Artist",
                                                  "ImageQuality",
                                                  "DocumentID",
                                                  "HistoryAction",
                                                  "By-line",
                                                  "City",
                                                  "Country-PrimaryLocationName"};
    const std::vector<std::string> kept = {"DateTimeOriginal", "Model", "ExposureTime", "Copyright",
                                           "ProfileDescription"};
    for (const Target& t : {Target{ImageFormat::Jpeg, "jpg"}, Target{ImageFormat::Png, "png"},
                            Target{ImageFormat::Tiff, "tif"}}) {
        for (const MetadataRule rule :
             {MetadataRule::KeepAll, MetadataRule::RemovePrivate, MetadataRule::RemoveAll}) {
            SCOPED_TRACE(std::string(t.ext) + " rule " + std::to_string(static_cast<int>(rule)));
            const std::string out =
                Convert(source, t, rule,
                        dir.file("r" + std::to_string(static_cast<int>(rule)) + "." + t.ext));
            const auto tags = ExifTool(out);
            // The colour profile stays under every rule.
            EXPECT_TRUE(HasTag(tags, "ProfileDescription"));
            EXPECT_EQ(TagValue(tags, "Orientation"), rule == MetadataRule::RemoveAll ? "" : "1");
            for (const char* name : {"DateTimeOriginal", "Model", "ExposureTime"}) {
                if (rule == MetadataRule::RemoveAll) {
                    EXPECT_FALSE(HasTag(tags, name)) << name;
                } else {
                    EXPECT_EQ(TagValue(tags, name), TagValue(before, name)) << name;
                }
            }
            if (rule == MetadataRule::RemoveAll) {
                for (const char* name : {"Copyright", "Rating", "CopyrightNotice"}) {
                    EXPECT_FALSE(HasTag(tags, name)) << name;
                }
            } else {
                EXPECT_EQ(TagValue(tags, "Rating"), "4");
                // IPTC has a place in JPEG and TIFF, not in PNG.
                if (t.format != ImageFormat::Png) {
                    EXPECT_EQ(TagValue(tags, "CopyrightNotice"), "(c) Jo");
                }
                EXPECT_EQ(TagValue(tags, "Copyright"), "(c) Jo");
            }
            for (const std::string& name : privateTags) {
                if (rule == MetadataRule::KeepAll) continue;
                EXPECT_FALSE(HasTag(tags, name)) << name;
            }
            if (rule == MetadataRule::KeepAll) {
                // Maker notes are carried where their offsets stay true, left out of TIFF.
                EXPECT_EQ(HasTag(tags, "ImageQuality"), t.format != ImageFormat::Tiff);
                EXPECT_TRUE(HasTag(tags, "GPSLatitude"));
                EXPECT_TRUE(HasTag(tags, "SerialNumber"));
                EXPECT_EQ(TagValue(tags, "City"), "Lyon");
            }
            // The thumbnail: made anew from the turned result (3:4), or gone with the rest.
            if (t.format != ImageFormat::Tiff) {
                if (rule == MetadataRule::RemoveAll) {
                    EXPECT_FALSE(HasTag(tags, "ThumbnailLength"));
                } else {
                    EXPECT_TRUE(HasTag(tags, "ThumbnailLength"));
                    const auto thumbPath = out + ".thumb.jpg";
                    RunCommand("exiftool -b -ThumbnailImage " + Quote(out) + " > " +
                               Quote(thumbPath));
                    const auto thumb = ExifTool(thumbPath);
                    EXPECT_EQ(TagValue(thumb, "ImageWidth"), "24");
                    EXPECT_EQ(TagValue(thumb, "ImageHeight"), "32");
                }
            }
            // A warning the source had, a minor one, or a required tag that the source
            // lacked too (the rules add no tag), is not new.
            for (const std::string& w : Warnings(out)) {
                const bool missing = w.rfind("Missing required", 0) == 0 &&
                                     !HasTag(before, w.substr(w.rfind(' ') + 1));
                const bool minor = w.rfind("[minor]", 0) == 0;
                EXPECT_TRUE(sourceWarnings.count(w) || missing || minor) << "a new warning: " << w;
            }
        }
    }
}

// A signed, byte or rational Orientation is rewritten in its own type as 1, as a SHORT or
// LONG one is.
TEST(OutputMetadata, OrientationOfEveryIntegerTypeBecomesOne) {
    using B = ExifBuilder;
    for (const std::uint16_t type : {1, 3, 4, 5, 8, 9, 10}) {
        SCOPED_TRACE(type);
        Bytes exif = B::Build({B::Number(0x0112, type, 6)}, {}, {});
        ASSERT_EQ(ExifOrientation(exif), 6);
        ExifRewrite rewrite;
        rewrite.upright = true;
        EXPECT_TRUE(RewriteExif(exif, rewrite));
        EXPECT_EQ(ExifOrientation(exif), 1);
    }
}

// EXIF pixel sizes follow the result whenever they disagree, even when nothing was
// resized; a thumbnail that cannot be made anew is dropped with its directory.
TEST(OutputMetadata, PixelSizesAndThumbnailDirectory) {
    using B = ExifBuilder;
    Image image = Gradient(18, 13);
    WriterParams params;
    params.Exif = B::Build({B::Number(0x0100, 4, 3264)},
                           {B::Number(0xA002, 3, 3264), B::Number(0xA003, 3, 2448)}, {},
                           {B::Number(0x0103, 3, 1)});
    PrepareOutput(ImageFormat::Jpeg, image, params, OutputRules{});
    ExifSummary s;
    ASSERT_TRUE(ParseExif(params.Exif.data(), params.Exif.size(), s));
    EXPECT_EQ(s.pixelWidth, 18);
    EXPECT_EQ(s.pixelHeight, 13);
    EXPECT_TRUE(HasExifThumbnailDirectory(params.Exif));
    OutputRules changed;
    changed.pictureChanged = true;
    PrepareOutput(ImageFormat::Jpeg, image, params, changed);
    EXPECT_FALSE(HasExifThumbnailDirectory(params.Exif));  // no JPEG thumbnail to replace
}

namespace {

// transicc's perceptual conversion of colours from a profile to sRGB, bounded and rounded.
std::vector<Rgb> Transicc(const Bytes& profile, const std::vector<Rgb>& colours,
                          const TempDir& dir) {
    const std::string icc = dir.file("in.icc");
    std::ofstream(icc, std::ios::binary)
        .write(reinterpret_cast<const char*>(profile.data()),
               static_cast<std::streamsize>(profile.size()));
    std::string input;
    for (const Rgb& c : colours)
        input += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\n";
    std::ofstream(dir.file("in.txt")) << input;
    const auto out = RunCommand("transicc -i" + Quote(icc) + " -o'*sRGB' -t0 -s -q -n < " +
                                Quote(dir.file("in.txt")));
    std::vector<Rgb> result;
    if (!out) return result;
    std::istringstream lines(*out);
    std::string line;
    while (std::getline(lines, line)) {
        double r, g, b;
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &r, &g, &b) == 3)
            result.push_back(Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                 static_cast<std::uint8_t>(b)});
    }
    return result;
}

}  // namespace

// A P3 or Adobe RGB photo into GIF and BMP (no profile there) is converted to sRGB; into
// JPEG / PNG only when asked, and then it carries the sRGB profile. Within one level of
// transicc.
TEST(OutputMetadata, ColoursToSrgbAgainstTransicc) {
    TESS_REQUIRE_COMMAND("transicc");
    TempDir dir;
    const std::vector<Rgb> colours = {{255, 0, 0},     {0, 200, 0},    {30, 60, 220},
                                      {128, 128, 128}, {250, 180, 20}, {10, 10, 10}};
    for (const bool p3 : {true, false}) {
        const Bytes profile = RgbProfile(p3);
        const std::vector<Rgb> expected = Transicc(profile, colours, dir);
        ASSERT_EQ(expected.size(), colours.size());
        struct Case {
            ImageFormat format;
            const char* ext;
            bool srgb;
            bool converted;
        };
        for (const Case& c : {Case{ImageFormat::Gif, "gif", false, true},
                              Case{ImageFormat::Bmp, "bmp", false, true},
                              Case{ImageFormat::Png, "png", false, false},
                              Case{ImageFormat::Png, "png", true, true},
                              Case{ImageFormat::Tiff, "tif", true, true}}) {
            SCOPED_TRACE(std::string(c.ext) + (p3 ? " P3" : " Adobe RGB") +
                         (c.srgb ? " srgb" : ""));
            Image image(static_cast<int>(colours.size()), 1, PixelForm::Rgb24);
            for (std::size_t i = 0; i < colours.size(); ++i)
                std::memcpy(image.row(0) + 3 * i, &colours[i], 3);
            WriterParams params;
            params.IccProfile = profile;
            params.BitsPerSample = 8;
            OutputRules rules;
            rules.convertToSrgb = c.srgb;
            PrepareOutput(c.format, image, params, rules);
            const std::string out = dir.file(std::string("c.") + c.ext);
            EngineControl control;
            WriteImage(c.format, image, params, out, control);
            Image back;
            WriterParams backParams;
            ReadImage(out, LoadHint{}, backParams, control, back);
            for (std::size_t i = 0; i < colours.size(); ++i) {
                const Rgb got = back.pixel(static_cast<int>(i), 0);
                const Rgb want = c.converted ? expected[i] : colours[i];
                EXPECT_NEAR(got.r, want.r, 1) << i;
                EXPECT_NEAR(got.g, want.g, 1) << i;
                EXPECT_NEAR(got.b, want.b, 1) << i;
            }
            if (c.format == ImageFormat::Png || c.format == ImageFormat::Tiff) {
                EXPECT_EQ(backParams.IccProfile == profile, !c.converted);
                EXPECT_EQ(IsForeignRgbProfile(backParams.IccProfile), !c.converted);
            }
        }
    }
}

// A CMYK JPEG with an embedded profile is read through that profile (against transicc),
// not by the plain inversion.
TEST(OutputMetadata, CmykJpegThroughItsProfile) {
    TESS_REQUIRE_COMMAND("transicc");
    const std::string cmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    if (!std::ifstream(cmykProfile)) GTEST_SKIP() << "no CMYK profile (libgs-common) here";
    TempDir dir;
    const Bytes profile = ReadBytes(cmykProfile);
    WriterParams params;
    params.JpegColorSpace = TJpegColorSpace::CMYK;
    params.JpegQuality = 100;
    params.IccProfile = profile;
    EngineControl control;
    const std::vector<Rgb> colours = {{255, 0, 0}, {0, 128, 255}, {255, 255, 255}, {40, 40, 40}};
    Image image(static_cast<int>(colours.size()) * 8, 8, PixelForm::Rgb24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < image.width(); ++x)
            std::memcpy(image.row(y) + 3 * x, &colours[x / 8], 3);
    const std::string path = dir.file("cmyk.jpg");
    WriteJpeg(image, params, path, control);

    // What the file holds, as plain CMYK (the writer's inverted CMYK read back by libjpeg),
    // through transicc.
    Image plain;
    WriterParams noProfile;
    {
        // The same file without its profile: the plain conversion's input is the samples.
        WriterParams p2 = params;
        p2.IccProfile.clear();
        p2.JpegMarkers.clear();
        WriteJpeg(image, p2, dir.file("plain.jpg"), control);
    }
    Image managed;
    WriterParams readParams;
    ReadImage(path, LoadHint{}, readParams, control, managed);
    ReadImage(dir.file("plain.jpg"), LoadHint{}, noProfile, control, plain);
    ASSERT_FALSE(readParams.IccProfile.empty());
    std::string input;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // The writer's inverted CMYK of the colour: C' = 255 r / K', K' = max.
        const Rgb c = colours[i];
        const unsigned k = std::max({c.r, c.g, c.b});
        auto ink = [&](unsigned v) {
            return k ? 100.0 * (1.0 - ((v * 255u + k / 2) / k) / 255.0) : 0.0;
        };
        input += std::to_string(ink(c.r)) + " " + std::to_string(ink(c.g)) + " " +
                 std::to_string(ink(c.b)) + " " + std::to_string(100.0 * (1.0 - k / 255.0)) + "\n";
    }
    std::ofstream(dir.file("cmyk.txt")) << input;
    const auto out = RunCommand("transicc -i" + Quote(cmykProfile) + " -o'*sRGB' -t0 -s -q -n < " +
                                Quote(dir.file("cmyk.txt")));
    ASSERT_TRUE(out);
    std::istringstream lines(*out);
    std::string line;
    int i = 0;
    bool differsFromPlain = false;
    while (std::getline(lines, line) && i < static_cast<int>(colours.size())) {
        double r, g, b;
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &r, &g, &b) != 3) continue;
        const Rgb got = managed.pixel(i * 8 + 4, 4);
        // JPEG's own loss at quality 100 on flat blocks stays within a few levels.
        EXPECT_NEAR(got.r, r, 4) << i;
        EXPECT_NEAR(got.g, g, 4) << i;
        EXPECT_NEAR(got.b, b, 4) << i;
        differsFromPlain |= !(got == plain.pixel(i * 8 + 4, 4));
        ++i;
    }
    EXPECT_EQ(i, static_cast<int>(colours.size()));
    EXPECT_TRUE(differsFromPlain);
}

namespace {

// A black-and-white TIFF through libtiff (MinIsBlack, uncompressed) with the given
// profile: a diagonal and a frame, so that a swapped or shifted bit shows.
bool WhiteAt(int x, int y) {
    return x == y || x == 0 || y == 0 || (x * 3 + y) % 7 == 0;
}

void WriteBilevelTiff(const std::string& path, int w, int h, const Bytes& icc) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
    if (!icc.empty())
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(icc.size()), icc.data());
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w + 7) / 8);
    for (int y = 0; y < h; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < w; ++x)
            if (WhiteAt(x, y)) row[static_cast<std::size_t>(x) / 8] |= 0x80 >> (x % 8);
        ASSERT_EQ(TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0), 1);
    }
    TIFFClose(tif);
}

Bytes GreyProfile() {
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE p = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    return SaveProfile(p);
}

}  // namespace

// A black-and-white photo keeps its colour profile in PNG and TIFF: an RGB one makes the
// result a palette of black and white (grey has no place for it), a grey one or none
// leaves it black and white as before. Read back with exiftool (the profile's bytes,
// the colour type) and Pillow (the pixels).
TEST(OutputMetadata, BlackAndWhiteKeepsItsProfile) {
    TESS_REQUIRE_COMMAND("exiftool");
    TESS_REQUIRE_PILLOW();
    TempDir dir;
    using TC = TTiffCompression;
    struct Case {
        const char* what;
        Bytes icc;
        ImageFormat format;
        TC coding;
        bool carried;
        const char* layout;  // PNG ColorType or TIFF PhotometricInterpretation, exiftool -n
    };
    const Bytes p3 = RgbProfile(true);
    const Bytes srgb = SaveProfile(cmsCreate_sRGBProfile());
    const Bytes grey = GreyProfile();
    const Case cases[] = {
        {"P3 to PNG", p3, ImageFormat::Png, TC::UNCOMPRESSED, true, "3"},
        {"sRGB to PNG", srgb, ImageFormat::Png, TC::UNCOMPRESSED, true, "3"},
        {"grey to PNG", grey, ImageFormat::Png, TC::UNCOMPRESSED, true, "0"},
        {"none to PNG", {}, ImageFormat::Png, TC::UNCOMPRESSED, false, "0"},
        {"P3 to TIFF", p3, ImageFormat::Tiff, TC::UNCOMPRESSED, true, "3"},
        {"sRGB to TIFF, LZW", srgb, ImageFormat::Tiff, TC::LZW, true, "3"},
        {"P3 to TIFF, Deflate", p3, ImageFormat::Tiff, TC::DEFLATE, true, "3"},
        {"P3 to TIFF, JPEG asked", p3, ImageFormat::Tiff, TC::JPEG, true, "3"},
        // The fax codings exist for black and white only; they stay, without the profile.
        {"P3 to TIFF, G4", p3, ImageFormat::Tiff, TC::G4FAX, false, "0"},
        {"grey to TIFF, LZW", grey, ImageFormat::Tiff, TC::LZW, true, "1"},
        {"none to TIFF", {}, ImageFormat::Tiff, TC::UNCOMPRESSED, false, "1"},
    };
    const int w = 21, h = 13;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = dir.file("bw" + std::to_string(n) + ".tif");
        WriteBilevelTiff(source, w, h, c.icc);
        WriterParams params;
        EngineControl control;
        Image image;
        ReadImage(source, LoadHint{}, params, control, image);
        ASSERT_EQ(params.BitsPerSample, 1);
        ASSERT_EQ(params.IccProfile, c.icc);
        params.TiffCompression = c.coding;
        PrepareOutput(c.format, image, params, OutputRules{});
        const std::string out =
            dir.file("bw" + std::to_string(n++) + (c.format == ImageFormat::Png ? ".png" : ".tif"));
        WriteImage(c.format, image, params, out, control);

        const std::string iccOut = out + ".icc";
        RunCommand("exiftool -b -ICC_Profile " + Quote(out) + " > " + Quote(iccOut));
        const Bytes back = ReadBytes(iccOut);
        EXPECT_EQ(back, c.carried ? c.icc : Bytes{});
        const auto tags = ExifTool(out);
        EXPECT_EQ(TagValue(tags, c.format == ImageFormat::Png ? "ColorType"
                                                              : "PhotometricInterpretation"),
                  c.layout);
        EXPECT_EQ(TagValue(tags, c.format == ImageFormat::Png ? "BitDepth" : "BitsPerSample"), "1");

        const auto d = DecodeWithPillow(out);
        ASSERT_TRUE(d);
        ASSERT_EQ(d->width, w);
        ASSERT_EQ(d->height, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t want = WhiteAt(x, y) ? 255 : 0;
                const std::uint8_t* px = d->at(x, y);
                wrong += px[0] != want || px[1] != want || px[2] != want || px[3] != 255;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// When the file cannot grow (a full disk, here the file size limit), the PNG and JPEG
// writers say so in the words of the other writers, not in their libraries'.
TEST(OutputMetadata, PngAndJpegSayWhyTheWriteFailed) {
    TempDir dir;
    Image noise(700, 700, PixelForm::Rgb24);
    std::uint32_t seed = 1;
    for (std::uint8_t& b : noise.pixels())
        b = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    auto* handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    for (const ImageFormat format : {ImageFormat::Png, ImageFormat::Jpeg}) {
        const std::string path = dir.file(format == ImageFormat::Png ? "n.png" : "n.jpg");
        WriterParams params;
        params.JpegQuality = 100;
        EngineControl control;
        std::string message;
        try {
            WriteImage(format, noise, params, path, control);
        } catch (const EngineError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, "Cannot write " + path + ": the file is larger than the system allows");
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
}
