// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The estimate of a whole run's output size from the results looked at before it: the
// mean ratio of result bytes to source bytes over the photos sampled, times the source
// bytes of the whole list. Used by the window's status bar and by tessarine-batch
// --estimate; the same arithmetic in both.
//
// Plain values; no threads of its own.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tess {

class OutputEstimate {
  public:
    // One photo's sample; a later sample of the same photo replaces it. Ignored when
    // either size is unknown (negative) or the source is empty.
    void add(const QString& fullPath, qint64 sourceBytes, qint64 resultBytes);
    // The options changed: the samples no longer say anything.
    void clear() { m_ratios.clear(); }
    bool isEmpty() const { return m_ratios.isEmpty(); }
    int count() const { return static_cast<int>(m_ratios.size()); }
    double meanRatio() const;
    // meanRatio() x totalSourceBytes, rounded to the byte; -1 without samples.
    qint64 estimateBytes(qint64 totalSourceBytes) const;

  private:
    QHash<QString, double> m_ratios;  // result / source bytes, per full path
};

// The sum of the files' sizes; a file that cannot be looked at counts 0.
qint64 TotalSourceBytes(const QStringList& fullPaths);

// n positions spread evenly over a list of count: floor(i x count / n) for i = 0 .. n-1,
// so the first row is always among them; every position when n >= count.
QList<int> SpreadPositions(int count, int n);

// "812 bytes", "182 KB" (whole kilobytes), "8.1 MB", "1.4 GB" (one decimal); 1024-based.
QString ByteSizeText(qint64 bytes);

// "about 1.4 GB in all".
QString EstimateText(qint64 bytes);

}  // namespace tess
