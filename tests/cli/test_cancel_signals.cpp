// SPDX-License-Identifier: GPL-3.0-or-later
// Cancel by signal, as the batch command installs it: the first SIGINT cancels the run,
// a second one removes the temporary file of the result being written and ends the
// process at once. And the registry of temporary files that the second signal empties.
//
// The signals are raised by the test itself at a known point (while a writer reports
// progress with its temporary file present), so nothing here depends on timing.

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/photo_fixtures.h"
#include "cli/cancel_signals.h"
#include "engine/codecs/safe_file.h"
#include "engine/imaging/engine_error.h"
#include "intake/intake_rules.h"
#include "processing/job_start.h"
#include "processing/pipeline.h"

namespace tess {
namespace {

using testing::EntriesOf;
using testing::Local;
using testing::RecordingSink;
using testing::WriteBytes;
using testing::WritePhoto;

bool HasHiddenEntry(const QString& folder) {
    for (const QString& name : EntriesOf(folder)) {
        if (name.startsWith(u'.')) return true;
    }
    return false;
}

// The named form: what a file system without unnamed files gets.
ResultFileRules NamedOnly() {
    ResultFileRules rules;
    rules.allowUnnamed = false;
    return rules;
}

// A conversion to PNG into out of the BMPs named in photos (name, width; 300 high each),
// written into dir.
JobSnapshot BmpsToPng(const QString& dir, const QString& out,
                      const std::vector<std::pair<QString, int>>& photos) {
    QDir().mkpath(out);
    JobOptions o = DefaultJobOptions();
    o.Resize = o.Rename = o.Watermark = false;
    o.Convert = true;
    o.ConvertItem = 1;  // PNG
    o.Output = out;
    QList<PhotoItem> rows;
    for (const auto& [name, width] : photos) {
        const QString path = dir + "/" + name;
        WritePhoto(path, width, 300, ImageFormat::Bmp);
        rows.append(PhotoItem{name, QString(), path});
    }
    return TakeSnapshot(o, rows);
}

TEST(SafeFileTemporaries, RemovedWhileInUseAndSlotsGivenBack) {
    QTemporaryDir dir;
    const QString d = dir.path();
    {
        SafeFile file(Local(d + "/a.png"), NamedOnly());
        file.write("abc", 3);
        ASSERT_TRUE(HasHiddenEntry(d));
        RemoveSafeFileTemporaries();
        EXPECT_TRUE(EntriesOf(d).isEmpty());
        // The file stays usable, but its result is gone: the commit fails, no target.
        EXPECT_THROW(file.commit(), EngineError);
    }
    EXPECT_TRUE(EntriesOf(d).isEmpty());

    // More files in use than the registry records: those beyond it work as before.
    std::vector<std::unique_ptr<SafeFile>> files;
    for (int i = 0; i < 140; ++i) {
        files.push_back(
            std::make_unique<SafeFile>(Local(d + QStringLiteral("/%1.png").arg(i)), NamedOnly()));
    }
    RemoveSafeFileTemporaries();
    EXPECT_EQ(EntriesOf(d).size(), 140 - 128);
    files.clear();
    EXPECT_TRUE(EntriesOf(d).isEmpty());

    // Committed and destroyed files gave their slots back: a new one is recorded, and a
    // committed result is never touched.
    SafeFile done(Local(d + "/done.png"), NamedOnly());
    done.write("x", 1);
    done.commit();
    SafeFile open(Local(d + "/open.png"), NamedOnly());
    RemoveSafeFileTemporaries();
    EXPECT_EQ(EntriesOf(d), QStringList{"done.png"});
}

// The batch command's order: the flags lowered, the handler installed, then intake and
// job start. A signal that comes before the run (while the job starts) cancels it: no
// photo is processed and the run says it was cancelled.
TEST(CancelSignals, SignalBeforeTheRunCancelsIt) {
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    JobOptions o = DefaultJobOptions();
    o.Resize = o.Rename = o.Watermark = false;
    o.ConvertItem = 1;  // PNG
    o.Output = dir.path() + "/out";
    const QString path = dir.path() + "/1.bmp";
    WritePhoto(path, 8, 8, ImageFormat::Bmp);
    const JobSnapshot snapshot = TakeSnapshot(o, {PhotoItem{"1.bmp", QString(), path}});
    EXPECT_EXIT(
        {
            Workspace ws;
            std::atomic<bool> cancel{true};  // left from an earlier run
            ClearCancel(cancel, ws);
            cli::InstallCancelSignals(cancel, ws);
            ::raise(SIGINT);
            RecordingSink sink;
            const RunOutcome outcome = RunPipeline(snapshot, ws, cancel, sink);
            ::_exit(outcome.cancelled && outcome.processed == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Where unnamed files are made, a file in progress has no name, so even SIGKILL leaves
// nothing in the folder; a finished one appears under the target's name only.
TEST(SafeFileTemporaries, AnUnnamedFileLeavesNothingOnAKill) {
    QTemporaryDir dir;
    const QString d = dir.path();
    {
        SafeFile probe(Local(d + "/probe.png"));
        if (!probe.unnamed()) GTEST_SKIP() << "no unnamed files on this file system";
    }
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const bool exists : {false, true}) {
        if (exists) WriteBytes(d + "/a.png", "old");
        EXPECT_EXIT(
            {
                SafeFile file(Local(d + "/a.png"));
                file.write("partial", 7);
                if (!EntriesOf(d).filter(QRegularExpression("^\\.")).isEmpty()) ::_exit(3);
                ::raise(SIGKILL);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(EntriesOf(d), exists ? QStringList{"a.png"} : QStringList{});
        SafeFile file(Local(d + "/a.png"));
        file.write("new", 3);
        file.commit();
        EXPECT_EQ(EntriesOf(d), QStringList{"a.png"});
        EXPECT_EQ(testing::ReadBytes(d + "/a.png"), "new");
        QFile::remove(d + "/a.png");
    }
}

// Photo 2 of 3 is being written when a cancel signal comes twice: photo 1's result
// stays, photo 2 leaves no temporary file (the named one is removed, an unnamed one has
// nothing to remove), and the process ends by that signal. The signals reach the run's
// own thread, or another thread (which passes them on).
TEST(CancelSignals, SecondSignalRemovesTheTemporaryFileAndEnds) {
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        int sig;
        bool otherThread;
        bool named;
    } cases[] = {
        {SIGINT, false, true}, {SIGINT, true, true},  {SIGTERM, false, false},
        {SIGHUP, false, true}, {SIGHUP, true, false},
    };
    for (const Case& c : cases) {
        const bool otherThread = c.otherThread;
        const int sig = c.sig;
        SCOPED_TRACE(::testing::Message()
                     << "signal " << sig
                     << (otherThread ? " on another thread" : " on the run's thread")
                     << (c.named ? ", named temporary file" : ", unnamed file"));
        QTemporaryDir dir;
        const QString out = dir.path() + "/out";
        const JobSnapshot snapshot =
            BmpsToPng(dir.path(), out, {{"1.bmp", 64}, {"2.bmp", 64}, {"3.bmp", 64}});

        EXPECT_EXIT(
            {
                Workspace ws;
                std::atomic<bool> cancel{false};
                RecordingSink sink;
                int current = 0;
                sink.onPhotoStarted = [&](int n) { current = n; };
                const auto signal = [&] {
                    if (otherThread) {
                        std::thread([&] { ::pthread_kill(::pthread_self(), sig); }).join();
                    } else {
                        ::raise(sig);
                    }
                };
                ws.control.resultFile.allowUnnamed = !c.named;
                ws.control.progress = [&](int) {
                    // Named: while the writer's file is there. Unnamed: while photo 2 runs.
                    if (current != 2 || (c.named && !HasHiddenEntry(out))) return;
                    signal();
                    while (cli::CancelSignalCount() == 0) {
                    }
                    // The first signal cancels and aborts the photo; the process lives.
                    if (!cancel.load() || !ws.control.aborted()) ::_exit(3);
                    signal();
                    for (;;) ::pause();
                };
                ClearCancel(cancel, ws);
                cli::InstallCancelSignals(cancel, ws);
                RunPipeline(snapshot, ws, cancel, sink, PipelineOptions{.photos = 1});
                ::_exit(4);  // the writer never reported progress with its file present
            },
            ::testing::KilledBySignal(sig), "");
        EXPECT_EQ(EntriesOf(out), QStringList{"1.png"});
    }
}

// Several photos at once: after line 1, later photos are being written or wait complete
// for their turn as temporary files. The first signal cancels, the second removes every
// one of them and ends the process: only photo 1's result is left.
// A file of this process open in folder that has no name there (an unnamed temporary
// file, which /proc shows as "folder/#inode (deleted)").
bool HasUnnamedFileOpen(const QString& folder) {
    const QByteArray prefix = QFile::encodeName(folder) + "/";
    for (int fd = 0; fd < 1024; ++fd) {
        char target[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
        if (n <= 0) continue;
        const QByteArray path(target, static_cast<int>(n));
        if (path.startsWith(prefix) && path.endsWith(" (deleted)")) return true;
    }
    return false;
}

TEST(CancelSignals, SecondSignalRemovesEveryTemporaryFileOfTheRun) {
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    const QString out = dir.path() + "/out";
    std::vector<std::pair<QString, int>> photos;
    for (int i = 1; i <= 12; ++i)
        photos.emplace_back(QStringLiteral("%1.bmp").arg(i), i == 1 ? 64 : 400);
    const JobSnapshot snapshot = BmpsToPng(dir.path(), out, photos);
    // Named temporary files, and unnamed ones: these are held open until their turn (they
    // could not be linked in otherwise) and vanish with the process.
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "named temporary files" : "unnamed temporary files");
        EXPECT_EXIT(
            {
                Workspace ws;
                ws.control.resultFile.allowUnnamed = !named;
                std::atomic<bool> cancel{false};
                RecordingSink sink;
                sink.onProgressPosition = [&](int position) {
                    if (position != 1) return;
                    // The later photos go on meanwhile: wait until their files are there.
                    auto inUse = [&] {
                        return named ? HasHiddenEntry(out) : HasUnnamedFileOpen(out);
                    };
                    for (int i = 0; i < 10000 && !inUse(); ++i) ::usleep(1000);
                    if (!inUse()) ::_exit(5);
                    ::raise(SIGINT);
                    if (!cancel.load()) ::_exit(3);
                    ::raise(SIGINT);
                    for (;;) ::pause();
                };
                ClearCancel(cancel, ws);
                cli::InstallCancelSignals(cancel, ws);
                RunPipeline(snapshot, ws, cancel, sink, PipelineOptions{.photos = 4});
                ::_exit(4);
            },
            ::testing::KilledBySignal(SIGINT), "");
        EXPECT_EQ(EntriesOf(out), QStringList{"1.png"});
        QDir(out).remove(QStringLiteral("1.png"));
    }
}

}  // namespace
}  // namespace tess
