#pragma once
// PNG files (and icons holding one) with an ancillary chunk that claims 2^31 - 1 bytes in
// a file of a few dozen: alone after the header, or after a complete image.

#include <string>
#include <vector>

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

}  // namespace fixtures
