// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_icons.h"

#include <QFileIconProvider>
#include <QHash>
#include <QMimeDatabase>

#include "util/paths.h"

// Resolves a file name to an icon through a static cache keyed by the lower-cased extension, so
// later names with the same extension skip the lookup.
QIcon FileTypeIcon(const QString& displayName) {
    static QHash<QString, QIcon> cache;
    const QString key = tess::ExtensionOfName(displayName).toLower();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;

    static const QMimeDatabase db;
    // MatchExtension goes by the name alone, so the file's content is not read.
    const QMimeType type = db.mimeTypeForFile(displayName, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) icon = QFileIconProvider().icon(QFileIconProvider::File);
    cache.insert(key, icon);
    return icon;
}
