// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/preview_result.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QFileInfo>
#include <cstdint>
#include <vector>

#include "engine/codecs/image_format.h"
#include "engine/codecs/image_reader.h"
#include "engine/imaging/workspace.h"
#include "processing/photo_steps.h"
#include "processing/run_estimate.h"
#include "util/paths.h"

namespace tess {

namespace {

// Makes a photo's result in memory and reads facts back from files on disk and in memory alike.
// PreviewResult runs the photo's steps on a workspace of its own, whose result goes to a byte
// vector, then wraps the bytes in an InMemoryFile so that FactsOfFile can open them by path.
// EstimateRunOutput repeats this for sample photos and feeds pairs of source and result size to an
// OutputEstimate.
PictureFacts FactsOfFile(const QString& path, qint64 bytes) {
    PictureFacts facts;
    facts.bytes = bytes;
    int w = 0;
    int h = 0;
    if (!ProbeImageSize(LocalPath(path), w, h)) return facts;
    facts.widthPx = w;
    facts.heightPx = h;
    if (std::FILE* f = std::fopen(LocalPath(path).c_str(), "rbe")) {
        std::uint8_t head[32] = {};
        const std::size_t n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        // The name comes from the content, not the extension, so PNG data in a .jpg file is
        // reported as PNG. Passing n keeps the zero padding after a short file out of the test.
        if (const FormatEntry* entry = FindFormat(FormatFromContent(head, n)))
            facts.formatName = QString::fromLatin1(entry->name);
    }
    return facts;
}

}  // namespace

PictureFacts SourceFacts(const QString& fullPath) {
    const QFileInfo info(fullPath);
    return FactsOfFile(fullPath, info.isFile() ? info.size() : -1);
}

JobSnapshot PreviewSnapshot(const JobOptions& options, const QString& fullPath) {
    PhotoItem row;
    row.displayName = FileNameOfPath(fullPath);
    row.fullPath = fullPath;
    return TakeSnapshot(options, {row});
}

ResultPreview PreviewResult(const JobSnapshot& snapshot, int index, const std::atomic<bool>& cancel,
                            int threads) {
    ResultPreview out;
    if (!HasTask(snapshot.Options)) {
        out.failure = QString::fromLatin1(kNoTaskMessage);
        return out;
    }
    // Declared before the workspace, which keeps a pointer to it, so that it is destroyed after
    // it.
    std::vector<std::uint8_t> bytes;
    Workspace workspace;
    workspace.control.threads = threads;
    workspace.control.alsoAbort = &cancel;
    workspace.control.resultFile.memory = &bytes;
    const QString reason = PhotoFailureReason(snapshot, index, workspace);
    // Tested before the reason, because an aborted step also leaves a reason and would pass for a
    // failure. A result finished just before the cancel is dropped too.
    if (cancel.load()) {
        out.cancelled = true;
        return out;
    }
    if (!reason.isEmpty()) {
        out.failure = reason;
        return out;
    }
    // The steps can return normally without writing a result, so an empty reason alone does not
    // prove there is one.
    if (bytes.empty()) {
        out.failure = QStringLiteral("No result file: no writer takes this photo's format");
        return out;
    }
    out.bytes = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<qsizetype>(bytes.size()));
    // Must stay alive until the facts are read: its path stops naming the bytes once the
    // descriptor is closed.
    const InMemoryFile file(out.bytes);
    out.facts = FactsOfFile(file.path(), out.bytes.size());
    return out;
}

RunEstimate EstimateRunOutput(const JobSnapshot& snapshot, int n, const std::atomic<bool>& cancel,
                              int threads) {
    RunEstimate out;
    QStringList paths;
    for (const SnapshotPhoto& photo : snapshot.Photos) paths.append(photo.fullPath);
    out.sourceBytes = TotalSourceBytes(paths);
    OutputEstimate estimate;
    for (const int index : SpreadPositions(static_cast<int>(snapshot.Photos.size()), n)) {
        const ResultPreview made = PreviewResult(snapshot, index, cancel, threads);
        // The flag is read again because it may rise after PreviewResult made its last test; bytes
        // then stays -1.
        if (made.cancelled || cancel.load()) {
            out.cancelled = true;
            return out;
        }
        if (!made.failure.isEmpty()) {
            out.failed.append(index);
            out.failureReasons.append(made.failure);
            continue;
        }
        const QFileInfo source(snapshot.Photos[index].fullPath);
        estimate.add(snapshot.Photos[index].fullPath, source.size(), made.bytes.size());
        ++out.sampled;
    }
    out.bytes = estimate.estimateBytes(out.sourceBytes);
    return out;
}

InMemoryFile::InMemoryFile(const QByteArray& bytes) {
    m_fd = ::memfd_create("tessarine-preview", MFD_CLOEXEC);
    if (m_fd < 0) return;
    qsizetype done = 0;
    // write() may take fewer bytes than offered, so the loop goes on from what was taken.
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(m_fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n <= 0) {
            ::close(m_fd);
            // Keeps the destructor from closing the descriptor a second time; the path stays
            // empty, which tells the caller of the failure.
            m_fd = -1;
            return;
        }
        done += n;
    }
    // Opening this path starts reading at offset 0, although the writes left m_fd's own offset at
    // the end.
    m_path = QStringLiteral("/proc/self/fd/") + QString::number(m_fd);
}

InMemoryFile::~InMemoryFile() {
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace tess
