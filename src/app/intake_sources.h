// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the names of an intake come from besides the command line: the clipboard, drops
// and the two file dialogs. User-interface thread only.

#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;
class QMimeData;
class QWidget;

// The local file paths of a drag or of the clipboard, in the order given: the file URLs
// of text/uri-list, or else of x-special/gnome-copied-files (the file managers' copy
// and cut). Text is not used; URLs of other schemes or of other hosts are ignored.
QStringList LocalPathsOf(const QMimeData* data);
// True when LocalPathsOf(data) is not empty: a drag is accepted, Paste is enabled.
bool HasLocalPaths(const QMimeData* data);
// LocalPathsOf(the clipboard); empty when the clipboard holds no files.
QStringList ReadClipboardFiles();

// "Add Photos...": the picture dialog, several files, hidden files shown, the six filters
// of the program with "All" selected. The selected paths in the dialog's order; empty when
// cancelled.
QStringList AskPhotoFiles(QWidget* parent);
// "Add Folder...": titled "Select a directory containing photos."; empty when cancelled.
QString AskPhotoFolder(QWidget* parent);

// The dialogs themselves, not yet shown (the caller owns them), for AskPhotoFiles and
// AskPhotoFolder and for tests that look at them.
QFileDialog* CreatePhotoFilesDialog(QWidget* parent);
QFileDialog* CreatePhotoFolderDialog(QWidget* parent);

// The filters of the picture dialog: the description shown and the patterns it stands for.
struct PhotoFilter {
    QString description;
    QStringList patterns;
};
const QList<PhotoFilter>& PhotoFileFilters();

// Test seams: while set, AskPhotoFiles / AskPhotoFolder return what the hook returns and
// show no dialog. Pass an empty function to restore the dialogs.
using PhotoFilesHook = std::function<QStringList(QWidget* parent)>;
using PhotoFolderHook = std::function<QString(QWidget* parent)>;
void SetAskPhotoFilesHook(PhotoFilesHook hook);
void SetAskPhotoFolderHook(PhotoFolderHook hook);
