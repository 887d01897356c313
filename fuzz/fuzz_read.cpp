// SPDX-License-Identifier: GPL-3.0-or-later
// One libFuzzer target per reader and one for the header probe (TESSARINE_FUZZ_FORMAT).
// The input is written to a file with the format's extension, so that the read goes the
// same way as a photo's: content sniffing first, the extension's reader when the mutated
// content no longer says anything. Any exception other than EngineError, any crash, hang
// or sanitizer report is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/codecs/image_reader.h"
#include "engine/imaging/engine_error.h"
#include "probe_extensions.h"

namespace {

const char* Extension(const char* format) {
    const std::string f = format;
    if (f == "jpeg") return ".jpg";
    if (f == "tiff") return ".tif";
    if (f == "heif") return ".heic";
    if (f == "raw") return ".dng";
    return nullptr;  // the format's own name: .png, .bmp, .gif, .ico, .j2k, .jp2, .webp ...
}

std::string& Path() {
    static std::string path;
    return path;
}

void RemoveInput() {
    if (!Path().empty()) std::remove(Path().c_str());
}

std::string PathFor(const std::string& extension) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/tessarine-fuzz-" + std::to_string(getpid()) + extension;
}

bool WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string format = TESSARINE_FUZZ_FORMAT;
    if (format == "probe") {
        // The first byte picks the name's extension (probe_extensions.h); the rest is the
        // file.
        const std::vector<std::string>& extensions = fuzzing::ProbeExtensions();
        if (size < 1) return 0;
        const std::string path = PathFor(extensions[data[0] % extensions.size()]);
        if (!WriteInput(path, data + 1, size - 1)) return 0;
        int w = 0, h = 0;
        tess::ProbeImageSize(path, w, h);
        std::remove(path.c_str());
        return 0;
    }
    if (Path().empty()) {
        const char* ext = Extension(format.c_str());
        Path() = PathFor(ext ? ext : "." + format);
        std::atexit(RemoveInput);
    }
    if (!WriteInput(Path(), data, size)) return 0;
    tess::WriterParams params;
    tess::EngineControl control;
    tess::Image image;
    tess::LoadHint hint;
    // Odd sizes ask for the automatic JPEG reduction, so that DCT scaling is fuzzed too.
    hint.jpegAutoReduce = size % 2 == 1;
    hint.wantedWidth = hint.wantedHeight = static_cast<int>(size % 64);
    try {
        tess::ReadImage(Path(), hint, params, control, image);
        int w = 0, h = 0;
        tess::ProbeImageSize(Path(), w, h);
    } catch (const tess::EngineError&) {
    }
    return 0;
}
