// SPDX-License-Identifier: GPL-3.0-or-later
// The path texts and file tests of the core.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "util/paths.h"

namespace tess {
namespace {

TEST(Paths, PathTextFunctions) {
    EXPECT_EQ(FileNameOfPath("/a/b/c.jpg"), "c.jpg");
    EXPECT_EQ(FileNameOfPath("c:d.jpg"), "c:d.jpg");  // a colon is an ordinary character
    EXPECT_EQ(FileNameOfPath("/a/b/"), "");
    EXPECT_EQ(ExtensionOfName("IMG.Final.JPG"), ".JPG");
    EXPECT_EQ(ExtensionOfName("noext"), "");
    EXPECT_EQ(ExtensionOfName("/a.b/noext"), "");
    EXPECT_EQ(ExtensionOfName(".jpg"), ".jpg");
    // Only ASCII letters change: a locale's rules must not make "ı" (dotless i) an "I".
    EXPECT_EQ(AsciiUpper(QString::fromUtf8(".j2k.tıf")), QString::fromUtf8(".J2K.TıF"));
    EXPECT_EQ(ExcludeTrailingSeparator("/out/"), "/out");
    EXPECT_EQ(ExcludeTrailingSeparator("/out//"), "/out/");  // one separator only
    EXPECT_EQ(ExcludeTrailingSeparator("/out"), "/out");
    EXPECT_EQ(ExcludeTrailingSeparator("/"), "");
}

TEST(Paths, FileTestsTellFilesFoldersAndPipesApart) {
    QTemporaryDir dir;
    const QString d = dir.path();
    QFile file(d + "/a.jpg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/pipe.jpg").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(d + "/a.jpg", d + "/link.jpg"));
    struct Case {
        QString path;
        bool file;
        bool folder;
    } cases[] = {
        {d + "/a.jpg", true, false},     {d + "/link.jpg", true, false},
        {d + "/pipe.jpg", false, false}, {d, false, true},
        {d + "/missing", false, false},  {QString(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsExistingFile(c.path), c.file) << c.path.toStdString();
        EXPECT_EQ(IsExistingFolder(c.path), c.folder) << c.path.toStdString();
    }
}

}  // namespace
}  // namespace tess
