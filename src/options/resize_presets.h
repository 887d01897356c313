// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The nine resize presets of the preset list, shared by the window's list and
// the batch command. Sizes come from this table, never from the captions.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tess {

struct JobOptions;

inline constexpr int kResizePresetCount = 9;
inline constexpr int kCustomPresetIndex = 8;  // the custom size, CustomWidth x CustomHeight

struct ResizePreset {
    const char* caption;  // designed caption (for preset 8 the text before any custom size)
    qint32 width;         // target width, pixels (0 for preset 8: taken from the options)
    qint32 height;
};

// The presets by index, ResizeItem 0..8.
const ResizePreset& ResizePresetAt(int index);

// Caption of preset 8 for a custom size: "<w>x<h> (Custom size)" when both sides
// are greater than 15, otherwise the designed "1280x1024 (Custom size)".
// Every place that sets the custom size (settings loader, "Restore Default
// Settings", the custom size dialog's OK) gives exactly this text, so the
// caption is a function of the custom size alone.
// With another CustomMode (job_options.h): "Long edge <w> (Custom size)", "Short edge <w>
// (Custom size)" (w greater than 15, else the designed text), "<w>% (Custom size)".
QString CustomPresetCaption(qint32 customWidth, qint32 customHeight, qint32 customMode = 0);

// Captions of all nine presets as the list shows them for these options.
QStringList ResizePresetCaptions(const JobOptions& options);

// Caption of one preset; empty for an index outside 0..8.
QString ResizePresetCaption(int index, const JobOptions& options);

}  // namespace tess
