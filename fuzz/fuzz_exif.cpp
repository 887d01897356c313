// SPDX-License-Identifier: GPL-3.0-or-later
// The EXIF parser and the IPTC extraction from Photoshop resources on their own: the
// bytes are the TIFF-structured EXIF data (as after "Exif\0\0") and the resources. Any
// crash, hang or sanitizer report is a finding; so is a summary field out of its range.

#include <cstdint>

#include "engine/codecs/exif.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tess::ExifSummary summary;
    if (tess::ParseExif(data, size, summary)) {
        if (summary.orientation < 0 || summary.orientation > 8) fuzzing::Fail("orientation");
        if (summary.resolutionUnit < 1 || summary.resolutionUnit > 3) fuzzing::Fail("unit");
        if (summary.isoSpeed < 0 || summary.pixelWidth < 0 || summary.pixelHeight < 0) {
            fuzzing::Fail("a count below zero");
        }
    }
    const std::vector<std::uint8_t> iptc = tess::IptcFromPhotoshopResources(data, size);
    if (iptc.size() > size) fuzzing::Fail("IPTC larger than its resources");
    return 0;
}
