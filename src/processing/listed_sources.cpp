// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/listed_sources.h"

#include <sys/stat.h>

#include <QHash>
#include <algorithm>
#include <tuple>

#include "engine/imaging/engine_error.h"
#include "processing/pipeline.h"

namespace tess {

// Keeps a result from overwriting another listed photo that is still needed, and reports rows
// whose results collide. The constructor fixes the sorted file records and the names, so reading
// them later takes no lock. Only the done flags change afterwards, which is why checkTarget reads
// them and release sets them under the mutex. The two free functions at the end work without this
// shared state.
ListedSources::ListedSources(const JobSnapshot& snapshot) {
    const int count = static_cast<int>(snapshot.Photos.size());
    m_done.assign(static_cast<std::size_t>(count), 0);
    m_names.reserve(count);
    for (int i = 0; i < count; ++i) {
        const SnapshotPhoto& photo = snapshot.Photos[i];
        m_names.append(photo.displayName);
        const FileId id = FileIdOf(photo.fullPath);
        if (id != kNoFileId) m_sources.push_back(Source{id, i});
    }
    std::sort(m_sources.begin(), m_sources.end(), [](const Source& a, const Source& b) {
        return std::tie(a.id, a.index) < std::tie(b.id, b.index);
    });
}

void ListedSources::checkTarget(int index, const std::string& targetPath) const {
    const FileId id = FileIdOfLocal(targetPath.c_str());
    if (id == kNoFileId) return;  // nothing there to replace
    auto it = std::lower_bound(m_sources.begin(), m_sources.end(), id,
                               [](const Source& s, const FileId& t) { return s.id < t; });
    const std::lock_guard lock(m_mutex);
    for (; it != m_sources.end() && it->id == id; ++it) {
        // Entries of one file sit next to each other, so the loop meets every row naming it. If
        // rows 2 and 5 name the same file, row 2 may not replace it until row 5 is released.
        if (it->index == index || m_done[static_cast<std::size_t>(it->index)]) continue;
        throw EngineError("would replace " + LocalPath(m_names[it->index]) +
                          ", which is also in the list");
    }
}

void ListedSources::release(int index) {
    const std::lock_guard lock(m_mutex);
    if (index >= 0 && index < static_cast<int>(m_done.size())) {
        m_done[static_cast<std::size_t>(index)] = 1;
    }
}

QList<SharedTarget> SharedTargets(const JobSnapshot& snapshot) {
    QList<SharedTarget> pairs;
    QHash<QString, int> lastByPath;
    const bool copies = UsesCopyPath(snapshot.Options);
    for (int i = 0; i < snapshot.Photos.size(); ++i) {
        const PhotoTarget target = TargetOf(snapshot, i);
        if (!copies && target.writer == ImageFormat::Unknown) continue;  // writes nothing
        if (IsSkipped(snapshot, i)) continue;                            // nor does it
        // The map holds the latest row for each path, so rows 0, 3 and 7 with one target give the
        // pairs (0, 3) and (3, 7).
        const auto it = lastByPath.find(target.path);
        if (it != lastByPath.end()) pairs.append(SharedTarget{it.value(), i, target.path});
        lastByPath.insert(target.path, i);
    }
    return pairs;
}

int ResultModeFor(const QString& sourcePath) {
    struct stat st {};
    if (::stat(LocalPath(sourcePath).c_str(), &st) != 0) return -1;
    // The mask drops execute and special bits: a source with mode 0755 gives 0644.
    return static_cast<int>(st.st_mode & 0666);
}

}  // namespace tess
