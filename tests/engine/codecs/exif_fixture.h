// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small EXIF (TIFF-structured) block made to order: IFD0, the EXIF sub-IFD and the
// thumbnail's IFD1, each with single SHORT or LONG values, in either byte order. For the
// tests of the orientation, the pixel-size rewrite and the pipeline's use of them.

#include <tiff.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

struct ExifTag {
    std::uint16_t tag;
    std::uint16_t type;  // TIFF_SHORT or TIFF_LONG
    std::uint32_t value;
};

// IFD0 holds its tags and, when sub is not empty, the EXIF pointer; IFD1 follows when
// ifd1 is not empty.
inline std::vector<std::uint8_t> MakeExifBlock(bool little, const std::vector<ExifTag>& ifd0,
                                               const std::vector<ExifTag>& sub = {},
                                               const std::vector<ExifTag>& ifd1 = {}) {
    std::vector<std::uint8_t> b;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = little ? 8 * i : 8 * (bytes - 1 - i);
            b.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    };
    auto ifdSize = [](std::size_t n) { return static_cast<std::uint32_t>(2 + 12 * n + 4); };
    const std::size_t n0 = ifd0.size() + (sub.empty() ? 0 : 1);
    const std::uint32_t subAt = 8 + ifdSize(n0);
    const std::uint32_t ifd1At = subAt + (sub.empty() ? 0 : ifdSize(sub.size()));
    auto ifd = [&](const std::vector<ExifTag>& tags, bool pointer, std::uint32_t next) {
        put(static_cast<std::uint32_t>(tags.size() + (pointer ? 1 : 0)), 2);
        for (const ExifTag& t : tags) {
            put(t.tag, 2), put(t.type, 2), put(1, 4);
            if (t.type == TIFF_SHORT)
                put(t.value, 2), put(0, 2);
            else
                put(t.value, 4);
        }
        if (pointer) put(TIFFTAG_EXIFIFD, 2), put(TIFF_LONG, 2), put(1, 4), put(subAt, 4);
        put(next, 4);
    };
    b = little ? std::vector<std::uint8_t>{'I', 'I', 42, 0}
               : std::vector<std::uint8_t>{'M', 'M', 0, 42};
    put(8, 4);
    ifd(ifd0, !sub.empty(), ifd1.empty() ? 0 : ifd1At);
    if (!sub.empty()) ifd(sub, false, 0);
    if (!ifd1.empty()) ifd(ifd1, false, 0);
    return b;
}

// The APP1 payload of a JPEG carrying the block.
inline std::vector<std::uint8_t> ExifApp1(const std::vector<std::uint8_t>& block) {
    std::vector<std::uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), block.begin(), block.end());
    return app1;
}

}  // namespace fixtures
