// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/photo_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/codecs/exif.h"
#include "engine/codecs/image_header.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/output_metadata.h"
#include "engine/codecs/safe_file.h"
#include "engine/codecs/target_size.h"
#include "engine/imaging/compose.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/orient.h"
#include "engine/imaging/writer_values.h"
#include "options/resize_modes.h"
#include "util/paths.h"

#include <QDir>
#include <QFileInfo>

namespace tess {

namespace {

// Runs ClearWorkspace however the photo's steps end, so that a failed photo leaves no
// layer or image behind for the next one.
class ClearOnExit {
  public:
    explicit ClearOnExit(Workspace& ws) : m_ws(ws) {}
    ~ClearOnExit() { m_ws.ClearWorkspace(); }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

  private:
    Workspace& m_ws;
};

// Closes a descriptor on every way out.
struct FdGuard {
    int fd = -1;
    ~FdGuard() {
        if (fd >= 0) ::close(fd);
    }
};

// Throws unless path names a regular file (after symbolic links), saying what is there.
void RequireRegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        throw EngineError("Cannot read " + path + ": " + SystemErrorText(err));
    }
    if (!S_ISREG(st.st_mode)) throw EngineError("Cannot read " + path + ": it is not a file");
}

bool TargetSizeUsable(const JobOptions& o) {
    // A 0 x 0 target (ResizeItem naming no preset, only reachable by an edited settings
    // file) must not reach Resample: the resize task is left out for such a job.
    return o.TargetWidth > 0 && o.TargetHeight > 0;
}

// The writer parameters every load starts from: the defaults, so that nothing of an
// earlier photo (its colour space, density, GIF transparency...) reaches this one, and
// the job's DCT method (unless UseOriginal), so that every JPEG of a job decodes alike.
WriterParams LoadParams(const JobSnapshot& snapshot) {
    WriterParams params;
    if (!snapshot.Options.UseOriginal) params.JpegDctMethod = snapshot.Writer.JpegDctMethod;
    return params;
}

// What a load gave: the stored size, width and height swapped when the picture was
// turned a quarter (so that the resize box applies to what a viewer shows), and the
// orientation it was turned by (1 when it was not).
struct UprightLoad {
    LoadResult loaded;
    int orientation = 1;
};

// Loads path into the current image from fresh parameters (loadParams), then turns the
// pixels upright when the job asks for it.
UprightLoad LoadUpright(const JobSnapshot& snapshot, const std::string& path, LoadHint hint,
                        WriterParams& params, Workspace& ws) {
    params = LoadParams(snapshot);
    hint.uprightBox = snapshot.Options.AutoRotate;
    UprightLoad result;
    result.loaded = ReadImage(path, hint, params, ws.control, ws.currentImage());
    if (!snapshot.Options.AutoRotate) return result;
    result.orientation = ExifOrientation(params.Exif);
    OrientUpright(ws.currentImage(), result.orientation);
    if (OrientationSwapsSides(result.orientation))
        std::swap(result.loaded.storedWidth, result.loaded.storedHeight);
    return result;
}

void AddWatermark(const JobSnapshot& snapshot, Workspace& ws) {
    const JobOptions& o = snapshot.Options;
    const int photoW = ws.layers()[0].image.width();
    const int photoH = ws.layers()[0].image.height();
    ws.AddLayer();
    // The watermark is read at full size (it is never scaled) and through its own
    // parameter set, so that its format fields and metadata do not become the photo's.
    WriterParams watermarkParams;
    LoadUpright(snapshot, LocalPath(o.WatermarkPath), LoadHint{}, watermarkParams, ws);
    Layer& layer = ws.currentLayer();
    layer.opacity = std::clamp<int>(o.Opacity, 0, 255);
    int x = 0;
    int y = 0;
    PlaceLayer(o.LayerPosition, o.MarginX, o.MarginY, photoW, photoH, layer.image.width(),
               layer.image.height(), x, y);
    layer.x = x;
    layer.y = y;
    ws.MergeLayers();
}

