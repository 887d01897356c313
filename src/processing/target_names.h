// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where each photo's result goes: the naming rules (the rename text or template, the
// folder tree kept below the output folder, the format's extension) and then the rules
// for targets that are taken (ExistingFiles, and photos of the list that share a name).
//
// PlanTargets is the one computation of the targets: job start stores its answer in the
// snapshot that the run works on, and a plan of a run (a dry run) calls it on the same
// snapshot, so both show the same names. It looks at the file system (which targets exist
// now, and, for templates with {date}, {camera}, {width} or {height}, the photos' headers)
// and changes nothing. Reentrant.

#include <QList>
#include <QString>

#include "engine/codecs/image_format.h"
#include "options/job_options.h"

namespace tess {

struct JobSnapshot;

struct PlannedTarget {
    QString path;                               // the result's path
    ImageFormat writer = ImageFormat::Unknown;  // image path: its writer; Unknown: none
    bool skipped = false;  // ExistingFiles skip: `path` is taken, the photo is not processed
};

// The new base name of photo `index` (number index + RenameStart) with the extension of
// its full path, when Rename is on and RenameText is not blank; else empty. A text without
// "{" is followed by the number (the rule of older versions); a text with "{" is a
// template (name_template.h).
QString NewBaseNameOf(const JobSnapshot& snapshot, int index);

// The folder the result of photo `index` goes to: the output folder, with KeepFolders
// followed by the photo's path below the folder it was added with.
QString TargetFolderOf(const JobSnapshot& snapshot, int index);

// The target by the naming rules alone, before taken targets are looked at.
PlannedTarget NamedTargetOf(const JobSnapshot& snapshot, int index);

// "dir/NAME (k).ext" for "dir/NAME.ext" ("dir/NAME (k)" without an extension).
QString NumberedPath(const QString& path, int k);

// Every photo's target, in list order. After the naming rules: ExistingFiles 1 skips a
// photo whose target exists now or is the target of an earlier photo; ExistingFiles 2, or
// numberShared, gives a photo whose target is an earlier photo's the first free
// NumberedPath from 2 (free: nothing there now and no earlier photo's target), and
// ExistingFiles 2 does the same for a target that exists now. Otherwise the target is
// kept, and a later result replaces an earlier one.
QList<PlannedTarget> PlanTargets(const JobSnapshot& snapshot, bool numberShared = false);

}  // namespace tess
