#pragma once
// File formats the engine knows, found from a file's content first and from its
// extension when the content says nothing.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tess {

enum class ImageFormat { Unknown, Jpeg, Png, Bmp, Gif, Tiff, Ico, J2k, Jp2 };

// The format the first bytes of a file show, or Unknown.
ImageFormat FormatFromContent(const std::uint8_t* data, std::size_t size);
// The format an extension (dot included, any case: ".JPG", ".jpeg", ".tiff") stands for.
ImageFormat FormatFromExtension(const std::string& extension);
const char* FormatName(ImageFormat format);

}  // namespace tess
