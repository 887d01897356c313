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

#include <memory>
#include <thread>
#include <vector>

#include "cli/batch_fixtures.h"
#include "cli/cancel_signals.h"
#include "engine/codecs/safe_file.h"
#include "engine/imaging/engine_error.h"
#include "intake/intake_rules.h"
#include "processing/job_start.h"
#include "processing/pipeline.h"

namespace tess {
namespace {

using testing::EntriesOf;
using testing::RecordingSink;
using testing::WritePhoto;

bool hasHiddenEntry(const QString& folder) {
    for (const QString& name : EntriesOf(folder)) {
        if (name.startsWith(u'.')) return true;
    }
    return false;
}

std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

TEST(SafeFileTemporaries, RemovedWhileInUseAndSlotsGivenBack) {
    QTemporaryDir dir;
    const QString d = dir.path();
    {
        SafeFile file(local(d + "/a.png"));
        file.write("abc", 3);
        ASSERT_TRUE(hasHiddenEntry(d));
        RemoveSafeFileTemporaries();
        EXPECT_TRUE(EntriesOf(d).isEmpty());
        // The file stays usable, but its result is gone: the commit fails, no target.
        EXPECT_THROW(file.commit(), EngineError);
    }
    EXPECT_TRUE(EntriesOf(d).isEmpty());

    // More files in use than the registry records: those beyond it work as before.
    std::vector<std::unique_ptr<SafeFile>> files;
    for (int i = 0; i < 140; ++i) {
        files.push_back(std::make_unique<SafeFile>(local(d + QStringLiteral("/%1.png").arg(i))));
    }
    RemoveSafeFileTemporaries();
    EXPECT_EQ(EntriesOf(d).size(), 140 - 128);
    files.clear();
    EXPECT_TRUE(EntriesOf(d).isEmpty());

    // Committed and destroyed files gave their slots back: a new one is recorded, and a
    // committed result is never touched.
    SafeFile done(local(d + "/done.png"));
    done.write("x", 1);
    done.commit();
    SafeFile open(local(d + "/open.png"));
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

// Photo 2 of 3 is being written when Ctrl+C comes twice: photo 1's result stays, photo 2
// leaves no temporary file, and the process ends by SIGINT. The signals reach the run's
// own thread, or another thread (which passes them on).
TEST(CancelSignals, SecondSignalRemovesTheTemporaryFileAndEnds) {
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const bool otherThread : {false, true}) {
        SCOPED_TRACE(otherThread ? "signals on another thread" : "signals on the run's thread");
        QTemporaryDir dir;
        const QString out = dir.path() + "/out";
        QDir().mkpath(out);
        JobOptions o = DefaultJobOptions();
        o.Resize = o.Rename = o.Watermark = false;
        o.Convert = true;
        o.ConvertItem = 1;  // PNG
        o.Output = out;
        QList<PhotoItem> rows;
        for (const char* name : {"1.bmp", "2.bmp", "3.bmp"}) {
            const QString path = dir.path() + "/" + name;
            WritePhoto(path, 64, 300, ImageFormat::Bmp);
            rows.append(PhotoItem{name, QString(), path});
        }
        const JobSnapshot snapshot = TakeSnapshot(o, rows);

        EXPECT_EXIT(
            {
                Workspace ws;
                std::atomic<bool> cancel{false};
                RecordingSink sink;
                int current = 0;
                sink.onPhotoStarted = [&](int n) { current = n; };
                const auto signal = [otherThread] {
                    if (otherThread) {
                        std::thread([] { ::pthread_kill(::pthread_self(), SIGINT); }).join();
                    } else {
                        ::raise(SIGINT);
                    }
                };
                ws.control.progress = [&](int) {
                    if (current != 2 || !hasHiddenEntry(out)) return;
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
            ::testing::KilledBySignal(SIGINT), "");
        EXPECT_EQ(EntriesOf(out), QStringList{"1.png"});
    }
}

// Several photos at once: after line 1, later photos are being written or wait complete
// for their turn as temporary files. The first signal cancels, the second removes every
// one of them and ends the process: only photo 1's result is left.
TEST(CancelSignals, SecondSignalRemovesEveryTemporaryFileOfTheRun) {
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    const QString out = dir.path() + "/out";
    QDir().mkpath(out);
    JobOptions o = DefaultJobOptions();
    o.Resize = o.Rename = o.Watermark = false;
    o.Convert = true;
    o.ConvertItem = 1;  // PNG
    o.Output = out;
    QList<PhotoItem> rows;
    for (int i = 1; i <= 12; ++i) {
        const QString name = QStringLiteral("%1.bmp").arg(i);
        const QString path = dir.path() + "/" + name;
        WritePhoto(path, i == 1 ? 64 : 400, 300, ImageFormat::Bmp);
        rows.append(PhotoItem{name, QString(), path});
    }
    const JobSnapshot snapshot = TakeSnapshot(o, rows);
    EXPECT_EXIT(
        {
            Workspace ws;
            std::atomic<bool> cancel{false};
            RecordingSink sink;
            sink.onProgressPosition = [&](int position) {
                if (position != 1) return;
                // The later photos go on meanwhile: wait until their files are there.
                for (int i = 0; i < 10000 && !hasHiddenEntry(out); ++i) ::usleep(1000);
                if (!hasHiddenEntry(out)) ::_exit(5);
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
}

}  // namespace
}  // namespace tess
