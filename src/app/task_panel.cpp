// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/task_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "app/intake_sources.h"
#include "app/ui_language.h"
#include "app/unit_CustomSize.h"
#include "app/unit_Settings.h"
#include "options/resize_presets.h"

namespace {

// Builds a panel of controls for an output folder and four optional tasks, and mirrors their state
// into a job options record owned by the caller. The constructor creates and arranges the controls
// and gives them a starting state before connecting any signal, so building the panel leaves the
// record untouched. From then on edits travel from control signals into the record, while
// ShowOptions carries values the other way. The check box handlers also enable their row and swap
// its status icon, and the button handlers open modal dialogs whose results return through the
// same controls or the same record.
QToolButton* MakeChooserButton(const QString& name, const QString& hint, const QIcon& icon,
                               QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(icon);
    button->setAutoRaise(false);
    return button;
}

// The picture is set later by showTaskIcon. The fixed 16 by 16 size matches the pixmaps made for
// both states, so switching state never moves the layout.
QLabel* MakeTaskIcon(const QString& name, const QString& hint, QWidget* parent) {
    auto* icon = new QLabel(parent);
    icon->setObjectName(name);
    icon->setToolTip(hint);
    icon->setFixedSize(16, 16);
    return icon;
}

// Drop-down lists stay this wide at most, or as wide as their longest item, on a wide
// window: a list stretched across a 1920-pixel screen is hard to read.
constexpr int kListWidthPx = 360;

// Call this after the items are added, because the size hint is measured from them. A hint of 250
// gives a limit of 360, and a hint of 420 gives 420, so the longest caption is not cut off. The
// limit is set once per call and does not follow later caption changes.
void KeepReadableWidth(QComboBox* list) {
    list->setMaximumWidth(std::max(kListWidthPx, list->sizeHint().width()));
}

}  // namespace

// mid(1) drops only the tilde and keeps the slash, so "~/Out" becomes the home path followed by
// "/Out". Another user's home, as in "~name/Out", is not resolved and comes back unchanged.
QString ExpandHome(const QString& text) {
    if (text == u"~") return QDir::homePath();
    if (text.startsWith(QStringLiteral("~/"))) return QDir::homePath() + text.mid(1);
    return text;
}

