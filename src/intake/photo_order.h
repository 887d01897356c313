// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order of the photo list: ascending by display name, compared with the user's
// locale (QCollator, case-sensitive, digits as characters so that IMG_10.jpg sorts before
// IMG_9.jpg). Under the C/POSIX locale the root collation is used, so that b.jpg still
// sorts before C.jpg. Rows whose names compare equal keep the order in which they came.
//
// A PhotoOrder holds its collator: make one per list or per thread, not per comparison.

#include <QCollator>
#include <QList>
#include <QString>

#include "intake/photo_item.h"

namespace tess {

class PhotoOrder {
  public:
    PhotoOrder();  // the user's locale, read now
    explicit PhotoOrder(const QLocale& locale);

    int compare(const QString& a, const QString& b) const { return m_collator.compare(a, b); }
    bool operator()(const PhotoItem& a, const PhotoItem& b) const {
        return compare(a.displayName, b.displayName) < 0;
    }

    // The place for a new row: after every row whose name sorts before it or equal to it.
    qsizetype insertPosition(const QList<PhotoItem>& rows, const QString& displayName) const;
    // Inserts the row at its place and returns its index.
    qsizetype insert(QList<PhotoItem>& rows, const PhotoItem& row) const;
    // Sorts rows that came in any order, equal names keeping their order.
    void sort(QList<PhotoItem>& rows) const;

  private:
    QCollator m_collator;
};

}  // namespace tess
