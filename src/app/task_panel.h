// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The task panel pnl_Options of the project page: the output folder and the four tasks
// with their choices, mirrored into the window's JobOptions as the user edits them.
//
// Each check box's state-change handler (chk_ResizeClick, ...) runs whenever its state
// changes, by the user or by code, and sets the enabling of its row and its status icon;
// setting a box to the state it has runs nothing. cb_ResizeChange (the target size) runs
// when the user picks a preset and when called; selecting an item from code does not run
// it. User-interface thread only.

#include <QFrame>
#include <QPixmap>

#include "options/job_options.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// A "Save to:" text as a path: a leading "~" alone or before "/" is the home folder, as
// a shell reads it; any other text comes back as it is.
QString ExpandHome(const QString& text);
class TaskPanel : public QFrame {
    Q_OBJECT

  public:
    // options: the window's record, which outlives the panel.
    TaskPanel(tess::JobOptions& options, QWidget* parent = nullptr);

    // The controls take the values of the options (after loading or restoring): check
    // states (their handlers run), the presets with the caption of preset 8, the chosen
    // items and the texts.
    void ShowOptions();

    // Derives TargetWidth x TargetHeight from the chosen preset.
    void cb_ResizeChange();

    QLineEdit* outputEdit() const { return txt_Output; }

  private:
    void chk_ResizeClick();
    void chk_ConvertClick();
    void chk_RenameClick();
    void chk_WatermarkClick();
    void btn_BrowseClick();
    void btn_TextOptionsClick();
    // The custom size dialog; then cb_ResizeChange. Filled in with that dialog.
    void btn_ResizeClick();
    // The output settings dialog on the page of the chosen format. Filled in with it.
    void btn_OptionsClick();

    void showTaskIcon(QLabel* icon, bool on);

    tess::JobOptions& m_options;

    QLineEdit* txt_Output = nullptr;
    QToolButton* btn_Browse = nullptr;
    QCheckBox* chk_Resize = nullptr;
    QComboBox* cb_Resize = nullptr;
    QToolButton* btn_Resize = nullptr;
    QCheckBox* chk_Convert = nullptr;
    QComboBox* cb_Convert = nullptr;
    QToolButton* btn_Options = nullptr;
    QCheckBox* chk_Rename = nullptr;
    QLineEdit* txt_Rename = nullptr;
    QCheckBox* chk_Watermark = nullptr;
    QLineEdit* txt_Watermark = nullptr;
    QToolButton* btn_TextOptions = nullptr;
    QLabel* Image1 = nullptr;  // watermark
    QLabel* Image2 = nullptr;  // resize
    QLabel* Image3 = nullptr;  // convert
    QLabel* Image4 = nullptr;  // rename
    QLabel* img_Checked = nullptr;
    QLabel* img_Unchecked = nullptr;
};
