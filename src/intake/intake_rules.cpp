#include "intake/intake_rules.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/codecs/image_reader.h"

namespace tess {

namespace {

constexpr const char* kMaskText = "*.jpg; *.jpeg; *.png; *.gif; *.bmp; *.tif; *.j2k; *.jp2; *.ico;";

QStringList buildMasks() {
    QStringList masks;
    for (const QString& piece : QString::fromLatin1(kMaskText).split(u';')) {
        const QString mask = piece.trimmed();
        if (!mask.isEmpty() && !masks.contains(mask)) masks.append(mask);
    }
    return masks;
}

// Every mask is "*" + a suffix; matching is then a case-blind suffix test.
std::vector<std::string> buildMaskSuffixes() {
    std::vector<std::string> suffixes;
    for (const QString& mask : SearchMasks()) {
        suffixes.push_back(AsciiUpper(mask.mid(1)).toStdString());
    }
    return suffixes;
}

bool asciiSuffixMatch(const std::string& name, const std::string& upperSuffix) {
    if (name.size() < upperSuffix.size()) return false;
    const std::size_t start = name.size() - upperSuffix.size();
    for (std::size_t i = 0; i < upperSuffix.size(); ++i) {
        char c = name[start + i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upperSuffix[i]) return false;
    }
    return true;
}

bool matchesMask(const std::string& name) {
    static const std::vector<std::string> suffixes = buildMaskSuffixes();
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](const std::string& s) { return asciiSuffixMatch(name, s); });
}

bool statPath(const QString& path, struct stat& st) {
    if (path.isEmpty()) return false;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

// The recursive walk of one folder given to the search stage.
class FolderWalk {
  public:
    FolderWalk(const std::atomic<bool>& abort, QStringList& out, const SearchCallbacks& callbacks)
        : m_abort(abort), m_out(out), m_callbacks(callbacks) {}

    void run(const QString& folder) {
        struct stat st {};
        if (!statPath(folder, st) || !S_ISDIR(st.st_mode)) return;
        m_visited.insert({st.st_dev, st.st_ino});
        walk(QFile::encodeName(folder).toStdString(), folder);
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
            } else if (!isOther && matchesMask(name)) {
                files.push_back(name);
            }
        }
        ::closedir(dir);

        std::sort(files.begin(), files.end());
        std::sort(subfolders.begin(), subfolders.end());
        const QString textPrefix = folderText == u"/" ? folderText : folderText + u'/';
        for (const std::string& name : files) {
            if (m_abort.load(std::memory_order_relaxed)) return;
            m_out.append(textPrefix + QFile::decodeName(name.c_str()));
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
            walk(path, textPrefix + QFile::decodeName(name.c_str()));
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
QString folderText(const QString& name) {
    const QString abs = name.startsWith(u'/') ? name : QDir::currentPath() + u'/' + name;
    QStringList segments;
    for (const QString& segment : abs.split(u'/')) {
        if (!segment.isEmpty() && segment != u".") segments.append(segment);
    }
    return u'/' + segments.join(u'/');
}

}  // namespace

const QStringList& SearchMasks() {
    static const QStringList masks = buildMasks();
    return masks;
}

bool MatchesSearchMask(const QString& fileName) {
    return matchesMask(QFile::encodeName(fileName).toStdString());
}

const QStringList& AcceptedExtensions() {
    static const QStringList extensions = {QStringLiteral(".BMP"),  QStringLiteral(".GIF"),
                                           QStringLiteral(".JPG"),  QStringLiteral(".JPE"),
                                           QStringLiteral(".JPEG"), QStringLiteral(".PNG"),
                                           QStringLiteral(".J2K"),  QStringLiteral(".JP2"),
                                           QStringLiteral(".ICO"),  QStringLiteral(".TIF")};
    return extensions;
}

bool HasAcceptedExtension(const QString& path) {
    return AcceptedExtensions().contains(AsciiUpper(ExtensionOfName(FileNameOfPath(path))));
}

QString FileNameOfPath(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString ExtensionOfName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot < name.lastIndexOf(u'/')) return {};
    return name.mid(dot);
}

QString AsciiUpper(const QString& text) {
    QString up = text;
    for (QChar& c : up) {
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    }
    return up;
}

bool IsExistingFile(const QString& path) {
    struct stat st {};
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool IsExistingFolder(const QString& path) {
    struct stat st {};
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

QString PhotoSizeText(const QString& path) {
    int w = 0;
    int h = 0;
    if (!ProbeImageSize(QFile::encodeName(path).toStdString(), w, h) || w <= 0 || h <= 0) {
        return {};
    }
    return QString::number(w) + u'x' + QString::number(h);
}

PhotoItem MakePhotoItem(const QString& path) {
    return PhotoItem{FileNameOfPath(path), PhotoSizeText(path), path};
}

QString SearchProgressText(int found) {
    return QStringLiteral("Searching for photos... %1 found").arg(found);
}

QString AddProgressText(int index, int count) {
    return QStringLiteral("Adding images... %1 of %2").arg(index).arg(count);
}

QStringList SearchCandidates(const QStringList& names, const std::atomic<bool>& abort,
                             const SearchCallbacks& callbacks) {
    QStringList candidates;
    try {
        for (const QString& name : names) {
            if (abort.load(std::memory_order_relaxed)) break;
            if (IsExistingFile(name)) {
                candidates.append(name);  // no extension test here: the add stage makes it
            } else if (IsExistingFolder(name)) {
                FolderWalk walk(abort, candidates, callbacks);
                walk.run(folderText(name));
            }
            if (callbacks.progress) callbacks.progress(static_cast<int>(candidates.size()));
        }
    } catch (...) {
        // The stage ends; the add stage still runs on what was found.
    }
    return candidates;
}

int AddCandidates(const QStringList& candidates, QSet<QString>& listedPaths,
                  const std::atomic<bool>& abort, const AddCallbacks& callbacks) {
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
            const PhotoItem row = MakePhotoItem(path);
            ++added;
            if (callbacks.row) callbacks.row(row);
        }
    } catch (...) {
        // The stage ends; the rows made so far stay.
    }
    return added;
}

int RunIntakeStages(const QStringList& names, QSet<QString>& listedPaths,
                    const std::atomic<bool>& abort, const SearchCallbacks& searchCallbacks,
                    const AddCallbacks& addCallbacks) {
    const QStringList candidates = SearchCandidates(names, abort, searchCallbacks);
    if (abort.load(std::memory_order_relaxed)) return 0;
    return AddCandidates(candidates, listedPaths, abort, addCallbacks);
}

}  // namespace tess
