// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and reopening a project of 20,000 photos. Write: the project file of 20,000
// paths. Open: read the file and take its lines through the intake's two stages (search,
// then add with the header probe), against the same intake of the 20,000 paths named
// directly. The photos are tiny BMPs made once in a temporary folder, so that the figures
// are the cost of the names and headers, not of large files.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>

#include "intake/intake_rules.h"
#include "project/project_file.h"

namespace {

constexpr int kPhotos = 20'000;

// A 1 x 1, 24-bit BMP: file header, BITMAPINFOHEADER, one padded row.
QByteArray TinyBmp() {
    QByteArray b = QByteArray::fromHex(
        "424d3a000000000000003600000028000000010000000100000001001800000000000400000013"
        "0b0000130b00000000000000000000");
    b.append(QByteArray::fromHex("0000ff00"));
    return b;
}

struct Photos {
    QTemporaryDir dir;
    QStringList paths;
    QString project;

    Photos() {
        if (!dir.isValid()) std::abort();
        const QByteArray bmp = TinyBmp();
        // 100 folders of 200 photos: a photo library's shape, names in list order.
        for (int i = 0; i < kPhotos; ++i) {
            const QString folder =
                dir.filePath(QStringLiteral("trip %1").arg(i / 200, 3, 10, QChar(u'0')));
            if (i % 200 == 0) QDir().mkpath(folder);
            const QString path = folder + QStringLiteral("/IMG_%1.bmp").arg(i, 5, 10, QChar(u'0'));
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(bmp) != bmp.size()) std::abort();
            paths << path;
        }
        project = dir.filePath(QStringLiteral("library.ctj"));
        if (!tess::WriteProjectFile(project, paths)) std::abort();
    }
};

Photos& SharedPhotos() {
    static Photos photos;
    return photos;
}

int Intake(const QStringList& names) {
    QSet<QString> listed;
    const std::atomic<bool> abort{false};
    return tess::RunIntakeStages(names, listed, abort, {}, {});
}

void BM_WriteProject(benchmark::State& state) {
    Photos& photos = SharedPhotos();
    const QString target = photos.dir.filePath(QStringLiteral("written.ctj"));
    for (auto _ : state) {
        if (!tess::WriteProjectFile(target, photos.paths)) state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(state.iterations() * kPhotos);
}
BENCHMARK(BM_WriteProject)->Unit(benchmark::kMillisecond);

void BM_ReadProjectOnly(benchmark::State& state) {
    Photos& photos = SharedPhotos();
    for (auto _ : state) {
        QStringList lines;
        if (!tess::ReadProjectFile(photos.project, lines) || lines.size() != kPhotos)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadProjectOnly)->Unit(benchmark::kMillisecond);

void BM_IntakeNamedDirectly(benchmark::State& state) {
    Photos& photos = SharedPhotos();
    for (auto _ : state) {
        if (Intake(photos.paths) != kPhotos) state.SkipWithError("intake lost photos");
    }
}
BENCHMARK(BM_IntakeNamedDirectly)->Unit(benchmark::kMillisecond);

void BM_OpenProjectThroughIntake(benchmark::State& state) {
    Photos& photos = SharedPhotos();
    for (auto _ : state) {
        QStringList lines;
        if (!tess::ReadProjectFile(photos.project, lines) || Intake(lines) != kPhotos)
            state.SkipWithError("open lost photos");
    }
}
BENCHMARK(BM_OpenProjectThroughIntake)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
