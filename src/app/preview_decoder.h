#pragma once
// The picture of the preview pane: a photo decoded with the engine and reduced to fit a
// box, proportions kept, never enlarged.
//
// JPEGs decode at the largest DCT scale (1/2, 1/4, 1/8) that still leaves at least the
// box in both directions; every format is then reduced to fit the box by area averaging
// (the engine's rfBilinear), which keeps fine detail without aliasing. The picture is
// turned upright by its EXIF orientation, as file managers and viewers show it (and as
// they show a result that kept its EXIF block when AutoRotate is off).
//
// Runs on any thread (the preview worker); keeps no state. Returns a null image when the
// file cannot be decoded or control.abort was raised; never throws.

#include <QImage>
#include <QSize>
#include <QString>

#include "engine/imaging/engine_control.h"

QImage DecodePreview(const QString& path, QSize boxPx, tess::EngineControl& control);

// The size of a w x h picture fitted into box: proportions kept, at least 1 x 1, never
// larger than w x h.
QSize FitPreviewSize(QSize picturePx, QSize boxPx);
