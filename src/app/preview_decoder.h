// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of the preview pane and of the photo dialog's preview: the core's
// PreviewImage (processing/photo_info.h states how it is decoded and reduced) as a QImage.
//
// Runs on any thread (the preview workers); keeps no state. Returns a null image when the
// file cannot be decoded or *abort was raised; never throws.

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>

#include "processing/photo_info.h"

QImage DecodePreview(const QString& path, QSize boxPx, const std::atomic<bool>* abort = nullptr);

// The picture as a QImage (a deep copy): Grayscale8, RGB888 or, with transparency, ARGB32.
QImage ToQImage(const tess::PreviewPicture& picture);

using tess::FitPreviewSize;
