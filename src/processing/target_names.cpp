// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/target_names.h"

#include <QFileInfo>
#include <QSet>

#include "processing/job_start.h"
#include "processing/name_template.h"
#include "processing/photo_facts.h"
#include "processing/pipeline.h"
#include "util/paths.h"

namespace tess {

namespace {

// Anything there, a folder too: a result cannot take that name without replacing it.
bool ExistsNow(const QString& path) {
    // exists() follows links and is false for one whose target is gone; isSymLink() still finds
    // the name taken.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

}  // namespace

QString NewBaseNameOf(const JobSnapshot& snapshot, int index) {
    const JobOptions& o = snapshot.Options;
    // The empty result tells NamedTargetOf to fall back on the photo's own name.
    if (!o.Rename || o.RenameText.trimmed().isEmpty()) return {};
    const QString& fullPath = snapshot.Photos[index].fullPath;
    const QString ext = ExtensionOfName(FileNameOfPath(fullPath));
    const qint64 n = qint64{index} + o.RenameStart;
    if (!IsNameTemplate(o.RenameText)) return NewBaseName(o, static_cast<int>(n), fullPath);
    const NameFacts facts = PhotoNameFacts(o, fullPath, n, NeedsOfTemplate(o.RenameText));
    return ExpandNameTemplate(o.RenameText, facts) + ext;
}

QString TargetFolderOf(const JobSnapshot& snapshot, int index) {
    const QString& relative = snapshot.Photos[index].relativeFolder;
    // An empty relative folder returns early, as appending it would leave a slash at the end and
    // NamedTargetOf adds its own.
    if (!snapshot.Options.KeepFolders || relative.isEmpty()) return snapshot.OutputFolder;
    return snapshot.OutputFolder + u'/' + relative;
}

PlannedTarget NamedTargetOf(const JobSnapshot& snapshot, int index) {
    const JobOptions& o = snapshot.Options;
    const SnapshotPhoto& photo = snapshot.Photos[index];
    const QString base = NewBaseNameOf(snapshot, index);
    const QString folder = TargetFolderOf(snapshot, index) + u'/';
    PlannedTarget target;
    // On the copy path the name keeps its extension and writer stays Unknown, since nothing is
    // encoded.
    if (UsesCopyPath(o)) {
        target.path = folder + (base.isEmpty() ? FileNameOfPath(photo.fullPath) : base);
        return target;
    }
    const QString name = base.isEmpty() ? photo.displayName : base;
    if (o.Convert) {
        const ImageFormat format = FormatOfConvertItem(o.ConvertItem);
        const QString ext = ExtensionOfName(name);
        // A renamed base still carries the source's extension, so both kinds of name have it cut
        // before the format's own is added.
        target.path = folder + name.left(name.size() - ext.size()) +
                      QString::fromLatin1(OutputExtension(format));
        target.writer = format;
    } else {
        target.path = folder + name;
        target.writer = KeepFormatWriter(photo.displayName);
        // A format without a writer of its own (camera RAW) is kept as JPEG.
        const ImageFormat kept = KeptFormat(target.writer);
        // The extension changes along with the writer, so that the name matches the format
        // written.
        if (kept != target.writer) {
            const QString ext = ExtensionOfName(name);
            target.path = folder + name.left(name.size() - ext.size()) +
                          QString::fromLatin1(OutputExtension(kept));
            target.writer = kept;
        }
    }
    return target;
}

QString NumberedPath(const QString& path, int k) {
    const QString name = FileNameOfPath(path);
    const QString ext = ExtensionOfName(name);
    // The extension is taken from the file name alone, so a dot in a folder name is not mistaken
    // for one; being the path's tail, it can be cut by length.
    return path.left(path.size() - ext.size()) + QStringLiteral(" (%1)").arg(k) + ext;
}

QList<PlannedTarget> PlanTargets(const JobSnapshot& snapshot, bool numberShared) {
    const int mode = snapshot.Options.ExistingFiles;
    const bool numberExisting = mode == ExistingFileModes::KeepBoth;
    // KeepBoth implies numbering within the list too; otherwise two photos with one new target
    // would still collide.
    numberShared = numberShared || numberExisting;
    QList<PlannedTarget> plan;
    plan.reserve(snapshot.Photos.size());
    QSet<QString> taken;  // the targets of earlier photos
    for (int i = 0; i < snapshot.Photos.size(); ++i) {
        PlannedTarget target = NamedTargetOf(snapshot, i);
        const bool shared = taken.contains(target.path);
        // Skip is tested first, so it wins over numberShared: a photo sharing a target is then
        // skipped, not numbered.
        if (mode == ExistingFileModes::Skip) {
            target.skipped = shared || ExistsNow(target.path);
        } else if ((shared && numberShared) || (numberExisting && ExistsNow(target.path))) {
            QString free;
            // Both checks are needed, because planned targets are not on disk yet. With "a.jpg"
            // and "a (2).jpg" taken, k stops at 3.
            for (int k = 2;; ++k) {
                free = NumberedPath(target.path, k);
                if (!taken.contains(free) && !ExistsNow(free)) break;
            }
            target.path = free;
        }
        // The final path is recorded, not the one first named. When numbering shared names, two
        // photos named "a.jpg" take "a.jpg" and "a (2).jpg"; a later photo whose own name is "a
        // (2).jpg" then becomes "a (2) (2).jpg".
        taken.insert(target.path);
        plan.append(target);
    }
    return plan;
}

}  // namespace tess
