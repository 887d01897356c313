#include "processing/photo_facts.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/codecs/exif.h"
#include "engine/codecs/image_reader.h"
#include "engine/imaging/orient.h"
#include "engine/imaging/resample.h"
#include "options/resize_modes.h"
#include "util/paths.h"

namespace tess {

namespace {

// The EXIF block lies near the start of the files that carry one; a TIFF may point
// anywhere, and what lies beyond this is not looked at.
constexpr qint64 kMaxHeadBytes = qint64{4} << 20;

unsigned be16(const std::uint8_t* p) {
    return (unsigned{p[0]} << 8) | p[1];
}
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// The TIFF structure of the EXIF block in the bytes of a file's head: offset and size.
bool findExif(const std::vector<std::uint8_t>& b, std::size_t& offset, std::size_t& size) {
    const std::size_t n = b.size();
    if (n >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                   (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42))) {
        offset = 0;
        size = n;
        return true;
    }
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xD8) {
        std::size_t p = 2;
        while (p + 4 <= n) {
            if (b[p] != 0xFF) return false;
            const std::uint8_t marker = b[p + 1];
            if (marker == 0xFF) {  // fill byte
                ++p;
                continue;
            }
            if (marker == 0xDA || marker == 0xD9) return false;  // the picture begins
            const std::size_t length = be16(&b[p + 2]);
            if (length < 2 || p + 2 + length > n) return false;
            if (marker == 0xE1 && length >= 8 && std::memcmp(&b[p + 4], "Exif\0\0", 6) == 0) {
                offset = p + 10;
                size = length - 8;
                return true;
            }
            p += 2 + length;
        }
        return false;
    }
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n >= 8 && std::memcmp(b.data(), kPng, 8) == 0) {
        std::size_t p = 8;
        while (p + 12 <= n) {
            const std::uint32_t length = be32(&b[p]);
            if (length > n - p - 12) return false;
            if (std::memcmp(&b[p + 4], "eXIf", 4) == 0) {
                offset = p + 8;
                size = length;
                return true;
            }
            if (std::memcmp(&b[p + 4], "IDAT", 4) == 0) return false;
            p += 12 + length;
        }
    }
    return false;
}

QString exifText(const std::string& text) {
    // EXIF ASCII fields may end in NULs or blanks.
    return QString::fromUtf8(text.c_str()).trimmed();
}

// The result's size, as the pipeline's load and resize step give it.
std::pair<int, int> predictedSize(const JobOptions& o, const QString& path, int orientation) {
    const std::string local = LocalPath(path);
    int w0 = 0;
    int h0 = 0;
    if (!ProbeImageSize(local, w0, h0) || w0 <= 0 || h0 <= 0) return {0, 0};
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

bool ReadFileExif(const QString& path, ExifSummary& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(kMaxHeadBytes);
    const std::vector<std::uint8_t> bytes(head.begin(), head.end());
    std::size_t offset = 0;
    std::size_t size = 0;
    if (!findExif(bytes, offset, size)) return false;
    return ParseExif(bytes.data() + offset, size, out);
}

NameFacts PhotoNameFacts(const JobOptions& options, const QString& fullPath, qint64 n,
                         const TemplateNeeds& needs) {
    NameFacts facts;
    const QString fileName = FileNameOfPath(fullPath);
    facts.name = fileName.left(fileName.size() - ExtensionOfName(fileName).size());
    facts.n = n;
    const qsizetype slash = fullPath.lastIndexOf(u'/');
    facts.folder = slash > 0 ? FileNameOfPath(fullPath.left(slash)) : QString();
    if (!needs.date && !needs.camera && !needs.size) return facts;

    ExifSummary exif;
    const bool hasExif = ReadFileExif(fullPath, exif);
    if (needs.date) {
        if (hasExif) facts.taken = DateFromExif(exifText(exif.dateTimeOriginal));
        if (!facts.taken.isValid()) facts.taken = QFileInfo(fullPath).lastModified();
    }
    if (needs.camera && hasExif) facts.camera = exifText(exif.model);
    if (needs.size) {
        int orientation = 1;
        if (hasExif && exif.orientation >= 1 && exif.orientation <= 8)
            orientation = exif.orientation;
        const auto [w, h] = predictedSize(options, fullPath, orientation);
        facts.widthPx = w;
        facts.heightPx = h;
    }
    return facts;
}

}  // namespace tess
