#include <QApplication>

#include "app/unit_Main.h"
#include "options/settings_file.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // No display name: X11 would append it to every title, so that "Warning" or
    // "Select a directory containing photos." would read "... — Corvisk Tessarine".
    QApplication::setApplicationName(QStringLiteral("tessarine"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));

    Tfrm_Main window(tess::DefaultSettingsPath());

    // Every non-empty argument is a name for the intake, in order; the shell has
    // already split them and removed the quotes.
    QStringList names = QApplication::arguments();
    names.removeFirst();
    names.removeAll(QString());
    window.setIntakeNames(names);

    window.show();
    return app.exec();
}
