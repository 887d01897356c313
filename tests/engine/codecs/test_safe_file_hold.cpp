// SPDX-License-Identifier: GPL-3.0-or-later
// "Hold the result" (ResultFileRules::holdResults): commit() leaves the complete file out of
// place until its holder puts it there, or drops it without a trace.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/codecs/safe_file.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace tess {
namespace {

TEST(SafeFileHold, CommitHoldsUntilTheHolderPutsItInPlace) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
        support::TempFolder folder;
        const std::string target = folder.file("result.bin");
        support::WriteFileBytes(target, {'o', 'l', 'd'});
        std::vector<SafeFile> held;
        int asked = 0;
        ResultFileRules rules;
        rules.allowUnnamed = unnamed;
        rules.holdResults = &held;
        rules.beforeReplace = [&](const std::string&) { ++asked; };
        {
            SafeFile file(target, rules);
            file.write("new", 3);
            file.commit();
        }
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(asked, 0);  // asked when it is put in place, not when it is held
        EXPECT_EQ(support::ReadFileBytes(target), (support::Bytes{'o', 'l', 'd'}));
        held.front().commit();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(held.size(), 1u);  // held once: its own commit puts it in place
        EXPECT_EQ(support::ReadFileBytes(target), (support::Bytes{'n', 'e', 'w'}));
        held.clear();
        EXPECT_EQ(folder.entries(), 1u);
    }
}

TEST(SafeFileHold, ADroppedHeldFileLeavesNothing) {
    support::TempFolder folder;
    std::vector<SafeFile> held;
    ResultFileRules rules;
    rules.allowUnnamed = false;  // a named temporary file, which could be left behind
    rules.holdResults = &held;
    {
        SafeFile file(folder.file("result.bin"), rules);
        file.write("new", 3);
        file.commit();
    }
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(folder.entries(), 1u);  // the hidden temporary file
    held.clear();
    EXPECT_EQ(folder.entries(), 0u);
}

}  // namespace
}  // namespace tess
