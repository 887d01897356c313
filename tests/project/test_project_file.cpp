// SPDX-License-Identifier: GPL-3.0-or-later
// Project files: the exact bytes written, the encodings and line rules read, and
// files that cannot be written or read.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "project/project_file.h"

// Tests the project file format in memory and on disk. ProjectFileBytes and ProjectFileLines are
// checked against tables of exact bytes, then WriteProjectFile and ReadProjectFile run on real
// files in a temporary folder made anew for each test. The writer has a single form, UTF-16
// little-endian with a mark and CR LF after each path, while the reader accepts several encodings
// and line breaks. PrintTo stands in Qt's namespace because GoogleTest finds it through the
// namespace of its argument.
QT_BEGIN_NAMESPACE
// Readable failure messages for QString comparisons.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// fromHex skips characters that are not hex digits, so the spaces in the tables only group the
// bytes.
QByteArray Hex(const char* text) {
    return QByteArray::fromHex(text);
}

// The marker text keeps a file that cannot be opened from passing as an empty one.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed ASSERT ends only this helper, not the test that called it.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct WriterCase {
    const char* name;
    QStringList paths;
    QByteArray bytes;
};

void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

class WriterBytes : public testing::TestWithParam<WriterCase> {};

TEST_P(WriterBytes, AreExactlyTheFormat) {
    // Compared as spaced hex, so that a failure prints readable bytes.
    EXPECT_EQ(tess::ProjectFileBytes(GetParam().paths).toHex(' '), GetParam().bytes.toHex(' '));
    // and read back as the same paths
    EXPECT_EQ(tess::ProjectFileLines(GetParam().bytes), GetParam().paths);
}

