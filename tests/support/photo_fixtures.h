// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small fixtures for the batch tests (intake, job start, pipeline, command): files
// written in the test, photos encoded by the engine's writers, and a sink that records
// what a job reports, in order.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "engine/imaging/engine_control.h"
#include "engine/imaging/image.h"
#include "engine/imaging/writer_params.h"
#include "intake/photo_item.h"
#include "processing/log_sink.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tess {
inline void PrintTo(const PhotoItem& row, std::ostream* os) {
    *os << "{" << row.displayName.toStdString() << ", " << row.sizeText.toStdString() << ", "
        << row.fullPath.toStdString() << "}";
}
}  // namespace tess

namespace tess::testing {

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A 24-bit bottom-up BMP written byte by byte, independent of the engine's BMP writer.
inline QByteArray HandMadeBmp(int w, int h, Rgb colour) {
    const int rowBytes = (w * 3 + 3) & ~3;
    const int pixelBytes = rowBytes * h;
    QByteArray b;
    auto u16 = [&](int v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    auto u32 = [&](int v) {
        u16(v & 0xFFFF);
        u16((v >> 16) & 0xFFFF);
    };
    b.append("BM");
    u32(54 + pixelBytes);
    u32(0);
    u32(54);
    u32(40);
    u32(w);
    u32(h);
    u16(1);
    u16(24);
    u32(0);
    u32(pixelBytes);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            b.append(char(colour.b));
            b.append(char(colour.g));
            b.append(char(colour.r));
        }
        for (int p = w * 3; p < rowBytes; ++p) b.append('\0');
    }
    return b;
}

// A photo-like test image: a gradient, so that resampling has something to do.
inline Image TestImage(int w, int h) {
    Image img(w, h, PixelForm::Rgb24);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = img.row(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(x * 255 / (w > 1 ? w - 1 : 1));
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 255 / (h > 1 ? h - 1 : 1));
            row[3 * x + 2] = 96;
        }
    }
    return img;
}

inline Image SolidImage(int w, int h, Rgb colour) {
    Image img(w, h, PixelForm::Rgb24);
    img.fill(colour);
    return img;
}

// Encodes image with the engine's writer for kind (with the given writer parameters);
// fails the test when it throws.
inline void WritePhoto(const QString& path, const Image& image, ImageFormat kind,
                       WriterParams params = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    EngineControl control;
    try {
        WriteImage(kind, image, params, Local(path), control);
    } catch (const std::exception& e) {
        FAIL() << "writing fixture " << path.toStdString() << ": " << e.what();
    }
}

inline void WritePhoto(const QString& path, int w, int h, ImageFormat kind) {
    WritePhoto(path, TestImage(w, h), kind);
}

// The size of an image file by its header, or (-1, -1).
inline std::pair<int, int> SizeOf(const QString& path) {
    int w = -1;
    int h = -1;
    if (!ProbeImageSize(Local(path), w, h)) return {-1, -1};
    return {w, h};
}

inline ImageFormat FormatOf(const QString& path) {
    const QByteArray head = ReadBytes(path).left(64);
    return FormatFromContent(reinterpret_cast<const std::uint8_t*>(head.constData()),
                             static_cast<std::size_t>(head.size()));
}

// Decodes a file fully (for pixel checks).
inline Image Decode(const QString& path) {
    WriterParams params;
    EngineControl control;
    Image img;
    ReadImage(Local(path), LoadHint{}, params, control, img);
    return img;
}

// Names in a folder, hidden ones included (left-over temporary files are hidden).
inline QStringList EntriesOf(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Records every call of a job, in order.
class RecordingSink : public LogSink {
  public:
    struct Line {
        QString text;
        LogColour colour;
        QString reason;
    };
    std::vector<Line> lines;
    std::vector<QString> events;  // "line:<text>", "max:<n>", "pos:<n>", "start:<n>"
    std::function<void(int n)> onPhotoStarted;
    std::function<void(int position)> onProgressPosition;  // after the position is recorded

    using LogSink::appendLogLine;
    void appendLogLine(const QString& text, LogColour colour, const QString& reason) override {
        lines.push_back({text, colour, reason});
        events.push_back(QStringLiteral("line:") + text);
    }
    void setProgressMaximum(int maximum) override {
        events.push_back(QStringLiteral("max:%1").arg(maximum));
    }
    void setProgressPosition(int position) override {
        events.push_back(QStringLiteral("pos:%1").arg(position));
        lastPosition = position;
        if (onProgressPosition) onProgressPosition(position);
    }
    void photoStarted(int n, const QString&) override {
        events.push_back(QStringLiteral("start:%1").arg(n));
        if (onPhotoStarted) onPhotoStarted(n);
    }

    QStringList texts() const {
        QStringList out;
        for (const Line& l : lines) out.append(l.text);
        return out;
    }
    int lastPosition = -1;
};

}  // namespace tess::testing
