// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <optional>

#include "app/application_identity.h"
#include "app/dialog_parts.h"
#include "app/single_instance.h"
#include "app/ui_language.h"
#include "app/unit_Main.h"
#include "options/settings_file.h"
#include "util/paths.h"

namespace {

// --help and --version answer on the terminal before any window or display is needed.
// Anything else, also an argument that only looks like an option, is a name for the
// intake, so a photo called "-1.jpg" still opens.
std::optional<int> AnswerInformationOptions(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Corvisk Tessarine: resize, convert, rename and watermark many photos at once.\n"
        "The batch without a window: tessarine-batch."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("names"),
        QStringLiteral("Photos and folders to add to the list, or a project file (.ctj)."),
        QStringLiteral("[names...]"));
    if (!parser.parse(args)) return {};
    const bool wantsHelp = parser.isSet(help) || parser.isSet(QStringLiteral("help-all"));
    if (!wantsHelp && !parser.isSet(version)) return {};
    if (parser.isSet(version)) {
        std::printf("tessarine %s\n", TESSARINE_VERSION);
        return 0;
    }
    // No application object yet: the parser cannot know the program's name by itself.
    std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                    QStringLiteral("tessarine"))),
               stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = AnswerInformationOptions(argc, argv)) return *answered;

    QApplication app(argc, argv);
    SetUpApplicationIdentity();
    InstallTranslations();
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
                     &Tfrm_Main::takeHandedNames);
    instance.Listen();

    window.show();
    return app.exec();
}
