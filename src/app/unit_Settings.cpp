// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/unit_Settings.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <utility>

#include "app/dialog_parts.h"
#include "app/ui_language.h"

namespace {

// Builds the output settings dialog in code and carries values between its controls and one job
// options record. The small helpers create named controls and lay them out; buildPages uses them
// to fill the tabs and connect the signals, and FormCreate then copies the record into the
// controls. From there the sliders keep their text labels up to date while the record stays
// untouched. OK reads the controls back into the record and accepts the dialog, while Cancel
// rejects it without writing. A new setting therefore needs a control in buildPages, a line in
// FormCreate and a line in btn_OKClick.
QComboBox* MakeList(const QString& name, const QStringList& items, QWidget* parent) {
    auto* list = new QComboBox(parent);  // not editable: a drop-down list without typing
    list->setObjectName(name);
    // The order of the items matters: the record stores the index of the chosen one, so reordering
    // a list changes what existing settings mean.
    list->addItems(TrCaptions(items));
    return list;
}

QCheckBox* MakeCheck(const QString& name, const QString& caption, QWidget* parent) {
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(name);
    return check;
}

// The range starts at 0 with a tick mark at steps of 10; qualityGroup raises the minimum to 1 for
// its own sliders afterwards.
QSlider* MakeSlider(const QString& name, int maximum, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(0, maximum);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(10);
    return slider;
}

// A caption over its control, as one column entry of a page.
void AddLabelled(QBoxLayout* column, const QString& caption, QWidget* control) {
    // The label gets the control's parent, so the control must already have been created on its
    // page when it is passed in.
    auto* label = new QLabel(caption, control->parentWidget());
    // The buddy link lets a shortcut letter in a translated caption move the focus to the control.
    label->setBuddy(control);
    column->addWidget(label);
    column->addWidget(control);
}

// A group with a centred value label over its slider.
QGroupBox* SliderGroup(const QString& title, QLabel* value, QSlider* slider, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    // Label and slider arrive as children of the page and move into the group here, so the group's
    // layout manages them and they are deleted with it.
    value->setParent(group);
    value->setAlignment(Qt::AlignCenter);
    slider->setParent(group);
    layout->addWidget(value);
    layout->addWidget(slider);
    return group;
}

// A list's index as the list shows it: an index outside the list selects nothing.
void SelectIndex(QComboBox* list, int index) {
    // Index -1 clears the selection. With a list of three entries, a stored 2 selects the last
    // one, while 3 or -5 leaves the box blank. btn_OKClick then reads -1 back and decides for that
    // setting whether to store it.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// Creates an empty tab and hands its layout back through column, ready for the controls. Tabs are
// numbered in the order of these calls, so the calls in buildPages must follow the order of the
// Page enum; otherwise the constructor and PageOfFormat would open the wrong tab.
QWidget* NewPage(QTabWidget* pages, const QString& name, const QString& caption,
                 QVBoxLayout** column) {
    auto* page = new QWidget(pages);
    page->setObjectName(name);
    *column = new QVBoxLayout(page);
    pages->addTab(page, caption);
    return page;
}

}  // namespace

// Keeps a reference to the caller's record, not a copy, so OK changes the caller's record
// directly.
Tfrm_Settings::Tfrm_Settings(tess::JobOptions& options, int page, QWidget* owner)
    : QDialog(owner), m_options(options) {
    setObjectName(QStringLiteral("frm_Settings"));
    setWindowTitle(tr("Output settings"));
    setModal(true);
    // The pages must come first: FormCreate dereferences the control pointers, which are null
    // until buildPages has set them.
    buildPages();
    FormCreate();
    // kPageCount has to grow along with the Page enum, or a newly added last page would be turned
    // into General here.
    PageControl1->setCurrentIndex(page >= 0 && page < kPageCount ? page : General);
}

// The controls are children of the dialog and are deleted by Qt with it; the record belongs to the
// caller and is left alone.
Tfrm_Settings::~Tfrm_Settings() = default;

// Creates the tabs one after another, reusing the local variables page and column for the tab in
// progress. A control must therefore be made and added before the next NewPage call moves both on.
// The signals are connected here too, before FormCreate sets the first values.
void Tfrm_Settings::buildPages() {
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);  // not resizable
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The dialog takes its fixed size from its contents, so this minimum also sets the least size
    // of the whole dialog.
    PageControl1->setMinimumSize(475, 290);
    outer->addWidget(PageControl1);

