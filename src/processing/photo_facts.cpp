// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/photo_facts.h"

#include <QFileInfo>
#include <utility>

#include "engine/codecs/exif.h"
#include "engine/codecs/image_header.h"
#include "engine/codecs/image_reader.h"
#include "engine/imaging/orient.h"
#include "engine/imaging/resample.h"
#include "options/resize_modes.h"
#include "util/paths.h"

namespace tess {

namespace {

// Collects the facts a name template uses, reading the photo's file only when the template needs
// more than name, number and folder. One header read supplies the EXIF block for date, camera and
// orientation as well as the stored size. The result's size is then predicted by following the
// load and resize steps without decoding pixels.
QString ExifText(const std::string& text) {
    // EXIF ASCII fields may end in NULs or blanks.
    return QString::fromUtf8(text.c_str()).trimmed();
}

// The result's size, as the pipeline's load and resize step give it.
std::pair<int, int> PredictedSize(const JobOptions& o, const QString& path,
                                  const ImageHeader& header, int orientation) {
    const std::string local = LocalPath(path);
    int w0 = header.width;
    int h0 = header.height;
    if (w0 <= 0 || h0 <= 0) return {0, 0};
    // From here on sizes are upright: a stored 4000 x 3000 photo that needs a quarter turn counts
    // as 3000 x 4000 in the resize step.
    const bool swap = o.AutoRotate && OrientationSwapsSides(orientation);
    if (swap) std::swap(w0, h0);
    const ResizeStep step = ResizeStepOf(o, w0, h0);
    if (!step.resample) return {w0, h0};
    LoadHint hint;
    WantedLoadSize(o, w0, h0, hint.wantedWidth, hint.wantedHeight);
    hint.jpegAutoReduce = hint.wantedWidth > 0;
    // The orientation is known here: the wanted box in the stored orientation gives the
    // scale the reader takes (the probe alone would take the finer of both).
    if (swap) std::swap(hint.wantedWidth, hint.wantedHeight);
    int lw = w0;
    int lh = h0;
    // The probe answers in the stored orientation, so its sides are swapped back. If it fails, the
    // full upright size stands in for the loaded one.
    if (ProbeLoadSize(local, hint, lw, lh)) {
        if (swap) std::swap(lw, lh);
    } else {
        lw = w0;
        lh = h0;
    }
    int rw = 0;
    int rh = 0;
    if (!ResampleTargetSize(lw, lh, step.widthPx, step.heightPx, rw, rh)) return {lw, lh};
    return {rw, rh};
}

}  // namespace

NameFacts PhotoNameFacts(const JobOptions& options, const QString& fullPath, qint64 n,
                         const TemplateNeeds& needs) {
    NameFacts facts;
    const QString fileName = FileNameOfPath(fullPath);
    facts.name = fileName.left(fileName.size() - ExtensionOfName(fileName).size());
    facts.n = n;
    // A file directly under the root has its slash at index 0 and gets an empty folder name;
    // "/pics/a.jpg" gives "pics".
    const qsizetype slash = fullPath.lastIndexOf(u'/');
    facts.folder = slash > 0 ? FileNameOfPath(fullPath.left(slash)) : QString();
    if (!needs.date && !needs.camera && !needs.size) return facts;

    ImageHeader header;
    const bool readable = ReadImageHeader(LocalPath(fullPath), header);
    ExifSummary exif;
    const bool hasExif =
        readable && !header.exif.empty() && ParseExif(header.exif.data(), header.exif.size(), exif);
    if (needs.date) {
        if (hasExif) facts.taken = DateFromExif(ExifText(exif.dateTimeOriginal));
        // Also reached when the header cannot be read or the EXIF date is invalid, so the date
        // does not depend on EXIF.
        if (!facts.taken.isValid()) facts.taken = QFileInfo(fullPath).lastModified();
    }
    if (needs.camera && hasExif) facts.camera = ExifText(exif.model);
    if (needs.size) {
        int orientation = 1;
        // Orientations outside 1 to 8 count as 1, already upright.
        if (hasExif && exif.orientation >= 1 && exif.orientation <= 8)
            orientation = exif.orientation;
        const auto [w, h] = PredictedSize(options, fullPath, header, orientation);
        facts.widthPx = w;
        facts.heightPx = h;
    }
    return facts;
}

}  // namespace tess
