// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <iterator>

namespace support {

TempFolder::TempFolder(const std::string& tag) {
    std::string name = "tess_" + tag + "_" + std::to_string(::getpid());
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string("_") + info->test_suite_name() + "_" + info->name();
    // A parameterised test's name can hold slashes; "Sum/0" becomes "Sum_0", so the folder stays
    // one level deep.
    for (char& c : name) {
        if (c == '/' || c == ' ') c = '_';
    }
    path = std::filesystem::temp_directory_path() / name;
    // Process ids are reused, so a killed run may have left this path behind.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
    // With an error_code a failed removal cannot throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// Counts direct children, without descending into subfolders.
std::size_t TempFolder::entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path), {}));
}

}  // namespace support