    // Controls are made top to bottom on each page, which is also their Tab order.
    QVBoxLayout* column = nullptr;
    QWidget* page = NewPage(PageControl1, QStringLiteral("tab_General"), tr("General"), &column);
    chk_Proportions =
        MakeCheck(QStringLiteral("chk_Proportions"), tr("Keep proportions of source image"), page);
    chk_Original =
        MakeCheck(QStringLiteral("chk_Original"), tr("Keep settings of source image"), page);
    chk_AutoRotate = MakeCheck(QStringLiteral("chk_AutoRotate"),
                               tr("Rotate photos upright (EXIF orientation)"), page);
    cb_Filter = MakeList(QStringLiteral("cb_Filter"), tess::ResizeFilterCaptions(), page);
    column->addWidget(chk_Proportions);
    column->addWidget(chk_Original);
    column->addWidget(chk_AutoRotate);
    AddLabelled(column, tr("Filter:"), cb_Filter);
    cb_Metadata = MakeList(QStringLiteral("cb_Metadata"), tess::MetadataCaptions(), page);
    AddLabelled(column, tr("Metadata:"), cb_Metadata);
    chk_ColorProfile =
        MakeCheck(QStringLiteral("chk_ColorProfile"), tr("Convert colours to sRGB"), page);
    column->addWidget(chk_ColorProfile);
    chk_KeepFolders = MakeCheck(QStringLiteral("chk_KeepFolders"),
                                tr("Keep the folder tree of added folders"), page);
    column->addWidget(chk_KeepFolders);
    // The entries stand for the stored indexes 0 replace, 1 skip and 2 keep both.
    cb_ExistingFiles =
        MakeList(QStringLiteral("cb_ExistingFiles"),
                 {tr("Replace them"), tr("Skip the photo"), tr("Keep both (numbered name)")}, page);
    AddLabelled(column, tr("Existing files:"), cb_ExistingFiles);
    chk_KeepFileTime =
        MakeCheck(QStringLiteral("chk_KeepFileTime"), tr("Keep the file time of the photo"), page);
    column->addWidget(chk_KeepFileTime);
    column->addStretch();

    page = NewPage(PageControl1, QStringLiteral("tab_Watermark"), tr("Watermark"), &column);
    // The label starts empty; num_OpacityChange writes its text, first when FormCreate runs.
    lbl_Opacity = new QLabel(page);
    lbl_Opacity->setObjectName(QStringLiteral("lbl_Opacity"));
    num_Opacity = MakeSlider(QStringLiteral("num_Opacity"), 255, page);
    column->addWidget(SliderGroup(tr("Opacity"), lbl_Opacity, num_Opacity, page));
    cb_Position = MakeList(QStringLiteral("cb_Position"), tess::LayerPositionCaptions(), page);
    AddLabelled(column, tr("Position:"), cb_Position);
    num_X = MakeUpDown(QStringLiteral("num_X"), QStringLiteral("txt_X"), 0, 1000, page);
    AddLabelled(column, tr("Margin X:"), num_X);
    num_Y = MakeUpDown(QStringLiteral("num_Y"), QStringLiteral("txt_Y"), 0, 1000, page);
    AddLabelled(column, tr("Margin Y:"), num_Y);
    column->addStretch();

