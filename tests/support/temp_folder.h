// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tests' one temporary folder: made fresh for the test that creates it, named after
// that test and this process (two test runs at once stay apart), removed with what it
// holds when it goes. Outside a running GoogleTest case it is named after the process only.

#include <cstddef>
#include <filesystem>
#include <string>

namespace support {

class TempFolder {
  public:
    // tag: a word of the name, to tell the folders of one test apart.
    explicit TempFolder(const std::string& tag = "t");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The path of name inside the folder.
    std::string file(const std::string& name) const { return (path / name).string(); }
    // The entries in the folder now.
    std::size_t entries() const;

    std::filesystem::path path;
};

}  // namespace support
