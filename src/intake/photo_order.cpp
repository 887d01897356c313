// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/photo_order.h"

#include <QLocale>
#include <algorithm>

namespace tess {

namespace {

// Qt's collator compares code units under the C locale, which would put C.jpg before
// b.jpg. English has no tailoring in the ICU data, so its collation is the root one.
QLocale CollationLocale(const QLocale& locale) {
    if (locale.language() == QLocale::C) return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

}  // namespace

PhotoOrder::PhotoOrder() : PhotoOrder(QLocale::system()) {}

PhotoOrder::PhotoOrder(const QLocale& locale) : m_collator(CollationLocale(locale)) {
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
}

qsizetype PhotoOrder::insertPosition(const QList<PhotoItem>& rows,
                                     const QString& displayName) const {
    const auto it = std::upper_bound(rows.begin(), rows.end(), displayName,
                                     [this](const QString& name, const PhotoItem& row) {
                                         return compare(name, row.displayName) < 0;
                                     });
    return it - rows.begin();
}

qsizetype PhotoOrder::insert(QList<PhotoItem>& rows, const PhotoItem& row) const {
    const qsizetype pos = insertPosition(rows, row.displayName);
    rows.insert(pos, row);
    return pos;
}

void PhotoOrder::sort(QList<PhotoItem>& rows) const {
    std::stable_sort(rows.begin(), rows.end(), *this);
}

}  // namespace tess