    page = NewPage(PageControl1, QStringLiteral("tab_JPEG"), QStringLiteral("JPEG"), &column);
    lbl_Quality = new QLabel(page);
    lbl_Quality->setObjectName(QStringLiteral("lbl_Quality"));
    num_Quality = MakeSlider(QStringLiteral("num_Quality"), 100, page);
    column->addWidget(SliderGroup(tr("Quality"), lbl_Quality, num_Quality, page));
    cb_ColorSpace = MakeList(QStringLiteral("cb_ColorSpace"), tess::ColorSpaceCaptions(), page);
    AddLabelled(column, tr("Color space:"), cb_ColorSpace);
    cb_DCT = MakeList(QStringLiteral("cb_DCT"), tess::DCTCaptions(), page);
    AddLabelled(column, tr("DCT method:"), cb_DCT);
    num_Smooth =
        MakeUpDown(QStringLiteral("num_Smooth"), QStringLiteral("txt_Height"), 0, 100, page);
    AddLabelled(column, tr("Smoothing:"), num_Smooth);
    chk_Progressive = MakeCheck(QStringLiteral("chk_Progressive"), tr("Progressive"), page);
    chk_Huffman = MakeCheck(QStringLiteral("chk_Huffman"), tr("Optimal Huffman"), page);
    column->addWidget(chk_Progressive);
    column->addWidget(chk_Huffman);
    // The upper end is 1024 * 1024 = 1048576 KB, which is 1 GB. That does not fit in 16 bits, so
    // btn_OKClick stores this value without the qint16 cast used for the other up-downs.
    num_TargetSize = MakeUpDown(QStringLiteral("num_TargetSize"), QStringLiteral("txt_TargetSize"),
                                0, 1024 * 1024, page);
    num_TargetSize->setSuffix(QStringLiteral(" KB"));
    // The special text replaces the number at the minimum, so a value of 0 reads "Off" instead of
    // "0 KB".
    num_TargetSize->setSpecialValueText(tr("Off"));
    num_TargetSize->setToolTip(
        tr("The highest quality whose file fits within this size; Off: the quality above"));
    AddLabelled(column, tr("Target file size:"), num_TargetSize);
    column->addStretch();

    page = NewPage(PageControl1, QStringLiteral("tab_PNG"), QStringLiteral("PNG"), &column);
    chk_Interlaced = MakeCheck(QStringLiteral("chk_Interlaced"), tr("Interlaced"), page);
    column->addWidget(chk_Interlaced);
    cb_PNGFilter = MakeList(QStringLiteral("cb_PNGFilter"), tess::PNGFilterCaptions(), page);
    AddLabelled(column, tr("Filter:"), cb_PNGFilter);
    cb_Compression = MakeList(QStringLiteral("cb_Compression"), tess::CompressionCaptions(), page);
    AddLabelled(column, tr("Compression:"), cb_Compression);
    column->addStretch();

    page = NewPage(PageControl1, QStringLiteral("tab_BMP"), QStringLiteral("BMP"), &column);
    column->addWidget(new QLabel(tr("Compression:"), page));
    // This button has no field of its own: the record holds just RLE, and false selects this one.
    RadioButton1 = new QRadioButton(tr("Uncompressed"), page);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    chk_RLE = new QRadioButton(QStringLiteral("RLE"), page);
    chk_RLE->setObjectName(QStringLiteral("chk_RLE"));
    // The group makes the two buttons exclusive, so checking one in FormCreate unchecks the other.
    // It is owned by the page.
    auto* bmpChoice = new QButtonGroup(page);
    bmpChoice->addButton(RadioButton1);
    bmpChoice->addButton(chk_RLE);
    column->addWidget(RadioButton1);
    column->addWidget(chk_RLE);
    column->addStretch();

    page = NewPage(PageControl1, QStringLiteral("tab_GIF"), QStringLiteral("GIF"), &column);
    chk_GIFInterlaced = MakeCheck(QStringLiteral("chk_GIFInterlaced"), tr("Interlaced"), page);
    column->addWidget(chk_GIFInterlaced);
    column->addStretch();

    page = NewPage(PageControl1, QStringLiteral("tab_TIFF"), QStringLiteral("TIFF"), &column);
    // A drop-down list in spite of its chk_ prefix; its index is what the record stores.
    chk_TIFFCompression =
        MakeList(QStringLiteral("chk_TIFFCompression"), tess::TIFFCompressionCaptions(), page);
    AddLabelled(column, tr("Compression:"), chk_TIFFCompression);
    column->addStretch();

