// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Job start: the no-task check, the task summary, the engine values, the output folder
// (found, or created with its parents) and the JobSnapshot that a run works on.
//
// StartJob runs on the user-interface thread in the window (on the main thread in the
// batch command) and writes its lines to the sink before it returns. What the window
// does around it (page switch, message boxes, buttons, timer) stays in the window.

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "engine/imaging/resample.h"
#include "engine/imaging/writer_values.h"
#include "intake/photo_item.h"
#include "options/job_options.h"
#include "processing/log_sink.h"
#include "processing/target_names.h"

namespace tess {

struct SnapshotPhoto {
    SnapshotPhoto() = default;
    SnapshotPhoto(QString display, QString full, QString relative = {})
        : displayName(std::move(display)),
          fullPath(std::move(full)),
          relativeFolder(std::move(relative)) {}

    QString displayName;
    QString fullPath;
    QString relativeFolder;  // below the folder it was added with; empty when added itself
};

// Everything a run reads, copied at job start; the worker never reads the live options
// or the live list.
struct JobSnapshot {
    JobOptions Options;           // the whole record, TargetWidth and TargetHeight included
    QList<SnapshotPhoto> Photos;  // every row, in list order
    QString OutputFolder;         // Output without one trailing "/" (ExcludeTrailingSeparator)
    TResampleFilter Filter = rfFastLinear;
    WriterValues Writer;  // the writer values of the job
    // Each photo's target (PlanTargets), in list order; empty until job start plans them.
    QList<PlannedTarget> Targets;
    // Rows this run leaves out (a shard's run: the other shards' rows), by index; empty or
    // shorter than Photos: none beyond its end. A row left out is not processed and gets
    // no sink call; for the rule about replacing listed photos it is never done.
    std::vector<char> LeftOut;
};

// True when snapshot.LeftOut names row index.
bool IsLeftOut(const JobSnapshot& snapshot, int index);

// The warning of a start with no task on (title "Warning").
inline constexpr const char* kNoTaskMessage =
    "Select at least one task: resize, convert, rename or add watermark.";
// The error of an empty output folder text; the window shows it with a full stop added.
inline constexpr const char* kEmptyFolderError = "Unable to create directory";

bool HasTask(const JobOptions& options);

// " - Resize images", " - Convert to JPEG" ... " - Convert to TIFF" (the format's name
// in the format table; none for a ConvertItem outside the Convert list), " - Rename
// images", in that order; the watermark task has no line.
QStringList TaskSummaryLines(const JobOptions& options);

// The writer values of the options: the one mapping of the options' list indices to
// writer values. An index outside its list gives the list's first value (ISLOW,
// UNCOMPRESSED, filter None, compression level 0); ColorSpace 0 ("No change") and
// negative items leave the colour space as the photo's reader recorded it, above 5 give
// RGB. Numbers (quality, smoothing) are passed on as they are; the JPEG writer keeps them
// within libjpeg's ranges.
WriterValues MakeWriterValues(const JobOptions& options);

// The snapshot of options and rows (display name and full path, in list order).
JobSnapshot TakeSnapshot(const JobOptions& options, const QList<PhotoItem>& rows);

enum class JobStartStatus {
    Started,          // snapshot taken: start the worker
    NoTask,           // nothing logged: show kNoTaskMessage, stay on the project page
    FolderNotMade,    // "Creating output directory ...... Error" and "Done." logged
    FolderTextEmpty,  // "... Not found" logged: show kEmptyFolderError + "."
};

// Steps of a start after the no-task check: "Tasks:", the summary lines, the folder lines
// (creating the folder and its parents when missing), then the snapshot with every
// photo's target planned (PlanTargets; numberShared: photos sharing a name with an
// earlier one get "NAME (2).ext" ... whatever ExistingFiles says). On any status but
// Started the snapshot is left as it was.
JobStartStatus StartJob(const JobOptions& options, const QList<PhotoItem>& rows, LogSink& sink,
                        JobSnapshot& snapshot, bool numberShared = false);

// The photos of a snapshot whose results would replace an earlier photo's result (the
// question the window asks before such a run): 0 when ExistingFiles already keeps both or
// skips.
int ReplacedResultCount(const JobSnapshot& snapshot);

// "The watermark file %s does not exist. ..." when the watermark task is on and its file
// is not there, or is not a readable regular file (the photos are written without it);
// empty otherwise.
QString MissingWatermarkText(const JobOptions& options);

}  // namespace tess
