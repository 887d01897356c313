// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application_identity.h"

#include <QApplication>

void SetUpApplicationIdentity() {
    QApplication::setApplicationName(QStringLiteral("tessarine"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
    // The window belongs to the menu entry and icon of org.corvisk.Tessarine.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.corvisk.Tessarine"));
}
