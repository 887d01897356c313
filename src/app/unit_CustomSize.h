#pragma once
// The modal dialog "Edit custom size" (frm_Size): edits the custom size, preset 8
// of the resize presets, of one JobOptions record.
//
// OK stores both sides (always 16..6000) into CustomWidth and CustomHeight and
// selects preset 8 (ResizeItem = 8), whose caption follows from the custom size
// (CustomPresetCaption); Cancel, Esc and the close box change nothing. The caller
// derives the target size afterwards either way. The record must outlive the
// dialog. UI thread only.

#include <QDialog>

#include "options/job_options.h"

class QSpinBox;

class Tfrm_Size : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kMinSide = 16;
    static constexpr int kMaxSide = 6000;
    static constexpr int kMinClientWidth = 224;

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
    void btn_OKClick();
    void btn_CancelClick();

    tess::JobOptions& m_options;
    QSpinBox* num_Width = nullptr;
    QSpinBox* num_Height = nullptr;
};