// JPEGs shrunk in the DCT domain as far as the target allows. A size by edge or percent
// depends on the photo's own (upright) size, which its header gives; a header that
// cannot be read loads at full size (and the load then says why it fails).
LoadHint LoadHintOf(const JobOptions& o, const QString& path) {
    LoadHint hint;
    if (!o.Resize || !TargetSizeUsable(o)) return hint;
    if (!UsesPhotoRelativeSize(o)) {
        hint.wantedWidth = o.TargetWidth;
        hint.wantedHeight = o.TargetHeight;
        hint.jpegAutoReduce = true;
        return hint;
    }
    ImageHeader header;
    if (!ReadImageHeader(LocalPath(path), header)) return hint;
    int w = header.width;
    int h = header.height;
    if (o.AutoRotate && OrientationSwapsSides(ExifOrientation(header.exif))) std::swap(w, h);
    WantedLoadSize(o, w, h, hint.wantedWidth, hint.wantedHeight);
    hint.jpegAutoReduce = hint.wantedWidth > 0;
    return hint;
}

// With KeepFolders a result's folder below the output folder is made when missing.
void MakeTargetFolder(const JobSnapshot& snapshot, const QString& targetPath) {
    if (!snapshot.Options.KeepFolders) return;
    const QString folder = targetPath.left(targetPath.lastIndexOf(u'/'));
    if (IsExistingFolder(folder) || QDir().mkpath(folder)) return;
    throw EngineError("Cannot create the folder " + LocalPath(folder));
}

// The source's modification time, for a result that keeps it (UTIME_OMIT otherwise).
struct timespec sourceTime(const JobSnapshot& snapshot, const SnapshotPhoto& photo) {
    struct stat st {};
    if (!snapshot.Options.KeepFileTime || ::stat(LocalPath(photo.fullPath).c_str(), &st) != 0)
        return {0, UTIME_OMIT};
    return st.st_mtim;
}

// The size target in bytes; 0 when off.
std::uint64_t TargetBytes(const JobOptions& o) {
    return o.TargetSizeKB > 0 ? static_cast<std::uint64_t>(o.TargetSizeKB) * 1024 : 0;
}

// What the result carries of the photo's metadata and in which colours (output_metadata.h).
OutputRules OutputRulesOf(const JobOptions& o, const UprightLoad& load, const Image& result,
                          bool watermarked) {
    OutputRules rules;
    rules.metadata = o.Metadata == 1   ? MetadataRule::RemovePrivate
                     : o.Metadata == 2 ? MetadataRule::RemoveAll
                                       : MetadataRule::KeepAll;
    rules.convertToSrgb = o.ColorProfile == 1;
    rules.upright = OrientationTurns(load.orientation);
    rules.pictureChanged = rules.upright || watermarked ||
                           result.width() != load.loaded.storedWidth ||
                           result.height() != load.loaded.storedHeight;
    return rules;
}

void ProcessImage(const JobSnapshot& snapshot, int index, Workspace& ws) {
    const JobOptions& o = snapshot.Options;
    const SnapshotPhoto& photo = snapshot.Photos[index];
    ClearOnExit clear(ws);
    // Taken before anything is written: the result may replace its own source.
    const struct timespec keptTime = sourceTime(snapshot, photo);

    // Load: JPEGs shrunk in the DCT domain as far as the target allows, from the
    // default parameters, and turned upright.
    const LoadHint hint = LoadHintOf(o, photo.fullPath);
    // Only regular files are read: a pipe in the photo's place would block the reader.
    RequireRegularFile(LocalPath(photo.fullPath));
    ws.setCurrent(0);
    const UprightLoad load = LoadUpright(snapshot, LocalPath(photo.fullPath), hint, ws.params, ws);

    // Writer parameters from the job.
    if (!o.UseOriginal) ApplyWriterValues(ws.params, snapshot.Writer);

    // Resize when larger than the target in a direction (or its edge or percent), judged
    // on the stored size (of the upright picture).
    const ResizeStep step = ResizeStepOf(o, load.loaded.storedWidth, load.loaded.storedHeight);
    if (step.resample) ws.Resample(step.widthPx, step.heightPx, snapshot.Filter);

    // Watermark; a missing file skips the step without a word, and so does anything that
    // is not a readable regular file (a pipe would block, a device never end).
    const bool watermarked = o.Watermark && IsReadableFile(o.WatermarkPath);
    if (watermarked) AddWatermark(snapshot, ws);

    // Save: the chosen writer, the EXIF block made to describe the result.
    const PhotoTarget target = TargetOf(snapshot, index);
    if (target.writer == ImageFormat::Unknown) {
        // Convert on with a ConvertItem outside the list (an edited settings file): no
        // format is chosen, and ending "OK" without a result would hide it.
        if (o.Convert) {
            throw EngineError(
                "No output format is selected: the settings name a format this program does "
                "not write");
        }
        return;
    }
    ws.setCurrent(0);
    PrepareOutput(target.writer, ws.currentImage(), ws.params,
                  OutputRulesOf(o, load, ws.currentImage(), watermarked));
    // A result made in memory needs no folder: nothing of the output folder is touched.
    if (!ws.control.resultFile.memory) MakeTargetFolder(snapshot, target.path);
    ws.control.resultFile.modifiedTime = keptTime;
    if (TargetBytes(o) > 0 && HasQualityForSize(target.writer)) {
        WriteWithinSize(target.writer, ws.currentImage(), ws.params, LocalPath(target.path),
                        TargetBytes(o), ws.control);
    } else {
        WriteImage(target.writer, ws.currentImage(), ws.params, LocalPath(target.path), ws.control);
    }
}

