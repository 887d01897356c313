// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The photos of a run as files (device and inode), so that a result never replaces
// another photo of the list before that photo is done with, and the rows whose results
// share one target, which the later one wins.
//
// Thread-safety: checkTarget and release may be called from several threads at once.

#include <sys/types.h>

#include <QList>
#include <QString>
#include <mutex>
#include <string>
#include <vector>

#include "processing/job_start.h"
#include "util/paths.h"

namespace tess {

class ListedSources {
  public:
    // Looks at every photo's file once (a row whose file cannot be looked at is not
    // recorded: it has nothing a result could replace).
    explicit ListedSources(const JobSnapshot& snapshot);

    // Before the result of photo `index` replaces or creates targetPath (in the file
    // system's encoding): throws EngineError "would replace <name>, which is also in the
    // list" when targetPath is the file of another photo of the list that is not done
    // (not processed yet, or failed: its file must stay as it is). Its own file is
    // allowed: a photo may replace its own source.
    void checkTarget(int index, const std::string& targetPath) const;

    // Photo `index` is done (its result written): a later result may replace its file.
    void release(int index);

  private:
    struct Source {
        FileId id = kNoFileId;
        int index = -1;
    };
    std::vector<Source> m_sources;  // by device and inode
    std::vector<char> m_done;       // per row
    QList<QString> m_names;         // display names, per row
    mutable std::mutex m_mutex;
};

// Two rows whose results are written to one path (the same name from two folders): the
// later one's result replaces the earlier one's.
struct SharedTarget {
    int earlier = 0;  // row indices
    int later = 0;
    QString path;
};
// Every such pair: for rows sharing a target, each row with the one before it.
QList<SharedTarget> SharedTargets(const JobSnapshot& snapshot);

// The permission bits a new result of this photo gets before the umask: its source's
// read and write bits (a result is no more readable than its photo); -1 when the source
// cannot be looked at.
int ResultModeFor(const QString& sourcePath);

}  // namespace tess
