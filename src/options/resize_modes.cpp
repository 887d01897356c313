// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/resize_modes.h"

#include <algorithm>
#include <cmath>

#include "options/resize_presets.h"

namespace tess {

namespace {

bool TargetUsable(const JobOptions& o) {
    // A 0 x 0 target (ResizeItem naming no preset, only reachable by an edited settings
    // file) must not reach Resample: the resize task is left out for such a job.
    return o.TargetWidth > 0 && o.TargetHeight > 0;
}

ResizeStep BoxStep(const JobOptions& o, int w0, int h0) {
    ResizeStep step;
    if (!(o.TargetWidth < w0 || o.TargetHeight < h0)) return step;
    step.resample = true;
    if (!o.Proportions) {
        step.widthPx = o.TargetWidth;
        step.heightPx = o.TargetHeight;
    } else if (w0 >= h0) {
        step.widthPx = o.TargetWidth;
    } else {
        step.heightPx = o.TargetHeight;
    }
    return step;
}

}  // namespace

bool UsesPhotoRelativeSize(const JobOptions& o) {
    return o.ResizeItem == kCustomPresetIndex &&
           (o.CustomMode == CustomModes::LongEdge || o.CustomMode == CustomModes::ShortEdge ||
            o.CustomMode == CustomModes::Percent);
}

ResizeStep ResizeStepOf(const JobOptions& o, int w0, int h0) {
    ResizeStep step;
    if (!o.Resize || !TargetUsable(o) || w0 <= 0 || h0 <= 0) return step;
    if (!UsesPhotoRelativeSize(o)) return BoxStep(o, w0, h0);
    const int edge = o.CustomWidth;
    switch (o.CustomMode) {
        case CustomModes::LongEdge:
            if (std::max(w0, h0) <= edge) return step;
            step.resample = true;
            (w0 >= h0 ? step.widthPx : step.heightPx) = edge;
            return step;
        case CustomModes::ShortEdge:
            if (std::min(w0, h0) <= edge) return step;
            step.resample = true;
            (w0 <= h0 ? step.widthPx : step.heightPx) = edge;
            return step;
        default: {
            const int percent = std::max(1, edge);
            if (percent >= 100) return step;
            step.resample = true;
            step.widthPx = std::max(1, static_cast<int>(std::lround(w0 * percent / 100.0)));
            return step;
        }
    }
}

void WantedLoadSize(const JobOptions& o, int w0, int h0, int& wantedW, int& wantedH) {
    wantedW = 0;
    wantedH = 0;
    if (!o.Resize || !TargetUsable(o)) return;
    if (!UsesPhotoRelativeSize(o)) {
        wantedW = o.TargetWidth;
        wantedH = o.TargetHeight;
        return;
    }
    const ResizeStep step = ResizeStepOf(o, w0, h0);
    if (!step.resample) return;
    // The side that is given, and the other one in proportion of the stored size, rounded
    // down: a decode at least this large in both directions loses nothing.
    if (step.widthPx > 0) {
        wantedW = step.widthPx;
        wantedH = static_cast<int>(static_cast<long long>(h0) * step.widthPx / w0);
    } else {
        wantedH = step.heightPx;
        wantedW = static_cast<int>(static_cast<long long>(w0) * step.heightPx / h0);
    }
    wantedW = std::max(wantedW, 1);
    wantedH = std::max(wantedH, 1);
}

}  // namespace tess
