// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/resize_presets.h"

#include <array>

#include "options/job_options.h"

namespace tess {

namespace {

// Holds the sizes and captions of the preset list and builds the text shown for each row. The row
// position is the ResizeItem value, so rows cannot be reordered without changing stored choices.
// Fixed rows show their table caption, while the last one goes through CustomPresetCaption, which
// falls back to its table text when the custom size is too small.
constexpr std::array<ResizePreset, kResizePresetCount> kPresets{{
    {"240x320 (handheld PC)", 240, 320},
    {"320x240 (iPod)", 320, 240},
    {"320x480 (iPhone)", 320, 480},
    {"640x480 (Facebook, Odnoklassniki)", 640, 480},
    {"720x480 (DVD NTSC)", 720, 480},
    {"720x576 (DVD PAL)", 720, 576},
    {"800x600", 800, 600},
    {"1024x768", 1024, 768},
    {"1280x1024 (Custom size)", 0, 0},
}};

// Below this a side is not taken as a custom size for the caption.
constexpr qint32 kMinCaptionSide = 16;

}  // namespace

const ResizePreset& ResizePresetAt(int index) {
    // Q_ASSERT does nothing in a release build, so callers check the range first, as
    // UpdateTargetSize does.
    Q_ASSERT(index >= 0 && index < kResizePresetCount);
    return kPresets[static_cast<std::size_t>(index)];
}

QString CustomPresetCaption(qint32 customWidth, qint32 customHeight, qint32 customMode) {
    // Handled before the minimum side applies, since small percentages are valid: 10 gives "10%
    // (Custom size)".
    if (customMode == CustomModes::Percent)
        return QStringLiteral("%1% (Custom size)").arg(customWidth);
    if (customMode == CustomModes::LongEdge || customMode == CustomModes::ShortEdge) {
        // Only the width counts here, because both edge modes keep their length in CustomWidth.
        if (customWidth < kMinCaptionSide)
            return QString::fromLatin1(kPresets[kCustomPresetIndex].caption);
        return (customMode == CustomModes::LongEdge ? QStringLiteral("Long edge %1 (Custom size)")
                                                    : QStringLiteral("Short edge %1 (Custom size)"))
            .arg(customWidth);
    }
    // One short side is enough: 15 x 1024 shows the table text, 16 x 16 its own size.
    if (customWidth < kMinCaptionSide || customHeight < kMinCaptionSide)
        return QString::fromLatin1(kPresets[kCustomPresetIndex].caption);
    return QStringLiteral("%1x%2 (Custom size)").arg(customWidth).arg(customHeight);
}

QStringList ResizePresetCaptions(const JobOptions& options) {
    QStringList captions;
    for (int i = 0; i < kResizePresetCount; ++i) captions << ResizePresetCaption(i, options);
    return captions;
}

QString ResizePresetCaption(int index, const JobOptions& options) {
    if (index < 0 || index >= kResizePresetCount) return {};
    if (index == kCustomPresetIndex)
        return CustomPresetCaption(options.CustomWidth, options.CustomHeight, options.CustomMode);
    return QString::fromLatin1(kPresets[static_cast<std::size_t>(index)].caption);
}

}  // namespace tess
