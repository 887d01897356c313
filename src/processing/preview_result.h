// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A look at a photo's result before the run: the photo through the run's own per-photo
// steps and writer, with the options of the moment, the result file made in memory only.
// No file is created or replaced and the output folder is not touched (not even made),
// yet the bytes are those a run with the same options writes: the writers are the same
// code, writing to an anonymous memory file instead of the temporary file beside the
// target.
//
// Any thread; keeps no state. Never throws: a failure is reported as its reason, the one
// a run's "... Error" line would carry.

#include <QByteArray>
#include <QString>
#include <atomic>

#include "options/job_options.h"
#include "processing/job_start.h"

namespace tess {

// What a photo's header and file say: pixel size, format name ("JPEG", "PNG" ... from the
// format table) and byte size. Sizes 0 and an empty name when the header cannot be read;
// bytes -1 when the file cannot be looked at.
struct PictureFacts {
    int widthPx = 0;
    int heightPx = 0;
    QString formatName;
    qint64 bytes = -1;
};
PictureFacts SourceFacts(const QString& fullPath);

struct ResultPreview {
    QByteArray bytes;    // the result file as a run writes it; empty when none was made
    PictureFacts facts;  // of the result, read back from its bytes
    QString failure;     // why no result was made; empty when it was
    bool cancelled = false;
};

// The snapshot a run with these options would take of a list holding this photo alone
// (its display name its file name, as the intake gives it).
JobSnapshot PreviewSnapshot(const JobOptions& options, const QString& fullPath);

// Photo `index` of the snapshot through the run's steps, its result in memory. cancel
// (read only) cuts a load, resize or write short; the result is then dropped and
// cancelled set. threads: the engine threads the photo may use (0: every core).
// A job without a task fails with the warning a start would show; a photo that gets no
// result file (Convert off, an extension no writer takes) fails with a reason saying so.
ResultPreview PreviewResult(const JobSnapshot& snapshot, int index, const std::atomic<bool>& cancel,
                            int threads = 1);

// The estimate of a whole run's output (run_estimate.h) from n photos spread over the
// snapshot's list (SpreadPositions), each made in memory as PreviewResult makes it, one
// after another; the photos that fail are left out of the mean. Nothing is written.
struct RunEstimate {
    qint64 bytes = -1;           // the estimate; -1 when no photo gave a result
    qint64 sourceBytes = 0;      // of the whole list
    int sampled = 0;             // photos that gave a result
    QList<int> failed;           // positions of the photos that failed
    QStringList failureReasons;  // their reasons, in the same order
    bool cancelled = false;
};
RunEstimate EstimateRunOutput(const JobSnapshot& snapshot, int n, const std::atomic<bool>& cancel,
                              int threads = 0);

// Bytes as a file that lives in memory only (an anonymous memory file), for readers that
// take a path: path() names it while the object lives; empty when it could not be made.
class InMemoryFile {
  public:
    explicit InMemoryFile(const QByteArray& bytes);
    ~InMemoryFile();
    InMemoryFile(const InMemoryFile&) = delete;
    InMemoryFile& operator=(const InMemoryFile&) = delete;

    const QString& path() const { return m_path; }

  private:
    int m_fd = -1;
    QString m_path;
};

}  // namespace tess
