// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "engine/codecs/safe_file.h"
#include "engine/imaging/engine_error.h"

namespace fs = std::filesystem;
using tess::SafeFile;

namespace {

// Checks on disk that SafeFile changes its target only through commit() and leaves no temporary
// file behind. Each test works in a folder of its own: it writes through a SafeFile in an inner
// scope, so that the destructor has run, then compares the target's bytes and counts the folder's
// entries. Other cases are a missing folder, file permissions, a refusal thrown from
// beforeReplace, and a child process killed before it commits.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened gives an empty string, so a missing target shows up as a text
    // mismatch.
    return {std::istreambuf_iterator<char>(in), {}};
}

struct SafeFileTest : ::testing::Test {
    // The test's name is part of the path, so tests of this fixture do not see each other's files,
    // which would upset the entry counts.
    fs::path dir =
        fs::temp_directory_path() /
        ("tess_safefile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // Hidden names are counted too, so a result of 1 means the target alone, with no named
    // temporary beside it.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
    }
};

}  // namespace

TEST_F(SafeFileTest, CommitReplacesTheTargetWhole) {
    const fs::path target = dir / "out.bin";
    // The unnamed stream is destroyed at the end of the statement, so the old text is on file
    // before SafeFile starts.
    std::ofstream(target) << "old";
    {
        SafeFile f(target.string());
        f.write("new content", 11);
        EXPECT_EQ(Slurp(target), "old");  // untouched until commit
        f.commit();
    }
    EXPECT_EQ(Slurp(target), "new content");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SafeFileTest, WithoutCommitTheTargetKeepsItsOldTextAndNoTemporaryIsLeft) {
    const fs::path target = dir / "out.bin";
    std::ofstream(target) << "old";
    {
        SafeFile f(target.string());
        f.write("partial", 7);
    }
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SafeFileTest, MissingFolderFailsWithTheTargetInTheMessage) {
    try {
        // The constructor itself must throw, since FAIL() follows directly. The message has to
        // name the file the caller asked for.
        SafeFile f((dir / "no/such/out.bin").string());
        FAIL() << "expected an error";
    } catch (const tess::EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("out.bin"), std::string::npos);
    }
}

TEST_F(SafeFileTest, AReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask) {
    const fs::path kept = dir / "private.jpg";
    std::ofstream(kept) << "old";
    // 0600 differs from the 0644 a new file gets under the umask below, so kept permissions cannot
    // be mistaken for default ones.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path fresh = dir / "new.jpg";
    // The umask belongs to the whole process, so the old one is put back after the loop. With 022,
    // 0666 becomes 0644.
    const mode_t mask = ::umask(022);
    for (const fs::path& target : {kept, fresh}) {
        SafeFile f(target.string());
        f.write("x", 1);
        f.commit();
    }
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The check before the target is replaced or created: a refusal leaves the target as it
// was and nothing beside it, in both forms of temporary file, over an old file or none.
TEST_F(SafeFileTest, ARefusedResultLeavesTheTargetAndNoTemporary) {
    for (const bool allowUnnamed : {true, false}) {
        for (const bool exists : {true, false}) {
            SCOPED_TRACE(std::string(allowUnnamed ? "unnamed" : "named") +
                         (exists ? ", over a file" : ", new"));
            const fs::path target = dir / "out.bin";
            // The round before may have left its old file; removing it gives each of the four
            // combinations a known start.
            fs::remove(target);
            if (exists) std::ofstream(target) << "old";
            tess::ResultFileRules rules;
            rules.allowUnnamed = allowUnnamed;
            std::string asked;
            rules.beforeReplace = [&](const std::string& path) {
                // Noted before the throw, to show that the callback is given the target's path and
                // not the temporary's.
                asked = path;
                throw tess::EngineError("refused");
            };
            {
                SafeFile f(target.string(), rules);
                f.write("new", 3);
                EXPECT_THROW(f.commit(), tess::EngineError);
            }
            EXPECT_EQ(asked, target.string());
            EXPECT_EQ(fs::exists(target), exists);
            if (exists) {
                EXPECT_EQ(Slurp(target), "old");
            }
            EXPECT_EQ(entries(), exists ? 1u : 0u);
        }
    }
}

TEST_F(SafeFileTest, TheNextResultOfATargetRemovesItsLeftoverFromAKill) {
    // A process killed while its hidden file exists (SIGKILL: no handler runs).
    const fs::path target = dir / "out.bin";
    std::ofstream(target) << "old";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        tess::ResultFileRules rules;
        // The temporary must have a name here: an unnamed one disappears with the process and
        // would leave nothing to clean up.
        rules.allowUnnamed = false;
        SafeFile f(target.string(), rules);
        f.write("complete", 8);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Makes sure the child died by a signal and did not reach _exit or run its destructors, which
    // would make the test meaningless.
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<fs::path> hidden;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(".out.bin.", 0) == 0) hidden.push_back(e.path());
    ASSERT_EQ(hidden.size(), 1u);
    // Names that are not a leftover of this target stay.
    const std::vector<std::string> others = {".other.bin.Ab12Cd", ".out.bin.Ab12", "out.bin.Ab12Cd",
                                             ".out.bin.Ab1-Cd"};
    // Each name misses the form .out.bin.Ab12Cd in one way: another target, a short suffix, no
    // leading dot, or a dash in the suffix.
    for (const std::string& name : others) std::ofstream(dir / name) << "keep";
    {
        SafeFile f(target.string());
        f.write("new", 3);
        f.commit();
    }
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_FALSE(fs::exists(hidden[0]));
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(entries(), 1u + others.size());
}
