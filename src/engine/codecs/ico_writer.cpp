// SPDX-License-Identifier: GPL-3.0-or-later
// Icon writer: an icon file with one image, the photo at its own size with its alpha.
// Images up to 256 pixels on each side get the classic entry (a 32-bit BMP-coded image:
// BGRA rows bottom-up and the AND mask); larger ones a PNG-coded entry, the only form an
// icon entry of that size can take. The PNG is coded here with zlib (one RGBA image,
// filter None), so no second PNG path is needed for a file kind that only keep-format
// writing reaches.

#include <zlib.h>

#include <vector>

#include "engine/codecs/image_writer.h"
#include "engine/codecs/safe_file.h"
#include "engine/codecs/writer_support.h"
#include "engine/imaging/engine_error.h"

namespace tess {

namespace {

constexpr int kLargestBmpEntry = 256;
constexpr std::uint32_t kDirectoryBytes = 6 + 16;

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void WriteChunk(SafeFile& file, const char* type, const std::uint8_t* data, std::size_t n) {
    std::vector<std::uint8_t> head;
    PutBe32(head, static_cast<std::uint32_t>(n));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (n > 0) crc = crc32(crc, data, static_cast<uInt>(n));
    std::vector<std::uint8_t> tail;
    PutBe32(tail, static_cast<std::uint32_t>(crc));
    file.write(head.data(), head.size());
    file.write(data, n);
    file.write(tail.data(), tail.size());
}

// The image's row as red, green, blue, alpha.
void RgbaRow(const Image& image, int y, std::vector<std::uint8_t>& rgb,
             std::vector<std::uint8_t>& rgba) {
    RowToRgb(image, y, rgb.data());
    const std::uint8_t* a = image.hasAlpha() ? image.alphaRow(y) : nullptr;
    for (int x = 0; x < image.width(); ++x) {
        rgba[4 * x] = rgb[3 * x];
        rgba[4 * x + 1] = rgb[3 * x + 1];
        rgba[4 * x + 2] = rgb[3 * x + 2];
        rgba[4 * x + 3] = a ? a[x] : 255;
    }
}

void WritePng(SafeFile& file, const Image& image, RowProgress& progress) {
    const int w = image.width(), h = image.height();
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.write(kSignature, sizeof kSignature);
    std::vector<std::uint8_t> ihdr;
    PutBe32(ihdr, static_cast<std::uint32_t>(w));
    PutBe32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, filter set 0, no interlace
    WriteChunk(file, "IHDR", ihdr.data(), ihdr.size());

    struct Deflater {
        z_stream z{};
        bool open = false;
        ~Deflater() {
            if (open) deflateEnd(&z);
        }
    } d;
    if (deflateInit(&d.z, Z_DEFAULT_COMPRESSION) != Z_OK) {
        throw EngineError("Not enough memory for PNG compression");
    }
    d.open = true;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * 3);
    std::vector<std::uint8_t> row(1 + static_cast<std::size_t>(w) * 4);  // filter byte 0
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * 4);
    std::vector<std::uint8_t> out(1 << 16);
    auto pump = [&](int flush) {
        int rc;
        do {
            d.z.next_out = out.data();
            d.z.avail_out = static_cast<uInt>(out.size());
            rc = deflate(&d.z, flush);
            if (rc == Z_STREAM_ERROR) throw EngineError("The PNG compression of the icon failed");
            const std::size_t n = out.size() - d.z.avail_out;
            if (n > 0) WriteChunk(file, "IDAT", out.data(), n);
        } while (d.z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    };
    for (int y = 0; y < h; ++y) {
        RgbaRow(image, y, rgb, rgba);
        std::copy(rgba.begin(), rgba.end(), row.begin() + 1);
        d.z.next_in = row.data();
        d.z.avail_in = static_cast<uInt>(row.size());
        pump(Z_NO_FLUSH);
        progress.done(y + 1);
    }
    d.z.next_in = nullptr;
    d.z.avail_in = 0;
    pump(Z_FINISH);
    WriteChunk(file, "IEND", nullptr, 0);
}

void WriteBmpEntry(SafeFile& file, const Image& image, RowProgress& progress) {
    const int w = image.width(), h = image.height();
    const std::size_t maskStride = (static_cast<std::size_t>(w) + 31) / 32 * 4;
    std::vector<std::uint8_t> head;
    PutLe32(head, 40);
    PutLe32(head, static_cast<std::uint32_t>(w));
    PutLe32(head, static_cast<std::uint32_t>(2 * h));  // colour rows and mask rows
    PutLe16(head, 1);
    PutLe16(head, 32);
    PutLe32(head, 0);
    PutLe32(head, static_cast<std::uint32_t>((static_cast<std::size_t>(w) * 4 + maskStride) * h));
    for (int i = 0; i < 4; ++i) PutLe32(head, 0);
    file.write(head.data(), head.size());

    // The AND mask marks fully transparent pixels; readers of 32-bit icons use the alpha
    // bytes, older ones the mask.
    std::vector<std::uint8_t> mask(maskStride * static_cast<std::size_t>(h), 0);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * 3);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * 4);
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * 4);
    for (int y = h - 1, n = 0; y >= 0; --y, ++n) {
        RgbaRow(image, y, rgb, rgba);
        std::uint8_t* m = &mask[static_cast<std::size_t>(n) * maskStride];
        for (int x = 0; x < w; ++x) {
            bgra[4 * x] = rgba[4 * x + 2];
            bgra[4 * x + 1] = rgba[4 * x + 1];
            bgra[4 * x + 2] = rgba[4 * x];
            bgra[4 * x + 3] = rgba[4 * x + 3];
            if (rgba[4 * x + 3] == 0) m[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        file.write(bgra.data(), bgra.size());
        progress.done(n + 1);
    }
    file.write(mask.data(), mask.size());
}

}  // namespace

void WriteIco(const Image& image, WriterParams&, const std::string& path, EngineControl& control) {
    if (image.empty()) return;
    const int w = image.width(), h = image.height();
    const bool png = w > kLargestBmpEntry || h > kLargestBmpEntry;

    SafeFile file(path, control.resultFile);
    auto directory = [&](std::uint32_t bytes) {
        std::vector<std::uint8_t> d;
        PutLe16(d, 0);
        PutLe16(d, 1);                                             // icon
        PutLe16(d, 1);                                             // one image
        d.push_back(static_cast<std::uint8_t>(w >= 256 ? 0 : w));  // 0 stands for 256 or more
        d.push_back(static_cast<std::uint8_t>(h >= 256 ? 0 : h));
        d.push_back(0);  // no palette
        d.push_back(0);
        PutLe16(d, 1);   // planes
        PutLe16(d, 32);  // bits per pixel
        PutLe32(d, bytes);
        PutLe32(d, kDirectoryBytes);
        return d;
    };
    file.write(directory(0).data(), kDirectoryBytes);
    RowProgress progress(control, h);
    if (png) {
        WritePng(file, image, progress);
    } else {
        WriteBmpEntry(file, image, progress);
    }
    const std::int64_t end = FilePosition(file);
    if (end > 0xFFFFFFF0LL) throw EngineError("The image is too large for an icon file");
    PatchFile(file, 0, directory(static_cast<std::uint32_t>(end - kDirectoryBytes)));
    file.commit();
}

}  // namespace tess