// For the length of a one-at-a-time run: the caller's result rules are set per photo, and
// put back as they were afterwards.
class ResultRulesKept {
  public:
    explicit ResultRulesKept(ResultFileRules& rules) : m_rules(rules), m_run(rules) {}
    ~ResultRulesKept() { m_rules = m_run; }
    ResultRulesKept(const ResultRulesKept&) = delete;
    ResultRulesKept& operator=(const ResultRulesKept&) = delete;

    const ResultFileRules& run() const { return m_run; }

  private:
    ResultFileRules& m_rules;
    const ResultFileRules m_run;
};

}  // namespace

void CopyPhotoFile(const QString& source, const QString& target, EngineControl& control) {
    const std::string src = LocalPath(source);
    const std::string dst = LocalPath(target);
    FdGuard in;
    // O_NONBLOCK: a pipe put in the photo's place must not hang the run (fstat rejects it).
    in.fd = ::open(src.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in.fd < 0) {
        const int err = errno;
        throw EngineError("Cannot open " + src + ": " + SystemErrorText(err));
    }
    struct stat srcStat {};
    if (::fstat(in.fd, &srcStat) != 0 || !S_ISREG(srcStat.st_mode)) {
        throw EngineError("Cannot read " + src + ": it is not a file");
    }
    struct stat dstStat {};
    if (::stat(dst.c_str(), &dstStat) == 0 && dstStat.st_dev == srcStat.st_dev &&
        dstStat.st_ino == srcStat.st_ino) {
        throw EngineError("Cannot copy " + src +
                          " onto itself: the result would replace the photo");
    }

    ResultFileRules rules = control.resultFile;
    rules.newFileMode = static_cast<int>(srcStat.st_mode & 0666);  // no more readable
    SafeFile out(dst, rules);
    std::vector<char> buffer(1 << 20);
    for (;;) {
        if (control.aborted()) throw EngineAborted();
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            throw EngineError("Cannot read " + src + ": " + SystemErrorText(err));
        }
        if (got == 0) break;
        out.write(buffer.data(), static_cast<std::size_t>(got));
    }
    // A copy keeps the source's modification time, as file copies do. Set on the written
    // file before it is put in place (a rename keeps it), so that a result held back for
    // its turn carries it too.
    if (std::fflush(out.stream()) == 0) {
        const struct timespec times[2] = {srcStat.st_atim, srcStat.st_mtim};
        ::futimens(::fileno(out.stream()), times);
    }
    out.commit();
}

QString StepFailureReason(const std::function<void()>& step) {
    try {
        step();
        return {};
    } catch (const std::bad_alloc&) {
        // A photo that needs more memory than the machine gives.
        return QStringLiteral("Not enough memory");
    } catch (const std::exception& e) {
        // Paths in engine messages are in the file system's encoding.
        const QString reason = PathFromLocal(e.what());
        if (!reason.isEmpty()) return reason;
    } catch (...) {
    }
    return QStringLiteral("An unexpected error stopped this photo");
}

QString PhotoFailureReason(const JobSnapshot& snapshot, int index, Workspace& workspace) {
    return StepFailureReason([&] { ProcessPhoto(snapshot, index, workspace); });
}

ResultFileRules PhotoResultRules(const ResultFileRules& run, const JobSnapshot& snapshot, int index,
                                 const ListedSources& sources) {
    ResultFileRules rules = run;
    // A new result is no more readable than its own photo.
    rules.newFileMode = ResultModeFor(snapshot.Photos[index].fullPath);
    // Asked when the file is put in place (for a result held back for its turn, at that
    // turn), so that it sees the list as a one-at-a-time run would.
    rules.beforeReplace = [before = run.beforeReplace, &sources, index](const std::string& target) {
        if (before) before(target);
        sources.checkTarget(index, target);
    };
    return rules;
}

