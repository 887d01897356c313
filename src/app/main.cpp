#include <QApplication>

#include "app/application_identity.h"
#include "app/dialog_parts.h"
#include "app/single_instance.h"
#include "app/unit_Main.h"
#include "options/settings_file.h"
#include "util/paths.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpApplicationIdentity();
    InstallDialogCentring(&app);

    // Every non-empty argument is a name for the intake, in order; the shell has
    // already split them and removed the quotes.
    // The arguments as the file system's names: QApplication::arguments() would turn bytes
    // that are not UTF-8 into replacement characters.
    QStringList names;
    for (int i = 1; i < argc; ++i) names.append(tess::PathFromLocal(argv[i]));
    names.removeAll(QString());

    // A window of this user already runs: it takes the names, and this process is done.
    if (!names.isEmpty() && SingleInstance::HandOver(names)) return 0;

    Tfrm_Main window(tess::DefaultSettingsPath());
    window.setIntakeNames(names);
    SingleInstance instance;
    QObject::connect(&instance, &SingleInstance::namesReceived, &window,
                     &Tfrm_Main::TakeHandedNames);
    instance.Listen();

    window.show();
    return app.exec();
}
