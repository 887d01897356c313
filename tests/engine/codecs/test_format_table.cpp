// SPDX-License-Identifier: GPL-3.0-or-later
// The format table: one row per format, each extension in one row, and every row's
// signature test, reader, probe and writer belonging to that row's format (a file its
// writer makes is recognised as it, read and probed back).

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "engine/codecs/image_format.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "writer_test_util.h"

using namespace tess;
using namespace tess::testing;

namespace {

constexpr ImageFormat kAllFormats[] = {
    ImageFormat::Jpeg, ImageFormat::Png, ImageFormat::Bmp, ImageFormat::Gif,  ImageFormat::Tiff,
    ImageFormat::Ico,  ImageFormat::J2k, ImageFormat::Jp2, ImageFormat::WebP, ImageFormat::Avif,
    ImageFormat::Heif, ImageFormat::Jxl, ImageFormat::Raw};

constexpr const char* kRawExtensions[] = {".DNG", ".CR2", ".CR3", ".NEF", ".ARW",
                                          ".ORF", ".RW2", ".RAF", ".PEF", ".SRW"};

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The extensions of every row used at least as `use`, upper case.
std::set<std::string> ExtensionsUsedAs(ExtensionUse use) {
    std::set<std::string> out;
    for (const FormatEntry& e : FormatTable())
        for (const FormatExtension& x : e.extensions)
            if (x.use >= use) out.insert(Upper(x.text));
    return out;
}

TEST(FormatTable, EveryFormatOnceEveryExtensionOnce) {
    EXPECT_EQ(FormatTable().size(), std::size(kAllFormats));
    EXPECT_EQ(FindFormat(ImageFormat::Unknown), nullptr);
    EXPECT_STREQ(FormatName(ImageFormat::Unknown), "unknown");
    EXPECT_STREQ(OutputExtension(ImageFormat::Unknown), "");
    std::set<std::string> seen;
    for (ImageFormat f : kAllFormats) {
        const FormatEntry* e = FindFormat(f);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->format, f);
        EXPECT_TRUE(e->signature && e->read && e->probe) << e->name;
        // Camera RAW alone is read only, and kept as JPEG.
        EXPECT_EQ(e->write == nullptr, f == ImageFormat::Raw) << e->name;
        EXPECT_EQ(KeptFormat(f), f == ImageFormat::Raw ? ImageFormat::Jpeg : f) << e->name;
        ASSERT_FALSE(e->extensions.empty()) << e->name;
        for (const FormatExtension& x : e->extensions) {
            const std::string text = x.text;
            EXPECT_TRUE(text.size() > 1 && text[0] == '.') << text;
            EXPECT_EQ(text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << text;
            EXPECT_TRUE(seen.insert(text).second) << text << " is in two rows";
            EXPECT_EQ(FormatFromExtension(text), f) << text;
            EXPECT_EQ(FormatFromExtension(Upper(text)), f) << text;
        }
    }
}

TEST(FormatTable, ExtensionUses) {
    // With Convert off, the writer of each listed extension: the eight of the keep-format
    // table, ".jpe" / ".jpeg" by the JPEG writer, ".tiff" by the TIFF writer and ".jpx"
    // by the JP2 writer.
    // WebP, AVIF, HEIF and JPEG XL are written as themselves, camera RAW as JPEG.
    const std::pair<const char*, ImageFormat> listed[] = {
        {".JPG", ImageFormat::Jpeg},  {".PNG", ImageFormat::Png},   {".BMP", ImageFormat::Bmp},
        {".GIF", ImageFormat::Gif},   {".TIF", ImageFormat::Tiff},  {".ICO", ImageFormat::Ico},
        {".J2K", ImageFormat::J2k},   {".JP2", ImageFormat::Jp2},   {".JPE", ImageFormat::Jpeg},
        {".JPEG", ImageFormat::Jpeg}, {".TIFF", ImageFormat::Tiff}, {".JPX", ImageFormat::Jp2},
        {".WEBP", ImageFormat::WebP}, {".AVIF", ImageFormat::Avif}, {".HEIC", ImageFormat::Heif},
        {".HEIF", ImageFormat::Heif}, {".JXL", ImageFormat::Jxl}};
    for (const auto& [ext, format] : listed)
        EXPECT_EQ(FormatFromExtension(ext, ExtensionUse::Listed), format) << ext;
    for (const char* ext : kRawExtensions)
        EXPECT_EQ(FormatFromExtension(ext, ExtensionUse::Searched), ImageFormat::Raw) << ext;
    EXPECT_EQ(ExtensionsUsedAs(ExtensionUse::Listed).size(),
              std::size(listed) + std::size(kRawExtensions));
    std::set<std::string> searched{".JPG",  ".JPEG", ".PNG",  ".GIF", ".BMP", ".TIF",
                                   ".TIFF", ".J2K",  ".JP2",  ".JPX", ".ICO", ".WEBP",
                                   ".AVIF", ".HEIC", ".HEIF", ".JXL"};
    searched.insert(std::begin(kRawExtensions), std::end(kRawExtensions));
    EXPECT_EQ(ExtensionsUsedAs(ExtensionUse::Searched), searched);
    // Known to the reader, never listed nor written under their own name.
    for (const char* ext : {".jfif", ".dib", ".j2c", ".jpc"}) {
        EXPECT_NE(FormatFromExtension(ext), ImageFormat::Unknown) << ext;
        EXPECT_EQ(FormatFromExtension(ext, ExtensionUse::Listed), ImageFormat::Unknown) << ext;
    }
    EXPECT_EQ(FormatFromExtension(".txt"), ImageFormat::Unknown);
    EXPECT_EQ(FormatFromExtension(".jpg "), ImageFormat::Unknown);
}

TEST(FormatTable, ConvertList) {
    const std::tuple<int, ImageFormat, const char*, const char*> items[] = {
        {0, ImageFormat::Jpeg, ".jpg", "JPEG"},  {1, ImageFormat::Png, ".png", "PNG"},
        {2, ImageFormat::Bmp, ".bmp", "BMP"},    {3, ImageFormat::Gif, ".gif", "GIF"},
        {4, ImageFormat::Tiff, ".tif", "TIFF"},  {5, ImageFormat::WebP, ".webp", "WebP"},
        {6, ImageFormat::Avif, ".avif", "AVIF"}, {7, ImageFormat::Heif, ".heic", "HEIC"},
        {8, ImageFormat::Jxl, ".jxl", "JPEG XL"}};
    for (const auto& [item, format, ext, name] : items) {
        EXPECT_EQ(FormatOfConvertItem(item), format) << item;
        EXPECT_STREQ(OutputExtension(format), ext) << item;
        EXPECT_STREQ(FormatName(format), name) << item;
    }
    EXPECT_EQ(kConvertItemCount, 9);
    for (int bad : {-1, 9, 12}) EXPECT_EQ(FormatOfConvertItem(bad), ImageFormat::Unknown) << bad;
}

// A file each row's writer makes: only that row's signature knows it, and the reader and
// the probe the table dispatches to give it back at its size.
TEST(FormatTable, EachRowReadsAndProbesWhatItsWriterWrote) {
    TempDir dir;
    const Image image = MakeRgb(13, 7, [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(x * 19), static_cast<std::uint8_t>(y * 31), 200};
    });
    for (const FormatEntry& e : FormatTable()) {
        if (!e.write) continue;  // camera RAW: its own tests read files made for it
        const std::string path = dir.file(std::string("photo") + e.extensions.front().text);
        WriterParams params;
        EngineControl control;
        WriteImage(e.format, image, params, path, control);
        const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
        for (const FormatEntry& other : FormatTable())
            EXPECT_EQ(other.signature(bytes.data(), bytes.size()), &other == &e)
                << e.name << " file, " << other.name << " test";
        Image back;
        WriterParams readParams;
        EXPECT_EQ(ReadImage(path, {}, readParams, control, back).format, e.format) << e.name;
        EXPECT_EQ(back.width(), 13) << e.name;
        EXPECT_EQ(back.height(), 7) << e.name;
        int w = 0, h = 0;
        EXPECT_TRUE(ProbeImageSize(path, w, h)) << e.name;
        EXPECT_EQ(w * 100 + h, 13 * 100 + 7) << e.name;
    }
    // No writer for Unknown: nothing is written.
    WriterParams params;
    EngineControl control;
    WriteImage(ImageFormat::Unknown, image, params, dir.file("none"), control);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
}

}  // namespace

