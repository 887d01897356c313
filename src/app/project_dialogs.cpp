// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>

#include "project/project_file.h"

namespace {

// Lets the user choose a project file to open or save, or lets an installed hook answer instead. A
// request passes from askOpen or askSave to Ask, which tries the hook first and otherwise builds a
// dialog with CreateDialog, runs it modally and returns the selected path. Only a non-empty answer
// replaces the remembered name, so cancelling keeps the earlier proposal. The hooks are
// function-local statics shared by the whole program, while the remembered names belong to each
// ProjectDialogs object.
ProjectDialogHook& OpenHook() {
    static ProjectDialogHook hook;
    return hook;
}

ProjectDialogHook& SaveHook() {
    static ProjectDialogHook hook;
    return hook;
}

QFileDialog* CreateDialog(QWidget* parent, const QString& name, QFileDialog::AcceptMode mode) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("dlg_Open")
                                                          : QStringLiteral("dlg_Save"));
    dialog->setAcceptMode(mode);
    // Opening needs a file that exists; saving must also accept a name not yet on disk.
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    dialog->setNameFilter(QCoreApplication::translate("ProjectDialogs", tess::kProjectFilter));
    dialog->setDefaultSuffix(QString::fromLatin1(tess::kProjectExtension));
    // Replacing an existing file is confirmed: QFileDialog asks unless told not to.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    // The folder of the proposed name, else the user's documents, else the home
    // folder (never the folder the program happened to start in).
    if (name.isEmpty()) {
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The documents location can be empty or name a folder that was never created; isDir() is
        // false for both, which selects the home folder.
        dialog->setDirectory(QFileInfo(documents).isDir() ? documents : QDir::homePath());
    } else {
        const QFileInfo info(name);
        // For "/data/jobs/a.ctj" the dialog starts in "/data/jobs" with "a.ctj" filled in. The
        // file itself need not exist.
        dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
    }
    return dialog;
}

QString Ask(QWidget* parent, const QString& proposed, QFileDialog::AcceptMode mode,
            const ProjectDialogHook& hook) {
    if (hook) return hook(parent, proposed);
    // The dialog has a parent, which would otherwise keep it until the parent is destroyed; the
    // unique_ptr deletes it on each return, after the path has been copied out.
    std::unique_ptr<QFileDialog> dialog(CreateDialog(parent, proposed, mode));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().constFirst();
}

}  // namespace

QString ProjectDialogs::askOpen(QWidget* parent) {
    const QString chosen = Ask(parent, m_lastOpen, QFileDialog::AcceptOpen, OpenHook());
    if (!chosen.isEmpty()) m_lastOpen = chosen;
    return chosen;
}

QString ProjectDialogs::askSave(QWidget* parent, const QString& proposed) {
    const QString chosen = Ask(parent, proposed.isEmpty() ? m_lastSave : proposed,
                               QFileDialog::AcceptSave, SaveHook());
    if (!chosen.isEmpty()) m_lastSave = chosen;
    return chosen;
}

QFileDialog* CreateProjectOpenDialog(QWidget* parent, const QString& name) {
    return CreateDialog(parent, name, QFileDialog::AcceptOpen);
}

QFileDialog* CreateProjectSaveDialog(QWidget* parent, const QString& name) {
    return CreateDialog(parent, name, QFileDialog::AcceptSave);
}

void SetProjectOpenHook(ProjectDialogHook hook) {
    OpenHook() = std::move(hook);
}
void SetProjectSaveHook(ProjectDialogHook hook) {
    SaveHook() = std::move(hook);
}
