// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/unit_About.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "update/update_file.h"
#include "update/version_info.h"

// The icons live in the static GUI library; registered here so the box finds them in
// any program that links it (Q_INIT_RESOURCE must stand outside a namespace).
static void InitIconResources() {
    // Resources in a static library can be dropped by the linker when nothing refers to them. This
    // reference keeps them in the program and registers them, which has to happen before a
    // ":/icons/" path is used.
    Q_INIT_RESOURCE(icons);
}

namespace {

// Used for both the label and the pixmap, so the picture fills its label without scaling.
constexpr int kPictureSizePx = 48;

}  // namespace

// Builds the whole box, fills in the version text, and only then fixes the size. An empty address
// selects the default home page, and the resulting member supplies the label, its tooltip and the
// click, so the three always agree.
Tfrm_About::Tfrm_About(QWidget* owner, const QString& homePageAddress)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_homePageAddress(homePageAddress.isEmpty() ? tess::DefaultHomePageAddress()
                                                  : homePageAddress) {
    // Must precede the first icon lookup below, or the picture could come out blank.
    InitIconResources();
    setObjectName(QStringLiteral("frm_About"));
    setWindowTitle(tr("About"));
    setModal(true);

    TntImage1 = new QLabel(this);
    TntImage1->setObjectName(QStringLiteral("TntImage1"));
    TntImage1->setFixedSize(kPictureSizePx, kPictureSizePx);
    // The device pixel ratio keeps the picture sharp on dense screens: at ratio 2 the pixmap has
    // 96 by 96 pixels but still covers 48 by 48 units.
    TntImage1->setPixmap(QIcon(QStringLiteral(":/icons/tessarine.svg"))
                             .pixmap(QSize(kPictureSizePx, kPictureSizePx), devicePixelRatio()));

    pnl_About = new QFrame(this);
    pnl_About->setObjectName(QStringLiteral("pnl_About"));
    pnl_About->setFrameShape(QFrame::NoFrame);
    // The panel shares its row with the picture and takes the remaining width; the minimum keeps
    // the name and version lines from being squeezed.
    pnl_About->setMinimumSize(340, 47);
    lbl_BA = new QLabel(tess::ProductName(), pnl_About);
    lbl_BA->setObjectName(QStringLiteral("lbl_BA"));
    QFont bold = lbl_BA->font();
    bold.setBold(true);
    lbl_BA->setFont(bold);
    lbl_Version = new QLabel(pnl_About);
    lbl_Version->setObjectName(QStringLiteral("lbl_Version"));
    lbl_Version->setTextFormat(Qt::PlainText);
    lbl_Version->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* aboutLayout = new QVBoxLayout(pnl_About);
    aboutLayout->setContentsMargins(0, 0, 0, 0);
    aboutLayout->setSpacing(2);
    aboutLayout->addWidget(lbl_BA);
    aboutLayout->addWidget(lbl_Version, 1);

    TntRichEdit1 = new QTextEdit(this);
    TntRichEdit1->setObjectName(QStringLiteral("TntRichEdit1"));
    // Read-only still allows selecting and copying the text.
    TntRichEdit1->setReadOnly(true);
    TntRichEdit1->setAcceptRichText(false);
    // Set as plain text because the text contains "<package>", which would disappear if it were
    // read as an HTML tag.
    TntRichEdit1->setPlainText(AboutText());
    TntRichEdit1->setMinimumSize(401, 145);
    // The style's own thin frame, as its other text boxes have, not a black box.
    TntRichEdit1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    TntRichEdit1->setLineWidth(1);
    TntRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The dialog's own background, so the panel reads as part of the box.
    QPalette textPalette = TntRichEdit1->palette();
    // Only the Base role changes, in a copy of the palette, so text and selection colours stay
    // those of the style.
    textPalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    TntRichEdit1->setPalette(textPalette);

    pnl_Bottom = new QFrame(this);
    pnl_Bottom->setObjectName(QStringLiteral("pnl_Bottom"));
    pnl_Bottom->setFrameShape(QFrame::NoFrame);
    pnl_Bottom->setFixedHeight(54);
    TntBevel1 = new QFrame(pnl_Bottom);
    TntBevel1->setObjectName(QStringLiteral("TntBevel1"));
    TntBevel1->setFrameShape(QFrame::HLine);
    TntBevel1->setFrameShadow(QFrame::Sunken);
    TntBevel1->setFixedHeight(3);
    // The label shows the address as text without making a link of it; the click is handled by the
    // event filter instead.
    TntLabel4 = new QLabel(m_homePageAddress, pnl_Bottom);
    TntLabel4->setObjectName(QStringLiteral("TntLabel4"));
    TntLabel4->setTextFormat(Qt::PlainText);
    TntLabel4->setCursor(Qt::PointingHandCursor);
    TntLabel4->setToolTip(m_homePageAddress);
    QFont underlined = TntLabel4->font();
    underlined.setUnderline(true);
    TntLabel4->setFont(underlined);
    QPalette linkPalette = TntLabel4->palette();
    // A plain text label is drawn in the WindowText colour and ignores the Link colour, so the
    // link colour is copied into that role.
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    TntLabel4->setPalette(linkPalette);
    // QLabel has no clicked signal, so the dialog watches the label's events itself and
    // eventFilter picks out the click.
    TntLabel4->installEventFilter(this);
    TntButton1 = new QPushButton(tr("OK"), pnl_Bottom);
    TntButton1->setObjectName(QStringLiteral("TntButton1"));
    TntButton1->setFixedSize(75, 25);
    TntButton1->setDefault(true);
    TntButton1->setAutoDefault(true);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(TntLabel4);
    buttonRow->addStretch(1);
    buttonRow->addWidget(TntButton1);
    // The line sits at the top edge, and equal stretches above and below the button row centre it
    // in the remaining height.
    auto* bottomLayout = new QVBoxLayout(pnl_Bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(TntBevel1);
    bottomLayout->addStretch(1);
    bottomLayout->addLayout(buttonRow);
    bottomLayout->addStretch(1);

    auto* topRow = new QHBoxLayout;
    topRow->addWidget(TntImage1, 0, Qt::AlignTop);
    topRow->addSpacing(12);
    topRow->addWidget(pnl_About, 1);
    auto* mainLayout = new QVBoxLayout(this);
    // The bottom margin is 0 because the bottom panel has a fixed height with its own free space
    // around the button.
    mainLayout->setContentsMargins(16, 16, 16, 0);
    mainLayout->addLayout(topRow);
    mainLayout->addWidget(TntRichEdit1, 1);
    mainLayout->addWidget(pnl_Bottom);

    // Enter presses the default button; Escape rejects the dialog: both close it.
    connect(TntButton1, &QPushButton::clicked, this, &Tfrm_About::TntButton1Click);
    // Runs after lbl_Version exists and before the size is fixed, so the two lines of version text
    // count in the size hint.
    FormCreate();
    // Without this the text box, which comes earlier in the tab order, would take the focus. In
    // the size below, width and height are compared separately: a hint of 433 by 400 gives 434 by
    // 400.
    TntButton1->setFocus();
    // Not resizable: the box keeps the size its contents need, at least its design size.
    setFixedSize(sizeHint().expandedTo(QSize(434, 325)));
}

void Tfrm_About::FormCreate() {
    const tess::TVersionInfo info = tess::ReadVersionInfo();
    lbl_Version->setText(tr("Version %1").arg(info.ProductVersion) + u'\n' + tess::CopyrightLine());
}

// Closes the box with the Accepted result, whereas Escape and the title bar button end it with
// Rejected.
void Tfrm_About::TntButton1Click() {
    accept();
}

// Hands the address to the desktop's handler for its scheme, normally the web browser. The box
// stays open.
void Tfrm_About::TntLabel4Click() {
    QDesktopServices::openUrl(QUrl(m_homePageAddress));
}

// Reacts to the release of the left button on the address label only. The type test must come
// before the cast, since other events are not QMouseEvent objects.
bool Tfrm_About::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TntLabel4 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        TntLabel4Click();
        // Returning true ends the event here, so the label does not handle the release as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Sentences in tr() follow the installed language, while the licence block is a plain literal and
// stays the same in each. The pieces are joined when the box is built, so a language installed
// later shows only in a new box. Blank lines are part of the literals, and a new library entry has
// to bring its own.
QString Tfrm_About::AboutText() {
    // The names and licences of the libraries stay as their authors write them.
    return tr("Corvisk Tessarine is a batch photo processor: it resizes, converts, renames and "
              "watermarks a list of photos in one run, in the window or with the "
              "tessarine-batch command.") +
           QStringLiteral("\n\n") +
           tr("This program uses the following libraries, under their own licences:") +
           QStringLiteral(
               "\n"
               "\n"
               "Qt 6 (Core, Gui, Widgets, Network, Svg): Copyright (C) The Qt Company Ltd. and "
               "other contributors. GNU Lesser General Public License, version 3.\n"
               "\n"
               "libjpeg-turbo: Copyright (C) the libjpeg-turbo Project and the Independent JPEG "
               "Group. IJG License, Modified (3-clause) BSD License and zlib License. This "
               "software is based in part on the work of the Independent JPEG Group.\n"
               "\n"
               "libpng: Copyright (c) 1995-2024 The PNG Reference Library Authors and others. PNG "
               "Reference Library License version 2.\n"
               "\n"
               "zlib: Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler. zlib License.\n"
               "\n"
               "giflib: Copyright (c) 1997 Eric S. Raymond and others. MIT License.\n"
               "\n"
               "LibTIFF: Copyright (c) 1988-1997 Sam Leffler, Copyright (c) 1991-1997 Silicon "
               "Graphics, Inc. LibTIFF License (BSD-like).\n"
               "\n"
               "OpenJPEG: Copyright (c) 2002-2014 Universite catholique de Louvain (UCL), Belgium, "
               "and others. BSD 2-Clause License.\n"
               "\n") +
           tr("The full texts are installed with each library, in "
              "/usr/share/doc/<package>/copyright.");
}
