// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/help_file.h"

#include <QDir>
#include <QFileInfo>

namespace tess {

QStringList HelpFileCandidates(const QString& executableFolder) {
    // An empty folder would make the names relative, that is the working folder.
    if (executableFolder.isEmpty() || QDir::isRelativePath(executableFolder)) return {};
    const QDir folder(executableFolder);
    const QString name = QString::fromLatin1(kHelpFileName);
    return {QDir::cleanPath(folder.filePath(name)),
            QDir::cleanPath(folder.filePath(QStringLiteral("../share/tessarine/") + name))};
}

QString FindHelpFile(const QString& executableFolder) {
    for (const QString& path : HelpFileCandidates(executableFolder))
        if (QFileInfo(path).isFile()) return path;
    return {};
}

}  // namespace tess
