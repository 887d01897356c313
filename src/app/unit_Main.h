#pragma once
// The main window frm_Main: owns the one JobOptions record, loads it from the
// settings file while it is created and saves it when it is asked to close.
//
// Every command is one handler named after the control and event that own it
// (btn_StartClick, FormCloseQuery, ...), connected in the constructor; the menus,
// photo list, task panel and log page join this class as their own handlers.
// The window lives on the user-interface thread only.

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "options/job_options.h"

class QCloseEvent;
class QShowEvent;

class Tfrm_Main : public QMainWindow {
    Q_OBJECT

  public:
    // settingsPath: the settings file to load now and save on closing; tests pass
    // their own, the program tess::DefaultSettingsPath().
    explicit Tfrm_Main(const QString& settingsPath, QWidget* parent = nullptr);
    ~Tfrm_Main() override;

    const tess::JobOptions& options() const { return m_options; }
    const QString& settingsPath() const { return m_settingsPath; }

    // The names waiting for the intake: the command-line arguments, in order.
    const QStringList& IntakeNames() const { return m_intakeNames; }
    void setIntakeNames(const QStringList& names) { m_intakeNames = names; }

    // The error box of a failed command: caption "Corvisk Tessarine", the error
    // icon and the text with a full stop added unless it ends in one. Modal.
    void ShowError(const QString& text);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    // Saves the settings; canClose becomes false (and the error is shown) when
    // the file cannot be written, so the window stays open.
    void FormCloseQuery(bool& canClose);

    tess::JobOptions m_options;
    QString m_settingsPath;
    QString m_projectPath;  // empty: untitled
    QStringList m_intakeNames;
    bool m_shownOnce = false;
};