    // The pages of the newer formats: a quality slider of 1..100 each, like the JPEG page.
    auto qualityGroup = [&](const QString& format, QLabel*& label, QSlider*& slider) {
        // label and slider are references to the member pointers, so these assignments set the
        // dialog's fields. page and column are captured by reference as well: the lambda works on
        // whichever tab was made last and must be called after that tab's NewPage.
        label = new QLabel(page);
        label->setObjectName(QStringLiteral("lbl_%1Quality").arg(format));
        slider = MakeSlider(QStringLiteral("num_%1Quality").arg(format), 100, page);
        // Narrows the range from 0..100 to 1..100 and moves the slider from 0 to 1. A stored
        // quality of 0 is shown as 1, and OK then writes 1.
        slider->setMinimum(1);
        column->addWidget(SliderGroup(tr("Quality"), label, slider, page));
        // The inner lambda copies the label pointer, because the reference parameter is gone by
        // the time the slider moves.
        connect(slider, &QSlider::valueChanged, this,
                [this, label](int position) { showQuality(label, position); });
    };
    page = NewPage(PageControl1, QStringLiteral("tab_WebP"), QStringLiteral("WebP"), &column);
    qualityGroup(QStringLiteral("WebP"), lbl_WebPQuality, num_WebPQuality);
    chk_WebPLossless = MakeCheck(QStringLiteral("chk_WebPLossless"), tr("Lossless"), page);
    column->addWidget(chk_WebPLossless);
    column->addStretch();

    page = NewPage(PageControl1, QStringLiteral("tab_AVIF"), QStringLiteral("AVIF"), &column);
    qualityGroup(QStringLiteral("AVIF"), lbl_AVIFQuality, num_AVIFQuality);
    num_AVIFSpeed =
        MakeUpDown(QStringLiteral("num_AVIFSpeed"), QStringLiteral("txt_AVIFSpeed"), 0, 10, page);
    AddLabelled(column, tr("Speed (0 slowest, 10 fastest):"), num_AVIFSpeed);
    cb_AVIFChroma = MakeList(QStringLiteral("cb_AVIFChroma"), tess::AVIFChromaCaptions(), page);
    AddLabelled(column, tr("Chroma subsampling:"), cb_AVIFChroma);
    column->addStretch();

    page = NewPage(PageControl1, QStringLiteral("tab_HEIC"), QStringLiteral("HEIC"), &column);
    qualityGroup(QStringLiteral("HEIC"), lbl_HEICQuality, num_HEICQuality);
    column->addStretch();

    page = NewPage(PageControl1, QStringLiteral("tab_JXL"), QStringLiteral("JPEG XL"), &column);
    qualityGroup(QStringLiteral("JXL"), lbl_JXLQuality, num_JXLQuality);
    chk_JXLLossless = MakeCheck(QStringLiteral("chk_JXLLossless"), tr("Lossless"), page);
    column->addWidget(chk_JXLLossless);
    num_JXLEffort =
        MakeUpDown(QStringLiteral("num_JXLEffort"), QStringLiteral("txt_JXLEffort"), 1, 9, page);
    AddLabelled(column, tr("Effort (1 fastest, 9 smallest):"), num_JXLEffort);
    column->addStretch();

    // The strip belongs to the dialog and sits below the tabs, so OK and Cancel apply to all pages
    // together and not just to the visible one.
    const OkCancelStrip strip = MakeOkCancelStrip(this);
    outer->addLayout(strip.layout);

    // These two sliders have handlers of their own; the quality sliders of the newer formats were
    // already connected in qualityGroup.
    connect(num_Quality, &QSlider::valueChanged, this, &Tfrm_Settings::num_QualityChange);
    connect(num_Opacity, &QSlider::valueChanged, this, &Tfrm_Settings::num_OpacityChange);
    connect(strip.ok, &QPushButton::clicked, this, &Tfrm_Settings::btn_OKClick);
    // Esc and the close box reject the dialog too: all three copy nothing.
    connect(strip.cancel, &QPushButton::clicked, this, &Tfrm_Settings::btn_CancelClick);
}

