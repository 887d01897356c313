#include "engine/codecs/image_writer.h"

namespace tess {

void WriteImage(ImageFormat format, const Image& image, WriterParams& params,
                const std::string& path, EngineControl& control) {
    if (image.empty()) return;
    const FormatEntry* entry = FindFormat(format);
    if (entry) entry->write(image, params, path, control);
}

}  // namespace tess
