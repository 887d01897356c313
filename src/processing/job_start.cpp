// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/job_start.h"

#include <sys/stat.h>

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "engine/codecs/image_format.h"
#include "engine/imaging/engine_error.h"
#include "processing/listed_sources.h"
#include "processing/pipeline.h"
#include "util/paths.h"

namespace tess {

bool IsLeftOut(const JobSnapshot& snapshot, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < snapshot.LeftOut.size() &&
           snapshot.LeftOut[static_cast<std::size_t>(index)] != 0;
}

bool HasTask(const JobOptions& options) {
    return options.Resize || options.Convert || options.Rename || options.Watermark;
}

QStringList TaskSummaryLines(const JobOptions& options) {
    QStringList lines;
    if (options.Resize) lines.append(QStringLiteral(" - Resize images"));
    const ImageFormat format = FormatOfConvertItem(options.ConvertItem);
    if (options.Convert && format != ImageFormat::Unknown) {
        lines.append(QStringLiteral(" - Convert to ") + QString::fromLatin1(FormatName(format)));
    }
    if (options.Rename) lines.append(QStringLiteral(" - Rename images"));
    return lines;
}

WriterValues MakeWriterValues(const JobOptions& o) {
    // The list lengths of the options: DCT 3, TIFFCompression 9 (the two Deflate values
    // are a TIFF source's own and cannot be chosen), ColorSpace 6, PNGFilter 3,
    // Compression 10.
    auto inList = [](int index, int count) { return index >= 0 && index < count; };
    WriterValues v;
    v.JpegQuality = o.JPEGQuality;
    v.JpegProgressive = o.Progressive;
    v.JpegSmoothing = o.Smooth;
    v.JpegOptimalHuffman = o.Huffman;
    v.JpegDctMethod = inList(o.DCT, 3) ? static_cast<TJpegDctMethod>(o.DCT) : TJpegDctMethod::ISLOW;
    v.TiffCompression = inList(o.TIFFCompression, 9)
                            ? static_cast<TTiffCompression>(o.TIFFCompression)
                            : TTiffCompression::UNCOMPRESSED;
    if (o.ColorSpace > 0) {
        v.SetJpegColorSpace = true;
        v.JpegColorSpace = o.ColorSpace <= 5 ? static_cast<TJpegColorSpace>(o.ColorSpace - 1)
                                             : TJpegColorSpace::RGB;
    }
    v.PngInterlaced = o.Interlaced;
    v.PngFilter = inList(o.PNGFilter, 3) ? static_cast<TPngFilter>(o.PNGFilter) : TPngFilter::None;
    v.PngCompression = inList(o.Compression, 10) ? o.Compression : 0;
    v.BmpCompression = o.RLE ? TBmpCompression::RLE : TBmpCompression::Uncompressed;
    v.GifInterlaced = o.GIFInterlaced;
    // The newer writers' values at the nearest end of their ranges, as the dialog's
    // sliders show them; a chroma index outside its list is 4:2:0.
    v.WebpQuality = std::clamp<int>(o.WebPQuality, 1, 100);
    v.WebpLossless = o.WebPLossless;
    v.AvifQuality = std::clamp<int>(o.AVIFQuality, 1, 100);
    v.AvifSpeed = std::clamp<int>(o.AVIFSpeed, 0, 10);
    v.AvifChroma444 = o.AVIFChroma == 1;
    v.HeicQuality = std::clamp<int>(o.HEICQuality, 1, 100);
    v.JxlQuality = std::clamp<int>(o.JXLQuality, 1, 100);
    v.JxlLossless = o.JXLLossless;
    v.JxlEffort = std::clamp<int>(o.JXLEffort, 1, 9);
    return v;
}

JobSnapshot TakeSnapshot(const JobOptions& options, const QList<PhotoItem>& rows) {
    JobSnapshot snapshot;
    snapshot.Options = options;
    snapshot.Photos.reserve(rows.size());
    for (const PhotoItem& row : rows)
        snapshot.Photos.append({row.displayName, row.fullPath, row.relativeFolder});
    snapshot.OutputFolder = ExcludeTrailingSeparator(options.Output);
    snapshot.Filter = ResampleFilterFromIndex(options.ResizeFilter);
    snapshot.Writer = MakeWriterValues(options);
    return snapshot;
}

namespace {

// Why the folder could not be made: the error of making the first missing one of it and
// its parents (mkpath keeps it to itself).
QString FolderFailureReason(const QString& folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    QString at = path;
    while (!at.isEmpty() && !QFileInfo::exists(at) && at != QDir::rootPath()) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at) break;
        at = parent;
    }
    int err = ENOTDIR;  // all of it exists, but not as a folder
    QString failed = path;
    for (const QString& one : missing) {
        if (::mkdir(LocalPath(one).c_str(), 0777) != 0) {
            err = errno;
            failed = one;
            break;
        }
    }
    return QStringLiteral("Cannot create %1: %2")
        .arg(failed, QString::fromStdString(SystemErrorText(err)));
}

}  // namespace

int ReplacedResultCount(const JobSnapshot& snapshot) {
    if (snapshot.Options.ExistingFiles == ExistingFileModes::Skip ||
        snapshot.Options.ExistingFiles == ExistingFileModes::KeepBoth)
        return 0;
    return static_cast<int>(SharedTargets(snapshot).size());
}

QString MissingWatermarkText(const JobOptions& options) {
    // Whatever the pipeline would skip: missing, or not a readable regular file.
    if (!options.Watermark || IsReadableFile(options.WatermarkPath)) return {};
    return QStringLiteral(
               "The watermark file %1 does not exist. The photos will be written without a "
               "watermark.")
        .arg(options.WatermarkPath);
}

JobStartStatus StartJob(const JobOptions& options, const QList<PhotoItem>& rows, LogSink& sink,
                        JobSnapshot& snapshot, bool numberShared) {
    if (!HasTask(options)) return JobStartStatus::NoTask;

    sink.appendLogLine(QStringLiteral("Tasks:"), LogColour::Black);
    for (const QString& line : TaskSummaryLines(options)) {
        sink.appendLogLine(line, LogColour::Black);
    }
    // No RAW writer: a camera RAW photo kept in its own format becomes a JPEG.
    if (!options.Convert && !UsesCopyPath(options) &&
        std::any_of(rows.begin(), rows.end(), [](const PhotoItem& row) {
            return KeepFormatWriter(row.displayName) == ImageFormat::Raw;
        })) {
        sink.appendLogLine(
            QStringLiteral(" - Camera RAW photos are written as JPEG with the JPEG settings"),
            LogColour::Black);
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
                LogColour::Red, FolderFailureReason(folder));
            sink.appendLogLine(QStringLiteral("Done."), LogColour::Black);
            return JobStartStatus::FolderNotMade;
        }
    }

    snapshot = TakeSnapshot(options, rows);
    snapshot.Targets = PlanTargets(snapshot, numberShared);
    return JobStartStatus::Started;
}

}  // namespace tess
