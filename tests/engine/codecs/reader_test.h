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

namespace fixtures {

// A test with its own temporary folder and the read's collaborators.
struct ReaderTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("tess_reader_" + std::to_string(::getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string put(const std::string& name, const Bytes& b) {
        const std::string p = (dir / name).string();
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