void ProcessPhoto(const JobSnapshot& snapshot, int index, Workspace& workspace) {
    if (IsSkipped(snapshot, index)) return;  // its target was taken before the run
    if (UsesCopyPath(snapshot.Options)) {
        const PhotoTarget target = TargetOf(snapshot, index);
        MakeTargetFolder(snapshot, target.path);
        CopyPhotoFile(snapshot.Photos[index].fullPath, target.path, workspace.control);
        return;
    }
    ProcessImage(snapshot, index, workspace);
}

void ReportPhoto(const JobSnapshot& snapshot, int index, const QString& reason, LogSink& sink,
                 RunOutcome& outcome) {
    const int n = index + 1;
    const bool ok = reason.isEmpty();
    ++outcome.processed;
    if (!ok) ++outcome.failed;
    if (ok && IsSkipped(snapshot, index)) {
        // Done as far as the run goes: the file the photo would replace is its tooltip.
        sink.appendLogLine(PhotoSkippedLine(n, snapshot.Photos[index].displayName), LogColour::Grey,
                           TargetOf(snapshot, index).path);
    } else {
        sink.appendLogLine(PhotoLogLine(n, snapshot.Photos[index].displayName, ok),
                           ok ? LogColour::Green : LogColour::Red,
                           ok ? SizeTargetNote(snapshot, index) : reason);
    }
    sink.setProgressPosition(n);
}

QString SizeTargetNote(const JobSnapshot& snapshot, int index) {
    const JobOptions& o = snapshot.Options;
    if (TargetBytes(o) == 0 || UsesCopyPath(o)) return {};
    const PhotoTarget target = TargetOf(snapshot, index);
    if (!HasQualityForSize(target.writer)) return {};
    // The result was just put in place, and no later photo has written yet.
    const qint64 size = QFileInfo(target.path).size();
    if (size <= static_cast<qint64>(TargetBytes(o))) return {};
    return QStringLiteral(
               "Larger than %1 KB even at the lowest quality (%2): written at that "
               "quality, %3 KB")
        .arg(o.TargetSizeKB)
        .arg(kLowestQuality)
        .arg((size + 1023) / 1024);
}

std::int64_t PhotoMemoryBytes(const JobSnapshot& snapshot, int index) {
    const JobOptions& o = snapshot.Options;
    if (UsesCopyPath(o) || IsSkipped(snapshot, index)) return 0;
    constexpr std::int64_t kBytesPerPixel = 8;
    std::int64_t bytes = 0;
    int w = 0;
    int h = 0;
    LoadHint hint = LoadHintOf(o, snapshot.Photos[index].fullPath);
    hint.uprightBox = o.AutoRotate;
    std::int64_t decoderBytes = 0;
    if (ProbeLoadSize(LocalPath(snapshot.Photos[index].fullPath), hint, w, h, &decoderBytes))
        bytes += kBytesPerPixel * w * h + decoderBytes;
    if (o.Watermark && ProbeLoadSize(LocalPath(o.WatermarkPath), LoadHint{}, w, h, &decoderBytes))
        bytes += kBytesPerPixel * w * h + decoderBytes;
    return bytes;
}

RunOutcome RunOneAtATime(const JobSnapshot& snapshot, Workspace& workspace,
                         std::atomic<bool>& cancelRequested, LogSink& sink,
                         ListedSources& sources) {
    RunOutcome outcome;
    const ResultRulesKept kept(workspace.control.resultFile);
    const int count = static_cast<int>(snapshot.Photos.size());
    for (int index = 0; index < count && !cancelRequested.load(); ++index) {
        if (IsLeftOut(snapshot, index)) continue;
        sink.photoStarted(index + 1, snapshot.Photos[index].displayName);
        workspace.control.resultFile = PhotoResultRules(kept.run(), snapshot, index, sources);
        // A failure fails this photo only; the workspace was cleared on the way out.
        const QString reason = PhotoFailureReason(snapshot, index, workspace);
        // Done with: a later result may replace its file.
        if (reason.isEmpty()) sources.release(index);
        ReportPhoto(snapshot, index, reason, sink, outcome);
    }
    outcome.cancelled = cancelRequested.load();
    return outcome;
}

}  // namespace tess
