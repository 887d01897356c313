#include "app/preview_decoder.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/codecs/exif.h"
#include "engine/codecs/image_reader.h"
#include "engine/imaging/orient.h"
#include "engine/imaging/resample.h"
#include "engine/imaging/writer_params.h"

namespace {

QImage ToQImage(const tess::Image& source) {
    const tess::Image rgb =
        source.form() == tess::PixelForm::Rgb24 || source.form() == tess::PixelForm::Grey8
            ? source
            : source.toRgb24();
    const int w = rgb.width();
    const int h = rgb.height();
    if (rgb.hasAlpha() && !rgb.alphaFull()) {
        QImage out(w, h, QImage::Format_ARGB32);
        if (out.isNull()) return {};
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* px = rgb.row(y);
            const std::uint8_t* a = rgb.alphaRow(y);
            auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const tess::Rgb c = rgb.form() == tess::PixelForm::Grey8
                                        ? tess::Rgb{px[x], px[x], px[x]}
                                        : tess::Rgb{px[3 * x], px[3 * x + 1], px[3 * x + 2]};
                dst[x] = qRgba(c.r, c.g, c.b, a[x]);
            }
        }
        return out;
    }
    const bool grey = rgb.form() == tess::PixelForm::Grey8;
    QImage out(w, h, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (out.isNull()) return {};
    const std::size_t bytes = static_cast<std::size_t>(w) * (grey ? 1 : 3);
    for (int y = 0; y < h; ++y) std::memcpy(out.scanLine(y), rgb.row(y), bytes);
    return out;
}

}  // namespace

QSize FitPreviewSize(QSize picture, QSize box) {
    if (picture.isEmpty()) return {};
    if (picture.width() <= box.width() && picture.height() <= box.height()) return picture;
    const double scale =
        std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    return {std::max(1, int(picture.width() * scale + 0.5)),
            std::max(1, int(picture.height() * scale + 0.5))};
}

QImage DecodePreview(const QString& path, QSize box, tess::EngineControl& control) {
    if (path.isEmpty() || box.isEmpty()) return {};
    try {
        tess::WriterParams params;
        tess::Image image;
        tess::LoadHint hint;
        hint.wantedWidth = box.width();
        hint.wantedHeight = box.height();
        hint.jpegAutoReduce = true;
        hint.uprightBox = true;
        tess::ReadImage(QFile::encodeName(path).toStdString(), hint, params, control, image);
        if (image.empty() || control.aborted()) return {};
        tess::OrientUpright(image, tess::ExifOrientation(params.Exif));
        const QSize fit = FitPreviewSize({image.width(), image.height()}, box);
        if (fit != QSize(image.width(), image.height()))
            tess::Resample(image, fit.width(), fit.height(), tess::rfBilinear, control);
        if (control.aborted()) return {};
        return ToQImage(image);
    } catch (const std::exception&) {
        return {};  // an undecodable photo shows nothing, without a message
    } catch (...) {
        return {};
    }
}