// Copies the record into the controls without changing it. Values a control cannot show are
// adapted on screen only: sliders and up-downs move to the nearest end of their range, and lists
// go blank through SelectIndex.
void Tfrm_Settings::FormCreate() {
    const tess::JobOptions& o = m_options;
    chk_Proportions->setChecked(o.Proportions);
    SelectIndex(cb_Filter, o.ResizeFilter);
    chk_Progressive->setChecked(o.Progressive);
    num_Quality->setValue(o.JPEGQuality);  // a value outside the range shows at its nearest end
    // The slider ends at 255, so a stored 300 is shown as 255 and becomes 255 in the record if OK
    // is pressed.
    num_Opacity->setValue(o.Opacity);
    chk_Interlaced->setChecked(o.Interlaced);
    chk_GIFInterlaced->setChecked(o.GIFInterlaced);
    SelectIndex(cb_PNGFilter, o.PNGFilter);
    SelectIndex(cb_Compression, o.Compression);
    (o.RLE ? chk_RLE : RadioButton1)->setChecked(true);
    num_Smooth->setValue(o.Smooth);
    chk_Huffman->setChecked(o.Huffman);
    SelectIndex(cb_ColorSpace, o.ColorSpace);
    SelectIndex(cb_DCT, o.DCT);
    SelectIndex(chk_TIFFCompression, o.TIFFCompression);
    chk_Original->setChecked(o.UseOriginal);
    chk_AutoRotate->setChecked(o.AutoRotate);
    SelectIndex(cb_Metadata, o.Metadata);
    // Only the value 1 ticks the box; any other number shows as unticked, and btn_OKClick takes
    // care not to lose it.
    chk_ColorProfile->setChecked(o.ColorProfile == 1);
    SelectIndex(cb_Position, o.LayerPosition);
    num_X->setValue(o.MarginX);
    num_Y->setValue(o.MarginY);
    chk_KeepFolders->setChecked(o.KeepFolders);
    SelectIndex(cb_ExistingFiles, o.ExistingFiles);
    chk_KeepFileTime->setChecked(o.KeepFileTime);
    num_TargetSize->setValue(o.TargetSizeKB);
    num_WebPQuality->setValue(o.WebPQuality);
    chk_WebPLossless->setChecked(o.WebPLossless);
    num_AVIFQuality->setValue(o.AVIFQuality);
    num_AVIFSpeed->setValue(o.AVIFSpeed);
    SelectIndex(cb_AVIFChroma, o.AVIFChroma);
    num_HEICQuality->setValue(o.HEICQuality);
    num_JXLQuality->setValue(o.JXLQuality);
    chk_JXLLossless->setChecked(o.JXLLossless);
    num_JXLEffort->setValue(o.JXLEffort);
    // Writes the four labels directly instead of relying on valueChanged. For example, the WebP
    // slider already stands at 1 after its minimum was raised, so a stored quality of 1 sends no
    // signal and its label would stay empty.
    for (auto [label, slider] :
         {std::pair{lbl_WebPQuality, num_WebPQuality}, std::pair{lbl_AVIFQuality, num_AVIFQuality},
          std::pair{lbl_HEICQuality, num_HEICQuality}, std::pair{lbl_JXLQuality, num_JXLQuality}})
        showQuality(label, slider->value());
    // setValue() signals only a change, so a slider already at its value has not
    // set its label yet.
    num_QualityChange(num_Quality->value());
    num_OpacityChange(num_Opacity->value());
}

// Shifts the format index past the General and Watermark tabs by adding the page number of JPEG,
// which is 2: item 0 opens page 2 (JPEG), item 3 page 5 (GIF) and item 8 page 10 (JPEG XL). This
// holds only while formats and pages keep the same order, so a new format needs its tab at the
// matching place.
int Tfrm_Settings::PageOfFormat(int convertItem) {
    return convertItem >= tess::ConvertItems::JPEG && convertItem <= tess::ConvertItems::JXL
               ? convertItem + JPEG
               : General;
}

QString Tfrm_Settings::QualityText(int position) {
    // Each limit belongs to the lower word: 25 is "Low" and 26 "Medium", 90 is "Very High" and 91
    // "Maximum". QT_TR_NOOP only marks the words for the translation files; the lookup happens in
    // tr(word) below.
    const char* word = position <= 25   ? QT_TR_NOOP("Low")
                       : position <= 50 ? QT_TR_NOOP("Medium")
                       : position <= 75 ? QT_TR_NOOP("High")
                       : position <= 90 ? QT_TR_NOOP("Very High")
                                        : QT_TR_NOOP("Maximum");
    return QStringLiteral("%1 (%2)").arg(tr(word)).arg(position);
}

// Runs on every move of the JPEG slider and once from FormCreate for the first text.
void Tfrm_Settings::num_QualityChange(int position) {
    lbl_Quality->setText(QualityText(position));
}

void Tfrm_Settings::showQuality(QLabel* label, int position) {
    label->setText(QualityText(position));
}

// Shows the plain slider position from 0 to 255, not a percentage.
void Tfrm_Settings::num_OpacityChange(int position) {
    lbl_Opacity->setText(QString::number(position));
}

