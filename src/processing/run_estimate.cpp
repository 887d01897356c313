// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/run_estimate.h"

#include <QFileInfo>
#include <cmath>

namespace tess {

// Keeps one result-to-source ratio per path and turns their mean into a predicted output size,
// beside free helpers that total source sizes, pick evenly spaced rows and word a byte count.
// Until add has accepted a sample, estimateBytes returns -1. That value has to be caught before
// EstimateText, which would word it as a size.
void OutputEstimate::add(const QString& fullPath, qint64 sourceBytes, qint64 resultBytes) {
    if (sourceBytes <= 0 || resultBytes < 0) return;
    m_ratios.insert(fullPath, double(resultBytes) / double(sourceBytes));
}

double OutputEstimate::meanRatio() const {
    if (m_ratios.isEmpty()) return 0;
    double sum = 0;
    // Each photo weighs the same whatever its size: ratios 0.5 and 0.1 give 0.3.
    for (const double r : m_ratios) sum += r;
    return sum / double(m_ratios.size());
}

qint64 OutputEstimate::estimateBytes(qint64 totalSourceBytes) const {
    if (m_ratios.isEmpty()) return -1;
    return std::llround(meanRatio() * double(totalSourceBytes));
}

qint64 TotalSourceBytes(const QStringList& fullPaths) {
    qint64 total = 0;
    for (const QString& path : fullPaths) {
        const QFileInfo info(path);
        if (info.isFile()) total += info.size();
    }
    return total;
}

QList<int> SpreadPositions(int count, int n) {
    QList<int> out;
    if (count <= 0 || n <= 0) return out;
    if (n >= count) n = count;
    // Multiplied in 64 bits so that a long list cannot overflow; count 10 and n 4 give 0, 2, 5, 7.
    for (int i = 0; i < n; ++i) out.append(int(qint64(i) * count / n));
    return out;
}

QString ByteSizeText(qint64 bytes) {
    constexpr double kKilo = 1024.0;
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" bytes");
    const double kb = double(bytes) / kKilo;
    // Tests the rounded value: 1048166 bytes are 1023.6 KB, which would print as "1024 KB", so
    // they go on to "1.0 MB".
    if (std::llround(kb) < 1024) return QString::number(std::llround(kb)) + QStringLiteral(" KB");
    const double mb = kb / kKilo;
    if (mb < kKilo) return QString::number(mb, 'f', 1) + QStringLiteral(" MB");
    return QString::number(mb / kKilo, 'f', 1) + QStringLiteral(" GB");
}

QString EstimateText(qint64 bytes) {
    return QStringLiteral("about ") + ByteSizeText(bytes) + QStringLiteral(" in all");
}

}  // namespace tess
