// SPDX-License-Identifier: GPL-3.0-or-later
// tessarine-batch itself: its log on stdout against reference texts, exit codes, usage
// errors, --show-settings, quiet mode, colours and SIGINT.

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <functional>

#include "cli/batch_process.h"
#include "support/photo_fixtures.h"

namespace tess {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Starts the command-line program as a child process in a temporary folder and checks what a
// caller sees: exit status, stdout, stderr and the files left. The fixture's start() launches it
// with a home inside that folder; run() adds the waiting and collects both streams in this struct,
// where -1 stands for an end by signal. Tests that need a live process, further environment
// variables or a terminal launch it themselves. Several tests run the program again over what an
// earlier run left, so the order of steps inside a test matters.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

class BatchCommand : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    QString home = dir.path() + "/home";

    QProcessEnvironment environment() const { return testing::BatchTestEnvironment(home); }
    // childSetup: run in the child before the program starts (limits, for instance).
    void start(QProcess& p, const QStringList& args,
               const std::function<void()>& childSetup = {}) const {
        p.setProcessEnvironment(environment());
        // The modifier runs in the child between fork and exec, so it has to be set before start()
        // and should keep to plain system calls.
        if (childSetup) p.setChildProcessModifier(childSetup);
        p.start(QStringLiteral(TESSARINE_BINARY_DIR "/tessarine-batch"), args);
        // A failed ASSERT returns from this function only. The caller goes on, and its own wait
        // then fails as well.
        ASSERT_TRUE(p.waitForStarted());
    }
    Result run(const QStringList& args, const std::function<void()>& childSetup = {}) const {
        QProcess p;
        start(p, args, childSetup);
        // EXPECT and not ASSERT, because the ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(p.waitForFinished(60000));
        Result r;
        // exitCode() means nothing after a signal, so -1 takes its place and matches none of the
        // statuses 0, 1 and 2 that the tests expect.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

// Each row holds one mistake and a text that the error must contain. That is mostly the option,
// but for values out of range it is the permitted range, as "0 to 10" for AVIFSpeed=11. "0x10" has
// the shape of a size such as 800x600, with a width of 0. The row with "x" before "-o" covers an
// option whose value is missing at the end, and the last row a call without arguments.
TEST_F(BatchCommand, UsageErrorsNameTheOption) {
    struct Case {
        QStringList args;
        const char* named;
    } cases[] = {
        {{"--bogus", "x"}, "--bogus"},
        {{"--resize", "12", "x"}, "--resize"},
        {{"--resize", "0x10", "x"}, "--resize"},
        {{"--resize-preset", "9", "x"}, "--resize-preset"},
        {{"--format", "bmp2", "x"}, "--format"},
        {{"--set", "NoSuchKey=1", "x"}, "NoSuchKey"},
        {{"--set", "JPEGQuality", "x"}, "--set"},
        {{"--set", "AVIFSpeed=11", "x"}, "0 to 10"},
        {{"--set", "JXLEffort=0", "x"}, "1 to 9"},
        {{"--color=sometimes", "x"}, "--color"},
        {{"--filter", "sharpest", "x"}, "--filter"},
        {{"--photos", "0", "x"}, "--photos"},
        {{"--photos=lots", "x"}, "--photos"},
        {{"x", "-o"}, "-o"},
        {{"--settings", "/no/such/file.ini", "x"}, "--settings"},
        {{}, "PATH"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.named)) << r.err.toStdString();
        // One newline means one line: the message comes without the usage text.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// Two photos of one name from two folders are written to one file: the later one's
// result stays, and stderr says so for the pair before the run.
TEST_F(BatchCommand, WarnsAboutRowsThatShareATarget) {
    // The widths 6, 9 and 5 tell the three sources apart in the output, whatever the files are
    // called.
    const QString a = dir.path() + "/a", b = dir.path() + "/b", out = dir.path() + "/out";
    for (const QString& folder : {a, b}) QDir().mkpath(folder);
    testing::WritePhoto(a + "/x.bmp", 6, 4, ImageFormat::Bmp);
    testing::WritePhoto(b + "/x.bmp", 9, 4, ImageFormat::Bmp);
    testing::WritePhoto(b + "/y.bmp", 5, 4, ImageFormat::Bmp);
    const Result r = run({"-o", out, "--format", "png", "--no-resize", "--no-rename",
                          "--no-watermark", a + "/x.bmp", b + "/x.bmp", b + "/y.bmp"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString first = r.err.section('\n', 0, 0);
    EXPECT_TRUE(first.contains("warning: ")) << r.err.toStdString();
    EXPECT_TRUE(first.contains(out + "/x.png")) << r.err.toStdString();
    // Three photos but a single pair that collides, so there is one warning; y.bmp has a target of
    // its own.
    EXPECT_EQ(r.err.count("warning"), 1) << r.err.toStdString();
    // Width 9 is that of b/x.bmp, the later argument, which shows whose result stayed.
    EXPECT_EQ(testing::SizeOf(out + "/x.png"), std::make_pair(9, 4));
}

// With --existing rename the shared name is numbered (no warning: nothing is replaced);
// with skip the later photo and an existing file are skipped, in the log and the exit
// status as done; a missing watermark is named on stderr and changes no status.
TEST_F(BatchCommand, ExistingFilesSharedNamesAndAMissingWatermark) {
    const QString a = dir.path() + "/a", b = dir.path() + "/b", out = dir.path() + "/out";
    testing::WritePhoto(a + "/x.bmp", 6, 4, ImageFormat::Bmp);
    testing::WritePhoto(b + "/x.bmp", 9, 4, ImageFormat::Bmp);
    testing::WritePhoto(b + "/y.bmp", 5, 4, ImageFormat::Bmp);
    // The paths stand last and in a fixed order, since that order decides which x.bmp gets the
    // plain name and which is numbered or skipped.
    const QStringList common = {"-o",          out,           "--format",       "png",
                                "--no-resize", "--no-rename", "--no-watermark", a + "/x.bmp",
                                b + "/x.bmp",  b + "/y.bmp"};
    Result r = run(QStringList{"--existing", "rename"} + common);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("warning")) << r.err.toStdString();
    // The whole listing is compared, so a stray file would fail the test too. "x (2).png" comes
    // first because a space sorts before a dot.
    EXPECT_EQ(testing::EntriesOf(out), QStringList({"x (2).png", "x.png", "y.png"}));

    // Without this the x.png of the first run would still be there, and photo 01 would be skipped
    // instead of written.
    QDir(out).removeRecursively();
    WriteBytes(out + "/y.png", "mine");
    r = run(QStringList{"--existing", "skip", "--color=never"} + common);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Photo 02 is skipped because photo 01 of the same run has just written x.png, photo 03
    // because y.png was there before the run. Both skips still leave the exit status at 0.
    EXPECT_TRUE(
        r.out.contains("[01] Processing x.bmp... OK\n[02] Processing x.bmp... Skipped\n"
                       "[03] Processing y.bmp... Skipped\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // The four bytes are no picture, so any rewriting of the file would show.
    EXPECT_EQ(ReadBytes(out + "/y.png"), "mine");

    const QString mark = dir.path() + "/gone.png";
    r = run({"-o", out, "--watermark", mark, "--existing", "replace", a + "/x.bmp"});
    // The exact comparison below also proves that stderr holds nothing but this one line.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, "tessarine-batch: watermark file " + mark +
                         " not found: photos are written without it\n");
}

// Both texts go to stdout with status 0, unlike a call without a path, which is a usage error.
// Only the beginnings are compared, so the rest of the help can change freely.
TEST_F(BatchCommand, HelpAndVersion) {
    const Result help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: tessarine-batch [OPTION]... PATH...\n"));
    const Result version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(
        version.out.startsWith("tessarine-batch (Corvisk Tessarine) " TESSARINE_VERSION "\n"));
}

TEST_F(BatchCommand, ShowSettingsWithOddValuesNeverWritesTheFile) {
    const QString settings = dir.path() + "/odd.ini";
    // Each odd value shows one reading rule. Resize=2 comes out as 1. "abc" is no number, so
    // ResizeItem shows 3 and JPEGQuality 80. Opacity=70000 keeps its low 16 bits: 70000 - 65536 =
    // 4464. "$10" is hexadecimal, so Smooth is 16. The ResizeFilter given here never shows, as
    // --filter replaces it with 2.
    const QByteArray text =
        "[General]\n"
        "Output=/photos/out\n"
        "Resize=2\n"
        "ResizeItem=abc\n"
        "CustomWidth=12\n"
        "[Output]\n"
        "JPEGQuality=abc\n"
        "Opacity=70000\n"
        "ResizeFilter=0x0B\n"
        "Smooth=$10\n"
        "[Mine]\n"
        "Key=kept\n";
    WriteBytes(settings, text);
    const Result r = run({"--settings", settings, "--set", "DCT=2", "--filter", "fast linear",
                          "--set", "WatermarkPath=/w m.png", "--show-settings"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The full text is compared, so a new key, another default or a changed order of keys has to
    // be entered here. Keys that the file lacks are printed with the values in force, and the
    // foreign section [Mine] is left out.
    EXPECT_EQ(r.out,
              "[General]\n"
              "Output=/photos/out\n"
              "ResizeItem=3\n"
              "ConvertItem=0\n"
              "RenameText=\n"
              "Resize=1\n"
              "Convert=1\n"
              "Rename=0\n"
              "CustomHeight=1024\n"
              "CustomWidth=12\n"
              "Update=1\n"
              "RenameStart=1\n"
              "CustomMode=0\n"
              "\n"
              "[Output]\n"
              "UseOriginal=0\n"
              "WatermarkPath=/w m.png\n"
              "Opacity=4464\n"
              "Watermark=0\n"
              "Proportions=1\n"
              "ResizeFilter=2\n"
              "LayerPosition=8\n"
              "MarginX=0\n"
              "MarginY=0\n"
              "Progressive=0\n"
              "JPEGQuality=80\n"
              "Smooth=16\n"
              "ColorSpace=0\n"
              "DCT=2\n"
              "Interlaced=0\n"
              "PNGFilter=0\n"
              "Compression=9\n"
              "GIFInterlaced=0\n"
              "Huffman=0\n"
              "TIFFCompression=0\n"
              "RLE=0\n"
              "AutoRotate=1\n"
              "Metadata=0\n"
              "ColorProfile=0\n"
              "KeepFolders=0\n"
              "ExistingFiles=0\n"
              "KeepFileTime=0\n"
              "TargetSizeKB=0\n"
              "WebPQuality=80\n"
              "WebPLossless=0\n"
              "AVIFQuality=60\n"
              "AVIFSpeed=6\n"
              "AVIFChroma=0\n"
              "HEICQuality=80\n"
              "JXLQuality=90\n"
              "JXLLossless=0\n"
              "JXLEffort=7\n");
    // Byte for byte the same, including the odd values and [Mine]: options given for one run are
    // not stored. The next check adds that no settings file appears in the test's home either.
    EXPECT_EQ(ReadBytes(settings), text);
    EXPECT_FALSE(QFileInfo::exists(home + "/.config/tessarine/tessarine.ini"));
}

// The rotation flags set the AutoRotate key; the later one wins.
TEST_F(BatchCommand, AutoRotateFlags) {
    // The row without flags pins the value in force when nothing is said. The last row shows that
    // the order on the command line also decides between --set and a flag.
    const struct {
        QStringList flags;
        // The newlines on both sides make the search match a whole line, not a part of a longer
        // key or value.
        const char* line;
    } cases[] = {
        {{}, "\nAutoRotate=1\n"},
        {{"--no-auto-rotate"}, "\nAutoRotate=0\n"},
        {{"--no-auto-rotate", "--auto-rotate"}, "\nAutoRotate=1\n"},
        {{"--set", "AutoRotate=1", "--no-auto-rotate"}, "\nAutoRotate=0\n"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.flags + QStringList{"--show-settings"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(c.line)) << c.flags.join(' ').toStdString();
    }
    EXPECT_TRUE(run({"--help"}).out.contains("--auto-rotate | --no-auto-rotate"));
}

// The options of names, folders, existing files, file times, size modes and target size
// set their keys, and --set reaches every one of them.
TEST_F(BatchCommand, WorkflowOptionsSetTheirKeys) {
    // CustomWidth carries the number for every size mode: the edge length for CustomMode 1 and 2,
    // the percentage for 3, the width for 0. A later --resize therefore has to put the mode back
    // to 0, or 800 would be read as a percentage. Target sizes are kept in KB, so 300K gives 300
    // and 2m gives 2 * 1024 = 2048.
    const struct {
        QStringList flags;
        QStringList lines;
    } cases[] = {
        {{"--keep-folders", "--keep-file-time"}, {"KeepFolders=1", "KeepFileTime=1"}},
        {{"--existing", "skip"}, {"ExistingFiles=1"}},
        {{"--existing=rename"}, {"ExistingFiles=2"}},
        {{"--existing", "replace"}, {"ExistingFiles=0"}},
        {{"--long-edge", "1600"}, {"CustomMode=1", "CustomWidth=1600", "ResizeItem=8", "Resize=1"}},
        {{"--short-edge", "600"}, {"CustomMode=2", "CustomWidth=600"}},
        {{"--percent", "50"}, {"CustomMode=3", "CustomWidth=50"}},
        {{"--percent", "50", "--resize", "800x600"}, {"CustomMode=0", "CustomWidth=800"}},
        {{"--target-size", "300K"}, {"TargetSizeKB=300"}},
        {{"--target-size", "2m"}, {"TargetSizeKB=2048"}},
        {{"--set", "RenameStart=0", "--set", "CustomMode=2", "--set", "KeepFolders=1", "--set",
          "ExistingFiles=2", "--set", "KeepFileTime=1", "--set", "TargetSizeKB=99"},
         {"RenameStart=0", "CustomMode=2", "KeepFolders=1", "ExistingFiles=2", "KeepFileTime=1",
          "TargetSizeKB=99"}},
    };
    for (const auto& c : cases) {
        const Result r = run(c.flags + QStringList{"--show-settings"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Searched as whole lines, so that CustomWidth=50 is not found inside CustomWidth=500.
        for (const QString& line : c.lines)
            EXPECT_TRUE(r.out.contains("\n" + line + "\n"))
                << c.flags.join(' ').toStdString() << " " << line.toStdString();
    }
    // The values lie just beyond what is accepted: 0 and 101 on either side of the percentages,
    // and 300KB where 300K is right. A target size of 0 is refused as an option although
    // TargetSizeKB=0 is a valid setting.
    for (const QStringList& bad : {QStringList{"--existing", "keep"},
                                   {"--percent", "0"},
                                   {"--percent", "101"},
                                   {"--long-edge", "x"},
                                   {"--short-edge", "-5"},
                                   {"--target-size", "300KB"},
                                   {"--target-size", "0"}}) {
        const Result r = run(bad + QStringList{"x"});
        EXPECT_EQ(r.exitCode, 2) << bad.join(' ').toStdString();
        // bad[0] is the option itself, which the message has to name.
        EXPECT_TRUE(r.err.contains(bad[0])) << r.err.toStdString();
    }
}

TEST_F(BatchCommand, RunLogsLikeTheWindowInDisplayNameOrder) {
    const QString in = dir.path() + "/in";
    // One letter is enough as content: with renaming as the only task the files are copied and
    // never decoded, so they need not be pictures.
    WriteBytes(in + "/C.jpg", "c");
    WriteBytes(in + "/deep/b.jpg", "b");
    WriteBytes(dir.path() + "/a.png", "a");
    // Has no photo extension, so the search of the folder must pass over it; it gets no line and
    // no number in the log below.
    WriteBytes(in + "/notes.txt", "skipped");
    const QString out = dir.path() + "/out";
    const Result r = run({"--rename", "n", "--no-resize", "--keep-format", "-o", out,
                          "--no-progress", in, dir.path() + "/a.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // a, b, C is an order without regard to case; by character code "C" would come first. Neither
    // the order of the arguments nor the subfolder of b.jpg plays a part.
    EXPECT_EQ(r.out,
              "Tasks:\n"
              " - Rename images\n"
              "Looking for directory " +
                  out +
                  "... Not found\n"
                  "Creating output directory " +
                  out +
                  "... OK\n"
                  "Process started...\n"
                  "[01] Processing a.png... OK\n"
                  "[02] Processing b.jpg... OK\n"
                  "[03] Processing C.jpg... OK\n"
                  "Done in 0 seconds.\n");
    // The numbers of the new names follow the sorted list, so a.png becomes n1 and C.jpg n3. The
    // contents show that each name went to the right photo.
    EXPECT_EQ(ReadBytes(out + "/n1.png"), "a");
    EXPECT_EQ(ReadBytes(out + "/n3.jpg"), "c");
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();  // no bar: stderr is no terminal
}

// Status 1 covers two situations: a run in which some photo failed, and a well-formed command
// whose job could not be done. Status 2 is left to usage errors.
TEST_F(BatchCommand, ExitCodeOneWhenAPhotoFailsOrTheJobCannotStart) {
    const QString in = dir.path() + "/in";
    WriteBytes(in + "/broken.jpg", "no picture");
    testing::WritePhoto(in + "/good.png", 30, 20, ImageFormat::Png);
    const QString out = dir.path() + "/out";

    const Result failed = run({"-o", out, in});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.out.contains("[01] Processing broken.jpg... Error\n"));
    // The broken photo does not stop the run; the one after it is still written.
    EXPECT_TRUE(failed.out.contains("[02] Processing good.png... OK\n"));

    // Quiet mode drops the task list, the folder lines and the photos that went well, but keeps
    // failures and the closing line.
    const Result quiet = run({"-q", "-o", out, in});
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_EQ(quiet.out, "[01] Processing broken.jpg... Error\nDone in 0 seconds.\n");

    // With resizing and conversion switched off and no --rename there is nothing left to do, which
    // is refused before any photo is touched.
    const Result noTask = run({"--no-resize", "--keep-format", "-o", out, in});
    EXPECT_EQ(noTask.exitCode, 1);
    EXPECT_TRUE(noTask.err.contains("Select at least one task"));

    WriteBytes(dir.path() + "/file", "x");
    // A plain file stands where the output folder should be. The log then closes with "Done." and
    // no time, as no photo was processed.
    const Result fileAsFolder = run({"-o", dir.path() + "/file", in});
    EXPECT_EQ(fileAsFolder.exitCode, 1);
    EXPECT_TRUE(fileAsFolder.out.endsWith("... Error\nDone.\n")) << fileAsFolder.out.toStdString();

    const Result emptyFolder = run({"--output=", in});
    EXPECT_EQ(emptyFolder.exitCode, 1);
    EXPECT_TRUE(emptyFolder.err.contains("Unable to create directory."))
        << emptyFolder.err.toStdString();

    // The path does not exist, yet the command line itself is correct, hence 1 and not 2.
    const Result nothing = run({"-o", out, dir.path() + "/nothing-here"});
    EXPECT_EQ(nothing.exitCode, 1);

    // The counterpart to the failures above: the same output folder with only the good photo gives
    // 0.
    const Result ok = run({"-o", out, in + "/good.png"});
    EXPECT_EQ(ok.exitCode, 0);
}

// Every failed photo says why on stderr, "tessarine-batch: NAME: REASON", in quiet mode
// too; stdout keeps exactly its lines.
TEST_F(BatchCommand, FailedPhotosSayWhyOnStderr) {
    const QString in = dir.path() + "/in";
    WriteBytes(in + "/broken.jpg", "no picture");
    // Written beside the input folder, not in it, so that the whole picture does not become a
    // photo of the run.
    testing::WritePhoto(dir.path() + "/whole.png", 64, 300, ImageFormat::Png);
    const QByteArray whole = ReadBytes(dir.path() + "/whole.png");
    // Half of a real PNG: its start is valid, and the fault shows only when the data runs out.
    // broken.jpg, in contrast, is wrong from its first byte.
    WriteBytes(in + "/cut.png", whole.left(whole.size() / 2));
    testing::WritePhoto(in + "/good.png", 30, 20, ImageFormat::Png);
    const QString out = dir.path() + "/out";
    // Beginnings only, in the order of the log. The first one stops inside its parenthesis, so the
    // remaining words of the decoder's message are left open.
    const QStringList reasons = {
        "tessarine-batch: broken.jpg: Cannot read " + in +
            "/broken.jpg: the file is damaged or not a JPEG file (Not a JPEG file",
        "tessarine-batch: cut.png: Cannot read " + in +
            "/cut.png: the file is damaged or truncated",
    };
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "not quiet");
        const Result r = run(quiet ? QStringList{"-q", "-o", out, in} : QStringList{"-o", out, in});
        EXPECT_EQ(r.exitCode, 1);
        const QStringList errLines = r.err.split('\n', Qt::SkipEmptyParts);
        // Has to be an ASSERT: the loop below indexes errLines by the size of reasons and would
        // run past the end of a shorter list.
        ASSERT_EQ(errLines.size(), reasons.size()) << r.err.toStdString();
        for (int i = 0; i < reasons.size(); ++i) {
            EXPECT_TRUE(errLines[i].startsWith(reasons[i])) << errLines[i].toStdString();
        }
        if (quiet) {
            // Quiet output can be compared whole. The other log also has lines about the output
            // folder, so there only the photo lines are searched.
            EXPECT_EQ(r.out,
                      "[01] Processing broken.jpg... Error\n[02] Processing cut.png... Error\n"
                      "Done in 0 seconds.\n");
        } else {
            EXPECT_TRUE(
                r.out.contains("[01] Processing broken.jpg... Error\n"
                               "[02] Processing cut.png... Error\n"
                               "[03] Processing good.png... OK\n"));
        }
    }
}

// Over the file size limit of the shell (ulimit -f) the photo fails and says so; the
// process is not killed by SIGXFSZ, and no temporary file stays behind.
TEST_F(BatchCommand, FileSizeLimitFailsThePhotoWithItsReason) {
    const QString in = dir.path() + "/in";
    // Even at one byte for each pixel a BMP of 600 x 600 takes 360000 bytes, well over the limit
    // of 65536 set below, so the write is sure to hit it.
    testing::WritePhoto(in + "/big.png", 600, 600, ImageFormat::Png);
    const QString out = dir.path() + "/out";
    const Result r = run({"--no-resize", "--format", "bmp", "-o", out, in}, [] {
        // Runs in the child, so the test process keeps its own limit. The current values are read
        // first in order to lower only the soft limit and hand the hard one back unchanged.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("[01] Processing big.png... Error\n")) << r.out.toStdString();
    EXPECT_EQ(r.err, "tessarine-batch: big.png: Cannot write " + out +
                         "/big.bmp: the file is larger than the system allows\n");
    EXPECT_TRUE(testing::EntriesOf(out).isEmpty())
        << testing::EntriesOf(out).join(' ').toStdString();
}

TEST_F(BatchCommand, Colours) {
    const QString in = dir.path() + "/in";
    WriteBytes(in + "/a.jpg", "a");
    const QStringList job = {"--rename",          "r", "--no-resize", "--keep-format", "-o",
                             dir.path() + "/out", in};
    // stdout is a pipe here, so the green code (32) and the reset (0) appear only because the
    // option forces them.
    const Result always = run(QStringList{"--color=always"} + job);
    EXPECT_TRUE(always.out.contains("\033[32m[01] Processing a.jpg... OK\033[0m\n"));
    EXPECT_TRUE(always.out.startsWith("Tasks:\n"));  // black lines keep the terminal's colour
    const Result never = run(QStringList{"--color=never"} + job);
    EXPECT_FALSE(never.out.contains("\033"));
}

// On a terminal (a pseudo-terminal here, stdout and stderr both on it): colours unless
// NO_COLOR, and the progress bar unless --no-progress.
TEST_F(BatchCommand, OnATerminal) {
    const QString in = dir.path() + "/in";
    WriteBytes(in + "/a.jpg", "a");
    // Runs the program on a pseudo-terminal and returns all that it wrote there, stdout and stderr
    // mixed. QProcess would give it pipes, and the program would then behave as if no terminal
    // were present.
    auto onTerminal = [&](const QStringList& extra, bool noColor, const char* term = "xterm") {
        QList<QByteArray> args = {QByteArray(TESSARINE_BINARY_DIR "/tessarine-batch")};
        for (const QString& a : extra + QStringList{"--rename", "r", "--no-resize", "--keep-format",
                                                    "-o", dir.path() + "/out", in}) {
            args.append(a.toUtf8());
        }
        QProcessEnvironment env = environment();
        // The fixture's environment has NO_COLOR removed, so the variable exists only when a case
        // asks for it, whatever the shell of the person running the tests has set.
        if (noColor) env.insert("NO_COLOR", "1");
        env.insert("TERM", term);
        QList<QByteArray> envBytes;
        for (const QString& e : env.toStringList()) envBytes.append(e.toUtf8());
        // The pointers lead into args and envBytes, which must stay alive and unchanged until
        // execve. All of it is built before the fork, leaving the child nothing to do but start
        // the program.
        std::vector<char*> argv, envp;
        for (QByteArray& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (QByteArray& e : envBytes) envp.push_back(e.data());
        envp.push_back(nullptr);
        int master = -1;
        const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
        // If execve fails, _exit ends the child at once; a normal return would let a second copy
        // of the test program carry on.
        if (pid == 0) {
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        QByteArray out;
        char buf[4096];
        // Reads to the end before waiting for the child: a child that fills the terminal's buffer
        // would block in its write, and waitpid would never return.
        for (;;) {
            const ssize_t got = ::read(master, buf, sizeof buf);
            if (got <= 0) break;  // EIO once the child has closed the terminal
            out.append(buf, got);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(master);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return out;
    };
    const QByteArray plain = onTerminal({}, false);
    // No newline is sought after the reset code, because a terminal turns "\n" into "\r\n" on
    // output.
    EXPECT_TRUE(plain.contains("\033[32m[01] Processing a.jpg... OK\033[0m"));
    EXPECT_TRUE(plain.contains("] 1/1 a.jpg"));  // the bar with the count and the file
    const QByteArray noColor = onTerminal({}, true);
    // Only the green code must be missing. The progress bar is still on in this run and may use
    // escape codes of its own.
    EXPECT_FALSE(noColor.contains("\033[32m"));
    EXPECT_TRUE(noColor.contains("[01] Processing a.jpg... OK"));
    const QByteArray noBar = onTerminal({"--no-progress"}, false);
    // "\033[K" clears to the end of the line, which the bar needs for redrawing itself. Colours
    // remain allowed in this run, so a search for any escape code would fail.
    EXPECT_FALSE(noBar.contains("\033[K"));
    // A dumb terminal shows escape codes as text: neither colours nor the bar.
    const QByteArray dumb = onTerminal({}, false, "dumb");
    EXPECT_FALSE(dumb.contains("\033"));
    EXPECT_TRUE(dumb.contains("[01] Processing a.jpg... OK"));
}

TEST_F(BatchCommand, SigintCancelsBetweenPhotos) {
    // The whole run would take seconds; the signal comes after the first line.
    const QString in = dir.path() + "/in";
    constexpr int kPhotos = 300;
    // The photos are hard links to one picture, so 300 of them cost little to set up, while each
    // still has to be decoded, resized and encoded.
    testing::WriteLinkedPhotos(in, kPhotos);
    QProcess p;
    // start() and not run(), since the signal has to reach a process that is still working.
    start(p, {"--resize-preset", "3", "--format", "jpeg", "-o", dir.path() + "/out", in});
    QByteArray out;
    // The output can arrive in pieces, so it is gathered until the line is complete. The wait
    // returns false on a timeout or when the process ends, and the ASSERT below then reports it.
    while (!out.contains("[01] Processing") && p.waitForReadyRead(30000)) {
        out += p.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("[01] Processing"));
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(30000));
    out += p.readAllStandardOutput();
    // Ended by the signal once cleaned up (the status of each signal: BatchUnix).
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    const QString text = QString::fromUtf8(out);
    const qsizetype cancelled = text.indexOf("Process cancelled...\nDone in ");
    EXPECT_GT(cancelled, 0) << text.right(200).toStdString();
    // "Process cancelled...\n" has 21 characters, so the search starts at "Done in". The first
    // newline from there must be the last character of the output, which rules out any photo line
    // after the cancellation.
    EXPECT_EQ(text.indexOf('\n', cancelled + 21), text.size() - 1);  // the last two lines
    // Fewer lines than photos proves that the signal cut the run short and did not arrive after
    // its end.
    EXPECT_LT(text.count("] Processing "), kPhotos);
    // No temporary file is left by the photo that was cut short.
    for (const QString& name : testing::EntriesOf(dir.path() + "/out")) {
        // A leading dot marks the temporary files; finished photos are named after their sources,
        // which start with a digit.
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
    }
}

TEST_F(BatchCommand, BadEnvironmentValuesAreUsageErrors) {
    // One variable with one bad value in each row: words where a number belongs, a zero and a
    // negative number.
    const char* const cases[][2] = {
        {"TESSARINE_THREADS", "many"},
        {"TESSARINE_PHOTOS", "0"},
        {"TESSARINE_PHOTOS", "four"},
        {"TESSARINE_MEMORY_MB", "-5"},
    };
    for (const auto& c : cases) {
        QProcess p;
        QProcessEnvironment env = environment();
        env.insert(c[0], c[1]);
        p.setProcessEnvironment(env);
        // The folder given as path exists, so the only thing wrong with this call is the variable.
        p.start(QStringLiteral(TESSARINE_BINARY_DIR "/tessarine-batch"), {dir.path()});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 2) << c[0] << "=" << c[1];
        EXPECT_TRUE(p.readAllStandardError().contains(c[0])) << c[0];
    }
}

// The same photos with one and with several at once, by option and by environment: the
// same log and the same files.
TEST_F(BatchCommand, PhotosAtOnceGiveTheSameLogAndFiles) {
    const QString in = dir.path() + "/in";
    // The widths run from 500 to 900 in steps of 50 at one height, so the proportions differ and
    // results written under each other's names would show in the hashes.
    for (int i = 0; i < 9; ++i) {
        testing::WritePhoto(in + QStringLiteral("/%1.jpg").arg(i), 500 + 50 * i, 400,
                            ImageFormat::Jpeg);
    }
    // Begins like a JPEG and then breaks off. The length is 3 marker bytes, 12 characters of text
    // and the closing zero, 16 in all.
    WriteBytes(in + "/broken.jpg", QByteArray("\xFF\xD8\xFF not a photo", 16));
    // Gives one entry for each file, its name and a hash of its bytes. The hashes are compared
    // only with others made in this same process.
    auto outputs = [](const QString& folder) {
        QStringList files;
        for (const QString& name : testing::EntriesOf(folder))
            files.append(name + ":" + QString::number(qHash(ReadBytes(folder + "/" + name))));
        return files;
    };
    // The log without its last line (the time taken).
    auto logOf = [](const QString& out) { return out.left(out.lastIndexOf("Done in ")); };
    const QStringList base = {"--no-progress", "--rename", "r", "--resize-preset", "3",
                              "--format",      "png",      in};
    // The run with one photo at a time is the reference for the two others. Each run has an output
    // folder of its own, so none finds files of another.
    const Result one = run(QStringList{"--photos", "1", "-o", dir.path() + "/one"} + base);
    EXPECT_EQ(one.exitCode, 1);  // the broken photo
    // Nine photos and the broken one make 10 lines. Checked first, because two equally empty logs
    // would also compare as equal.
    ASSERT_EQ(one.out.count("] Processing "), 10) << one.out.toStdString();
    ASSERT_TRUE(one.out.contains("Processing broken.jpg... Error")) << one.out.toStdString();
    const Result many = run(QStringList{"--photos=5", "-o", dir.path() + "/many"} + base);
    // The log names the output folder, so that part is made the same before comparing. Equal logs
    // mean that the lines come in list order, whichever photo is finished first.
    EXPECT_EQ(logOf(many.out).replace("/many", "/one"), logOf(one.out));
    // replace() changes the string it is called on and many is const, hence the copy.
    EXPECT_EQ(QString(many.err).replace("/many", "/one"), one.err);
    EXPECT_EQ(outputs(dir.path() + "/many"), outputs(dir.path() + "/one"));

    QProcess p;
    QProcessEnvironment env = environment();
    env.insert("TESSARINE_PHOTOS", "3");
    // A very small memory figure may slow the work down but must change neither the log nor the
    // files.
    env.insert("TESSARINE_MEMORY_MB", "1");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TESSARINE_BINARY_DIR "/tessarine-batch"),
            QStringList{"-o", dir.path() + "/env"} + base);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(logOf(QString::fromUtf8(p.readAllStandardOutput())).replace("/env", "/one"),
              logOf(one.out));
    EXPECT_EQ(outputs(dir.path() + "/env"), outputs(dir.path() + "/one"));
}

// --dry-run --estimate N: after the plan, photos spread over the list made in memory and
// the estimate on stdout; nothing written, a failing photo named on stderr.
TEST_F(BatchCommand, EstimateMakesNothingAndPrintsTheEstimate) {
    const QString in = dir.path() + "/in";
    const QString out = dir.path() + "/out";
    for (int i = 0; i < 4; ++i)
        testing::WritePhoto(in + QStringLiteral("/p%1.jpg").arg(i), 900 + 100 * i, 600,
                            ImageFormat::Jpeg);
    const QStringList base = {"--no-progress", "--dry-run", "-o", out, "--format", "png", in};
    // The text ends with a newline, so its last section is empty and the last line is the second
    // from the end, -2.
    auto lastLine = [](const QString& text) { return text.section(u'\n', -2, -2); };
    static const QRegularExpression estimate("^about [0-9.]+ (KB|MB) in all$");

    const Result two = run(QStringList{"--estimate", "2"} + base);
    EXPECT_EQ(two.exitCode, 0) << two.err.toStdString();
    // The plan lists all four photos, although only two are made for the estimate.
    EXPECT_EQ(two.out.count(" -> "), 4) << two.out.toStdString();  // the plan first
    EXPECT_TRUE(estimate.match(lastLine(two.out)).hasMatch()) << two.out.toStdString();
    EXPECT_TRUE(two.err.isEmpty()) << two.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));

    // A photo that fails when made: named on stderr, left out of the mean.
    WriteBytes(in + "/p2.jpg", ReadBytes(in + "/p2.jpg").left(400));
    // 9 is more than the four photos there are, so all of them are made and the damaged p2.jpg is
    // sure to be among them. With a smaller number it might not be picked.
    const Result all = run(QStringList{"--estimate=9"} + base);
    EXPECT_TRUE(estimate.match(lastLine(all.out)).hasMatch()) << all.out.toStdString();
    EXPECT_TRUE(all.err.contains(in + "/p2.jpg: ")) << all.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));

    // With --json the estimate is an object on a last line of its own. p2.jpg is still damaged
    // here, so only stdout is checked.
    const Result json = run(QStringList{"--json", "--estimate", "1"} + base);
    EXPECT_TRUE(lastLine(json.out).startsWith("{\"estimate\": {\"bytes\": "))
        << json.out.toStdString();

    // Two misuses: a count of 0, and --estimate without the --dry-run that it needs. Both are
    // usage errors that name the option.
    for (const QStringList& args :
         {QStringList{"--estimate", "0", "--dry-run", in}, QStringList{"--estimate", "2", in}}) {
        const Result bad = run(args);
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_TRUE(bad.err.contains("--estimate")) << bad.err.toStdString();
    }
}

}  // namespace
}  // namespace tess
