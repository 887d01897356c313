#include "processing/listed_sources.h"

#include <sys/stat.h>

#include <QFile>
#include <QHash>
#include <algorithm>
#include <tuple>

#include "engine/imaging/engine_error.h"
#include "processing/pipeline.h"

namespace tess {

namespace {

bool before(dev_t device, ino_t inode, dev_t otherDevice, ino_t otherInode) {
    return std::tie(device, inode) < std::tie(otherDevice, otherInode);
}

}  // namespace

ListedSources::ListedSources(const JobSnapshot& snapshot) {
    const int count = static_cast<int>(snapshot.Photos.size());
    m_done.assign(static_cast<std::size_t>(count), 0);
    m_names.reserve(count);
    for (int i = 0; i < count; ++i) {
        const SnapshotPhoto& photo = snapshot.Photos[i];
        m_names.append(photo.displayName);
        struct stat st {};
        if (::stat(QFile::encodeName(photo.fullPath).constData(), &st) == 0) {
            m_sources.push_back(Source{st.st_dev, st.st_ino, i});
        }
    }
    std::sort(m_sources.begin(), m_sources.end(), [](const Source& a, const Source& b) {
        return before(a.device, a.inode, b.device, b.inode) ||
               (a.device == b.device && a.inode == b.inode && a.index < b.index);
    });
}

void ListedSources::checkTarget(int index, const std::string& targetPath) const {
    struct stat st {};
    if (::stat(targetPath.c_str(), &st) != 0) return;  // nothing there to replace
    auto it = std::lower_bound(m_sources.begin(), m_sources.end(), st,
                               [](const Source& s, const struct stat& t) {
                                   return before(s.device, s.inode, t.st_dev, t.st_ino);
                               });
    const std::lock_guard lock(m_mutex);
    for (; it != m_sources.end() && it->device == st.st_dev && it->inode == st.st_ino; ++it) {
        if (it->index == index || m_done[static_cast<std::size_t>(it->index)]) continue;
        throw EngineError("would replace " + QFile::encodeName(m_names[it->index]).toStdString() +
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
        const auto it = lastByPath.find(target.path);
        if (it != lastByPath.end()) pairs.append(SharedTarget{it.value(), i, target.path});
        lastByPath.insert(target.path, i);
    }
    return pairs;
}

int ResultModeFor(const QString& sourcePath) {
    struct stat st {};
    if (::stat(QFile::encodeName(sourcePath).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 0666);
}

}  // namespace tess
