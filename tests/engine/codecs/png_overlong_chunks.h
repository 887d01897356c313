// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PNG files (and icons holding one) with an ancillary chunk that claims 2^31 - 1 bytes in
// a file of a few dozen: alone after the header, or after a complete image.

#include <string>
#include <vector>

#include <zlib.h>

#include "engine/codecs/reader_fixtures.h"

namespace fixtures {

inline const std::vector<std::string>& OverlongChunkKinds() {
    static const std::vector<std::string> kinds = {"zTXt", "tEXt", "iTXt", "sPLT", "iCCP",
                                                   "eXIf", "pCAL", "sTER", "prIV"};
    return kinds;
}

struct OverlongCase {
    std::string name;
    std::string extension;  // ".png" or ".ico"
    Bytes bytes;
    bool loads;  // after a complete image: read without the chunk
};

inline std::vector<OverlongCase> OverlongChunkCases() {
    PngSpec spec;
    spec.width = 5;
    spec.height = 3;
    const Bytes image = MakePng(spec);
    const Bytes header(image.begin(), image.begin() + 33);  // signature and IHDR
    const Bytes complete(image.begin(), image.end() - 12);  // IEND dropped
    std::vector<OverlongCase> cases;
    for (const std::string& kind : OverlongChunkKinds()) {
        Bytes chunk = {0x7F, 0xFF, 0xFF, 0xFF};
        chunk.insert(chunk.end(), kind.begin(), kind.end());
        const std::string body = "Comment";
        chunk.insert(chunk.end(), body.begin(), body.end());
        chunk.insert(chunk.end(), {0, 0, 'a', 'b', 'c'});
        for (const bool after : {false, true}) {
            Bytes png = after ? complete : header;
            png.insert(png.end(), chunk.begin(), chunk.end());
            const std::string where = after ? " after a complete image" : " alone";
            cases.push_back({kind + where, ".png", png, after});
            cases.push_back(
                {kind + where + " in an icon", ".ico", MakeIco({IcoEntry{png, 5, 3, 32}}), after});
        }
    }
    return cases;
}

// A 5 x 3 PNG with `count` zTXt chunks before its image data, each decompressing to
// `bytesEach` bytes: a small file whose texts together would take count x bytesEach.
inline Bytes ManyTextChunksPng(int count, std::size_t bytesEach) {
    PngSpec spec;
    spec.width = 5;
    spec.height = 3;
    const Bytes image = MakePng(spec);
    const std::string text(bytesEach, 'x');
    uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), 9);
    packed.resize(packedSize);
    Bytes body = {'z', 'T', 'X', 't', 'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    body.insert(body.end(), packed.begin(), packed.end());
    const std::uint32_t length = static_cast<std::uint32_t>(body.size() - 4);
    const auto crc =
        static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
    Bytes chunk = {std::uint8_t(length >> 24), std::uint8_t(length >> 16),
                   std::uint8_t(length >> 8), std::uint8_t(length)};
    chunk.insert(chunk.end(), body.begin(), body.end());
    chunk.insert(chunk.end(), {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16),
                               std::uint8_t(crc >> 8), std::uint8_t(crc)});
    Bytes png(image.begin(), image.begin() + 33);  // signature and IHDR
    for (int i = 0; i < count; ++i) png.insert(png.end(), chunk.begin(), chunk.end());
    png.insert(png.end(), image.begin() + 33, image.end());
    return png;
}

}  // namespace fixtures
