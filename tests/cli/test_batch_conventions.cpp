// SPDX-License-Identifier: GPL-3.0-or-later
// tessarine-batch as a Unix tool: GNU option conventions, --version and --help, --set
// ranges and --list-keys, write errors, TERM=dumb, --files-from. A table of command lines
// with the expected stdout, stderr and status.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/photo_fixtures.h"
#include "cli/batch_process.h"

namespace tess {
namespace {

using testing::BatchRun;
using testing::ReadBytes;
using testing::WriteBytes;

class BatchConventions : public testing::BatchProcessTest {};

// Each case: the command line, and what stdout and stderr must hold (a regular expression
// over the whole text) with the status.
struct Expect {
    QStringList args;
    int status;
    const char* out;  // regular expression, matched against all of stdout
    const char* err;
};

void CheckCases(const std::vector<Expect>& cases,
                const std::function<BatchRun(const QStringList&)>& runner) {
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const BatchRun r = runner(c.args);
        EXPECT_EQ(r.shellStatus(), c.status) << r.err.toStdString();
        const QRegularExpression out(QStringLiteral("\\A(?:%1)\\z").arg(QLatin1String(c.out)),
                                     QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpression err(QStringLiteral("\\A(?:%1)\\z").arg(QLatin1String(c.err)),
                                     QRegularExpression::DotMatchesEverythingOption);
        EXPECT_TRUE(out.match(QString::fromUtf8(r.out)).hasMatch()) << r.out.toStdString();
        EXPECT_TRUE(err.match(QString::fromUtf8(r.err)).hasMatch()) << r.err.toStdString();
    }
}

TEST_F(BatchConventions, OptionsFollowGnuRules) {
    const std::vector<Expect> cases = {
        // short options bundle, the value of the last one attached or following
        {{"-qo", "/b1", "--show-settings"}, 0, ".*\nOutput=/b1\n.*", ""},
        {{"-qo/b2", "--show-settings"}, 0, ".*\nOutput=/b2\n.*", ""},
        {{"-q0", "--show-settings"}, 0, "\\[General\\]\n.*", ""},
        {{"-qx", "--show-settings"},
         2,
         "",
         "tessarine-batch: unknown option '-x' \\(see --help\\)\n"},
        // unambiguous beginnings of long options; an exact name beats a longer one
        {{"--out", "/a1", "--show-s"}, 0, ".*\nOutput=/a1\n.*", ""},
        {{"--outp=/a2", "--show-settings"}, 0, ".*\nOutput=/a2\n.*", ""},
        {{"--resize-p", "5", "--show-settings"}, 0, ".*\nResizeItem=5\n.*", ""},
        {{"--resize", "100x50", "--show-settings"},
         0,
         ".*\nResizeItem=8\n.*\nCustomWidth=100\n.*",
         ""},
        {{"--re", "5", "--show-settings"},
         2,
         "",
         "tessarine-batch: option '--re' is ambiguous; possibilities: '--resize' "
         "'--resize-preset' '--rename' \\(see --help\\)\n"},
        {{"--show", "x"}, 2, "", "tessarine-batch: option '--show' is ambiguous; .*\n"},
        {{"--quiet=yes", "x"},
         2,
         "",
         "tessarine-batch: option '--quiet' takes no value \\(see --help\\)\n"},
        {{"--no-such", "x"},
         2,
         "",
         "tessarine-batch: unknown option '--no-such' \\(see --help\\)\n"},
        // options after operands, and "--" before a name that starts with a dash
        {{"x", "--no-resize", "--show-settings"}, 0, ".*\nResize=0\n.*", ""},
        {{"--show-settings", "--", "--no-resize"}, 0, ".*\nResize=1\n.*", ""},
    };
    CheckCases(cases, [this](const QStringList& a) { return run(a); });
}

TEST_F(BatchConventions, SetChecksTheKeysRangeAndListKeysShowsThem) {
    const std::vector<Expect> cases = {
        {{"--set", "JPEGQuality=101", "x"},
         2,
         "",
         "tessarine-batch: bad value '101' for JPEGQuality with --set \\(expected 0 to 100\\) "
         "\\(see --help\\)\n"},
        {{"--set", "jpegquality=-1", "x"}, 2, "", ".*JPEGQuality.*expected 0 to 100.*\n"},
        {{"--set", "Resize=2", "x"}, 2, "", ".*'2' for Resize .*expected 0 or 1.*\n"},
        {{"--set", "ResizeItem=9", "x"}, 2, "", ".*ResizeItem .*expected 0 to 8.*\n"},
        {{"--set", "Opacity=lots", "x"}, 2, "", ".*Opacity .*expected 0 to 255.*\n"},
        {{"--set", "ResizeFilter=14", "x"}, 2, "", ".*ResizeFilter .*expected 0 to 13.*\n"},
        // the settings file's number forms, and text keys take any text
        {{"--set", "JPEGQuality=$64", "--set", "MarginX=0x10", "--show-settings"},
         0,
         ".*\nMarginX=16\n.*\nJPEGQuality=100\n.*",
         ""},
        {{"--set", "RenameText=any text at all", "--show-settings"},
         0,
         ".*\nRenameText=any text at all\n.*",
         ""},
        {{"--list-keys"},
         0,
         "Output +text +default [^\n]+\nResizeItem +0 to 8 +default 3\n.*\nRenameText +text "
         "+default "
         "empty\nResize +0 or 1 +default 1\n.*\nJPEGQuality +0 to 100 +default 80\n.*",
         ""},
    };
    CheckCases(cases, [this](const QStringList& a) { return run(a); });

    // Every key of the settings file is listed, in its order.
    const BatchRun settings = run({"--show-settings"});
    QStringList keys;
    for (const QString& line : QString::fromUtf8(settings.out).split('\n')) {
        if (line.contains('=')) keys.append(line.section('=', 0, 0));
    }
    QStringList listed;
    for (const QString& line :
         QString::fromUtf8(run({"--list-keys"}).out).split('\n', Qt::SkipEmptyParts)) {
        listed.append(line.section(' ', 0, 0));
    }
    EXPECT_EQ(listed, keys);
}

TEST_F(BatchConventions, VersionAndHelpInTheGnuForm) {
    const std::vector<Expect> cases = {
        {{"--version"},
         0,
         "tessarine-batch \\(Corvisk Tessarine\\) " TESSARINE_VERSION
         "\nCopyright \\(C\\) 2026 Corvisk\nLicense GPLv3\\+: GNU GPL version 3 or later "
         "<https://gnu.org/licenses/gpl.html>.\n.*",
         ""},
        {{"--vers"}, 0, "tessarine-batch \\(Corvisk Tessarine\\) .*", ""},
        {{"--help"},
         0,
         "Usage: tessarine-batch \\[OPTION\\]... PATH...\n.*"
         "  0  240x320 \\(handheld PC\\)\n.*  3  640x480 \\(Facebook, Odnoklassniki\\)\n.*"
         "  8  1280x1024 \\(Custom size\\)\n.*"
         "\nReport problems to <[^>]+>.\nCorvisk Tessarine home page: <[^>]+>\n",
         ""},
        {{"-h"}, 0, "Usage: .*", ""},
    };
    CheckCases(cases, [this](const QStringList& a) { return run(a); });
}

// Output that cannot be written fails the command; a pipe closed by its reader keeps
// ending it by SIGPIPE.
TEST_F(BatchConventions, WriteErrors) {
    WriteBytes(in + "/a.jpg", "a");
    const QStringList job = {"--rename",          "r", "--no-resize", "--keep-format", "-o",
                             dir.path() + "/out", in};
    const std::vector<Expect> full = {
        {{"--help"}, 1, "", "tessarine-batch: write error(: No space left on device)?\n"},
        {{"--version"}, 1, "", "tessarine-batch: write error.*\n"},
        {{"--list-keys"}, 1, "", "tessarine-batch: write error.*\n"},
        {job, 1, "", "tessarine-batch: write error.*\n"},
    };
    CheckCases(full, [this](const QStringList& a) {
        BatchRun setup;
        setup.outputFile = "/dev/full";
        return run(a, setup);
    });
    EXPECT_EQ(ReadBytes(dir.path() + "/out/r1.jpg"), "a");  // the photos were done all the same

    for (const QStringList& args : {QStringList{"--help"}, job}) {
        BatchRun setup;
        setup.closedOutputPipe = true;
        const BatchRun r = run(args, setup);
        EXPECT_EQ(r.signal, SIGPIPE) << args.join(' ').toStdString() << r.err.toStdString();
    }
}

// --files-from FILE and -: one name a line, or NUL-separated with -0; the names come after
// the operands, with any bytes but NUL in them (spaces, a newline).
TEST_F(BatchConventions, FilesFrom) {
    WriteBytes(in + "/a b.jpg", "1");
    WriteBytes(in + "/line\nbreak.jpg", "2");
    WriteBytes(in + "/c.jpg", "3");
    const QByteArray lines = (in + "/a b.jpg\n\n" + in + "/c.jpg\n").toUtf8();
    WriteBytes(dir.path() + "/list.txt", lines);
    const QByteArray nul =
        (in + "/line\nbreak.jpg").toUtf8() + '\0' + (in + "/c.jpg").toUtf8() + '\0';
    auto job = [&](const QString& out) {
        return QStringList{"--rename",      "r",  "--no-resize",         "--keep-format",
                           "--no-progress", "-o", dir.path() + "/" + out};
    };
    struct Case {
        QStringList args;
        QByteArray input;
        const char* out;
        QList<QByteArray> results;  // r1, r2, ... in the output folder
    } cases[] = {
        {job("f1") + QStringList{"--files-from", dir.path() + "/list.txt"}, {}, "f1", {"1", "3"}},
        {job("f2") + QStringList{"--files-from=-"}, lines, "f2", {"1", "3"}},
        {job("f3") + QStringList{"-0", "--files-from", "-"}, nul, "f3", {"3", "2"}},
        {job("f4") + QStringList{"--null", "--files-from", "-", in + "/a b.jpg"},
         nul,
         "f4",
         {"1", "3", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        BatchRun setup;
        setup.input = c.input;
        const BatchRun r = run(c.args, setup);
        EXPECT_EQ(r.shellStatus(), 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        const QString out = dir.path() + "/" + c.out;
        EXPECT_EQ(testing::EntriesOf(out).size(), c.results.size());
        for (int i = 0; i < c.results.size(); ++i) {
            EXPECT_EQ(ReadBytes(out + QStringLiteral("/r%1.jpg").arg(i + 1)), c.results[i]) << i;
        }
    }
    const BatchRun missing = run(job("f5") + QStringList{"--files-from", dir.path() + "/nope"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.startsWith("tessarine-batch: bad value '" +
                                       (dir.path() + "/nope").toUtf8() + "' for --files-from"))
        << missing.err.toStdString();
}

}  // namespace
}  // namespace tess
