// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/job_options.h"

#include <QDir>
#include <QStandardPaths>

#include "engine/codecs/image_format.h"
#include "options/resize_presets.h"

namespace tess {

// Fills in what the member defaults of JobOptions leave open, the output folder and the target
// size, and supplies the caption lists whose positions are the values held in its index fields. A
// fresh record and a restored one both take their folder from DefaultOutputFolder and end with
// UpdateTargetSize. That call is needed again after a change to ResizeItem, CustomWidth or
// CustomHeight, or the target goes stale. Reordering a caption list would change what stored
// indices mean.
JobOptions DefaultJobOptions() {
    JobOptions options;
    options.Output = DefaultOutputFolder();
    UpdateTargetSize(options);
    return options;
}

QString DefaultOutputFolder() {
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty()) pictures = QDir::homePath();
    while (pictures.size() > 1 && pictures.endsWith(u'/')) pictures.chop(1);
    // The loop keeps the last character, so a root folder is still "/" here, and the plain join
    // below would give "//My photos".
    if (pictures == u"/") return QStringLiteral("/My photos");
    return pictures + QStringLiteral("/My photos");
}

void UpdateTargetSize(JobOptions& options) {
    // Cleared first so that the early return leaves 0 x 0, which makes ResizeStepOf skip
    // resampling, and not the size of the preset chosen before.
    options.TargetWidth = 0;
    options.TargetHeight = 0;
    if (options.ResizeItem < 0 || options.ResizeItem >= kResizePresetCount) return;
    // The table row of this preset holds 0 x 0, so the options give its size. CustomMode plays no
    // part: at 50 percent with CustomHeight 1024 the target is 50 x 1024, and ResizeStepOf then
    // only tests that both sides are above zero.
    if (options.ResizeItem == kCustomPresetIndex) {
        options.TargetWidth = options.CustomWidth;
        options.TargetHeight = options.CustomHeight;
        return;
    }
    const ResizePreset& preset = ResizePresetAt(options.ResizeItem);
    options.TargetWidth = preset.width;
    options.TargetHeight = preset.height;
}

void RestoreDefaults(JobOptions& options) {
    JobOptions restored;
    restored.Output = DefaultOutputFolder();
    // The command leaves the watermark's placement and opacity alone.
    restored.LayerPosition = options.LayerPosition;
    restored.Opacity = options.Opacity;
    // ResizeItem is back at 3, so this gives 640 x 480; without it the target would stay 0 x 0 and
    // no photo would be resized.
    UpdateTargetSize(restored);
    options = restored;
}

QStringList ConvertCaptions() {
    return {QStringLiteral("JPEG Format (*.jpg)"),   QStringLiteral("PNG Format (*.png)"),
            QStringLiteral("BMP Format (*.bmp)"),    QStringLiteral("GIF Format (*.gif)"),
            QStringLiteral("TIFF Format (*.tif)"),   QStringLiteral("WebP Format (*.webp)"),
            QStringLiteral("AVIF Format (*.avif)"),  QStringLiteral("HEIC Format (*.heic)"),
            QStringLiteral("JPEG XL Format (*.jxl)")};
}

QStringList ResizeFilterCaptions() {
    // "None " and "Bilinear " end in a blank as the list has always shown them.
    return {QStringLiteral("None "),      QStringLiteral("Linear"),
            QStringLiteral("FastLinear"), QStringLiteral("Triangle"),
            QStringLiteral("Hermite"),    QStringLiteral("Bell"),
            QStringLiteral("BSpline"),    QStringLiteral("Lanczos3 (Default)"),
            QStringLiteral("Mitchell"),   QStringLiteral("Nearest"),
            QStringLiteral("Bilinear "),  QStringLiteral("Bicubic"),
            QStringLiteral("ProjectBW"),  QStringLiteral("ProjectWB")};
}

// Row by row over a 3 x 3 grid: index 5 is row 1, column 2, "Right".
QStringList LayerPositionCaptions() {
    return {QStringLiteral("Top Left"),    QStringLiteral("Top Center"),
            QStringLiteral("Top Right"),   QStringLiteral("Left"),
            QStringLiteral("Center"),      QStringLiteral("Right"),
            QStringLiteral("Bottom Left"), QStringLiteral("Bottom Center"),
            QStringLiteral("Bottom Right")};
}

QStringList PNGFilterCaptions() {
    return {QStringLiteral("None"), QStringLiteral("Sub"), QStringLiteral("Paeth")};
}

QStringList CompressionCaptions() {
    QStringList captions{QStringLiteral("None")};
    // The loop keeps each caption at the index equal to its level, which leaves 9, the default,
    // for "Max".
    for (int level = 1; level <= 8; ++level) captions << QString::number(level);
    captions << QStringLiteral("Max");
    return captions;
}

QStringList ColorSpaceCaptions() {
    return {QStringLiteral("No change"), QStringLiteral("RGB"),  QStringLiteral("GrayScale"),
            QStringLiteral("YCbCr"),     QStringLiteral("CMYK"), QStringLiteral("YCbCrK")};
}

QStringList DCTCaptions() {
    return {QStringLiteral("ISLOW"), QStringLiteral("IFAST"), QStringLiteral("FLOAT")};
}

QStringList TIFFCompressionCaptions() {
    return {QStringLiteral("UNCOMPRESSED"), QStringLiteral("CCITT1D"), QStringLiteral("G3FAX1D"),
            QStringLiteral("G3FAX2D"),      QStringLiteral("G4FAX"),   QStringLiteral("LZW"),
            QStringLiteral("OLDJPEG"),      QStringLiteral("JPEG"),    QStringLiteral("PACKBITS")};
}

QStringList MetadataCaptions() {
    return {QStringLiteral("Keep all"),
            QStringLiteral("Remove private data (location, serial numbers, owner)"),
            QStringLiteral("Remove all")};
}

}  // namespace tess

namespace tess {

QStringList AVIFChromaCaptions() {
    return {QStringLiteral("4:2:0"), QStringLiteral("4:4:4")};
}

bool ConvertItemWritable(int convertItem) {
    return FormatOfConvertItem(convertItem) != ImageFormat::Unknown;
}

}  // namespace tess
