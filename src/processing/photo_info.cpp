// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/photo_info.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/codecs/exif.h"
#include "engine/codecs/image_header.h"
#include "engine/codecs/image_reader.h"
#include "engine/imaging/engine_control.h"
#include "engine/imaging/orient.h"
#include "engine/imaging/resample.h"
#include "engine/imaging/writer_params.h"
#include "util/paths.h"

namespace tess {

namespace {

// Supplies a photo's preview pixels and its descriptive details, by two separate paths. The
// preview is decoded at a reduced size where possible, turned upright, shrunk to the box and
// copied into a plain buffer; failure or an abort at a checkpoint gives a null picture. The
// details come from the header and EXIF block alone, and whatever was read before a missing EXIF
// block is kept.
PreviewPicture ToPicture(const Image& source) {
    const Image rgb = source.form() == PixelForm::Rgb24 || source.form() == PixelForm::Grey8
                          ? source
                          : source.toRgb24();
    PreviewPicture out;
    out.width = rgb.width();
    out.height = rgb.height();
    const bool grey = rgb.form() == PixelForm::Grey8;
    const auto w = static_cast<std::size_t>(out.width);
    // Alpha is kept only when some of it is not full. Grey pictures then repeat their one sample
    // in all three colour channels, since the output has no grey form with alpha.
    if (rgb.hasAlpha() && !rgb.alphaFull()) {
        out.form = PreviewPicture::Form::Rgba32;
        out.pixels.resize(w * 4 * static_cast<std::size_t>(out.height));
        for (int y = 0; y < out.height; ++y) {
            const std::uint8_t* px = rgb.row(y);
            const std::uint8_t* a = rgb.alphaRow(y);
            std::uint8_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * w * 4;
            for (std::size_t x = 0; x < w; ++x) {
                for (int c = 0; c < 3; ++c) dst[4 * x + c] = grey ? px[x] : px[3 * x + c];
                dst[4 * x + 3] = a[x];
            }
        }
        return out;
    }
    out.form = grey ? PreviewPicture::Form::Grey8 : PreviewPicture::Form::Rgb24;
    const std::size_t bytes = w * (grey ? 1 : 3);
    out.pixels.resize(bytes * static_cast<std::size_t>(out.height));
    // Rows are fetched one at a time, so the output is tightly packed without assuming that the
    // source rows adjoin.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * bytes, rgb.row(y), bytes);
    return out;
}

QString Text(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).trimmed();
}

}  // namespace

QSize FitPreviewSize(QSize picture, QSize box) {
    if (picture.isEmpty()) return {};
    if (picture.width() <= box.width() && picture.height() <= box.height()) return picture;
    // The tighter side decides: 4000 x 3000 in a 300 x 300 box scales by 0.075 to 300 x 225. A
    // 10000 x 10 strip in 100 x 100 would round to a height of 0, hence the minimum of 1.
    const double scale =
        std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    return {std::max(1, int(picture.width() * scale + 0.5)),
            std::max(1, int(picture.height() * scale + 0.5))};
}

PreviewPicture PreviewImage(const QString& path, QSize box, const std::atomic<bool>* abort) {
    if (path.isEmpty() || box.isEmpty()) return {};
    try {
        EngineControl control;
        control.threads = 1;
        control.alsoAbort = abort;
        WriterParams params;
        Image image;
        LoadHint hint;
        hint.wantedWidth = box.width();
        hint.wantedHeight = box.height();
        hint.jpegAutoReduce = true;
        // The box is meant for the upright picture, but the orientation is only known once the
        // file has been read.
        hint.uprightBox = true;
        const LoadResult loaded = ReadImage(LocalPath(path), hint, params, control, image);
        if (image.empty() || control.aborted()) return {};
        const int orientation = ExifOrientation(params.Exif);
        // Turning must come before fitting, because a quarter turn exchanges the sides that are
        // compared with the box.
        OrientUpright(image, orientation);
        const QSize fit = FitPreviewSize({image.width(), image.height()}, box);
        if (fit != QSize(image.width(), image.height()))
            Resample(image, fit.width(), fit.height(), rfBilinear, control);
        // An abort raised during the resampling is caught here, before the pixels are copied out.
        if (control.aborted()) return {};
        PreviewPicture picture = ToPicture(image);
        // The photo's own size comes from the load result, as the image may already be reduced.
        // Stored 4000 x 3000 with a quarter turn is reported as 3000 x 4000.
        const bool swapped = OrientationSwapsSides(orientation);
        picture.photoWidth = swapped ? loaded.storedHeight : loaded.storedWidth;
        picture.photoHeight = swapped ? loaded.storedWidth : loaded.storedHeight;
        return picture;
    } catch (const std::exception&) {
        return {};  // an undecodable photo shows nothing, without a message
    } catch (...) {
        return {};
    }
}

PhotoDetails PhotoProperties(const QString& path) {
    PhotoDetails details;
    ImageHeader header;
    if (!ReadImageHeader(LocalPath(path), header)) return details;
    details.readable = true;
    details.format = QString::fromLatin1(FormatName(header.format));
    details.width = header.width;
    details.height = header.height;
    // Three samples of 8 bits give 24.
    details.bitDepth = header.bitsPerSample * header.samplesPerPixel;
    ExifSummary exif;
    if (header.exif.empty() || !ParseExif(header.exif.data(), header.exif.size(), exif))
        return details;
    // The outer trim removes the joining blank when make or model is absent.
    details.camera = (Text(exif.make) + u' ' + Text(exif.model)).trimmed();
    details.dateTaken = Text(exif.dateTimeOriginal.empty() ? exif.dateTime : exif.dateTimeOriginal);
    details.exposureTimeS = exif.exposureTimeS;
    details.fNumber = exif.fNumber;
    details.focalLengthMm = exif.focalLengthMm;
    details.isoSpeed = exif.isoSpeed;
    details.orientation = exif.orientation;
    details.software = Text(exif.software);
    details.copyright = Text(exif.copyright);
    return details;
}

}  // namespace tess
