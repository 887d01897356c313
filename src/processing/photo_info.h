// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window shows of a photo outside a run: its preview picture and its
// properties. Both read the file with the engine's own readers, so that the preview, the
// properties and a run agree on formats and limits.
//
// Threads: any thread, no state kept; meant for a worker, never the user-interface thread
// for PreviewImage (a large photo takes a while). Neither throws.

#include <QSize>
#include <QString>
#include <atomic>
#include <cstdint>
#include <vector>

namespace tess {

// A picture ready to show: `height` rows of width x channels bytes, top to bottom.
struct PreviewPicture {
    enum class Form { Grey8, Rgb24, Rgba32 };  // 1, 3, 4 channels; Rgba32 not premultiplied
    Form form = Form::Rgb24;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // empty: nothing to show
    int photoWidth = 0;                // the photo's own size, upright
    int photoHeight = 0;
    bool isNull() const { return pixels.empty(); }
};

// The photo at path reduced to fit box: proportions kept, never enlarged, turned upright
// by its EXIF orientation as file managers and viewers show it. JPEGs decode at the
// largest DCT scale (1/2, 1/4, 1/8) that still leaves at least the box in both directions;
// every format is then reduced to fit by area averaging, which keeps fine detail without
// aliasing. One thread. A null picture when the file cannot be decoded or *abort was
// raised (abort may be null; it may be raised from any thread).
PreviewPicture PreviewImage(const QString& path, QSize box,
                            const std::atomic<bool>* abort = nullptr);

// The size of a w x h picture fitted into box: proportions kept, at least 1 x 1, never
// larger than w x h.
QSize FitPreviewSize(QSize picturePx, QSize boxPx);

// What a photo's header and metadata say, without decoding its pixels (a large photo
// answers at once).
struct PhotoDetails {
    bool readable = false;  // false: not a photo this program reads; nothing else is set
    QString format;         // "JPEG", "PNG" ...
    int width = 0;          // the stored size
    int height = 0;
    int bitDepth = 0;  // bits a pixel: bits per sample x colour samples
    // From the EXIF block; empty or 0 when absent.
    QString camera;  // make and model
    QString dateTaken;
    double exposureTimeS = 0;
    double fNumber = 0;
    double focalLengthMm = 0;
    int isoSpeed = 0;
    int orientation = 0;
    QString software;
    QString copyright;
};
PhotoDetails PhotoProperties(const QString& path);

}  // namespace tess
