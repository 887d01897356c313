// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window frm_Main: menus, toolbar and status bar over two pages, the project
// page (photo list, preview pane, task panel) and the log page of a run. It owns the one
// JobOptions record (loaded while it is created, saved when it is asked to close), the
// photo list, IntakeNames, the image workspace of runs and the workers of the preview and
// the run.
//
// Every command is one QAction shared by the menu, the toolbar and the context menu, and
// one handler named after the control and event that own it (btn_StartClick, ...),
// connected in the constructor. Menu shortcuts are dispatched by the window before the
// focused control sees the key (FormShortCut), except the editing keys in a text box; a
// shortcut whose command is disabled is consumed and does nothing.
//
// The window lives on the user-interface thread only. Its destructor cancels a run and
// waits for every worker.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <atomic>

#include "app/project_dialogs.h"
#include "intake/photo_item.h"
#include "options/job_options.h"
#include "processing/job_start.h"
#include "processing/run.h"

class EmptyListTip;
class LogView;
class PhotoListModel;
class PhotoListView;
class PreviewPane;
class QAction;
class QCloseEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QShowEvent;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolBar;
class TaskPanel;
class UpdateCheck;
class Worker;
namespace tess {
class QueuedLogSink;
}

class Tfrm_Main : public QMainWindow {
    Q_OBJECT

  public:
    // settingsPath: the settings file to load now and save on closing; tests pass
    // their own, the program tess::DefaultSettingsPath().
    explicit Tfrm_Main(const QString& settingsPath, QWidget* parent = nullptr);
    ~Tfrm_Main() override;

    const tess::JobOptions& options() const { return m_options; }
    const QString& settingsPath() const { return m_settingsPath; }

    // The names waiting for the intake (the command-line arguments before the first
    // showing); RunIntake takes them into the list and empties them.
    const QStringList& IntakeNames() const { return m_intakeNames; }
    void setIntakeNames(const QStringList& names) { m_intakeNames = names; }

    // The rows of the photo list, in list order.
    QList<tess::PhotoItem> photos() const;
    // True from job start until the processing worker's body has returned.
    bool isProcessing() const;

    // The error box of a failed command: caption "Corvisk Tessarine", the error
    // icon and the text with a full stop added unless it ends in one. Modal.
    void showError(const QString& text);

    // Takes IntakeNames into the list through the intake dialog (modal), then gives the
    // list the focus, empties IntakeNames and refreshes the list state. Ignored while an
    // intake runs.
    void RunIntake();
    // The tip, the list-dependent command states and the bare count text.
    void UpdateListState();

    // Names handed over by another `tessarine` process: the window comes to the front and
    // takes them in as a drop would be, a ".ctj" name opening that project. While an
    // intake, a run or its log page, or a modal box is up they wait, then are taken in.
    void takeHandedNames(const QStringList& names);
    // The update check (thr_Update, tmr_Update); tests replace its addresses through it.
    UpdateCheck* updateCheck();
    // "Check for Update..." and "Check for Update on Startup" are there only in a build
    // with an update address (a distribution's build without one never asks).
    void ShowUpdateCommands(bool available);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // --- building the window
    void createActions();
    void createMenus();
    void createToolBar();
    void createProjectPage();
    void createLogPage();
    void createShortcuts();
    QAction* addCommand(const QString& name, const QString& caption, const QKeySequence& key,
                        void (Tfrm_Main::*handler)());

    // --- window events
    void FormCreate();
    void FormShow();
    void FormResize();
    // Offers a menu shortcut to the context menu (focus in the list) and to the main
    // menu; the key is consumed either way.
    void FormShortCut(const QKeySequence& key);
    // Cancels a run and waits for it, then saves the settings; canClose becomes false
    // (and the error is shown) when the file cannot be written, so the window stays open.
    void FormCloseQuery(bool& canClose);
    void Exit1Click();
    void Splitter1Moved();

    // --- project files (New, Open, Save, Save As): filled in with the project commands
    void btn_NewClick();
    void btn_OpenClick();
    void btn_SaveClick();
    void SaveAs1Click();
    // Writes the rows' full paths to the current project path; the error box on failure.
    void writeProject();
    // --- help, about and the update check: filled in with them
    void btn_HelpClick();
    void About1Click();
    void Checkforupdate1Click();
    // Takes the waiting handed-over names when the window is free; looks again later if not.
    void runHandedNames();
    // Opens the project file at path as Open does after its dialog.
    void openProjectFile(const QString& path);
    // --- output settings dialog: filled in with it
    void OutputSettings1Click();

