// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/intake_rules.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/codecs/image_format.h"
#include "engine/codecs/image_reader.h"

namespace tess {

namespace {

// The extensions the format table gives at least the use, as "*" + extension (masks) or
// upper case (accepted extensions).
QStringList TableExtensions(ExtensionUse use, bool asMasks) {
    QStringList out;
    for (const FormatEntry& format : FormatTable()) {
        for (const FormatExtension& ext : format.extensions) {
            if (ext.use < use) continue;
            const QString text = QString::fromLatin1(ext.text);
            out.append(asMasks ? u'*' + text : AsciiUpper(text));
        }
    }
    return out;
}

// A file name's extension as bytes ("" when it has none), for the table's lookup. Every
// mask is "*" + an extension without a dot in it, so a name matches a mask exactly when
// its extension is that mask's.
std::string ExtensionOf(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool MatchesMask(const std::string& name) {
    return FormatFromExtension(ExtensionOf(name), ExtensionUse::Searched) != ImageFormat::Unknown;
}

// The recursive walk of one folder given to the search stage.
class FolderWalk {
  public:
    FolderWalk(const std::atomic<bool>& abort, QStringList& out, const SearchCallbacks& callbacks)
        : m_abort(abort), m_out(out), m_callbacks(callbacks) {}

    void run(const QString& folder) {
        const std::string folderBytes = LocalPath(folder);
        struct stat st {};
        if (::stat(folderBytes.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
        m_visited.insert({st.st_dev, st.st_ino});
        walk(folderBytes, folder);
    }

  private:
    // folderBytes and folderText name the same folder, as bytes for the system calls
    // and as text for the candidates.
    void walk(const std::string& folderBytes, const QString& folderText) {
        std::vector<std::string> files;
        std::vector<std::string> subfolders;
        DIR* dir = ::opendir(folderBytes.c_str());
        if (!dir) return;  // unreadable folders are skipped, like names that name nothing
        const std::string prefix = folderBytes == "/" ? folderBytes : folderBytes + "/";
        while (const dirent* entry = ::readdir(dir)) {
            if (m_abort.load(std::memory_order_relaxed)) break;
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            bool isDir = entry->d_type == DT_DIR;
            bool isOther = entry->d_type != DT_DIR && entry->d_type != DT_REG;
            if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
                // Links are followed: a link to a folder is searched like a folder.
                struct stat st {};
                if (::stat((prefix + name).c_str(), &st) == 0) {
                    // Judged by what the link names, as an entry of that kind would be.
                    isDir = S_ISDIR(st.st_mode);
                    isOther = !isDir && !S_ISREG(st.st_mode);
                } else {
                    isOther = entry->d_type == DT_UNKNOWN;  // a dangling link is still a name
                }
            }
            if (isDir) {
                subfolders.push_back(name);
            } else if (!isOther && MatchesMask(name)) {
                files.push_back(name);
            }
        }
        ::closedir(dir);

        std::sort(files.begin(), files.end());
        std::sort(subfolders.begin(), subfolders.end());
        const QString textPrefix = folderText == u"/" ? folderText : folderText + u'/';
        for (const std::string& name : files) {
            if (m_abort.load(std::memory_order_relaxed)) return;
            m_out.append(textPrefix + PathFromLocal(name));
            if (m_callbacks.progress) m_callbacks.progress(static_cast<int>(m_out.size()));
        }
        for (const std::string& name : subfolders) {
            if (m_abort.load(std::memory_order_relaxed)) return;
            const std::string path = prefix + name;
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
            // A folder reached a second time (through a link, or a link loop) is not
            // searched again.
            if (!m_visited.insert({st.st_dev, st.st_ino}).second) continue;
            walk(path, textPrefix + PathFromLocal(name));
        }
    }

    const std::atomic<bool>& m_abort;
    QStringList& m_out;
    const SearchCallbacks& m_callbacks;
    std::set<std::pair<dev_t, ino_t>> m_visited;
};

// The folder as the candidates show it: absolute (a relative name is taken from the
// working folder), without empty or "." segments and without a trailing "/". A ".." is
// kept: after a symbolic link it does not name the textual parent, so folding it away
// would search another folder than the one named.
QString FolderTextOf(const QString& name) {
    const QString abs = name.startsWith(u'/') ? name : QDir::currentPath() + u'/' + name;
    QStringList segments;
    for (const QString& segment : abs.split(u'/')) {
        if (!segment.isEmpty() && segment != u".") segments.append(segment);
    }
    return u'/' + segments.join(u'/');
}

}  // namespace

const QStringList& SearchMasks() {
    static const QStringList masks = TableExtensions(ExtensionUse::Searched, true);
    return masks;
}

bool MatchesSearchMask(const QString& fileName) {
    return MatchesMask(LocalPath(fileName));
}

const QStringList& AcceptedExtensions() {
    static const QStringList extensions = TableExtensions(ExtensionUse::Listed, false);
    return extensions;
}

bool HasAcceptedExtension(const QString& path) {
    const QString ext = ExtensionOfName(FileNameOfPath(path));
    return FormatFromExtension(ext.toStdString(), ExtensionUse::Listed) != ImageFormat::Unknown;
}

QString PhotoSizeText(const QString& path) {
    int w = 0;
    int h = 0;
    if (!ProbeImageSize(LocalPath(path), w, h) || w <= 0 || h <= 0) {
        return {};
    }
    return QString::number(w) + u'x' + QString::number(h);
}

PhotoItem MakePhotoItem(const QString& path, const QString& addedFolder) {
    PhotoItem item{FileNameOfPath(path), PhotoSizeText(path), path, QString()};
    // The walk lists a folder's files as the folder's text + "/" + the names below it.
    const QString prefix = addedFolder == u"/" ? addedFolder : addedFolder + u'/';
    const qsizetype slash = path.lastIndexOf(u'/');
    if (!addedFolder.isEmpty() && path.startsWith(prefix) && slash >= prefix.size())
        item.relativeFolder = path.mid(prefix.size(), slash - prefix.size());
    return item;
}

QString SearchProgressText(int found) {
    return QStringLiteral("Searching for photos... %1 found").arg(found);
}

QString AddProgressText(int index, int count) {
    return QStringLiteral("Adding images... %1 of %2").arg(index).arg(count);
}

QStringList SearchCandidates(const QStringList& names, const std::atomic<bool>& abort,
                             const SearchCallbacks& callbacks, QStringList* addedFolders) {
    QStringList candidates;
    try {
        for (const QString& name : names) {
            if (abort.load(std::memory_order_relaxed)) break;
            if (IsExistingFile(name)) {
                candidates.append(name);  // no extension test here: the add stage makes it
            } else if (IsExistingFolder(name)) {
                FolderWalk walk(abort, candidates, callbacks);
                const QString folder = FolderTextOf(name);
                walk.run(folder);
                if (addedFolders) {
                    while (addedFolders->size() < candidates.size()) addedFolders->append(folder);
                }
            }
            if (addedFolders) {
                while (addedFolders->size() < candidates.size()) addedFolders->append(QString());
            }
            if (callbacks.progress) callbacks.progress(static_cast<int>(candidates.size()));
        }
    } catch (...) {
        // The stage ends; the add stage still runs on what was found.
    }
    return candidates;
}

int AddCandidates(const QStringList& candidates, QSet<QString>& listedPaths,
                  const std::atomic<bool>& abort, const AddCallbacks& callbacks,
                  const QStringList* addedFolders) {
    const int count = static_cast<int>(candidates.size());
    int added = 0;
    try {
        for (int i = 0; i < count; ++i) {
            if (abort.load(std::memory_order_relaxed)) break;
            if (callbacks.progress) callbacks.progress(i, count);
            const QString& path = candidates[i];
            if (!IsExistingFile(path) || !HasAcceptedExtension(path)) continue;
            if (listedPaths.contains(path)) continue;  // the first occurrence wins
            listedPaths.insert(path);
            const PhotoItem row = MakePhotoItem(
                path, addedFolders && i < addedFolders->size() ? addedFolders->at(i) : QString());
            ++added;
            if (callbacks.row) callbacks.row(row);
        }
    } catch (...) {
        // The stage ends; the rows made so far stay.
    }
    return added;
}

GivenNameProblem CheckGivenName(const QString& name, QString* errorText) {
    const std::string local = LocalPath(name);
    struct stat st {};
    if (name.isEmpty() || ::stat(local.c_str(), &st) != 0) {
        if (errorText)
            *errorText = QString::fromLocal8Bit(std::strerror(name.isEmpty() ? ENOENT : errno));
        return GivenNameProblem::Missing;
    }
    if (S_ISDIR(st.st_mode)) return GivenNameProblem::None;
    if (!S_ISREG(st.st_mode) || !HasAcceptedExtension(name)) return GivenNameProblem::NotAPhoto;
    const int fd = ::open(local.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errorText) *errorText = QString::fromLocal8Bit(std::strerror(errno));
        return GivenNameProblem::Unreadable;
    }
    ::close(fd);
    return GivenNameProblem::None;
}

int RunIntakeStages(const QStringList& names, QSet<QString>& listedPaths,
                    const std::atomic<bool>& abort, const SearchCallbacks& searchCallbacks,
                    const AddCallbacks& addCallbacks) {
    QStringList addedFolders;
    const QStringList candidates = SearchCandidates(names, abort, searchCallbacks, &addedFolders);
    if (abort.load(std::memory_order_relaxed)) return 0;
    return AddCandidates(candidates, listedPaths, abort, addCallbacks, &addedFolders);
}

}  // namespace tess
