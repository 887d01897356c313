// SPDX-License-Identifier: GPL-3.0-or-later
// The resampler on random sizes, pixel forms and all fourteen filters. Properties: the
// output size is what ResampleTargetSize says, the pixel form follows the filter's rule,
// the alpha plane keeps the output's size, and one thread gives the same bits as three.

#include <cstdint>

#include "engine/imaging/engine_control.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/resample.h"
#include "fuzz_image_input.h"

namespace {

tess::PixelForm ExpectedForm(tess::PixelForm in, tess::TResampleFilter filter) {
    using tess::PixelForm;
    if (filter == tess::TResampleFilter::rfNone) return in;
    if (filter == tess::TResampleFilter::rfProjectBW ||
        filter == tess::TResampleFilter::rfProjectWB) {
        return PixelForm::Bilevel;
    }
    return in == PixelForm::Grey8 ? PixelForm::Grey8 : PixelForm::Rgb24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputBytes in(data, size);
    const int filterIndex = in.range(0, 13);
    const tess::TResampleFilter filter = tess::ResampleFilterFromIndex(filterIndex);
    const int wantW = in.range(-3, 160);
    const int wantH = in.range(-3, 160);
    const tess::Image source = fuzzing::ImageFromInput(in, 96);
    int outW = 0, outH = 0;
    const bool resized =
        tess::ResampleTargetSize(source.width(), source.height(), wantW, wantH, outW, outH);
    tess::Image one = source;
    tess::Image three = source;
    tess::EngineControl single;
    single.threads = 1;
    tess::EngineControl several;
    several.threads = 3;
    try {
        tess::Resample(one, wantW, wantH, filter, single);
        tess::Resample(three, wantW, wantH, filter, several);
    } catch (const tess::EngineError&) {
        return 0;  // beyond the engine's limits: refused, which is fine
    }
    if (!resized) {
        if (one.width() != source.width() || one.height() != source.height()) {
            fuzzing::Fail("nothing to do, but the size changed");
        }
        return 0;
    }
    if (one.width() != outW || one.height() != outH) fuzzing::Fail("output size");
    if (one.form() != ExpectedForm(source.form(), filter)) fuzzing::Fail("output pixel form");
    if (one.hasAlpha() != source.hasAlpha()) fuzzing::Fail("alpha plane lost or added");
    if (one.pixels() != three.pixels() || one.hasAlpha() != three.hasAlpha()) {
        fuzzing::Fail("the thread count changed the result");
    }
    if (one.hasAlpha()) {
        for (int y = 0; y < one.height(); ++y) {
            if (!std::equal(one.alphaRow(y), one.alphaRow(y) + one.width(), three.alphaRow(y))) {
                fuzzing::Fail("the thread count changed the alpha plane");
            }
        }
    }
    return 0;
}
