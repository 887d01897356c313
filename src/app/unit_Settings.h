// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modal dialog "Output settings" (frm_Settings): edits the output settings of
// one JobOptions record, page by page (resizing, watermark, one page per format).
//
// The controls are filled from the record when the dialog is created; the record
// is written only by OK (btn_OKClick). Cancel, Esc and the close box leave it as
// it was. The record must outlive the dialog. UI thread only.

#include <QDialog>
#include <QString>

#include "options/job_options.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

class Tfrm_Settings : public QDialog {
    Q_OBJECT

  public:
    // The pages by index, in the order they are shown.
    enum Page {
        General = 0,
        Watermark = 1,
        JPEG = 2,
        PNG = 3,
        BMP = 4,
        GIF = 5,
        TIFF = 6,
        WebP = 7,
        AVIF = 8,
        HEIC = 9,
        JXL = 10
    };
    static constexpr int kPageCount = 11;

    // page: the page shown first; General for an index outside 0..10.
    // owner: the window the dialog is centred on (and modal to).
    explicit Tfrm_Settings(tess::JobOptions& options, int page = General, QWidget* owner = nullptr);
    ~Tfrm_Settings() override;

    // The page of the format chosen in the task panel (ConvertItem 0..8 gives the
    // JPEG .. JPEG XL page); General for an index that names no format.
    static int PageOfFormat(int convertItem);

    // "Low (0)" .. "Maximum (100)": the word for the slider position, then it in
    // brackets.
    static QString QualityText(int position);

  private:
    void buildPages();
    void FormCreate();
    void num_QualityChange(int position);
    void num_OpacityChange(int position);
    // The quality labels of the WebP, AVIF, HEIC and JPEG XL pages.
    void showQuality(QLabel* label, int position);
    void btn_OKClick();
    void btn_CancelClick();

    tess::JobOptions& m_options;

    QTabWidget* PageControl1 = nullptr;
    // General
    QCheckBox* chk_Proportions = nullptr;
    QCheckBox* chk_Original = nullptr;
    QCheckBox* chk_AutoRotate = nullptr;  // AutoRotate: turn photos upright after loading
    QComboBox* cb_Filter = nullptr;
    QComboBox* cb_Metadata = nullptr;       // Metadata: keep all, remove private data, remove all
    QCheckBox* chk_ColorProfile = nullptr;  // ColorProfile: convert colours to sRGB
    QCheckBox* chk_KeepFolders = nullptr;   // KeepFolders
    QComboBox* cb_ExistingFiles = nullptr;  // ExistingFiles: replace, skip, keep both
    QCheckBox* chk_KeepFileTime = nullptr;  // KeepFileTime
    // Watermark
    QLabel* lbl_Opacity = nullptr;
    QSlider* num_Opacity = nullptr;
    QComboBox* cb_Position = nullptr;
    QSpinBox* num_X = nullptr;
    QSpinBox* num_Y = nullptr;
    // JPEG
    QLabel* lbl_Quality = nullptr;
    QSlider* num_Quality = nullptr;
    QComboBox* cb_ColorSpace = nullptr;
    QComboBox* cb_DCT = nullptr;
    QSpinBox* num_Smooth = nullptr;
    QCheckBox* chk_Progressive = nullptr;
    QCheckBox* chk_Huffman = nullptr;
    QSpinBox* num_TargetSize = nullptr;  // TargetSizeKB, 0 = off
    // PNG
    QCheckBox* chk_Interlaced = nullptr;
    QComboBox* cb_PNGFilter = nullptr;
    QComboBox* cb_Compression = nullptr;
    // BMP
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* chk_RLE = nullptr;
    // GIF
    QCheckBox* chk_GIFInterlaced = nullptr;
    // TIFF
    QComboBox* chk_TIFFCompression = nullptr;
    // WebP
    QLabel* lbl_WebPQuality = nullptr;
    QSlider* num_WebPQuality = nullptr;
    QCheckBox* chk_WebPLossless = nullptr;
    // AVIF
    QLabel* lbl_AVIFQuality = nullptr;
    QSlider* num_AVIFQuality = nullptr;
    QSpinBox* num_AVIFSpeed = nullptr;
    QComboBox* cb_AVIFChroma = nullptr;
    // HEIC
    QLabel* lbl_HEICQuality = nullptr;
    QSlider* num_HEICQuality = nullptr;
    // JPEG XL
    QLabel* lbl_JXLQuality = nullptr;
    QSlider* num_JXLQuality = nullptr;
    QCheckBox* chk_JXLLossless = nullptr;
    QSpinBox* num_JXLEffort = nullptr;
};
