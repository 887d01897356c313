// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The extensions the probe target gives its input's file name, picked by the input's first
// byte: every extension of the format table, then one it does not know, so that the
// probe's check of content against extension is fuzzed too. The seeds use the same list.

#include <string>
#include <vector>

#include "engine/codecs/image_format.h"

namespace fuzzing {

inline const std::vector<std::string>& ProbeExtensions() {
    static const std::vector<std::string> extensions = [] {
        std::vector<std::string> out;
        for (const tess::FormatEntry& format : tess::FormatTable())
            for (const tess::FormatExtension& ext : format.extensions) out.push_back(ext.text);
        out.push_back(".dat");
        return out;
    }();
    return extensions;
}

// The first byte that gives a file name the extension of name (the unknown one when the
// table has none such).
inline unsigned char ProbeExtensionByte(const std::string& name) {
    const std::vector<std::string>& all = ProbeExtensions();
    const std::size_t dot = name.find_last_of('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    std::size_t i = 0;
    while (i + 1 < all.size() && all[i] != ext) ++i;
    return static_cast<unsigned char>(i);
}

}  // namespace fuzzing