// The panel keeps a reference to the options, not a copy, so every edit is visible to the owner at
// once. Child widgets are created with the panel as parent and are destroyed with it.
TaskPanel::TaskPanel(tess::JobOptions& options, QWidget* parent)
    : QFrame(parent), m_options(options) {
    setObjectName(QStringLiteral("pnl_Options"));
    setFrameShape(QFrame::NoFrame);

    // fromTheme takes the desktop theme's icon when there is one. The second argument is the
    // fallback for platforms or themes without that name.
    const QIcon folderIcon = QIcon::fromTheme(QStringLiteral("folder-open"),
                                              style()->standardIcon(QStyle::SP_DirOpenIcon));
    const QIcon editIcon = QIcon::fromTheme(QStringLiteral("document-properties"),
                                            QIcon(QStringLiteral(":/icons/output-settings.svg")));
    const QIcon imageIcon = QIcon::fromTheme(QStringLiteral("image-x-generic"),
                                             QIcon(QStringLiteral(":/icons/add-photos.svg")));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Column 0 holds the status icons, column 1 the captions and inputs, and column 2 the small
    // buttons. Only column 1 stretches, so extra width goes to the inputs.
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(1, 1);

    // Hidden pictures of the two task states; the status icons show copies of them.
    img_Checked = new QLabel(this);
    img_Checked->setObjectName(QStringLiteral("img_Checked"));
    img_Checked->setPixmap(QIcon(QStringLiteral(":/icons/task-checked.svg")).pixmap(16, 16));
    img_Checked->hide();
    img_Unchecked = new QLabel(this);
    img_Unchecked->setObjectName(QStringLiteral("img_Unchecked"));
    img_Unchecked->setPixmap(QIcon(QStringLiteral(":/icons/task-unchecked.svg")).pixmap(16, 16));
    img_Unchecked->hide();

    // row counts up as widgets are placed: label 0, folder box 1, gap 2, then two rows per task
    // from 3 to 10. Inserting a control only needs another row++ at its place, as long as the last
    // widget on a shared row does the increment.
    int row = 0;
    auto* saveTo = new QLabel(tr("Save to:"), this);
    saveTo->setObjectName(QStringLiteral("lbl_Output"));
    grid->addWidget(saveTo, row++, 0, 1, 3);
    txt_Output = new QLineEdit(this);
    txt_Output->setObjectName(QStringLiteral("txt_Output"));
    saveTo->setBuddy(txt_Output);
    btn_Browse =
        MakeChooserButton(QStringLiteral("btn_Browse"), tr("Browse for folder"), folderIcon, this);
    grid->addWidget(txt_Output, row, 0, 1, 2);
    grid->addWidget(btn_Browse, row++, 2);
    grid->setRowMinimumHeight(row++, 6);

    // Takes the member pointers by reference and fills them in, so each call creates one task's
    // icon and check box. It advances row, leaving it on the line where the caller puts that
    // task's input. It captures locals by reference and must not outlive the constructor.
    auto addTask = [&](QLabel*& icon, const QString& iconName, const QString& hint,
                       QCheckBox*& check, const QString& checkName, const QString& caption) {
        icon = MakeTaskIcon(iconName, hint, this);
        check = new QCheckBox(caption, this);
        check->setObjectName(checkName);
        check->setToolTip(hint);
        grid->addWidget(icon, row, 0);
        grid->addWidget(check, row++, 1, 1, 2);
    };

    addTask(Image2, QStringLiteral("Image2"), tr("Change the height and width of images."),
            chk_Resize, QStringLiteral("chk_Resize"), tr("Resize"));
    cb_Resize = new QComboBox(this);
    cb_Resize->setObjectName(QStringLiteral("cb_Resize"));
    // The default is ten visible items; the higher limit lets the whole preset list open without
    // scrolling where the style honours it.
    cb_Resize->setMaxVisibleItems(100);
    btn_Resize =
        MakeChooserButton(QStringLiteral("btn_Resize"), tr("Edit custom size"), editIcon, this);
    grid->addWidget(cb_Resize, row, 1);
    grid->addWidget(btn_Resize, row++, 2);

    addTask(Image3, QStringLiteral("Image3"), tr("Save images in other graphic format."),
            chk_Convert, QStringLiteral("chk_Convert"), tr("Convert"));
    cb_Convert = new QComboBox(this);
    cb_Convert->setObjectName(QStringLiteral("cb_Convert"));
    // The list index is the value stored in ConvertItem, so the order of these captions must match
    // the order the core uses.
    cb_Convert->addItems(TrCaptions(tess::ConvertCaptions()));
    // An item whose format this build cannot write (HEIC without an HEVC encoder in
    // libheif) is left out of the list; the items keep their indices.
    for (int item = 0; item < cb_Convert->count(); ++item) {
        if (tess::ConvertItemWritable(item)) continue;
        // Hiding the row takes it out of the opened list. Disabling the item as well makes the
        // arrow keys and the mouse wheel skip it while the list is closed. Code can still select
        // it by index.
        if (auto* view = qobject_cast<QListView*>(cb_Convert->view()))
            view->setRowHidden(item, true);
        if (auto* model = qobject_cast<QStandardItemModel*>(cb_Convert->model()))
            model->item(item)->setEnabled(false);
    }
    btn_Options = MakeChooserButton(QStringLiteral("btn_Options"), tr("Settings"), editIcon, this);
    grid->addWidget(cb_Convert, row, 1);
    grid->addWidget(btn_Options, row++, 2);

    addTask(Image4, QStringLiteral("Image4"), tr("Change the name of images."), chk_Rename,
            QStringLiteral("chk_Rename"), tr("Rename"));
    txt_Rename = new QLineEdit(this);
    txt_Rename->setObjectName(QStringLiteral("txt_Rename"));
    txt_Rename->setToolTip(
        tr("A text is followed by the running number. With { it is the whole name:\n"
           "{name}  the photo's name\n"
           "{n}  the running number; {n:3} with three digits (007)\n"
           "{date}  the date taken; {date:%Y%m%d} in strftime form\n"
           "{width}, {height}  the result's size\n"
           "{camera}  the camera model\n"
           "{folder}  the photo's folder\n"
           "{{  a brace"));
    // This row has no button, so the box takes column 1 alone and lines up with the other inputs.
    grid->addWidget(txt_Rename, row++, 1);

    addTask(Image1, QStringLiteral("Image1"), tr("Add the watermark to images."), chk_Watermark,
            QStringLiteral("chk_Watermark"), tr("Add watermark"));
    txt_Watermark = new QLineEdit(this);
    txt_Watermark->setObjectName(QStringLiteral("txt_Watermark"));
    btn_TextOptions =
        MakeChooserButton(QStringLiteral("btn_TextOptions"), tr("Select image"), imageIcon, this);
    grid->addWidget(txt_Watermark, row, 1);
    grid->addWidget(btn_TextOptions, row++, 2);
    // row is now 11, an empty row below the last task. It takes the spare height, so the tasks
    // stay together at the top.
    grid->setRowStretch(row, 1);
    KeepReadableWidth(cb_Convert);

    // The designed state before loading: Resize on, the other tasks off, no list selection.
    cb_Resize->addItems(TrCaptions(tess::ResizePresetCaptions(tess::JobOptions{})));
    KeepReadableWidth(cb_Resize);
    // Adding items to an empty combo box selects the first one, so the selection has to be cleared
    // explicitly.
    cb_Resize->setCurrentIndex(-1);
    cb_Convert->setCurrentIndex(-1);
    {
        const QSignalBlocker block(chk_Resize);
        chk_Resize->setChecked(true);
    }
    // The handlers are not connected yet, so enabling and icons are set by hand. They must agree
    // with the check states above: ShowOptions runs no handler for a box that already has the
    // wanted state, and a mismatch here would then remain on screen.
    cb_Convert->setEnabled(false);
    btn_Options->setEnabled(false);
    txt_Rename->setEnabled(false);
    txt_Watermark->setEnabled(false);
    btn_TextOptions->setEnabled(false);
    showTaskIcon(Image2, true);
    showTaskIcon(Image3, false);
    showTaskIcon(Image4, false);
    showTaskIcon(Image1, false);

    connect(chk_Resize, &QCheckBox::toggled, this, &TaskPanel::chk_ResizeClick);
    connect(chk_Convert, &QCheckBox::toggled, this, &TaskPanel::chk_ConvertClick);
    connect(chk_Rename, &QCheckBox::toggled, this, &TaskPanel::chk_RenameClick);
    connect(chk_Watermark, &QCheckBox::toggled, this, &TaskPanel::chk_WatermarkClick);
    // Fires for changes by the user and by code, so ResizeItem follows the list in both cases. The
    // activated signal below comes only from a user's pick, which is when the target size has to
    // be derived again.
    connect(cb_Resize, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_options.ResizeItem = index; });
    connect(cb_Resize, &QComboBox::activated, this, &TaskPanel::cb_ResizeChange);
    connect(cb_Convert, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_options.ConvertItem = index; });
    // The box keeps what was typed, such as "~/Out", while the record receives the expanded path.
    connect(txt_Output, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_options.Output = ExpandHome(text); });
    connect(txt_Rename, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_options.RenameText = text; });
    connect(txt_Watermark, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_options.WatermarkPath = text; });
    connect(btn_Browse, &QToolButton::clicked, this, &TaskPanel::btn_BrowseClick);
    connect(btn_TextOptions, &QToolButton::clicked, this, &TaskPanel::btn_TextOptionsClick);
    connect(btn_Resize, &QToolButton::clicked, this, &TaskPanel::btn_ResizeClick);
    connect(btn_Options, &QToolButton::clicked, this, &TaskPanel::btn_OptionsClick);
}

