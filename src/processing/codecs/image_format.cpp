/*
 * Answers Unknown for whatever content or extension it is given, and the one fixed name "unknown"
 * for every format.
 */
#include "processing/codecs/image_format.h"

namespace tess {

ImageFormat FormatFromContent(const std::uint8_t*, std::size_t) {
    return ImageFormat::Unknown;
}
ImageFormat FormatFromExtension(const std::string&) {
    return ImageFormat::Unknown;
}
const char* FormatName(ImageFormat) {
    return "unknown";
}

}  // namespace tess
