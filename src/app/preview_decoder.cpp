// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/preview_decoder.h"

// Wraps the core's pixel buffer in a temporary QImage without copying it, then returns an image
// that owns its own pixels, so the caller may drop the picture at once. DecodePreview passes the
// core's result straight through here.
QImage ToQImage(const tess::PreviewPicture& picture) {
    if (picture.isNull()) return {};
    using Form = tess::PreviewPicture::Form;
    const int channels = picture.form == Form::Grey8 ? 1 : picture.form == Form::Rgb24 ? 3 : 4;
    const QImage::Format format = picture.form == Form::Grey8   ? QImage::Format_Grayscale8
                                  : picture.form == Form::Rgb24 ? QImage::Format_RGB888
                                                                : QImage::Format_RGBA8888;
    // The stride is spelled out since rows are packed: five Rgb24 pixels take 15 bytes, not 16.
    const QImage view(picture.pixels.data(), picture.width, picture.height,
                      static_cast<qsizetype>(picture.width) * channels, format);
    // Non-premultiplied either way: the conversion moves bytes, it does not round.
    return picture.form == Form::Rgba32 ? view.convertToFormat(QImage::Format_ARGB32) : view.copy();
}

QImage DecodePreview(const QString& path, QSize box, const std::atomic<bool>* abort) {
    return ToQImage(tess::PreviewImage(path, box, abort));
}
