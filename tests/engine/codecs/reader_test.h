// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of the reader tests: a temporary folder of its own and the read's
// collaborators.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

// Runs step in a child process of its own and gives whether it returned true there and
// the child's peak resident size in kilobytes (getrusage through wait4); -1 when the
// child could not be started or waited for.
struct ChildRun {
    bool ok = false;
    long peakKb = -1;
};
inline ChildRun RunInChild(const std::function<bool()>& step) {
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) ::_exit(step() ? 0 : 1);
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child) return {};
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, usage.ru_maxrss};
}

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
