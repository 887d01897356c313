// SPDX-License-Identifier: GPL-3.0-or-later
// tessarine-batch in scripts: every name given accounted for, names that are not UTF-8,
// JSON records, the dry-run plan, the end by a cancelling signal, and shards that give
// together the files of one run. Each through the real command in a child process.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <map>

#include "support/photo_fixtures.h"
#include "cli/batch_process.h"

namespace tess {
namespace {

using testing::BatchRun;
using testing::ReadBytes;
using testing::WriteBytes;

class BatchUnix : public testing::BatchProcessTest {
  protected:
    // Every file of a folder (hidden ones included) with a hash of its bytes.
    static std::map<std::string, std::string> filesOf(const QString& folder) {
        std::map<std::string, std::string> files;
        for (const QString& name : testing::EntriesOf(folder)) {
            files[name.toStdString()] =
                QCryptographicHash::hash(ReadBytes(folder + "/" + name), QCryptographicHash::Sha1)
                    .toHex()
                    .toStdString();
        }
        return files;
    }
};

// The JSON Lines of a run, each parsed by Qt's JSON reader; a line that is no JSON object
// fails the test.
std::vector<QJsonObject> JsonLines(const QByteArray& out) {
    std::vector<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty()) continue;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_TRUE(doc.isObject()) << line.toStdString();
        objects.push_back(doc.object());
    }
    return objects;
}

// Names that give no photo: each named on stderr, the rest processed, exit status 1.
TEST_F(BatchUnix, EveryNameGivenIsAccountedFor) {
    WriteBytes(in + "/a.jpg", "a");
    WriteBytes(in + "/notes.txt", "text");
    WriteBytes(in + "/sub/b.jpg", "b");
    WriteBytes(in + "/sub/junk.txt", "passed over silently");
    const QStringList job = {"--rename", "r", "--no-resize", "--keep-format", "-q", "-o"};
    struct Case {
        QStringList names;
        int status;
        QString err;
        int results;
    } cases[] = {
        {{in + "/a.jpg"}, 0, "", 1},
        {{in + "/sub"}, 0, "", 1},
        {{in + "/a.jpg", "nothere.jpg", in + "/notes.txt"},
         1,
         "tessarine-batch: nothere.jpg: no such file\ntessarine-batch: " + in +
             "/notes.txt: not a photo this program reads\n",
         1},
        {{"nothere.jpg", in + "/notes.txt"},
         1,
         "tessarine-batch: nothere.jpg: no such file\ntessarine-batch: " + in +
             "/notes.txt: not a photo this program reads\ntessarine-batch: no photos found\n",
         0},
        {{"/dev/null", in + "/sub"},
         1,
         "tessarine-batch: /dev/null: not a photo this program reads\n",
         1},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(' ').toStdString());
        const QString out = dir.path() + QStringLiteral("/out%1").arg(k++);
        const BatchRun r = run(job + QStringList{out} + c.names);
        EXPECT_EQ(r.shellStatus(), c.status);
        EXPECT_EQ(QString::fromUtf8(r.err), c.err);
        EXPECT_EQ(testing::EntriesOf(out).size(), c.results);
    }
}

// A file the user may not read (as root: the command runs as nobody, who may not).
TEST_F(BatchUnix, AnUnreadableNameIsNamed) {
    WriteBytes(in + "/a.jpg", "a");
    WriteBytes(in + "/locked.jpg", "secret");
    ASSERT_EQ(::chmod(QFile::encodeName(in + "/locked.jpg").constData(), 0), 0);
    for (const QString& folder : {dir.path(), in})
        ::chmod(QFile::encodeName(folder).constData(), 0777);
    BatchRun setup;
    if (::geteuid() == 0) {
        setup.childSetup = [] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
        };
    }
    const BatchRun r = run({"--rename", "r", "--no-resize", "--keep-format", "-q", "-o",
                            dir.path() + "/out", in + "/a.jpg", in + "/locked.jpg"},
                           setup);
    EXPECT_EQ(r.shellStatus(), 1);
    EXPECT_EQ(QString::fromUtf8(r.err),
              "tessarine-batch: " + in + "/locked.jpg: cannot be read (Permission denied)\n");
    EXPECT_EQ(ReadBytes(dir.path() + "/out/r1.jpg"), "a");
}

