// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/unit_CustomSize.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <algorithm>

#include "app/dialog_parts.h"
#include "options/resize_presets.h"

Tfrm_Size::Tfrm_Size(tess::JobOptions& options, QWidget* owner)
    : QDialog(owner), m_options(options) {
    setObjectName(QStringLiteral("frm_Size"));
    setWindowTitle(tr("Edit custom size"));
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);  // not resizable
    auto* grid = new QGridLayout;
    // Made in Tab order: mode, width, height, OK, Cancel.
    cb_Mode = new QComboBox(this);
    cb_Mode->setObjectName(QStringLiteral("cb_Mode"));
    cb_Mode->addItems({tr("Width x height"), tr("Long edge"), tr("Short edge"), tr("Percent")});
    auto* modeLabel = new QLabel(tr("Size by:"), this);
    modeLabel->setBuddy(cb_Mode);
    outer->addWidget(modeLabel);
    outer->addWidget(cb_Mode);
    num_Width = MakeUpDown(QStringLiteral("num_Width"), QStringLiteral("txt_Width"), kMinSide,
                           kMaxSide, this);
    num_Height = MakeUpDown(QStringLiteral("num_Height"), QStringLiteral("txt_Height"), kMinSide,
                            kMaxSide, this);
    auto* widthLabel = new QLabel(tr("Width:"), this);
    widthLabel->setObjectName(QStringLiteral("lbl_Width"));
    widthLabel->setBuddy(num_Width);
    lbl_Width = widthLabel;
    auto* heightLabel = new QLabel(tr("Height:"), this);
    heightLabel->setBuddy(num_Height);
    grid->addWidget(widthLabel, 0, 0);
    grid->addWidget(heightLabel, 0, 2);
    grid->addWidget(num_Width, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("x"), this), 1, 1);
    grid->addWidget(num_Height, 1, 2);
    num_Width->setMinimumWidth(80);
    num_Height->setMinimumWidth(80);
    outer->addLayout(grid);
    // Wide enough for the caption "Edit custom size" beside the title bar's buttons, and
    // for a longer caption of a translation (the title bar's font is about the dialog's).
    const QMargins margins = outer->contentsMargins();
    const int longer = fontMetrics().horizontalAdvance(windowTitle()) -
                       fontMetrics().horizontalAdvance(QStringLiteral("Edit custom size"));
    const int clientWidth = kMinClientWidth + std::max(0, longer * 3 / 2);
    outer->addSpacerItem(new QSpacerItem(clientWidth - margins.left() - margins.right(), 0,
                                         QSizePolicy::Fixed, QSizePolicy::Fixed));

    const OkCancelStrip strip = MakeOkCancelStrip(this);
    outer->addLayout(strip.layout);

    UpDownEdit(num_Width)->installEventFilter(this);
    UpDownEdit(num_Height)->installEventFilter(this);
    connect(cb_Mode, &QComboBox::currentIndexChanged, this, &Tfrm_Size::cb_ModeChange);
    connect(strip.ok, &QPushButton::clicked, this, &Tfrm_Size::btn_OKClick);
    // Esc and the close box reject the dialog too: neither changes anything.
    connect(strip.cancel, &QPushButton::clicked, this, &Tfrm_Size::btn_CancelClick);
}

Tfrm_Size::~Tfrm_Size() = default;

void Tfrm_Size::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void Tfrm_Size::FormShow() {
    // A size from an edited settings file outside 16..6000 shows at the nearest end; a
    // mode outside the list as the box, which is what it means.
    const int mode = m_options.CustomMode >= 0 && m_options.CustomMode < cb_Mode->count()
                         ? m_options.CustomMode
                         : tess::CustomModes::Box;
    cb_Mode->setCurrentIndex(mode);
    cb_ModeChange(mode);
    num_Width->setValue(m_options.CustomWidth);
    num_Height->setValue(m_options.CustomHeight);
    // The width edit has the focus with its text selected: typing replaces it. (The mode
    // choice above it is one Shift+Tab away.)
    num_Width->setFocus();
    UpDownEdit(num_Width)->selectAll();
}

bool Tfrm_Size::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty() && !txt_WidthKeyPress(text.front())) return true;  // discarded
    }
    return QDialog::eventFilter(watched, event);
}

bool Tfrm_Size::txt_WidthKeyPress(QChar typed) const {
    // Control characters (Backspace, Enter, Esc, Tab) are not typed text: they
    // pass, so that Enter and Esc still reach the buttons.
    if (typed >= u'0' && typed <= u'9') return true;
    return typed.category() == QChar::Other_Control;
}

void Tfrm_Size::btn_OKClick() {
    // The positions of the up-downs: each edit's number when it lies in the range,
    // else the position its up-down held before.
    num_Width->interpretText();
    num_Height->interpretText();
    m_options.CustomMode = cb_Mode->currentIndex();
    m_options.CustomWidth = num_Width->value();
    m_options.CustomHeight = num_Height->value();
    m_options.ResizeItem = tess::kCustomPresetIndex;
    accept();
}

void Tfrm_Size::cb_ModeChange(int mode) {
    const bool percent = mode == tess::CustomModes::Percent;
    num_Width->setRange(percent ? kMinPercent : kMinSide, percent ? kMaxPercent : kMaxSide);
    num_Height->setEnabled(mode == tess::CustomModes::Box);
    lbl_Width->setText(mode == tess::CustomModes::LongEdge    ? tr("Long edge:")
                       : mode == tess::CustomModes::ShortEdge ? tr("Short edge:")
                       : percent                              ? tr("Percent:")
                                                              : tr("Width:"));
}

void Tfrm_Size::btn_CancelClick() {
    reject();
}