// Writes the controls of all pages into the record, including pages that were never opened, and
// then closes the dialog. Text still being typed in an up-down is interpreted first, so that
// value() returns what the user sees. There is no check that could stop halfway, so the record is
// always updated as a whole.
void Tfrm_Settings::btn_OKClick() {
    // Lists store their index unchanged, -1 when nothing is selected; sliders and
    // up-downs their positions, which lie inside their ranges.
    for (QSpinBox* upDown : {num_Smooth, num_X, num_Y, num_TargetSize}) upDown->interpretText();
    for (QSpinBox* upDown : {num_Smooth, num_X, num_Y, num_AVIFSpeed, num_JXLEffort})
        upDown->interpretText();
    tess::JobOptions& o = m_options;
    o.Proportions = chk_Proportions->isChecked();
    o.ResizeFilter = static_cast<qint16>(cb_Filter->currentIndex());
    o.PNGFilter = static_cast<qint16>(cb_PNGFilter->currentIndex());
    o.Progressive = chk_Progressive->isChecked();
    // The cast loses nothing, as the slider ends at 100. The same holds for the other sliders and
    // up-downs cast here, whose ranges end at 1000 or below.
    o.JPEGQuality = static_cast<qint16>(num_Quality->value());
    o.Interlaced = chk_Interlaced->isChecked();
    o.GIFInterlaced = chk_GIFInterlaced->isChecked();
    o.Compression = static_cast<qint16>(cb_Compression->currentIndex());
    o.RLE = chk_RLE->isChecked();
    o.Smooth = static_cast<qint16>(num_Smooth->value());
    o.Huffman = chk_Huffman->isChecked();
    o.ColorSpace = static_cast<qint16>(cb_ColorSpace->currentIndex());
    o.DCT = static_cast<qint16>(cb_DCT->currentIndex());
    o.TIFFCompression = static_cast<qint16>(chk_TIFFCompression->currentIndex());
    o.UseOriginal = chk_Original->isChecked();
    o.AutoRotate = chk_AutoRotate->isChecked();
    // A value the list does not hold (an edited settings file) stays as it was.
    if (cb_Metadata->currentIndex() >= 0)
        o.Metadata = static_cast<qint16>(cb_Metadata->currentIndex());
    // Writes only when the tick differs from what the record said. A stored 5 shows as unticked
    // and stays 5 if left that way; ticking the box makes it 1, and clearing a stored 1 makes it
    // 0.
    if (chk_ColorProfile->isChecked() != (o.ColorProfile == 1))
        o.ColorProfile = chk_ColorProfile->isChecked() ? 1 : 0;
    o.LayerPosition = static_cast<qint16>(cb_Position->currentIndex());
    o.MarginX = static_cast<qint16>(num_X->value());
    o.MarginY = static_cast<qint16>(num_Y->value());
    o.Opacity = static_cast<qint16>(num_Opacity->value());
    o.KeepFolders = chk_KeepFolders->isChecked();
    // An index outside the list (an edited settings file) is kept until a choice is made.
    if (cb_ExistingFiles->currentIndex() >= 0) o.ExistingFiles = cb_ExistingFiles->currentIndex();
    o.KeepFileTime = chk_KeepFileTime->isChecked();
    // Stored at full width because the range goes far beyond the 32767 that a qint16 can hold.
    o.TargetSizeKB = num_TargetSize->value();
    o.WebPQuality = static_cast<qint16>(num_WebPQuality->value());
    o.WebPLossless = chk_WebPLossless->isChecked();
    o.AVIFQuality = static_cast<qint16>(num_AVIFQuality->value());
    o.AVIFSpeed = static_cast<qint16>(num_AVIFSpeed->value());
    o.AVIFChroma = static_cast<qint16>(cb_AVIFChroma->currentIndex());
    o.HEICQuality = static_cast<qint16>(num_HEICQuality->value());
    o.JXLQuality = static_cast<qint16>(num_JXLQuality->value());
    o.JXLLossless = chk_JXLLossless->isChecked();
    o.JXLEffort = static_cast<qint16>(num_JXLEffort->value());
    // Comes last, so that a caller told of acceptance finds the record already complete.
    accept();
}

// Closes with the rejected result; since nothing is written before OK, there is nothing to undo.
void Tfrm_Settings::btn_CancelClick() {
    reject();
}