// A Latin-1 name ("café" with 0xE9) reaches the intake and the result byte for byte: in a
// folder, named directly and through --files-from; in the log and in the JSON record.
TEST_F(BatchUnix, NamesThatAreNotUtf8KeepTheirBytes) {
    const QByteArray folder = QFile::encodeName(in);
    const QByteArray latin = QByteArray("caf\xE9", 4);
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    for (const QByteArray& name : {latin + ".png", latin + "2.png"}) {
        const QByteArray path = folder + '/' + name;
        testing::WritePhoto(dir.path() + "/tmp.png", 8, 6, ImageFormat::Png);
        ASSERT_EQ(
            ::rename(QFile::encodeName(dir.path() + "/tmp.png").constData(), path.constData()), 0);
    }
    const QByteArray out = QFile::encodeName(dir.path() + "/out");
    struct Case {
        QList<QByteArray> args;
        QByteArray input;
    } cases[] = {
        {{folder}, {}},
        {{folder + '/' + latin + ".png", folder + '/' + latin + "2.png"}, {}},
        {{"--files-from", "-"}, folder + '/' + latin + ".png\n" + folder + '/' + latin + "2.png\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromLatin1(c.args.join(' ')).toStdString());
        QDir(dir.path() + "/out").removeRecursively();
        BatchRun setup;
        setup.input = c.input;
        const BatchRun r = runBytes(
            QList<QByteArray>{"--no-resize", "--format", "bmp", "-o", out} + c.args, setup);
        EXPECT_EQ(r.shellStatus(), 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("[01] Processing " + latin + ".png... OK\n"))
            << r.out.toStdString();
        struct stat st {};
        EXPECT_EQ(::stat((out + '/' + latin + ".bmp").constData(), &st), 0);
        EXPECT_EQ(::stat((out + '/' + latin + "2.bmp").constData(), &st), 0);
    }
    // The record: the name's bytes as Latin-1 characters, and the field that says so.
    const BatchRun json = runBytes(
        {"--json", "--no-resize", "--format", "bmp", "-o", out, folder + '/' + latin + ".png"});
    const std::vector<QJsonObject> records = JsonLines(json.out);
    ASSERT_EQ(records.size(), 2u) << json.out.toStdString();
    EXPECT_EQ(records[0]["source"].toString().toLatin1(), folder + '/' + latin + ".png");
    EXPECT_EQ(records[0]["source_bytes"].toString(), "latin1");
    EXPECT_EQ(records[0]["target"].toString().toLatin1(), out + '/' + latin + ".bmp");
    EXPECT_EQ(records[0]["target_bytes"].toString(), "latin1");
    // Qt's own file classes cannot name these files: removed here, by their bytes.
    for (const QByteArray& name : {folder + '/' + latin + ".png", folder + '/' + latin + "2.png",
                                   out + '/' + latin + ".bmp", out + '/' + latin + "2.bmp"}) {
        ::unlink(name.constData());
    }
}

TEST_F(BatchUnix, JsonRecordsAndSummary) {
    testing::WritePhoto(in + "/a.png", 40, 30, ImageFormat::Png);
    WriteBytes(in + "/b.jpg", "no picture");
    testing::WritePhoto(in + "/c \"quoted\".png", 10, 20, ImageFormat::Png);
    const QString out = dir.path() + "/out";
    const BatchRun r = run({"--json", "--resize-preset", "1", "--format", "png", "-o", out, in});
    EXPECT_EQ(r.shellStatus(), 1);
    const std::vector<QJsonObject> records = JsonLines(r.out);  // nothing else on stdout
    ASSERT_EQ(records.size(), 4u) << r.out.toStdString();
    const struct {
        int index;
        const char* source;
        const char* status;
        int width, height;
    } want[] = {
        {1, "/a.png", "ok", 40, 30},
        {2, "/b.jpg", "error", 0, 0},
        {3, "/c \"quoted\".png", "ok", 10, 20},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject& o = records[static_cast<std::size_t>(i)];
        EXPECT_EQ(o["index"].toInt(), want[i].index);
        EXPECT_EQ(o["source"].toString(), in + want[i].source);
        EXPECT_EQ(o["status"].toString(), want[i].status);
        EXPECT_TRUE(o["ms"].isDouble());
        if (want[i].width > 0) {
            EXPECT_EQ(o["width"].toInt(), want[i].width);
            EXPECT_EQ(o["height"].toInt(), want[i].height);
            EXPECT_EQ(o["bytes"].toInteger(), QFileInfo(o["target"].toString()).size());
            EXPECT_FALSE(o.contains("reason"));
        } else {
            EXPECT_TRUE(o["reason"].toString().contains("b.jpg"))
                << o["reason"].toString().toStdString();
            EXPECT_FALSE(o.contains("width"));
        }
    }
    EXPECT_EQ(records[1]["target"].toString(), out + "/b.png");
    const QJsonObject summary = records[3]["summary"].toObject();
    EXPECT_EQ(summary["ok"].toInt(), 2);
    EXPECT_EQ(summary["error"].toInt(), 1);
    EXPECT_EQ(summary["skipped"].toInt(), 0);
    EXPECT_TRUE(summary["seconds"].isDouble());
    EXPECT_TRUE(r.err.contains("tessarine-batch: b.jpg: "))
        << r.err.toStdString();  // stderr as ever

    // --json-file: the records there, the log on stdout.
    const BatchRun file = run({"--json-file", dir.path() + "/records.jsonl", "--resize-preset", "1",
                               "--format", "png", "-o", out, in + "/a.png"});
    EXPECT_EQ(file.shellStatus(), 0);
    EXPECT_TRUE(file.out.startsWith("Tasks:\n"));
    const std::vector<QJsonObject> inFile = JsonLines(ReadBytes(dir.path() + "/records.jsonl"));
    ASSERT_EQ(inFile.size(), 2u);
    EXPECT_EQ(inFile[0]["status"].toString(), "ok");

    // A target taken before the run, with --existing skip: a "skipped" record.
    const BatchRun taken = run({"--json", "--existing", "skip", "--resize-preset", "1", "--format",
                                "png", "-o", out, in + "/a.png"});
    const std::vector<QJsonObject> skipped = JsonLines(taken.out);
    ASSERT_EQ(skipped.size(), 2u) << taken.out.toStdString();
    EXPECT_EQ(skipped[0]["status"].toString(), "skipped");
    EXPECT_EQ(skipped[1]["summary"].toObject()["skipped"].toInt(), 1);
}

// The plan: each flag, nothing written, not even the output folder; exit status 1 when a
// photo of the plan would fail.
TEST_F(BatchUnix, DryRunPlansAndWritesNothing) {
    WriteBytes(in + "/a/x.jpg", "1");
    WriteBytes(in + "/b/x.jpg", "2");
    WriteBytes(in + "/b/y.jpg", "3");
    WriteBytes(dir.path() + "/old/y.jpg", "old");
    const QString fresh = dir.path() + "/fresh/deeper";
    const QStringList copies = {"--no-resize", "--keep-format", "--rename", "", "--dry-run"};
    struct Case {
        QStringList args;
        int status;
        QByteArray out;
    } cases[] = {
        {copies + QStringList{"-o", fresh, in + "/a/x.jpg", in + "/b/y.jpg"}, 0,
         (in + "/a/x.jpg -> " + fresh + "/x.jpg\n" + in + "/b/y.jpg -> " + fresh + "/y.jpg\n")
             .toUtf8()},
        {copies + QStringList{"-o", dir.path() + "/old", in + "/b/y.jpg"}, 0,
         (in + "/b/y.jpg -> " + dir.path() + "/old/y.jpg: replaces an existing file\n").toUtf8()},
        {copies + QStringList{"-o", fresh, in + "/a/x.jpg", in + "/b/x.jpg"}, 0,
         (in + "/a/x.jpg -> " + fresh + "/x.jpg: same target as #2 (the later one wins)\n" + in +
          "/b/x.jpg -> " + fresh + "/x.jpg: same target as #1 (the later one wins)\n")
             .toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const BatchRun r = run(c.args);
        EXPECT_EQ(r.shellStatus(), c.status) << r.err.toStdString();
        EXPECT_EQ(r.out, c.out);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/fresh"));
    EXPECT_EQ(ReadBytes(dir.path() + "/old/y.jpg"), "old");

    // The would-fail flag, with --json: a renamed copy in place, "y1.jpg" onto the second.
    WriteBytes(in + "/c/p.jpg", "p");
    WriteBytes(in + "/c/y2.jpg", "q");
    const BatchRun fails = run({"--no-resize", "--keep-format", "--rename", "y", "--dry-run",
                                "--json", "-o", in + "/c", in + "/c/p.jpg", in + "/c/y2.jpg"});
    const std::vector<QJsonObject> plan = JsonLines(fails.out);
    ASSERT_EQ(plan.size(), 3u) << fails.out.toStdString();
    // p.jpg is #1 -> y1.jpg (free); y2.jpg is #2 -> y2.jpg (itself).
    EXPECT_EQ(plan[0]["status"].toString(), "planned");
    EXPECT_EQ(plan[0]["flags"].toArray().size(), 0);
    EXPECT_EQ(plan[1]["flags"].toArray().first().toString(), "replaces an existing file");
    EXPECT_EQ(plan[2]["summary"].toObject()["planned"].toInt(), 2);
    EXPECT_EQ(plan[2]["summary"].toObject()["plan_hash"].toString().size(), 64);
    EXPECT_EQ(fails.shellStatus(), 0);

    WriteBytes(in + "/d/a.jpg", "a");
    WriteBytes(in + "/d/n2.jpg", "b");
    // a.jpg is #1 -> n1.jpg; n2.jpg #2 -> n2.jpg; and z.jpg #3 -> n3.jpg. Put n1.jpg where
    // the later photo n2.jpg stands by a link: #1 would replace it before it is done.
    ASSERT_EQ(::link(QFile::encodeName(in + "/d/n2.jpg").constData(),
                     QFile::encodeName(in + "/d/n1.jpg").constData()),
              0);
    const BatchRun later = run({"--no-resize", "--keep-format", "--rename", "n", "--dry-run", "-o",
                                in + "/d", in + "/d/a.jpg", in + "/d/n2.jpg"});
    EXPECT_EQ(later.shellStatus(), 1);
    EXPECT_TRUE(later.out.startsWith((in + "/d/a.jpg -> " + in +
                                      "/d/n1.jpg: replaces an existing file; would replace n2.jpg, "
                                      "which is also in the list\n")
                                         .toUtf8()))
        << later.out.toStdString();
    EXPECT_EQ(ReadBytes(in + "/d/a.jpg"), "a");
}

// After a cancel by SIGINT, SIGTERM or SIGHUP the command ends by that signal, with no
// temporary file left.
TEST_F(BatchUnix, CancelledRunsEndByTheirSignal) {
    testing::WriteLinkedPhotos(in, 200);
    const QString log = dir.path() + "/log.txt";
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        const QString out = dir.path() + QStringLiteral("/out%1").arg(sig);
        BatchRun setup;
        setup.outputFile = QFile::encodeName(log);
        setup.whileRunning = [&](pid_t pid) {
            // After the first photo's line: the run is under way.
            for (int tries = 0; tries < 3000 && !ReadBytes(log).contains("[01] Processing");
                 ++tries) {
                ::usleep(10000);
            }
            ::kill(pid, sig);
        };
        const BatchRun r = run({"--photos", "2", "--resize-preset", "3", "-o", out, in}, setup);
        EXPECT_EQ(r.signal, sig) << r.err.toStdString();
        EXPECT_EQ(r.shellStatus(), 128 + sig);
        EXPECT_TRUE(ReadBytes(log).contains("Process cancelled...\n"));
        for (const QString& name : testing::EntriesOf(out))
            EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
    }
}

// Shards K/N, run one after another into one folder, give the files of one run: the
// running numbers of Rename, a failing photo, and two photos with one target (the later
// one wins), for several N, more shards than photos too. Then all shards at once into a
// folder none of them finds.
TEST_F(BatchUnix, ShardsGiveTheFilesOfOneRun) {
    for (int i = 0; i < 5; ++i) {
        testing::WritePhoto(in + QStringLiteral("/p%1.png").arg(i), 30 + i, 20, ImageFormat::Png);
    }
    WriteBytes(in + "/broken.png", "no picture");
    testing::WritePhoto(dir.path() + "/other/p1.png", 50, 40, ImageFormat::Png);
    const QStringList names = {in, dir.path() + "/other/p1.png"};
    const QStringList renamed = {"--photos",    "1",        "--format", "bmp",
                                 "--no-resize", "--rename", "r"};
    const QStringList shared = {"--photos", "2", "--format", "bmp", "--no-resize", "--no-rename"};
    for (const QStringList& job : {renamed, shared}) {
        SCOPED_TRACE(job.join(' ').toStdString());
        const QString single = dir.path() + "/single";
        QDir(single).removeRecursively();
        const BatchRun one = run(job + QStringList{"-o", single} + names);
        EXPECT_EQ(one.shellStatus(), 1);  // the broken photo
        const auto want = filesOf(single);
        ASSERT_GE(want.size(), 5u);
        for (const int n : {1, 2, 3, 7, 12}) {
            SCOPED_TRACE(n);
            const QString sharded = dir.path() + QStringLiteral("/shards%1").arg(n);
            QDir(sharded).removeRecursively();
            QByteArray hash;
            for (int k = 0; k < n; ++k) {
                const QStringList shard = {"--shard", QStringLiteral("%1/%2").arg(k).arg(n)};
                const BatchRun r = run(job + shard + QStringList{"-o", sharded} + names);
                EXPECT_LE(r.shellStatus(), 1) << r.err.toStdString();
                const BatchRun h =
                    run(job + shard + QStringList{"--show-plan-hash", "-o", sharded} + names);
                if (k == 0) hash = h.out;
                EXPECT_EQ(h.out, hash);  // every shard sees the same ordered list
            }
            EXPECT_EQ(filesOf(sharded), want);
        }
    }

    // All shards at once, into a folder that none finds: each creates it or finds it made.
    const QString together = dir.path() + "/together/a/b";
    std::vector<std::thread> shards;
    std::vector<BatchRun> results(4);
    for (int k = 0; k < 4; ++k) {
        shards.emplace_back([&, k] {
            results[static_cast<std::size_t>(k)] =
                run(renamed +
                    QStringList{"--shard", QStringLiteral("%1/4").arg(k), "-o", together} + names);
        });
    }
    for (std::thread& t : shards) t.join();
    for (const BatchRun& r : results) EXPECT_LE(r.shellStatus(), 1) << r.err.toStdString();
    QDir(dir.path() + "/single").removeRecursively();
    run(renamed + QStringList{"-o", dir.path() + "/single"} + names);
    EXPECT_EQ(filesOf(together), filesOf(dir.path() + "/single"));
}

// The shared target's earlier row: "Skipped" in its shard's log, its reason on stderr, a
// "skipped" record; --shard auto from a Slurm array's variables, and a clear error without.
TEST_F(BatchUnix, ShardLinesAndSlurmVariables) {
    WriteBytes(in + "/a/x.jpg", "1");
    WriteBytes(in + "/b/x.jpg", "2");
    const QStringList job = {
        "--no-resize",       "--keep-format", "--rename",     "", "--no-progress", "-o",
        dir.path() + "/out", in + "/a/x.jpg", in + "/b/x.jpg"};
    const BatchRun first = run(job + QStringList{"--shard", "0/2"});
    EXPECT_EQ(first.shellStatus(), 0) << first.err.toStdString();
    EXPECT_TRUE(
        first.out.contains("Process started...\n[01] Processing x.jpg... Skipped\nDone in "))
        << first.out.toStdString();
    EXPECT_TRUE(first.err.contains(("tessarine-batch: x.jpg: " + dir.path() +
                                    "/out/x.jpg is written by a later photo of the list (#2), "
                                    "which wins\n")
                                       .toUtf8()))
        << first.err.toStdString();
    const BatchRun second = run(job + QStringList{"--shard", "1/2", "--json"});
    const std::vector<QJsonObject> records = JsonLines(second.out);
    ASSERT_EQ(records.size(), 2u) << second.out.toStdString();
    EXPECT_EQ(records[0]["index"].toInt(), 2);
    EXPECT_EQ(records[0]["status"].toString(), "ok");
    EXPECT_EQ(ReadBytes(dir.path() + "/out/x.jpg"), "2");
    const BatchRun skipped = run(job + QStringList{"--shard", "0/2", "--json"});
    EXPECT_EQ(JsonLines(skipped.out)[0]["status"].toString(), "skipped");

    // SLURM_ARRAY_TASK_ID 5 of an array 4-5: shard 1 of 2, which does row 2 only.
    QProcessEnvironment env = environment();
    env.insert("SLURM_ARRAY_TASK_ID", "5");
    env.insert("SLURM_ARRAY_TASK_MIN", "4");
    env.insert("SLURM_ARRAY_TASK_COUNT", "2");
    BatchRun slurm;
    testing::RunBatch(bytes(job + QStringList{"--shard", "auto", "--dry-run", "--json"}), env,
                      slurm);
    const std::vector<QJsonObject> plan = JsonLines(slurm.out);
    ASSERT_EQ(plan.size(), 2u) << slurm.out.toStdString() << slurm.err.toStdString();
    EXPECT_EQ(plan[0]["index"].toInt(), 2);
    const BatchRun none = run(job + QStringList{"--shard", "auto"});
    EXPECT_EQ(none.shellStatus(), 2);
    EXPECT_TRUE(none.err.contains("SLURM_ARRAY_TASK_ID")) << none.err.toStdString();
    const BatchRun bad = run(job + QStringList{"--shard", "2/2"});
    EXPECT_EQ(bad.shellStatus(), 2);
}

}  // namespace
}  // namespace tess
