#include "processing/job_start.h"

#include <QDir>

#include "intake/intake_rules.h"

namespace tess {

bool HasTask(const JobOptions& options) {
    return options.Resize || options.Convert || options.Rename || options.Watermark;
}

QStringList TaskSummaryLines(const JobOptions& options) {
    static const char* const kConvertLines[] = {" - Convert to JPEG", " - Convert to PNG",
                                                " - Convert to BMP", " - Convert to GIF",
                                                " - Convert to TIFF"};
    QStringList lines;
    if (options.Resize) lines.append(QStringLiteral(" - Resize images"));
    if (options.Convert && options.ConvertItem >= 0 && options.ConvertItem <= 4) {
        lines.append(QString::fromLatin1(kConvertLines[options.ConvertItem]));
    }
    if (options.Rename) lines.append(QStringLiteral(" - Rename images"));
    return lines;
}

WriterValues MakeJobWriterValues(const JobOptions& options) {
    WriterOptionIndices indices;
    indices.JPEGQuality = options.JPEGQuality;
    indices.Progressive = options.Progressive;
    indices.Smooth = options.Smooth;
    indices.Huffman = options.Huffman;
    indices.DCT = options.DCT;
    indices.TIFFCompression = options.TIFFCompression;
    indices.ColorSpace = options.ColorSpace;
    indices.Interlaced = options.Interlaced;
    indices.PNGFilter = options.PNGFilter;
    indices.Compression = options.Compression;
    indices.RLE = options.RLE;
    indices.GIFInterlaced = options.GIFInterlaced;
    return MakeWriterValues(indices);
}

QString ExcludeTrailingSeparator(const QString& path) {
    return path.endsWith(u'/') ? path.chopped(1) : path;
}

JobSnapshot TakeSnapshot(const JobOptions& options, const QList<PhotoItem>& rows) {
    JobSnapshot snapshot;
    snapshot.Options = options;
    snapshot.Photos.reserve(rows.size());
    for (const PhotoItem& row : rows) snapshot.Photos.append({row.displayName, row.fullPath});
    snapshot.OutputFolder = ExcludeTrailingSeparator(options.Output);
    snapshot.Filter = ResampleFilterFromIndex(options.ResizeFilter);
    snapshot.Writer = MakeJobWriterValues(options);
    return snapshot;
}

JobStartStatus StartJob(const JobOptions& options, const QList<PhotoItem>& rows, LogSink& sink,
                        JobSnapshot& snapshot) {
    if (!HasTask(options)) return JobStartStatus::NoTask;

    sink.appendLogLine(QStringLiteral("Tasks:"), LogColour::Black);
    for (const QString& line : TaskSummaryLines(options)) {
        sink.appendLogLine(line, LogColour::Black);
    }

    // The folder lines show the text exactly as typed, trailing "/" included.
    const QString& folder = options.Output;
    if (IsExistingFolder(folder)) {
        sink.appendLogLine(
            QStringLiteral("Looking for directory ") + folder + QStringLiteral("... Found"),
            LogColour::Green);
    } else {
        sink.appendLogLine(
            QStringLiteral("Looking for directory ") + folder + QStringLiteral("... Not found"),
            LogColour::Red);
        if (folder.isEmpty()) return JobStartStatus::FolderTextEmpty;
        QDir().mkpath(folder);  // its result is not trusted: the test below decides
        if (IsExistingFolder(folder)) {
            sink.appendLogLine(
                QStringLiteral("Creating output directory ") + folder + QStringLiteral("... OK"),
                LogColour::Green);
        } else {
            sink.appendLogLine(
                QStringLiteral("Creating output directory ") + folder + QStringLiteral("... Error"),
                LogColour::Red);
            sink.appendLogLine(QStringLiteral("Done."), LogColour::Black);
            return JobStartStatus::FolderNotMade;
        }
    }

    snapshot = TakeSnapshot(options, rows);
    return JobStartStatus::Started;
}

}  // namespace tess
