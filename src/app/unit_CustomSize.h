// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modal dialog "Edit custom size" (frm_Size): edits the custom size, preset 8
// of the resize presets, of one JobOptions record.
//
// The mode choice above the edits (CustomMode: the box, long edge, short edge, percent)
// says what the width edit holds; the height edit is used by the box only, and a
// percent is 1..100. OK stores the mode and both sides (16..6000, a percent 1..100)
// into CustomMode, CustomWidth and CustomHeight and
// selects preset 8 (ResizeItem = 8), whose caption follows from the custom size
// (CustomPresetCaption); Cancel, Esc and the close box change nothing. The caller
// derives the target size afterwards either way. The record must outlive the
// dialog. UI thread only.

#include <QDialog>

#include "options/job_options.h"

class QComboBox;
class QLabel;
class QSpinBox;

class Tfrm_Size : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kMinSide = 16;
    static constexpr int kMaxSide = 6000;
    static constexpr int kMinClientWidth = 224;
    static constexpr int kMinPercent = 1;
    static constexpr int kMaxPercent = 100;

    explicit Tfrm_Size(tess::JobOptions& options, QWidget* owner = nullptr);
    ~Tfrm_Size() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormShow();
    // Keeps the digits and Backspace typed into either edit; discards every other
    // character (editing and navigation keys carry no character and pass).
    bool txt_WidthKeyPress(QChar typed) const;
    // The mode chosen: the height edit enabled for the box only, the width's range.
    void cb_ModeChange(int mode);
    void btn_OKClick();
    void btn_CancelClick();

    tess::JobOptions& m_options;
    QComboBox* cb_Mode = nullptr;
    QLabel* lbl_Width = nullptr;  // names what the width edit holds in the mode chosen
    QSpinBox* num_Width = nullptr;
    QSpinBox* num_Height = nullptr;
};