// Each character is written low byte first, so U+00E9 becomes e9 00. U+1F600 lies beyond 16 bits
// and takes the surrogate pair D83D DE00, written 3d d8 00 de. An empty list is the mark alone,
// and the last path has its break like the others.
INSTANTIATE_TEST_SUITE_P(
    ProjectFile, WriterBytes,
    testing::Values(WriterCase{"empty_list", {}, Hex("fffe")},
                    WriterCase{"one_path",
                               {"C:\\x.jpg"},
                               Hex("fffe 4300 3a00 5c00 7800 2e00 6a00 7000 6700 0d00 0a00")},
                    WriterCase{"non_ascii_and_beyond_the_basic_plane",
                               {QString::fromUtf8("/é/\xF0\x9F\x98\x80.png")},
                               Hex("fffe 2f00 e900 2f00 3dd8 00de 2e00 7000 6e00 6700 0d00 0a00")},
                    WriterCase{"three_paths_each_with_its_break",
                               {"/a", "/b c", "/d"},
                               Hex("fffe 2f00 6100 0d00 0a00 2f00 6200 2000 6300 0d00 0a00"
                                   " 2f00 6400 0d00 0a00")}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReaderCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

class ReaderLines : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderLines, FollowTheEncodingAndLineRules) {
    EXPECT_EQ(tess::ProjectFileLines(GetParam().bytes), GetParam().lines);
}

// In the Windows-1252 case e9 is followed by a line feed, which is not valid UTF-8, so the whole
// file is read as 1252: 80 gives the euro sign, and 81, which has no character there, stays
// U+0081. CR, LF and CR LF each end one line, but LF CR is two breaks, hence the empty line
// between "d" and "e". The NUL case passes its length, 7, because QByteArray would otherwise stop
// at the NUL itself.
INSTANTIATE_TEST_SUITE_P(
    ProjectFile, ReaderLines,
    testing::Values(
        ReaderCase{"utf16le_mark", Hex("fffe 6100 e900 0d00 0a00 6200"), {"a\u00e9", "b"}},
        ReaderCase{"utf16be_mark", Hex("feff 0061 00e9 000d 000a 0062"), {"a\u00e9", "b"}},
        ReaderCase{"utf8_mark", Hex("efbbbf 61c3a9 0d0a 62"), {"a\u00e9", "b"}},
        ReaderCase{"utf8_mark_keeps_a_bad_byte_as_replacement", Hex("efbbbf 61e9"), {"a\ufffd"}},
        ReaderCase{"no_mark_valid_utf8", Hex("2f61c3a9 0a 2fe282ac"), {"/a\u00e9", "/\u20ac"}},
        ReaderCase{"no_mark_windows_1252",
                   Hex("2f61e9 0a 2f80 9f 81"),
                   {"/a\u00e9", "/\u20ac\u0178\u0081"}},
        ReaderCase{
            "no_mark_plain_ascii", QByteArray("/p/a.jpg\r\n/p/b.jpg"), {"/p/a.jpg", "/p/b.jpg"}},
        ReaderCase{"final_odd_byte_ignored", Hex("fffe 6100 62"), {"a"}},
        ReaderCase{"mark_and_one_byte_is_empty", Hex("fffe 61"), {}},
        ReaderCase{"mark_alone_is_empty", Hex("feff"), {}},
        ReaderCase{"empty_file", QByteArray(), {}},
        ReaderCase{"one_byte_file", QByteArray("x"), {"x"}},
        ReaderCase{"nul_ends_utf16_text", Hex("fffe 6100 0000 6200 0a00 6300"), {"a"}},
        ReaderCase{"nul_ends_ansi_text", QByteArray("a\nb\0c\nd", 7), {"a", "b"}},
        ReaderCase{
            "cr_lf_crlf_mixed", QByteArray("a\rb\nc\r\nd\n\re"), {"a", "b", "c", "d", "", "e"}},
        ReaderCase{"trailing_break_starts_no_line", QByteArray("a\r\n"), {"a"}},
        ReaderCase{"trailing_lone_cr", QByteArray("a\r"), {"a"}},
        ReaderCase{"only_a_break_is_one_empty_line", Hex("fffe 0d00 0a00"), {""}},
        ReaderCase{
            "empty_lines_kept", QByteArray("\n\na\r\n\r\nb\n\n"), {"", "", "a", "", "b", ""}},
        ReaderCase{
            "no_other_breaks_or_trimming", QByteArray(" a \x0b\x0c\tb "), {" a \x0b\x0c\tb "}},
        ReaderCase{"utf16_line_separator_is_text", Hex("fffe 6100 2820 6200"), {"a\u2028b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectWindowTitle, NamesTheFileOfTheProject) {
    // With no path the title is the program's name alone; otherwise the part after the last "/"
    // stands before it.
    EXPECT_EQ(tess::ProjectWindowTitle(""), "Corvisk Tessarine");
    EXPECT_EQ(tess::ProjectWindowTitle("/d/Trips/Rome.ctj"), "Rome.ctj - Corvisk Tessarine");
    EXPECT_EQ(tess::ProjectWindowTitle("C:Rome.ctj"),
              "C:Rome.ctj - Corvisk Tessarine");  // ":" is a letter
    EXPECT_EQ(tess::ProjectWindowTitle("plain"), "plain - Corvisk Tessarine");
}

class ProjectFileOnDisk : public testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Hidden names are listed too, so that a temporary file with a leading dot would be seen.
    QStringList entries() const {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir m_dir;
};

TEST_F(ProjectFileOnDisk, WriteReplacesTheOldFileCompletelyAndReadsBack) {
    const QString file = path("Rome.ctj");
    QString error;
    ASSERT_TRUE(tess::WriteProjectFile(file, {"/p/1.jpg", "/p/2.jpg", "/p/3.jpg"}, &error))
        << error.toStdString();
    // Narrows the permissions between the two writes, to show that replacing the file carries them
    // over.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(tess::WriteProjectFile(file, {"/q"}, &error));
    EXPECT_EQ(FileBytes(file), Hex("fffe 2f00 7100 0d00 0a00"));  // no remains of the longer list
    // Qt reports the rights of the current user next to those of the owner, so both pairs of flags
    // are expected.
    EXPECT_EQ(QFile::permissions(file),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);  // kept
    EXPECT_EQ(entries(), QStringList{"Rome.ctj"});  // no temporary left

    // The old entry shows that reading replaces the list and does not append to it.
    QStringList lines{"stale"};
    ASSERT_TRUE(tess::ReadProjectFile(file, lines, &error));
    EXPECT_EQ(lines, QStringList{"/q"});
    ASSERT_TRUE(tess::WriteProjectFile(file, {}, &error));
    EXPECT_EQ(FileBytes(file), Hex("fffe"));
    ASSERT_TRUE(tess::ReadProjectFile(file, lines, &error));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ProjectFileOnDisk, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    const QString readOnly = path("kept.ctj");
    WriteBytes(readOnly, Hex("fffe 6100 0d00 0a00"));
    // Only the file is read-only. Its folder still allows a replacement by renaming, so the writer
    // has to respect the permission of the file itself.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup));
    QString error;
    EXPECT_FALSE(tess::WriteProjectFile(readOnly, {"/new"}, &error));
    EXPECT_EQ(error, "Cannot create file \"" + readOnly + "\". Permission denied");
    EXPECT_EQ(FileBytes(readOnly), Hex("fffe 6100 0d00 0a00"));

    const QString noFolder = path("missing/p.ctj");
    EXPECT_FALSE(tess::WriteProjectFile(noFolder, {"/new"}, &error));
    EXPECT_EQ(error, "Cannot create file \"" + noFolder + "\". No such file or folder");

    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.ctj"));
    EXPECT_FALSE(tess::WriteProjectFile(path("folder.ctj"), {"/new"}, &error));
    EXPECT_EQ(error, "Cannot create file \"" + path("folder.ctj") + "\". It is a folder");
    EXPECT_EQ(entries(), (QStringList{"folder.ctj", "kept.ctj"}));  // no temporary left
}

TEST_F(ProjectFileOnDisk, APathWithALineBreakIsNotWrittenAsTwoNames) {
    const QString file = path("p.ctj");
    WriteBytes(file, Hex("fffe"));
    QString error;
    // Read back, the second path would become two rows. The whole write is refused, the good first
    // path included, and the file keeps its old bytes.
    EXPECT_FALSE(tess::WriteProjectFile(file, {"/ok.jpg", "/two\nlines.jpg"}, &error));
    EXPECT_TRUE(
        error.startsWith("Cannot create file \"" + file + "\". The photo \"/two\nlines.jpg\""))
        << error.toStdString();
    EXPECT_EQ(FileBytes(file), Hex("fffe"));
}

TEST_F(ProjectFileOnDisk, UnreadableFilesSayWhyAndGiveNoLines) {
    const QString big = path("big.ctj");
    {
        QFile f(big);  // sparse: a gigabyte costs nothing on disk
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 1 << 30 bytes is 16 times the limit of 64 MB.
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    const QString manyLines = path("lines.ctj");
    // Each byte is one empty line, one more than allowed. At about a megabyte the file stays far
    // below the size limit, so only the line count can refuse it.
    WriteBytes(manyLines, QByteArray(tess::kMaxProjectFileLines + 1, '\n'));
    const QString fifo = path("pipe.ctj");
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a reader
    // that did not look at the kind of file could hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case {
        QString path, reason;
    } cases[] = {
        {path("missing.ctj"), "No such file or folder"},
        {m_dir.path(), "It is not a file"},
        {fifo, "It is not a file"},
        {big, "The file is larger than 64 MB, more than a project file can be"},
        {manyLines, "The file holds more than 1000000 lines, more than a project file can have"},
        // Unreadable even for root: address 0 of the process is not mapped.
        {"/proc/self/mem", "Input/output error"},
    };
    for (const Case& c : cases) {
        QStringList lines{"stale"};
        QString error;
        EXPECT_FALSE(tess::ReadProjectFile(c.path, lines, &error)) << c.path.toStdString();
        EXPECT_EQ(error, "Cannot open file \"" + c.path + "\". " + c.reason);
        // The list is emptied on failure as well, so a caller cannot go on with the rows of an
        // earlier file.
        EXPECT_TRUE(lines.isEmpty());
    }
}

TEST_F(ProjectFileOnDisk, ManyLongLinesStillRead) {
    // 200,000 names, and one line of a megabyte: rows for the intake, not an error.
    QStringList names;
    for (int i = 0; i < 200'000; ++i) names << QStringLiteral("/photos/%1.jpg").arg(i);
    // In UTF-16 this line takes 2 MB and the names at most 8 MB, about 10 MB together and 200,001
    // lines: within both limits.
    names << QString(1 << 20, u'x');
    const QString file = path("many.ctj");
    QString error;
    ASSERT_TRUE(tess::WriteProjectFile(file, names, &error));
    QStringList lines;
    ASSERT_TRUE(tess::ReadProjectFile(file, lines, &error)) << error.toStdString();
    EXPECT_EQ(lines, names);
}

}  // namespace
