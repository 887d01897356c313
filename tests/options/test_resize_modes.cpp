// SPDX-License-Identifier: GPL-3.0-or-later
// The resize step of each mode on portrait, landscape and square photos: the box of
// today, long edge, short edge and percent, none of them ever enlarging.

#include <gtest/gtest.h>

#include "engine/imaging/resample.h"
#include "options/resize_modes.h"
#include "options/resize_presets.h"

namespace tess {
namespace {

// The size the step gives (the photo's own when it is left alone).
QString ResultOf(const JobOptions& o, int w, int h) {
    // ResizeStepOf decides whether to resample and to which box, and ResampleTargetSize turns that
    // box into the final sides, so a row checks both together.
    const ResizeStep step = ResizeStepOf(o, w, h);
    int rw = w;
    int rh = h;
    if (step.resample) {
        EXPECT_TRUE(ResampleTargetSize(w, h, step.widthPx, step.heightPx, rw, rh));
    }
    // The suffix tells a photo left alone from one resampled to its own size: 600 x 400 in the box
    // 640 x 480 must give "600x400 (left)".
    return QString("%1x%2%3").arg(rw).arg(rh).arg(step.resample ? "" : " (left)");
}

// The modes with a single number take it from width, as an edge length or a percentage; height
// then stays at 1024 and must not matter. UpdateTargetSize comes last because it derives the
// target from the fields set before it.
JobOptions CustomOptions(int mode, int width, int height = 1024) {
    JobOptions o;
    o.ResizeItem = kCustomPresetIndex;
    o.CustomMode = mode;
    o.CustomWidth = width;
    o.CustomHeight = height;
    UpdateTargetSize(o);
    return o;
}

// Short edge looks at the shorter side only, so 5000 x 600 is left alone at 600. Percent rounds
// 1001 at 50, which is 500.5, up to 501, and 50 at 1, which is 0.5, up to 1.
TEST(ResizeModes, EachModeOnPortraitLandscapeSquare) {
    const struct {
        const char* what;
        JobOptions o;
        int w, h;
        const char* expected;
    } cases[] = {
        {"box", CustomOptions(CustomModes::Box, 640, 480), 1000, 500, "640x320"},
        {"box portrait", CustomOptions(CustomModes::Box, 640, 480), 1000, 2000, "240x480"},
        {"box square", CustomOptions(CustomModes::Box, 640, 480), 1000, 1000, "640x640"},
        {"box fits", CustomOptions(CustomModes::Box, 640, 480), 600, 400, "600x400 (left)"},
        {"long landscape", CustomOptions(CustomModes::LongEdge, 800), 1600, 1200, "800x600"},
        {"long portrait", CustomOptions(CustomModes::LongEdge, 800), 1200, 1600, "600x800"},
        {"long square", CustomOptions(CustomModes::LongEdge, 800), 1000, 1000, "800x800"},
        {"long fits", CustomOptions(CustomModes::LongEdge, 800), 800, 300, "800x300 (left)"},
        {"long smaller", CustomOptions(CustomModes::LongEdge, 800), 300, 200, "300x200 (left)"},
        {"short landscape", CustomOptions(CustomModes::ShortEdge, 600), 1600, 1200, "800x600"},
        {"short portrait", CustomOptions(CustomModes::ShortEdge, 600), 1200, 1600, "600x800"},
        {"short square", CustomOptions(CustomModes::ShortEdge, 600), 1000, 1000, "600x600"},
        {"short fits", CustomOptions(CustomModes::ShortEdge, 600), 5000, 600, "5000x600 (left)"},
        {"percent landscape", CustomOptions(CustomModes::Percent, 50), 1001, 500, "501x250"},
        {"percent portrait", CustomOptions(CustomModes::Percent, 25), 400, 800, "100x200"},
        {"percent square", CustomOptions(CustomModes::Percent, 10), 90, 90, "9x9"},
        {"percent 100", CustomOptions(CustomModes::Percent, 100), 90, 60, "90x60 (left)"},
        {"percent over 100", CustomOptions(CustomModes::Percent, 150), 90, 60, "90x60 (left)"},
        {"percent tiny", CustomOptions(CustomModes::Percent, 1), 50, 50, "1x1"},
        // The mode belongs to the custom preset only.
        {"preset 3 ignores the mode",
         [] {
             // Long edge 100 would give 100x50 if the mode leaked into preset 3. The target must
             // be derived again after the item changes.
             JobOptions o = CustomOptions(CustomModes::LongEdge, 100);
             o.ResizeItem = 3;
             UpdateTargetSize(o);
             return o;
         }(),
         1000, 500, "640x320"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ResultOf(c.o, c.w, c.h), QString(c.expected));
    }
}

TEST(ResizeModes, WantedLoadSizeNeverBelowTheResult) {
    int w = 0;
    int h = 0;
    WantedLoadSize(CustomOptions(CustomModes::LongEdge, 800), 1600, 1200, w, h);
    EXPECT_EQ(QString("%1x%2").arg(w).arg(h), "800x600");
    WantedLoadSize(CustomOptions(CustomModes::Percent, 50), 1001, 500, w, h);
    EXPECT_EQ(QString("%1x%2").arg(w).arg(h), "501x250");
    WantedLoadSize(CustomOptions(CustomModes::LongEdge, 800), 300, 200, w, h);  // left alone
    // w and h still hold 501 and 250 from the call before, so a photo left alone must overwrite
    // them with 0.
    EXPECT_EQ(w + h, 0);
    // Box mode hands on the box itself, not the fitted size of about 640 x 427.
    WantedLoadSize(CustomOptions(CustomModes::Box, 640, 480), 3000, 2000, w, h);  // today's hint
    EXPECT_EQ(QString("%1x%2").arg(w).arg(h), "640x480");
    // A height of 1 would make the box caption fall back to 1280x1024; these modes must ignore it.
    EXPECT_EQ(CustomPresetCaption(800, 1, CustomModes::LongEdge), "Long edge 800 (Custom size)");
    EXPECT_EQ(CustomPresetCaption(600, 1, CustomModes::ShortEdge), "Short edge 600 (Custom size)");
    EXPECT_EQ(CustomPresetCaption(50, 1, CustomModes::Percent), "50% (Custom size)");
}

}  // namespace
}  // namespace tess
