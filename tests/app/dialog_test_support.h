// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the dialog tests: controls by object name, and the three ways of
// closing a dialog without OK.

#include <QPushButton>
#include <QWidget>
#include <QtTest>

template <typename T>
T* child(QWidget& dialog, const char* name) {
    T* w = dialog.findChild<T*>(QLatin1String(name));
    if (!w) qFatal("no control %s", name);
    return w;
}

// Rows of a "how" column: "cancel", "esc", "close".
inline void addCloseWithoutOkRows() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << QStringLiteral("cancel");
    QTest::newRow("Esc") << QStringLiteral("esc");
    QTest::newRow("close box") << QStringLiteral("close");
}

// Closes a shown dialog the way "how" names; Esc is pressed in focusInside.
inline void closeWithoutOk(QWidget& dialog, const QString& how, QWidget* focusInside) {
    if (how == QLatin1String("cancel"))
        QTest::mouseClick(child<QPushButton>(dialog, "btn_Cancel"), Qt::LeftButton);
    else if (how == QLatin1String("esc"))
        QTest::keyClick(focusInside, Qt::Key_Escape);
    else
        dialog.close();
}
