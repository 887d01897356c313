#pragma once
// The base of the reader tests: a temporary folder of its own and the read's
// collaborators.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <dirent.h>
#include <unistd.h>

#include "engine/codecs/image_reader.h"
#include "engine/codecs/reader_fixtures.h"
#include "support/temp_folder.h"

namespace fixtures {

// A test with its own temporary folder and the read's collaborators.
struct ReaderTest : ::testing::Test {
    ::support::TempFolder folder{"reader"};
    const std::filesystem::path& dir = folder.path;
    std::string put(const std::string& name, const Bytes& b) {
        const std::string p = folder.file(name);
        WriteBytes(p, b);
        return p;
    }
    tess::WriterParams params;
    tess::EngineControl control;
    tess::Image image;
};

// The number of this process's open file descriptors, to show that reads leave none open.
inline int OpenDescriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

}  // namespace fixtures
