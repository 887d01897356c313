#include "engine/codecs/image_writer.h"

#include <cctype>

namespace tess {

WriterKind WriterForConvertItem(int convertItem) {
    switch (convertItem) {
        case 0:
            return WriterKind::Jpeg;
        case 1:
            return WriterKind::Png;
        case 2:
            return WriterKind::Bmp;
        case 3:
            return WriterKind::Gif;
        case 4:
            return WriterKind::Tiff;
        default:
            return WriterKind::None;
    }
}

const char* ExtensionForConvertItem(int convertItem) {
    static constexpr const char* kExt[] = {".jpg", ".png", ".bmp", ".gif", ".tif"};
    return convertItem >= 0 && convertItem <= 4 ? kExt[convertItem] : "";
}

WriterKind WriterForExtension(const std::string& extension) {
    std::string up;
    for (char c : extension) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (up == ".JPG") return WriterKind::Jpeg;
    if (up == ".PNG") return WriterKind::Png;
    if (up == ".BMP") return WriterKind::Bmp;
    if (up == ".GIF") return WriterKind::Gif;
    if (up == ".TIF") return WriterKind::Tiff;
    if (up == ".ICO") return WriterKind::Ico;
    if (up == ".J2K") return WriterKind::J2k;
    if (up == ".JP2") return WriterKind::Jp2;
    return WriterKind::None;
}

void WriteImage(WriterKind kind, const Image& image, WriterParams& params, const std::string& path,
                EngineControl& control) {
    if (image.empty()) return;
    switch (kind) {
        case WriterKind::None:
            return;
        case WriterKind::Jpeg:
            return WriteJpeg(image, params, path, control);
        case WriterKind::Png:
            return WritePng(image, params, path, control);
        case WriterKind::Bmp:
            return WriteBmp(image, params, path, control);
        case WriterKind::Gif:
            return WriteGif(image, params, path, control);
        case WriterKind::Tiff:
            return WriteTiff(image, params, path, control);
        case WriterKind::Ico:
            return WriteIco(image, params, path, control);
        case WriterKind::J2k:
            return WriteJpeg2000(image, params, path, false, control);
        case WriterKind::Jp2:
            return WriteJpeg2000(image, params, path, true, control);
    }
}

}  // namespace tess
