// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Help" (F1): opens the manual tessarine.html in the desktop's browser, or says
// "The help file is not found. Please re-install the program." when it is neither
// beside the executable nor in ../share/tessarine/ relative to it.
// User-interface thread only; the box is modal.

#include <QString>

class QWidget;

// executableFolder: the program's own folder unless a test gives another.
void OpenHelpFile(QWidget* owner, const QString& executableFolder = QString());
