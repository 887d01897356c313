#include "app/project_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>

#include "project/project_file.h"

namespace tess::app {

namespace {

ProjectDialogHook& openHook() {
    static ProjectDialogHook hook;
    return hook;
}

ProjectDialogHook& saveHook() {
    static ProjectDialogHook hook;
    return hook;
}

QFileDialog* createDialog(QWidget* parent, const QString& name, QFileDialog::AcceptMode mode) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("dlg_Open")
                                                          : QStringLiteral("dlg_Save"));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    dialog->setNameFilter(QCoreApplication::translate("ProjectDialogs", kProjectFilter));
    dialog->setDefaultSuffix(QString::fromLatin1(kProjectExtension));
    // Replacing an existing file is confirmed: QFileDialog asks unless told not to.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    // The folder of the proposed name, else the user's documents, else the home
    // folder (never the folder the program happened to start in).
    if (name.isEmpty()) {
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        dialog->setDirectory(QFileInfo(documents).isDir() ? documents : QDir::homePath());
    } else {
        const QFileInfo info(name);
        dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
    }
    return dialog;
}

QString ask(QWidget* parent, const QString& proposed, QFileDialog::AcceptMode mode,
            const ProjectDialogHook& hook) {
    if (hook) return hook(parent, proposed);
    std::unique_ptr<QFileDialog> dialog(createDialog(parent, proposed, mode));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().constFirst();
}

}  // namespace

QString ProjectDialogs::AskOpen(QWidget* parent) {
    const QString chosen = ask(parent, m_lastOpen, QFileDialog::AcceptOpen, openHook());
    if (!chosen.isEmpty()) m_lastOpen = chosen;
    return chosen;
}

QString ProjectDialogs::AskSave(QWidget* parent, const QString& proposed) {
    const QString chosen = ask(parent, proposed.isEmpty() ? m_lastSave : proposed,
                               QFileDialog::AcceptSave, saveHook());
    if (!chosen.isEmpty()) m_lastSave = chosen;
    return chosen;
}

QFileDialog* CreateProjectOpenDialog(QWidget* parent, const QString& name) {
    return createDialog(parent, name, QFileDialog::AcceptOpen);
}

QFileDialog* CreateProjectSaveDialog(QWidget* parent, const QString& name) {
    return createDialog(parent, name, QFileDialog::AcceptSave);
}

void SetProjectOpenHook(ProjectDialogHook hook) {
    openHook() = std::move(hook);
}
void SetProjectSaveHook(ProjectDialogHook hook) {
    saveHook() = std::move(hook);
}

}  // namespace tess::app
