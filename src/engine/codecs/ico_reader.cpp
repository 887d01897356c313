// SPDX-License-Identifier: GPL-3.0-or-later
// Windows icon reading, our own code: the directory's largest entry (then its deepest),
// PNG-coded or a DIB whose AND mask becomes the alpha plane.

#include <cstring>
#include <vector>

#include "engine/codecs/reader_private.h"
#include "engine/imaging/limits.h"

namespace tess::detail {

namespace {

struct IcoChoice {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    bool png = false;
    std::int64_t width = 0, height = 0;
    int depth = 0;
};

// Looks at each entry's own header rather than trusting the directory, whose sizes and
// depths are often wrong (0 for 256, 0 bits for PNG entries). truncated (when given) tells
// whether an entry's data runs past the end of the file.
bool SelectIcoEntry(std::FILE* f, IcoChoice& best, bool* truncated = nullptr) {
    std::uint8_t head[6];
    if (!ReadExact(f, head, sizeof head) || Le16(head) != 0 || Le16(head + 2) != 1) return false;
    const int count = std::min<int>(Le16(head + 4), limits::kIcoMaxEntries);
    if (count == 0) return false;
    std::vector<std::uint8_t> dir(static_cast<std::size_t>(count) * 16);
    if (!ReadExact(f, dir.data(), dir.size())) return false;
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    const long fileSize = std::ftell(f);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* e = dir.data() + 16 * i;
        IcoChoice c;
        c.offset = Le32(e + 12);
        c.size = Le32(e + 8);
        if (fileSize < 0) continue;
        if (static_cast<std::uint64_t>(c.offset) + c.size > static_cast<std::uint64_t>(fileSize) &&
            truncated)
            *truncated = true;
        if (c.offset >= static_cast<std::uint64_t>(fileSize)) continue;
        if (c.size > fileSize - c.offset) c.size = static_cast<std::uint32_t>(fileSize - c.offset);
        std::uint8_t h[40] = {};
        if (std::fseek(f, static_cast<long>(c.offset), SEEK_SET) != 0) continue;
        const std::size_t got = std::fread(h, 1, sizeof h, f);
        if (got >= 24 && std::memcmp(h, "\x89PNG\r\n\x1A\n", 8) == 0) {
            c.png = true;
            c.width = Be32(h + 16);
            c.height = Be32(h + 20);
            const int channels[] = {1, 0, 3, 1, 2, 0, 4};
            const int type = h[25] <= 6 ? h[25] : 1;
            c.depth = h[24] * (channels[type] ? channels[type] : 1);
        } else if (got >= 16 && Le32(h) >= 12) {
            c.width = static_cast<std::int32_t>(Le32(h + 4));
            c.height = static_cast<std::int32_t>(Le32(h + 8)) / 2;
            c.depth = Le16(h + 14);
        } else {
            continue;
        }
        // An entry no image could have is passed over (and its size never multiplied).
        if (c.width <= 0 || c.height <= 0 || c.width > limits::kMaxSidePx ||
            c.height > limits::kMaxSidePx)
            continue;
        if (!found || c.width * c.height > best.width * best.height ||
            (c.width * c.height == best.width * best.height && c.depth > best.depth)) {
            best = c;
            found = true;
        }
    }
    return found;
}

}  // namespace

LoadResult ReadIco(const ReadContext& ctx, Image& image) {
    IcoChoice c;
    bool truncated = false;
    const bool found = SelectIcoEntry(ctx.file, c, &truncated);
    // An entry cut off by the end of the file would either be passed over (and a smaller
    // one taken in its place) or lose its last rows: the file fails as a truncated one.
    if (truncated) ctx.fail("the file is truncated (an entry's data runs past its end)");
    if (!found) ctx.fail("the file is damaged or not an icon");
    ctx.checkSize(c.width, c.height);
    if (c.size == 0 || c.size > limits::kIcoMaxEntryBytes) ctx.fail("the icon entry is damaged");
    // The entry is decoded from memory through an ordinary stream, so that the PNG and
    // bitmap readers need no second input path.
    std::vector<std::uint8_t> bytes(c.size);
    if (std::fseek(ctx.file, static_cast<long>(c.offset), SEEK_SET) != 0 ||
        !ReadExact(ctx.file, bytes.data(), bytes.size()))
        ctx.fail("the file is truncated");
    FilePtr mem(fmemopen(bytes.data(), bytes.size(), "rb"));
    if (!mem) ctx.fail("not enough memory to decode it");
    ReadContext sub = ctx;
    sub.file = mem.get();
    WriterParams& params = *ctx.params;
    LoadResult r;
    if (c.png) {
        WriterParams pngParams;  // an icon's inner PNG records nothing PNG-specific
        sub.params = &pngParams;
        sub.formatName = "PNG icon";
        r = ReadPng(sub, image);
        params.BitsPerSample = pngParams.BitsPerSample;
        params.SamplesPerPixel = pngParams.SamplesPerPixel;
    } else {
        const DibResult dib = DecodeDib(sub, 0, bytes.size(), true, image);
        params.BitsPerSample = dib.bitCount <= 8 ? dib.bitCount : 8;
        params.SamplesPerPixel = dib.bitCount <= 8 ? 1 : 3;
        r.storedWidth = dib.width;
        r.storedHeight = dib.height;
    }
    return r;
}

bool ProbeIco(std::FILE* f, int& w, int& h) {
    IcoChoice c;
    if (!SelectIcoEntry(f, c) || c.width > limits::kMaxSidePx || c.height > limits::kMaxSidePx)
        return false;
    w = static_cast<int>(c.width);
    h = static_cast<int>(c.height);
    return true;
}

}  // namespace tess::detail
