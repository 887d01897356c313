// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two file dialogs of the project commands, dlg_Open and dlg_Save: one filter
// "Corvisk Tessarine File (*.ctj)", the default extension "ctj", resizable; the save
// dialog asks before an existing file is replaced. Each remembers the name it last
// returned and proposes it the next time, while the program runs. UI thread only.

#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

class ProjectDialogs {
  public:
    // The chosen path; empty when cancelled.
    QString askOpen(QWidget* parent);
    // proposed: the name to propose (the current project); when empty, the name this
    // dialog returned last, if any. The chosen path; empty when cancelled.
    QString askSave(QWidget* parent, const QString& proposed);

  private:
    QString m_lastOpen;
    QString m_lastSave;
};

// The dialogs, not yet shown (the caller owns them), proposing name when not empty.
QFileDialog* CreateProjectOpenDialog(QWidget* parent, const QString& name);
QFileDialog* CreateProjectSaveDialog(QWidget* parent, const QString& name);

// Test seams: while set, the dialog of that kind is not shown and the hook's result is
// taken as the user's answer (empty: cancelled); it gets the name the dialog would
// propose. Pass an empty function to restore the dialog.
using ProjectDialogHook = std::function<QString(QWidget* parent, const QString& proposed)>;
void SetProjectOpenHook(ProjectDialogHook hook);
void SetProjectSaveHook(ProjectDialogHook hook);
