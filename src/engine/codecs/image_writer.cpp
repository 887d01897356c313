// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/image_writer.h"

#include "engine/codecs/codec_library.h"
#include "engine/codecs/writer_support.h"

namespace tess {

void WriteImage(ImageFormat format, const Image& image, WriterParams& params,
                const std::string& path, EngineControl& control) {
    if (image.empty()) return;
    const FormatEntry* entry = FindFormat(KeptFormat(format));
    if (!entry) return;
    // A photo from a two-colour 1-bit palette that a resize or watermark gave other colours
    // would be cut to black and white by the 1-bit writers; it returns to its own two.
    const bool oneBit = format == ImageFormat::Png || format == ImageFormat::Bmp ||
                        format == ImageFormat::Gif || format == ImageFormat::Tiff;
    try {
        if (oneBit && params.BitsPerSample == 1 && params.SamplesPerPixel == 1 &&
            params.OneBitPalette.size() == 2 && image.form() != PixelForm::Bilevel &&
            !TwoColourPalette(image)) {
            entry->write(ToPalette(image, params.OneBitPalette), params, path, control);
            return;
        }
        entry->write(image, params, path, control);
    } catch (const detail::CodecLibraryMissing& e) {
        throw EngineError("Cannot write " + path + ": " + e.what());
    }
}

}  // namespace tess
