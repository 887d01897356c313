// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the resize task does with one photo: the preset box of today, or, for the custom
// preset, the mode CustomMode chooses (the box, the long edge, the short edge, a percent).
// Every mode only reduces: a photo that already fits is never resampled. Pure functions.

#include "options/job_options.h"

namespace tess {

// The Resample call for a photo whose stored (upright) size is w0 x h0: resample is false
// when the photo is left as it is; else widthPx x heightPx with -1 for "in proportion"
// (the other side follows from the image as loaded, as Resample does it).
struct ResizeStep {
    bool resample = false;
    int widthPx = -1;
    int heightPx = -1;
};

// Off (no step) when Resize is off or the target is 0 x 0. The box (presets 0..7, and
// the custom preset with CustomMode 0 or a mode outside the list): resampled when larger
// than the target in a direction; with Proportions landscape and square photos take the
// target width, portrait ones its height, without it exactly the target. Long edge
// (CustomWidth): the longer side becomes CustomWidth when it is longer. Short edge: the
// shorter side becomes CustomWidth when it is longer. Percent: CustomWidth percent of the
// width (at least 1 pixel, rounded), the height in proportion; 100 and more leave the
// photo alone, less than 1 counts as 1.
ResizeStep ResizeStepOf(const JobOptions& options, int w0, int h0);

// The size a JPEG may be decoded down to (DCT scaling) before that step: at least what
// the step gives in both directions. 0 x 0 when the photo is loaded at full size.
void WantedLoadSize(const JobOptions& options, int w0, int h0, int& wantedW, int& wantedH);

// True when the custom preset is chosen with a mode other than the box: the step depends
// on each photo's own size.
bool UsesPhotoRelativeSize(const JobOptions& options);

}  // namespace tess
