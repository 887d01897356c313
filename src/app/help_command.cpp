// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/help_command.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include "app/dialog_parts.h"
#include "update/help_file.h"

// Looks for the help file in the given folder, or in the application's own when that is empty, and
// either hands it to the desktop or shows a message box.
void OpenHelpFile(QWidget* owner, const QString& executableFolder) {
    const QString folder =
        executableFolder.isEmpty() ? QCoreApplication::applicationDirPath() : executableFolder;
    // An empty path is how the search reports that nothing was found.
    const QString path = tess::FindHelpFile(folder);
    if (!path.isEmpty()) {
        // A file the browser cannot open gives no message of ours.
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        return;
    }
    ShowMessageBox(
        owner, QMessageBox::Information, QCoreApplication::translate("HelpCommand", "Information"),
        QCoreApplication::translate("HelpCommand",
                                    "The help file is not found. Please re-install the program."));
}