    // --- photo list
    void lw_FilesChange();
    void lw_FilesClick();
    void lw_FilesKeyUp(int key);
    void lw_FilesDblClick();
    void btn_RemoveClick();
    void SelectAll1Click();
    void Properties1Click();
    void Edit1Click();
    void mnu_PopupPopup();
    void lw_FilesContextMenu(const QPoint& pos);
    void clearPreview();

    // --- intake sources
    void btn_AddClick();
    void btn_AddFolderClick();
    void Paste1Click();
    void drop_FilesDrop(const QStringList& paths);
    void JamDropFiles1Drop(const QStringList& paths);

    // --- task panel command
    void RestoreDefaultSettings1Click();

    // --- run and log page
    void btn_StartClick();
    void AppendLogLine(const QString& text, int colour, const QString& reason);
    void tmr_ElapsedTimer();
    void btn_CancelClick();
    void thr_ProcessTerminate();
    void btn_ProcessClick();
    void btn_OpenFolderClick();
    void showProjectPage(bool project);
    void setRunButtonsFinished();
    void setCommandsEnabled(bool enabled);
    void UpdateListState(int selected);  // with the selected count already known
    void ShowRunStatus();                // photos done and time elapsed, in the status bar

    tess::JobOptions m_options;
    QString m_settingsPath;
    QString m_projectPath;  // empty: untitled
    QStringList m_intakeNames;
    bool m_shownOnce = false;
    bool m_intakeRunning = false;
    bool m_updateCommands = true;
    QList<QAction*> m_updateSeparators;
    ProjectDialogs m_projectDialogs;  // dlg_Open, dlg_Save and their remembered names

    // Commands; each object is named after its menu item.
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* Start1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* AddFolder1 = nullptr;
    QAction* Add1 = nullptr;
    QAction* Remove1 = nullptr;
    QAction* Properties1 = nullptr;
    QAction* OutputSettings1 = nullptr;
    QAction* Checkforupdateonstartup1 = nullptr;
    QAction* RestoreDefaultSettings1 = nullptr;
    QAction* Help1 = nullptr;
    QAction* Checkforupdate1 = nullptr;
    QAction* About1 = nullptr;
    QHash<QKeySequence, QAction*> m_shortcutActions;

    QMenuBar* tb_Menu = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Edit1 = nullptr;
    QMenu* Settings1 = nullptr;
    QMenu* Help3 = nullptr;
    QMenu* mnu_Popup = nullptr;
    QToolBar* tb_Main = nullptr;
    QLabel* sts_Panel = nullptr;
    QLabel* sts_Estimate = nullptr;  // the run's output estimate beside the photo count

    QStackedWidget* m_pages = nullptr;
    QWidget* pnl_Project = nullptr;
    QSplitter* Splitter1 = nullptr;
    PhotoListModel* m_model = nullptr;
    PhotoListView* lw_Files = nullptr;
    EmptyListTip* pnl_Tip = nullptr;
    QWidget* pnl_Right = nullptr;
    PreviewPane* pnl_Preview = nullptr;
    TaskPanel* pnl_Options = nullptr;

    QWidget* pnl_Log = nullptr;
    LogView* log_Main = nullptr;
    QProgressBar* prg_Main = nullptr;
    QPushButton* btn_OpenFolder = nullptr;
    QPushButton* btn_Process = nullptr;
    QPushButton* btn_Cancel = nullptr;

    // The run: it lives as long as the window, one run at a time; its process() runs on
    // thr_Process.
    Worker* thr_Process = nullptr;
    QTimer* tmr_Elapsed = nullptr;
    tess::QueuedLogSink* m_sink = nullptr;
    tess::Run m_run;
    int m_elapsedSeconds = 0;

    UpdateCheck* m_updateCheck = nullptr;  // made on first use
    QStringList m_handedNames;             // handed over, waiting for the window to be free
    QTimer* m_handedNamesTimer = nullptr;
};
