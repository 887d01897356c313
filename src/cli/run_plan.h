// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a run would do, read from the same snapshot and target rules as the run itself: the
// plan of --dry-run, the hash of the ordered list that every shard of one job shares, and
// which rows a shard does.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "cli/batch_arguments.h"
#include "processing/job_start.h"

namespace tess::cli {

struct PlannedRow {
    int index = 0;  // 0-based, list order
    QString source;
    QString target;
    QStringList flags;   // "replaces an existing file", "same target as #K (the later one wins)",
                         // "would replace NAME, which is also in the list"
    bool fails = false;  // the run would fail this photo (the last flag)
};

// One row per photo of the snapshot, as the file system is now. A photo whose result would
// replace another photo of the list that the run has not done yet (a later one) fails, as
// the run fails it.
std::vector<PlannedRow> MakePlan(const JobSnapshot& snapshot);

// "NAME -> TARGET", with ": " and the flags (joined by "; ") when there are any.
QString PlanLine(const PlannedRow& row);

// SHA-256 (hex) of the ordered list: every row's source and target as the file system's
// bytes, and the options in settings-file form. Shards that would not give one run's
// files together (another order, other options) give another hash.
QByteArray PlanHash(const JobSnapshot& snapshot);

// What a shard does with each row.
enum class ShardTurn {
    Other,    // another shard's row: no line
    Process,  // this shard's
    Skip,     // this shard's, but a later row writes the same target: "... Skipped"
};
struct ShardRow {
    ShardTurn turn = ShardTurn::Process;
    QString reason;  // Skip: why
};
// Row i belongs to shard i mod count; count 1 without a shard choice (every row Process,
// nothing skipped, as one run).
std::vector<ShardRow> ShardRows(const JobSnapshot& snapshot, const ShardChoice& shard,
                                bool sharded);

}  // namespace tess::cli