// Needed after the record is changed from outside, since the panel does not watch it. The target
// size is not derived again here, so the width and height in the record stay as they were loaded.
void TaskPanel::ShowOptions() {
    // Copied first: each control writes its value back into m_options as it changes.
    const tess::JobOptions values = m_options;
    chk_Resize->setChecked(values.Resize);
    chk_Convert->setChecked(values.Convert);
    chk_Rename->setChecked(values.Rename);
    chk_Watermark->setChecked(values.Watermark);
    // The custom item's caption contains the user's own size, so it is rebuilt from the values
    // before the selection is shown.
    cb_Resize->setItemText(tess::kCustomPresetIndex,
                           TrCaption(tess::ResizePresetCaption(tess::kCustomPresetIndex, values)));
    // Anything outside 0 to count - 1 selects nothing. An index equal to count, for example,
    // becomes -1, and the change signal may write that -1 into the record, which is why both
    // indices are put back at the end.
    cb_Resize->setCurrentIndex(
        values.ResizeItem >= 0 && values.ResizeItem < cb_Resize->count() ? values.ResizeItem : -1);
    cb_Convert->setCurrentIndex(values.ConvertItem >= 0 && values.ConvertItem < cb_Convert->count()
                                    ? values.ConvertItem
                                    : -1);
    txt_Output->setText(values.Output);
    txt_Rename->setText(values.RenameText);
    txt_Watermark->setText(values.WatermarkPath);
    // An index no list item stands for is kept as it was read (the list shows none).
    m_options.ResizeItem = values.ResizeItem;
    m_options.ConvertItem = values.ConvertItem;
}

