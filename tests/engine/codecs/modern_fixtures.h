// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small files of the newer formats for the slow mutation passes: WebP (lossy with alpha,
// lossless), AVIF, HEIC, JPEG XL (with metadata boxes) written through libwebp, libavif,
// libheif and libjxl by our writers, and a DNG written with libtiff.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/codecs/dng_fixture.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/reader_fixtures.h"

namespace fixtures {

inline std::vector<Source> ModernSources(const std::filesystem::path& dir) {
    tess::Image im(40, 30, tess::PixelForm::Rgb24);
    for (std::size_t i = 0; i < im.pixels().size(); ++i)
        im.pixels()[i] = static_cast<std::uint8_t>(i * 37 % 251);
    tess::Image alpha = im;
    alpha.addAlpha(128);
    tess::WriterParams params;
    params.Exif = MakeExif("source", 72, 72, 2);
    params.Xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
    params.AvifSpeed = 10;
    tess::WriterParams lossless = params;
    lossless.WebpLossless = lossless.JxlLossless = true;
    tess::EngineControl control;
    control.threads = 1;
    const std::string tmp = (dir / "modern.tmp").string();
    std::vector<Source> out;
    auto add = [&](const char* name, tess::ImageFormat f, const tess::Image& image,
                   tess::WriterParams p) {
        tess::WriteImage(f, image, p, tmp, control);
        out.push_back({name, ReadBytes(tmp)});
    };
    add("alpha.webp", tess::ImageFormat::WebP, alpha, params);
    add("lossless.webp", tess::ImageFormat::WebP, im, lossless);
    add("alpha.avif", tess::ImageFormat::Avif, alpha, params);
    add("rgb.heic", tess::ImageFormat::Heif, im, params);
    add("boxes.jxl", tess::ImageFormat::Jxl, alpha, params);
    DngSpec dng;
    dng.width = 24, dng.height = 16;
    if (MakeDng(tmp, dng)) out.push_back({"bayer.dng", ReadBytes(tmp)});
    std::filesystem::remove(tmp);
    return out;
}

}  // namespace fixtures