namespace {

// The first bytes of the newer formats: the ISO base media brands tell AVIF, HEIF and
// Canon's CR3 apart, and the camera RAW files that say so in their header are RAW; the
// TIFF-structured ones are TIFF by content and RAW by their extension.
TEST(FormatTable, SignaturesOfTheNewerFormats) {
    auto ftyp = [](const char* major, std::initializer_list<const char*> compatible) {
        std::string b(4, '\0');
        b += "ftyp";
        b += major;
        b += std::string("\0\0\0\0", 4);
        for (const char* c : compatible) b += c;
        b[3] = static_cast<char>(b.size());
        b.resize(32, '\0');
        return b;
    };
    const std::pair<std::string, ImageFormat> heads[] = {
        {ftyp("avif", {"mif1", "miaf"}), ImageFormat::Avif},
        {ftyp("mif1", {"mif1", "avif"}), ImageFormat::Avif},
        {ftyp("heic", {"mif1", "heic"}), ImageFormat::Heif},
        {ftyp("mif1", {"mif1", "heic"}), ImageFormat::Heif},
        {ftyp("crx ", {"crx ", "isom"}), ImageFormat::Raw},
        {ftyp("isom", {"mp41"}), ImageFormat::Unknown},
        {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), ImageFormat::WebP},
        {std::string("RIFF\x10\0\0\0WAVEfmt ", 16), ImageFormat::Unknown},
        {std::string("\xFF\x0A\xFA\x7F", 4), ImageFormat::Jxl},
        {std::string("\0\0\0\x0CJXL \r\n\x87\n", 12), ImageFormat::Jxl},
        {std::string("II*\0\x10\0\0\0CR\x02\0", 12), ImageFormat::Raw},
        {std::string("II*\0\x08\0\0\0\x10\0", 10), ImageFormat::Tiff},
        {std::string("IIU\0\x18\0\0\0", 8), ImageFormat::Raw},
        {std::string("IIRO\x08\0\0\0", 8), ImageFormat::Raw},
        {std::string("FUJIFILMCCD-RAW 0201", 20), ImageFormat::Raw},
    };
    for (const auto& [head, format] : heads) {
        const auto* d = reinterpret_cast<const std::uint8_t*>(head.data());
        EXPECT_EQ(FormatFromContent(d, head.size()), format) << head.substr(4, 8);
        int matching = 0;
        for (const FormatEntry& e : FormatTable()) matching += e.signature(d, head.size());
        EXPECT_EQ(matching, format == ImageFormat::Unknown ? 0 : 1) << head.substr(4, 8);
    }
    EXPECT_EQ(RefineByExtension(ImageFormat::Tiff, ImageFormat::Raw), ImageFormat::Raw);
    EXPECT_EQ(RefineByExtension(ImageFormat::Tiff, ImageFormat::Tiff), ImageFormat::Tiff);
    EXPECT_EQ(RefineByExtension(ImageFormat::Jpeg, ImageFormat::Raw), ImageFormat::Jpeg);
}

}  // namespace
