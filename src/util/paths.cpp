#include "util/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace tess {

namespace {

bool statPath(const QString& path, struct stat& st) {
    if (path.isEmpty()) return false;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

}  // namespace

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

QString ExcludeTrailingSeparator(const QString& path) {
    return path.endsWith(u'/') ? path.chopped(1) : path;
}

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

bool IsExistingFile(const QString& path) {
    struct stat st {};
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool IsReadableFile(const QString& path) {
    return IsExistingFile(path) && ::access(QFile::encodeName(path).constData(), R_OK) == 0;
}

bool IsExistingFolder(const QString& path) {
    struct stat st {};
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

FileId FileIdOf(const QString& path) {
    struct stat st {};
    if (!statPath(path, st)) return kNoFileId;
    return FileId{st.st_dev, st.st_ino};
}

FileId FileIdOfLocal(const char* localPath) {
    struct stat st {};
    if (::stat(localPath, &st) != 0) return kNoFileId;
    return FileId{st.st_dev, st.st_ino};
}

}  // namespace tess