// Stores the index again before deriving the size, so it gives the right result whether or not an
// index change signal came first.
void TaskPanel::cb_ResizeChange() {
    m_options.ResizeItem = cb_Resize->currentIndex();
    tess::UpdateTargetSize(m_options);
}

// Needs both hidden state pictures to exist already. The taskOn property records the state on the
// label itself, where it can be read without comparing pixmaps.
void TaskPanel::showTaskIcon(QLabel* icon, bool on) {
    icon->setPixmap((on ? img_Checked : img_Unchecked)->pixmap());
    icon->setProperty("taskOn", on);
}

// Reads the state from the box rather than from a signal argument. Switching the task off only
// disables its inputs; the chosen preset stays in the list and in the record, ready for when the
// task is switched on again.
void TaskPanel::chk_ResizeClick() {
    const bool on = chk_Resize->isChecked();
    m_options.Resize = on;
    cb_Resize->setEnabled(on);
    btn_Resize->setEnabled(on);
    showTaskIcon(Image2, on);
}

// The settings button follows the task too, so the output settings open from here only while
// Convert is on.
void TaskPanel::chk_ConvertClick() {
    const bool on = chk_Convert->isChecked();
    m_options.Convert = on;
    cb_Convert->setEnabled(on);
    btn_Options->setEnabled(on);
    showTaskIcon(Image3, on);
}

void TaskPanel::chk_RenameClick() {
    const bool on = chk_Rename->isChecked();
    m_options.Rename = on;
    txt_Rename->setEnabled(on);
    showTaskIcon(Image4, on);
}

void TaskPanel::chk_WatermarkClick() {
    const bool on = chk_Watermark->isChecked();
    m_options.Watermark = on;
    txt_Watermark->setEnabled(on);
    btn_TextOptions->setEnabled(on);
    showTaskIcon(Image1, on);
}

// Cancelling leaves the folder text as it was. On acceptance the path goes into the box, whose
// change signal stores it in the record.
void TaskPanel::btn_BrowseClick() {
    QFileDialog dialog(window(), tr("Specify a directory where images should be saved."));
    dialog.setObjectName(QStringLiteral("dlg_Browse"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Opens at the folder "Save to:" names, or the nearest folder above it that exists.
    const QString named = ExpandHome(txt_Output->text().trimmed());
    if (!named.isEmpty()) {
        // The absolute path gives the climb a fixed end at the root. If only /home/u exists,
        // /home/u/a/b goes to /home/u/a and then to /home/u. A path naming a file ends at the
        // folder holding it. Without the root test the loop could run forever on a root that does
        // not exist.
        QFileInfo folder(QDir(named).absolutePath());
        while (!folder.isDir() && !folder.isRoot()) folder.setFile(folder.absolutePath());
        if (folder.isDir()) dialog.setDirectory(folder.absoluteFilePath());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    txt_Output->setText(dialog.selectedFiles().constFirst());
}

// The unique_ptr destroys the dialog on every return path; being deleted also detaches it from its
// parent window, so it is not destroyed twice.
void TaskPanel::btn_TextOptionsClick() {
    // The picture dialog of "Add Photos..." with its filters, for one file.
    std::unique_ptr<QFileDialog> dialog(CreatePhotoFilesDialog(window()));
    dialog->setObjectName(QStringLiteral("dlg_Watermark"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    txt_Watermark->setText(dialog->selectedFiles().constFirst());
}

void TaskPanel::btn_ResizeClick() {
    bool accepted = false;
    {
        // The inner block destroys the dialog before the list is updated and before pending events
        // are processed below.
        Tfrm_Size dialog(m_options, window());
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted) {  // the custom size was stored and chosen
        cb_Resize->setItemText(tess::kCustomPresetIndex, TrCaption(tess::ResizePresetCaption(
                                                             tess::kCustomPresetIndex, m_options)));
        // Selecting from code does not emit activated, and emits nothing when the custom item is
        // already current. The explicit call below therefore derives the target size for a newly
        // entered custom size.
        cb_Resize->setCurrentIndex(tess::kCustomPresetIndex);
    }
    cb_ResizeChange();  // after Cancel too, from the unchanged choice
    QCoreApplication::processEvents();
}

// The dialog's result is not examined, because no control on this panel is refreshed from it.
// Pending events are processed once the dialog is destroyed.
void TaskPanel::btn_OptionsClick() {
    {
        Tfrm_Settings dialog(m_options, Tfrm_Settings::PageOfFormat(m_options.ConvertItem),
                             window());
        dialog.exec();
    }
    QCoreApplication::processEvents();
}
