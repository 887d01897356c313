#include "engine/codecs/image_format.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tess {

ImageFormat FormatFromContent(const std::uint8_t* d, std::size_t n) {
    if (!d) return ImageFormat::Unknown;
    auto starts = [&](const char* sig, std::size_t len) {
        return n >= len && std::memcmp(d, sig, len) == 0;
    };
    if (starts("\xFF\xD8\xFF", 3)) return ImageFormat::Jpeg;
    if (starts("\x89PNG\r\n\x1A\n", 8)) return ImageFormat::Png;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return ImageFormat::Gif;
    // Classic TIFF (42) and BigTIFF (43), both byte orders.
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
        return ImageFormat::Tiff;
    if (starts("\0\0\0\x0CjP  \r\n\x87\n", 12)) return ImageFormat::Jp2;
    if (starts("\xFF\x4F\xFF\x51", 4)) return ImageFormat::J2k;
    if (starts("BM", 2) && n >= 18) {
        // "BM" alone is too weak: also ask for a known info header size.
        const std::uint32_t hs =
            d[14] | (d[15] << 8) | (d[16] << 16) | (static_cast<std::uint32_t>(d[17]) << 24);
        if (hs == 12 || hs == 16 || hs == 40 || hs == 52 || hs == 56 || hs == 64 || hs == 108 ||
            hs == 124)
            return ImageFormat::Bmp;
    }
    // Icon directory: reserved 0, type 1, at least one entry whose reserved byte is 0.
    if (n >= 6 + 16 && d[0] == 0 && d[1] == 0 && d[2] == 1 && d[3] == 0 && (d[4] | d[5]) != 0 &&
        d[6 + 3] == 0)
        return ImageFormat::Ico;
    return ImageFormat::Unknown;
}

ImageFormat FormatFromExtension(const std::string& extension) {
    std::string e = extension;
    std::transform(e.begin(), e.end(), e.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (e == ".jpg" || e == ".jpeg" || e == ".jpe" || e == ".jfif") return ImageFormat::Jpeg;
    if (e == ".png") return ImageFormat::Png;
    if (e == ".bmp" || e == ".dib") return ImageFormat::Bmp;
    if (e == ".gif") return ImageFormat::Gif;
    if (e == ".tif" || e == ".tiff") return ImageFormat::Tiff;
    if (e == ".ico") return ImageFormat::Ico;
    if (e == ".j2k" || e == ".j2c" || e == ".jpc") return ImageFormat::J2k;
    if (e == ".jp2") return ImageFormat::Jp2;
    return ImageFormat::Unknown;
}

const char* FormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Jpeg:
            return "JPEG";
        case ImageFormat::Png:
            return "PNG";
        case ImageFormat::Bmp:
            return "BMP";
        case ImageFormat::Gif:
            return "GIF";
        case ImageFormat::Tiff:
            return "TIFF";
        case ImageFormat::Ico:
            return "ICO";
        case ImageFormat::J2k:
            return "JPEG 2000 code stream";
        case ImageFormat::Jp2:
            return "JPEG 2000";
        case ImageFormat::Unknown:
            break;
    }
    return "unknown";
}

}  // namespace tess
