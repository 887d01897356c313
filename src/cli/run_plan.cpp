// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/run_plan.h"

#include <QCryptographicHash>
#include <QHash>

#include "options/settings_file.h"
#include "processing/listed_sources.h"
#include "processing/pipeline.h"
#include "util/paths.h"

namespace tess::cli {

// Works out from a job snapshot where each photo's result would go and which results collide,
// writing nothing itself. Rows keep the snapshot's order, 0-based in the code and one higher in
// the texts. The plan and the shard rows both take their clashes from SharedTargets, so they agree
// on which photo wins.
std::vector<PlannedRow> MakePlan(const JobSnapshot& snapshot) {
    const int count = static_cast<int>(snapshot.Photos.size());
    std::vector<PlannedRow> plan(static_cast<std::size_t>(count));
    // The photos' files by device and inode, to find a target that is another photo.
    QHash<QString, int> firstByTarget;
    std::vector<FileId> sources(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) sources[i] = FileIdOf(snapshot.Photos[i].fullPath);
    for (int i = 0; i < count; ++i) {
        PlannedRow& row = plan[i];
        row.index = i;
        row.source = snapshot.Photos[i].fullPath;
        row.target = TargetOf(snapshot, i).path;
    }
    for (const SharedTarget& pair : SharedTargets(snapshot)) {
        plan[pair.earlier].flags.append(
            QStringLiteral("same target as #%1 (the later one wins)").arg(pair.later + 1));
        plan[pair.later].flags.append(
            QStringLiteral("same target as #%1 (the later one wins)").arg(pair.earlier + 1));
    }
    for (PlannedRow& row : plan) {
        const FileId there = FileIdOf(row.target);
        // A target without an id counts as not there yet. Going on could match it with a listed
        // photo that has no id either.
        if (there == kNoFileId) continue;
        row.flags.prepend(QStringLiteral("replaces an existing file"));
        // A later photo is not done when this result is put in place: the run fails it.
        for (int j = row.index + 1; j < count; ++j) {
            if (sources[j] != there) continue;
            row.flags.append(QStringLiteral("would replace %1, which is also in the list")
                                 .arg(snapshot.Photos[j].displayName));
            row.fails = true;
            break;
        }
    }
    return plan;
}

QString PlanLine(const PlannedRow& row) {
    QString line = row.source + QStringLiteral(" -> ") + row.target;
    if (!row.flags.isEmpty()) line += QStringLiteral(": ") + row.flags.join(QStringLiteral("; "));
    return line;
}

QByteArray PlanHash(const JobSnapshot& snapshot) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(SettingsText(snapshot.Options).toUtf8());
    for (int i = 0; i < snapshot.Photos.size(); ++i) {
        const std::string source = LocalPath(snapshot.Photos[i].fullPath);
        const std::string target = LocalPath(TargetOf(snapshot, i).path);
        // The extra byte is the string's closing NUL, which no path can contain. Without it, "ab"
        // then "c" would hash like "a" then "bc".
        hash.addData(QByteArrayView(source.data(), static_cast<qsizetype>(source.size() + 1)));
        hash.addData(QByteArrayView(target.data(), static_cast<qsizetype>(target.size() + 1)));
    }
    return hash.result().toHex();
}

std::vector<ShardRow> ShardRows(const JobSnapshot& snapshot, const ShardChoice& shard,
                                bool sharded) {
    const int count = static_cast<int>(snapshot.Photos.size());
    std::vector<ShardRow> rows(static_cast<std::size_t>(count));
    if (!sharded) return rows;
    for (int i = 0; i < count; ++i) {
        // With count 3 and index 1, rows 1, 4 and 7 keep the default Process.
        if (i % shard.count != shard.index) rows[i].turn = ShardTurn::Other;
    }
    // The later row of a pair wins in one run; a shard does not know when the other shard
    // writes it, so the earlier row is not written at all.
    for (const SharedTarget& pair : SharedTargets(snapshot)) {
        ShardRow& row = rows[pair.earlier];
        // The shard that owns the row finds the same pair. With two shards and rows 0 and 3
        // sharing a target, shard 0 skips row 0 and shard 1 writes row 3.
        if (row.turn == ShardTurn::Other) continue;
        row.turn = ShardTurn::Skip;
        row.reason = QStringLiteral("%1 is written by a later photo of the list (#%2), which wins")
                         .arg(pair.path)
                         .arg(pair.later + 1);
    }
    return rows;
}

}  // namespace tess::cli
