// SPDX-License-Identifier: GPL-3.0-or-later
// The files that make the program a desktop application: the desktop entry and the
// AppStream metainfo pass their validators, the project type is known by its glob and its
// mark, and the desktop entry offers every photo type the intake takes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "intake/intake_rules.h"

namespace {

const QString kSource = QStringLiteral(TESSARINE_SOURCE_DIR);
const QString kBinary = QStringLiteral(TESSARINE_BINARY_DIR);
const QString kDesktopFile = kSource + QStringLiteral("/packaging/org.corvisk.Tessarine.desktop");
const QString kMimeFile = kSource + QStringLiteral("/packaging/org.corvisk.Tessarine.xml");
const QString kMetainfo = kBinary + QStringLiteral("/packaging/org.corvisk.Tessarine.metainfo.xml");

struct ProgramRun {
    int exitCode = -1;
    QString output;
};

ProgramRun RunProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProgramRun result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        result.output = program + QStringLiteral(" did not run: ") + process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

// The validators come from Debian packages of scripts/debian-packages.txt.
void RequireProgram(const char* name) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty())
        << name << " is missing; install the packages of scripts/debian-packages.txt";
}

QStringList DesktopMimeTypes() {
    QFile file(kDesktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    const QRegularExpression line(QStringLiteral("^MimeType=(.*)$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(file.readAll()));
    return match.hasMatch() ? match.captured(1).split(u';', Qt::SkipEmptyParts) : QStringList();
}

TEST(DesktopFilesTest, DesktopEntryValidates) {
    RequireProgram("desktop-file-validate");
    const ProgramRun result = RunProgram(QStringLiteral("desktop-file-validate"), {kDesktopFile});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    // Hints and warnings are printed too; none are wanted.
    EXPECT_EQ(result.output.trimmed(), QString()) << result.output.toStdString();
}

TEST(DesktopFilesTest, MetainfoValidates) {
    RequireProgram("appstreamcli");
    ASSERT_TRUE(QFile::exists(kMetainfo)) << "configure the build first";
    const ProgramRun result =
        RunProgram(QStringLiteral("appstreamcli"),
                   {QStringLiteral("validate"), QStringLiteral("--no-net"), kMetainfo});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

TEST(DesktopFilesTest, EveryAcceptedPhotoTypeIsOffered) {
    const QStringList offered = DesktopMimeTypes();
    ASSERT_FALSE(offered.isEmpty());
    const QMimeDatabase mime;
    for (const QString& extension : tess::AcceptedExtensions()) {
        // Some extensions have more than one type by name (".jpx" is a JBuilder project
        // too); one of them must be the offered image type.
        QStringList types;
        for (const QMimeType& type :
             mime.mimeTypesForFileName(QStringLiteral("photo") + extension.toLower()))
            types.append(type.name());
        // An extension the MIME database has no type for (Samsung's ".srw") cannot be
        // offered by type; the file manager opens such files by name only.
        if (types.isEmpty() || (types.size() == 1 && types[0] == "application/octet-stream"))
            continue;
        bool found = false;
        for (const QString& type : types) found = found || offered.contains(type);
        EXPECT_TRUE(found) << extension.toStdString() << " is " << types.join(u',').toStdString();
    }
    EXPECT_TRUE(offered.contains(QStringLiteral("application/x-corvisk-tessarine-project")));
}

// The MIME package compiles, and a project is recognised by its name and, without one,
// by the byte-order mark before its first path.
TEST(DesktopFilesTest, ProjectTypeByGlobAndMark) {
    RequireProgram("update-mime-database");
    QTemporaryDir data;
    ASSERT_TRUE(QDir().mkpath(data.filePath("mime/packages")));
    ASSERT_TRUE(QFile::copy(kMimeFile, data.filePath("mime/packages/org.corvisk.Tessarine.xml")));
    const ProgramRun result =
        RunProgram(QStringLiteral("update-mime-database"), {data.filePath("mime")});
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    // (It also says that the folder is not on the data path, which is as meant.)
    EXPECT_FALSE(result.output.contains(QStringLiteral("rror"))) << result.output.toStdString();

    QFile globs(data.filePath("mime/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(globs.readAll().contains(":application/x-corvisk-tessarine-project:*.ctj"));
    QFile magic(data.filePath("mime/magic"));
    ASSERT_TRUE(magic.open(QIODevice::ReadOnly));
    EXPECT_TRUE(magic.readAll().contains(QByteArray("\xff\xfe/\x00", 4)));
}

QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                            : QString();
}

// The value of key in the group of a desktop file.
QString DesktopValue(const QString& text, const QString& group, const QString& key) {
    bool inGroup = false;
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(u'[')) inGroup = line == u'[' + group + u']';
        if (inGroup && line.startsWith(key + u'=')) return line.mid(key.size() + 1);
    }
    return {};
}

// Folders can be dropped on the menu entry, the window's class names it, and both the
// entry and the KDE service menu offer "Process with Corvisk Tessarine" with the same
// photo types (the service menu without the project type, which opens as a project).
TEST(DesktopFilesTest, EntryActionAndServiceMenu) {
    const QString entry = ReadText(kDesktopFile);
    EXPECT_EQ(DesktopValue(entry, "Desktop Entry", "StartupWMClass"), QStringLiteral("tessarine"));
    EXPECT_TRUE(DesktopMimeTypes().contains(QStringLiteral("inode/directory")));
    EXPECT_EQ(DesktopValue(entry, "Desktop Entry", "Actions"), QStringLiteral("process;"));
    EXPECT_EQ(DesktopValue(entry, "Desktop Action process", "Name"),
              QStringLiteral("Process with Corvisk Tessarine"));
    EXPECT_EQ(DesktopValue(entry, "Desktop Action process", "Exec"),
              QStringLiteral("tessarine %F"));

    const QString menu = ReadText(kBinary + "/packaging/org.corvisk.Tessarine.servicemenu.desktop");
    ASSERT_FALSE(menu.isEmpty()) << "configure the build first";
    EXPECT_EQ(DesktopValue(menu, "Desktop Entry", "Type"), QStringLiteral("Service"));
    QStringList photoTypes = DesktopMimeTypes();
    photoTypes.removeAll(QStringLiteral("application/x-corvisk-tessarine-project"));
    EXPECT_EQ(DesktopValue(menu, "Desktop Entry", "MimeType").split(u';', Qt::SkipEmptyParts),
              photoTypes);
    const QString action = DesktopValue(menu, "Desktop Entry", "Actions").section(u';', 0, 0);
    EXPECT_EQ(DesktopValue(menu, "Desktop Action " + action, "Name"),
              QStringLiteral("Process with Corvisk Tessarine"));
    EXPECT_EQ(DesktopValue(menu, "Desktop Action " + action, "Exec"),
              QStringLiteral("tessarine %F"));
}

// The licence as distributions read it: the AppStream data and the Debian copyright file;
// the AppStream data also has an entry for the version being built.
TEST(DesktopFilesTest, LicenceAndRelease) {
    const QString metainfo = ReadText(kMetainfo);
    EXPECT_TRUE(metainfo.contains("<project_license>GPL-3.0-or-later</project_license>"));
    EXPECT_TRUE(metainfo.contains("<release version=\"" TESSARINE_VERSION "\""))
        << "add a <release> for " TESSARINE_VERSION " to the metainfo";
    const QString copyright = ReadText(kSource + "/packaging/copyright");
    EXPECT_TRUE(copyright.startsWith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_TRUE(copyright.contains("\nFiles: *\n"));
    EXPECT_TRUE(copyright.contains("\nLicense: GPL-3+\n"));
    EXPECT_TRUE(copyright.contains("/usr/share/common-licenses/GPL-3"));
    EXPECT_FALSE(copyright.contains("All rights reserved"));
}

}  // namespace
