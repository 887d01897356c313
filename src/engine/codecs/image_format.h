// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one table of the file formats the engine knows. Each row gives a format its name,
// its extensions (and what the program does with each), the test of its first bytes, its
// reader, its header probe and its writer. Everything that asks "which format?" reads
// this table: the reader's dispatch and the probe (image_reader.cpp), the writer's
// dispatch (image_writer.cpp), the intake's search and add checks, the keep-format
// writer of the pipeline and the Convert list.
//
// Adding a format is one row here (image_format.cpp) plus its reader, probe and writer.
// The lists the program states (the intake's masks and accepted extensions, the Convert
// items) are checked against the table by the tests, so a new row that would change
// them fails a test instead of changing them silently.
//
// The table is constant: every function here may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace tess {

class Image;
struct WriterParams;
struct EngineControl;
struct LoadResult;
namespace detail {
struct ReadContext;
}

enum class ImageFormat {
    Unknown,
    Jpeg,
    Png,
    Bmp,
    Gif,
    Tiff,
    Ico,
    J2k,
    Jp2,
    WebP,
    Avif,
    Heif,
    Jxl,
    Raw
};

// What the program does with a file of an extension; each use includes the ones above it.
enum class ExtensionUse {
    // Read: the reader falls back on it when the content says nothing, and the size
    // probe checks that the content agrees with it.
    Read,
    // Listed: the intake adds a file of it to the photo list, and with Convert off the
    // result is written in this format under the photo's own name (so that no listed
    // photo ends "OK" without a result).
    Listed,
    // Searched: the intake's folder search also looks for it.
    Searched,
};

struct FormatExtension {
    const char* text;  // lower case, dot included: ".jpg"
    ExtensionUse use;
};

struct FormatEntry {
    ImageFormat format;
    const char* name;  // "JPEG", "PNG" ...: messages and the task summary
    // The first one is the extension a file converted into this format gets.
    std::span<const FormatExtension> extensions;
    // True when the first bytes of a file (size of them, at least 32 when the file has
    // them) are this format's.
    bool (*signature)(const std::uint8_t* head, std::size_t size);
    // The reader (reader_private.h states its contract).
    LoadResult (*read)(const detail::ReadContext& ctx, Image& image);
    // Width and height from the header of f, positioned at 0; never throws.
    bool (*probe)(std::FILE* f, int& widthPx, int& heightPx);
    // The writer (image_writer.h states its contract); null for a format the program
    // reads only (camera RAW), which is kept as JPEG (KeptFormat).
    void (*write)(const Image& image, WriterParams& params, const std::string& path,
                  EngineControl& control);
};

// Every known format, once, in the order of the intake's search masks.
std::span<const FormatEntry> FormatTable();
// The row of a format; null for Unknown.
const FormatEntry* FindFormat(ImageFormat format);

// The format the first bytes of a file show, or Unknown.
ImageFormat FormatFromContent(const std::uint8_t* data, std::size_t size);
// The format an extension (dot included, ASCII case ignored: ".JPG", ".jpeg", ".tiff")
// stands for when it is used at least as `use`; Unknown otherwise.
ImageFormat FormatFromExtension(const std::string& extension,
                                ExtensionUse use = ExtensionUse::Read);
// "JPEG" ...; "unknown" for Unknown.
const char* FormatName(ImageFormat format);
// The extension a file converted into the format gets (".jpg", ".tif"); "" for Unknown.
const char* OutputExtension(ImageFormat format);

// The Convert list: item 0 JPEG, 1 PNG, 2 BMP, 3 GIF, 4 TIFF, 5 WebP, 6 AVIF, 7 HEIC,
// 8 JPEG XL; Unknown for any other, and for an item whose format this build cannot write
// (HEIC without an HEVC encoder in libheif).
inline constexpr int kConvertItemCount = 9;
ImageFormat FormatOfConvertItem(int convertItem);

// True when this build can write the format: it has a writer, and for HEIC libheif has
// an HEVC encoder plugin.
bool FormatWritable(ImageFormat format);

// The format a photo kept in its own format is written in: the format itself, or JPEG for
// one without a writer (camera RAW). Unknown stays Unknown.
ImageFormat KeptFormat(ImageFormat format);

// Formats whose files are TIFF structures (DNG, NEF, ARW, PEF, SRW): a TIFF signature
// under a camera RAW extension is read as camera RAW.
ImageFormat RefineByExtension(ImageFormat content, ImageFormat named);

}  // namespace tess
