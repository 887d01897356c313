// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The intake: names (files and folders) to photo rows, in two stages.
//
//  1. Search: every name that is an existing file is a candidate as given; every
//     existing folder is searched recursively for the eleven masks (without regard to
//     case, hidden files and folders included, symbolic links to folders followed, each
//     real folder entered once so that link loops end); anything else is dropped.
//  2. Add: a candidate becomes a row when it is an existing file, its extension is one of
//     the twelve accepted ones and its path is not yet listed (the whole path text compared
//     exactly: Linux paths are case-sensitive, so P.JPG and p.jpg are two photos). Its
//     size text comes from the header probe; a file whose header cannot be read is still
//     listed.
//
// Both stages run on the calling thread (a worker, in the window) and report through
// callbacks called on that thread, in order. They test the abort flag between entries and
// return early when it is raised. Neither throws: an unexpected error (a callback's too)
// ends the stage with what it has so far. Neither touches a window.

#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "intake/photo_item.h"
#include "util/paths.h"  // the path texts the rules above are stated in

namespace tess {

// The eleven search masks, "*" + each extension the format table marks as searched
// (ExtensionUse::Searched), in the table's order: "*.jpg", "*.jpeg", "*.png", "*.gif",
// "*.bmp", "*.tif", "*.tiff", "*.j2k", "*.jp2", "*.jpx", "*.ico".
const QStringList& SearchMasks();
// True when the file name matches one of the masks, without regard to ASCII case.
bool MatchesSearchMask(const QString& fileName);

// The twelve extensions the add stage accepts, upper case: the ones the format table lists
// (ExtensionUse::Listed), in the table's order: the eleven of the masks and ".JPE", which is
// accepted but never searched for. Each of them has a keep-format writer.
const QStringList& AcceptedExtensions();
// True when the extension of the path's file name is one of them, ASCII case ignored.
bool HasAcceptedExtension(const QString& path);

// The size text of a photo from its header: "1280x1024"; empty when unreadable.
QString PhotoSizeText(const QString& path);
// The row for a candidate that passed the checks (probes the header). addedFolder: the
// folder it was found in by the search, as the search lists it (empty for a file named
// directly), which gives the row's relativeFolder.
PhotoItem MakePhotoItem(const QString& path, const QString& addedFolder = {});

// The progress texts of the two stages: "Searching for photos... 12 found" and
// "Adding images... 0 of 3" (the zero-based position of the candidate examined).
QString SearchProgressText(int found);
QString AddProgressText(int index, int count);

struct SearchCallbacks {
    // The number of candidates so far; after every match and after every name.
    std::function<void(int found)> progress;
};

// The search stage. A folder's files are listed with the folder's absolute path (a
// relative folder is taken from the working folder) joined by one "/"; a file named
// directly is listed unchanged. Within a folder: its files in byte order of their names,
// then its subfolders in the same order. addedFolders, when given, receives one entry per
// candidate: the folder named that it was found in (as listed), or empty for a file named
// directly.
QStringList SearchCandidates(const QStringList& names, const std::atomic<bool>& abort,
                             const SearchCallbacks& callbacks = {},
                             QStringList* addedFolders = nullptr);

struct AddCallbacks {
    // Before candidate i (zero-based) of n is examined.
    std::function<void(int index, int count)> progress;
    // One accepted row, in candidate order.
    std::function<void(const PhotoItem& row)> row;
};

// The add stage. listedPaths holds the full paths of the rows already present; the
// accepted paths are added to it. Returns the number of rows made. addedFolders: what
// SearchCandidates gave for them (none: every row counts as added by itself).
int AddCandidates(const QStringList& candidates, QSet<QString>& listedPaths,
                  const std::atomic<bool>& abort, const AddCallbacks& callbacks,
                  const QStringList* addedFolders = nullptr);

// Why a name given directly (not found in a folder) gives no row, for a caller that names
// such names to the user: it names nothing, it is a file that cannot be opened for reading,
// or it is no folder and no file with an accepted extension. None for a folder and for a
// readable file the add stage accepts.
enum class GivenNameProblem { None, Missing, Unreadable, NotAPhoto };
// errorText: the system's reason for Missing and Unreadable (strerror).
GivenNameProblem CheckGivenName(const QString& name, QString* errorText = nullptr);

// Both stages, as the window's intake runs them: nothing is added when the search ended
// by an abort. Convenience for callers that need no worker per stage.
int RunIntakeStages(const QStringList& names, QSet<QString>& listedPaths,
                    const std::atomic<bool>& abort, const SearchCallbacks& searchCallbacks,
                    const AddCallbacks& addCallbacks);

}  // namespace tess
