// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Properties dialog of a listed photo: name, folder, size, dates and permissions of
// the file, and what its header says: format, width x height, bit depth and the main
// EXIF fields (tess::PhotoProperties: the header only, no pixel decoded). Modal, owned by
// the caller's window for the time it shows. User-interface thread only.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

// The rows the dialog shows, caption and value, in order (also for tests). A file that
// cannot be read as a photo gives only the file rows.
QList<QPair<QString, QString>> PhotoPropertyRows(const QString& path);

// Shows the dialog for path (an existing file) and returns when it closes.
void ShowPhotoProperties(const QString& path, QWidget* parent);
