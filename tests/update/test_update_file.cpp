// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "update/help_file.h"
#include "update/update_file.h"
#include "update/version_info.h"

namespace {

struct LinesCase {
    const char* name;
    QByteArray body;
    QStringList lines;
};

// CR LF is joined in that order alone, so "a\n\rb" holds two breaks with an empty line between
// them. A break ends a line rather than starting one, which is why "title\r\n" gives one line and
// an empty body none.
TEST(UpdateFileTest, SplitsAtEachKindOfLineBreak) {
    const LinesCase cases[] = {
        {"empty", "", {}},
        {"one line", "title", {"title"}},
        {"final break starts no line", "title\r\n", {"title"}},
        {"LF", "a\nb\nc", {"a", "b", "c"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"CR LF is one break", "a\r\nb\r\n", {"a", "b"}},
        {"LF CR is two", "a\n\rb", {"a", "", "b"}},
        {"empty lines kept", "a\n\n\nb", {"a", "", "", "b"}},
        {"spaces kept", " a \n 1.0 \n", {" a ", " 1.0 "}},
    };
    for (const LinesCase& c : cases) EXPECT_EQ(tess::SplitUpdateLines(c.body), c.lines) << c.name;
}

// Each byte must become the character of the same number: E9 is U+00E9 and 80 is U+0080. Decoding
// as UTF-8 would lose both, since neither is a valid sequence here.
TEST(UpdateFileTest, SingleByteTextKeepsEveryByte) {
    const QStringList lines = tess::SplitUpdateLines(QByteArray("t\n\xe9\x80", 4));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QString(QChar(0xe9)) + QChar(0x80));
}

TEST(UpdateFileTest, LineTwoAgainstTheProductVersion) {
    struct Case {
        QByteArray body;
        const char* product;
        bool found;
        const char* version;
    } const cases[] = {
        {"T\n1.0.8\n", "1.0.8", false, ""},
        {"T\n1.0.9\n", "1.0.8", true, "1.0.9"},
        {"T\n1.0.7\n", "1.0.8", true, "1.0.7"},
        {"T\n1.0.8 \n", "1.0.8", true, "1.0.8 "},
        {"T\n1.0.8", "1.0.8", false, ""},
        {"T\n", "1.0.8", false, ""},
        {"T\n\n1.0.9", "1.0.8", false, ""},
        {"T\n1.0.9", "", true, "1.0.9"},  // a build without a version finds any line 2
        {"\n1.0.9\nx", "1.0.8", true, "1.0.9"},
    };
    for (const Case& c : cases) {
        const tess::UpdateOutcome outcome =
            tess::ReadUpdateFile(c.body, QString::fromLatin1(c.product));
        EXPECT_EQ(outcome.found, c.found) << c.body.constData();
        EXPECT_EQ(outcome.version, QString::fromLatin1(c.version)) << c.body.constData();
    }
}

TEST(UpdateFileTest, OnlyHttpAddressesAreRequested) {
    struct Case {
        const char* address;
        const char* url;  // empty: never requested
    } const cases[] = {
        {"https://tessarine.corvisk.example/update.txt",
         "https://tessarine.corvisk.example/update.txt"},
        {"http://host/update.txt", "http://host/update.txt"},
        {"HTTPS://host/update.txt", "https://host/update.txt"},
        {"host/update.txt", "http://host/update.txt"},
        {"host:8080/update.txt", "http://host:8080/update.txt"},
        {"", ""},
        {"   ", ""},
        {"file:///etc/passwd", ""},
        {"ftp://host/update.txt", ""},
        {"javascript://host/x", ""},
        {"http:///update.txt", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tess::UpdateUrl(QString::fromLatin1(c.address)).toString(),
                  QString::fromLatin1(c.url))
            << c.address;
}

TEST(UpdateFileTest, BuildAddressesAreHttp) {
    // A distribution may leave the update address empty; a non-empty one must be requested.
    if (!tess::DefaultUpdateAddress().isEmpty()) {
        EXPECT_FALSE(tess::UpdateUrl(tess::DefaultUpdateAddress()).isEmpty());
    }
    // The home page has no such exception: an empty address gives an empty URL and fails here.
    EXPECT_FALSE(tess::UpdateUrl(tess::DefaultHomePageAddress()).isEmpty());
}

TEST(VersionInfoTest, ProductVersionIsTheProjectVersion) {
    const tess::TVersionInfo info = tess::ReadVersionInfo();
    EXPECT_EQ(info.ProductVersion, QStringLiteral(TESSARINE_VERSION));
    EXPECT_FALSE(info.ProductVersion.isEmpty());
    EXPECT_EQ(info.ProductName, QStringLiteral("Corvisk Tessarine\u2122"));
}

// Each test gets its own temporary root, deleted with the fixture. touch makes an empty file and
// its parent folders; an ASSERT that fails inside it ends touch, not the calling test.
struct HelpFileTest : ::testing::Test {
    QTemporaryDir root;
    void touch(const QString& relative) {
        const QString path = root.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

// The steps build on each other: nothing is found at first, then the copy in the share folder next
// to bin, and once both exist the one in bin wins.
TEST_F(HelpFileTest, BesideTheExecutableFirstThenShare) {
    const QString bin = root.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    EXPECT_EQ(tess::FindHelpFile(bin), QString());
    touch("share/tessarine/tessarine.html");
    EXPECT_EQ(tess::FindHelpFile(bin), root.filePath("share/tessarine/tessarine.html"));
    touch("bin/tessarine.html");
    EXPECT_EQ(tess::FindHelpFile(bin), root.filePath("bin/tessarine.html"));
}

TEST_F(HelpFileTest, NeverTheWorkingFolder) {
    touch("work/tessarine.html");
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.filePath("work")));
    // A help file does lie in the current folder now, so a lookup that resolved an empty or "."
    // folder against it would find that file.
    EXPECT_EQ(tess::FindHelpFile(root.filePath("bin")), QString());
    EXPECT_EQ(tess::FindHelpFile(QString()), QString());
    EXPECT_EQ(tess::FindHelpFile(QStringLiteral(".")), QString());
    // The working folder belongs to the whole process, so later tests need the old one back.
    QDir::setCurrent(saved);
}

// mkpath makes tessarine.html itself a folder, so a check for mere existence would wrongly accept
// it.
TEST_F(HelpFileTest, AFolderOfThatNameIsNoHelpFile) {
    ASSERT_TRUE(QDir().mkpath(root.filePath("bin/tessarine.html")));
    EXPECT_EQ(tess::FindHelpFile(root.filePath("bin")), QString());
}

}  // namespace
