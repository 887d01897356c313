// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small file-type icon of a photo-list row, from its display name: the desktop
// theme's icon of the name's MIME type (QMimeDatabase, by extension), else its generic
// icon, else the file icon of QFileIconProvider. Looked up once per extension and kept.
// User-interface thread only.

#include <QIcon>
#include <QString>

QIcon FileTypeIcon(const QString& displayName);
