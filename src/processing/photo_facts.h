// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the name templates say of a photo that only its file knows: the date taken, the
// camera and the result's size, read from the header and the EXIF block without decoding
// the picture. Reentrant; never throws.

#include <QString>

#include "options/job_options.h"
#include "processing/name_template.h"

namespace tess {

// The facts of photo `fullPath` for name number n, filling only what `needs` asks for
// beyond the name and folder (which cost nothing): the date taken (DateTimeOriginal, else
// the file's modification time), the camera model (both from the EXIF block of a JPEG or
// PNG, ReadImageHeader), and the size the result will have
// under these options (the stored size, turned upright when AutoRotate says so, through
// the resize step and the load's DCT scale, as the pipeline does it; 0 x 0 when the
// header cannot be read).
NameFacts PhotoNameFacts(const JobOptions& options, const QString& fullPath, qint64 n,
                         const TemplateNeeds& needs);

}  // namespace tess
