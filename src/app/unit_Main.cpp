// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/unit_Main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>

#include "app/dialog_parts.h"
#include "app/help_command.h"
#include "app/intake_sources.h"
#include "app/log_view.h"
#include "app/photo_list.h"
#include "app/preview_pane.h"
#include "app/project_dialogs.h"
#include "app/properties_dialog.h"
#include "app/single_instance.h"
#include "app/task_panel.h"
#include "app/ui_language.h"
#include "app/unit_About.h"
#include "app/unit_Insert.h"
#include "app/unit_Settings.h"
#include "app/update_check.h"
#include "app/worker.h"
#include "intake/intake_rules.h"
#include "options/settings_file.h"
#include "processing/completion.h"
#include "processing/job_start.h"
#include "processing/log_sink.h"
#include "processing/pipeline.h"
#include "project/project_file.h"
#include "update/update_file.h"

namespace {

// A question whose standard buttons carry texts of their own: which of them was clicked
// (Cancel for Esc and the close box).
QMessageBox::StandardButton AskWithButtons(
    QWidget* owner, const QString& text,
    const QList<std::pair<QMessageBox::StandardButton, QString>>& buttons) {
    // The translation context is named by hand because a free function has no tr() of its own; it
    // must stay "Tfrm_Main" for the texts to be found among the window's translations.
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("Tfrm_Main", "Warning"), text,
                    QMessageBox::NoButton, owner);
    // Each button is added as a standard button and then given its own caption. It keeps its
    // standard identity, so the answer can be read back as Ok, Yes, No or Cancel whatever the
    // caption says.
    for (const auto& [button, caption] : buttons) {
        box.addButton(button);
        box.button(button)->setText(caption);
    }
    // This needs a Cancel button in the list, which both calls in ConfirmRunStart supply.
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // With no clicked button on record the answer counts as Cancel, so a box that ends some other
    // way starts nothing.
    return box.clickedButton() ? box.standardButton(box.clickedButton()) : QMessageBox::Cancel;
}

// The questions before a run: a watermark that is not there, and photos whose results
// would replace each other's. False: the user cancelled. numberShared: "Number them".
bool ConfirmRunStart(QWidget* owner, const tess::JobOptions& options,
                     const QList<tess::PhotoItem>& rows, bool& numberShared) {
    // Set before the first return, so the caller reads a defined value on every path, including
    // those that ask nothing.
    numberShared = false;
    // An empty text means there is nothing to warn of, and the first question is skipped.
    const QString watermark = TrCoreMessage(tess::MissingWatermarkText(options));
    if (!watermark.isEmpty() &&
        AskWithButtons(owner, watermark,
                       {{QMessageBox::Ok, QCoreApplication::translate("Tfrm_Main", "Continue")},
                        {QMessageBox::Cancel,
                         QCoreApplication::translate("Tfrm_Main", "Cancel")}}) != QMessageBox::Ok)
        return false;
    // The count is made on a snapshot of the options and rows as they stand now, before the window
    // leaves the project page.
    const int shared = tess::ReplacedResultCount(tess::TakeSnapshot(options, rows));
    if (shared == 0) return true;
    const QMessageBox::StandardButton answer = AskWithButtons(
        owner,
        QCoreApplication::translate("Tfrm_Main",
                                    "%1 photos have the same name as another photo of the list; "
                                    "later ones will replace earlier results.")
            .arg(shared),
        {{QMessageBox::Yes, QCoreApplication::translate("Tfrm_Main", "Number them")},
         {QMessageBox::No, QCoreApplication::translate("Tfrm_Main", "Replace")},
         {QMessageBox::Cancel, QCoreApplication::translate("Tfrm_Main", "Cancel")}});
    // Three answers come out as two values: "Number them" gives true with numberShared set,
    // "Replace" gives true with it clear, and "Cancel" gives false, on which btn_StartClick
    // returns before it changes anything.
    numberShared = answer == QMessageBox::Yes;
    return answer != QMessageBox::Cancel;
}

const QString kAppTitle = QStringLiteral("Corvisk Tessarine");
// Also the floor, in both directions, of the first window size that FormCreate fits to the screen.
constexpr int kMinSidePx = 320;        // the list and the right side each keep this width
constexpr int kFrameAllowancePx = 16;  // window-manager borders, left and right together
constexpr int kTitleAllowancePx = 40;  // a title bar, kept free above and below the window

// An error of the core as the error box shows it: in the window's language, a full stop
// at the end.
QString ErrorSentence(const QString& message) {
    // The full stop is looked for after the translation, because the translated sentence may end
    // differently from the core's own text. "Cannot write" becomes "Cannot write.", and a text
    // that already ends in a full stop stays as it is.
    const QString text = TrCoreMessage(message);
    return text.endsWith(u'.') ? text : text + u'.';
}

// "1:05" or "1:02:05".
QString ElapsedText(int seconds) {
    // For 3725 seconds: h = 1, m = 62 % 60 = 2 and s = 5, giving "1:02:05". For 65 seconds: h = 0,
    // m = 1 and s = 5, giving "1:05".
    const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    // Minutes are padded to two digits only when an hour stands before them; seconds are padded in
    // both forms.
    const QString ms =
        QStringLiteral("%1:%2").arg(m, h > 0 ? 2 : 1, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
    return h > 0 ? QString::number(h) + u':' + ms : ms;
}

// The editing keys that a focused text box keeps for itself.
bool IsEditingKey(const QKeySequence& key) {
    // Whole key sequences are compared, so Ctrl+V is in the list while Ctrl+Shift+V is not. A
    // command given one of these keys gives way to a focused text box.
    static const QList<QKeySequence> keys = {
        QKeySequence(Qt::Key_Delete),       QKeySequence(Qt::Key_Backspace),
        QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::CTRL | Qt::Key_C),
        QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_A),
        QKeySequence(Qt::CTRL | Qt::Key_Z)};
    return keys.contains(key);
}

// Tests by class name, so derived widgets count too. A read-only text edit is not a text box here,
// which leaves keys such as Delete and Ctrl+A to the window's commands while it has the focus. No
// focused widget at all gives false.
bool IsTextBox(const QWidget* widget) {
    if (!widget) return false;
    return widget->inherits("QLineEdit") || widget->inherits("QAbstractSpinBox") ||
           (widget->inherits("QTextEdit") && !widget->property("readOnly").toBool()) ||
           (widget->inherits("QPlainTextEdit") && !widget->property("readOnly").toBool());
}

// The built-in picture is the fallback for a theme that lacks the name. Its ":/icons/" path
// resolves only once the icon resources are registered, which the constructor does before it calls
// createActions.
QIcon ToolIcon(const char* themeName, const char* resource) {
    return QIcon::fromTheme(QString::fromLatin1(themeName),
                            QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(resource)));
}

}  // namespace

// The order of the steps matters. The menus and the toolbar take the action pointers that
// createActions fills, the sink is connected to the progress bar made by createLogPage,
// createShortcuts walks the keys collected by addCommand, and FormCreate comes last because it
// sets state on widgets from all the earlier steps.
Tfrm_Main::Tfrm_Main(const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), m_settingsPath(settingsPath) {
    Q_INIT_RESOURCE(icons);
    setObjectName(QStringLiteral("frm_Main"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tessarine.svg")));

    createActions();
    createMenus();
    createToolBar();

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sts_Bar"));
    status->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    sts_Panel = new QLabel(status);
    sts_Panel->setObjectName(QStringLiteral("sts_Panel"));
    sts_Panel->setMinimumWidth(200);
    // The stretch gives this label all the spare width, which pushes the estimate to the right end
    // of the bar.
    status->addWidget(sts_Panel, 1);
    sts_Estimate = new QLabel(status);
    sts_Estimate->setObjectName(QStringLiteral("sts_Estimate"));
    status->addWidget(sts_Estimate);
    setStatusBar(status);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pnl_Pages"));
    createProjectPage();
    createLogPage();
    setCentralWidget(m_pages);

    thr_Process = new Worker(this);
    thr_Process->setObjectName(QStringLiteral("thr_Process"));
    tmr_Elapsed = new QTimer(this);
    tmr_Elapsed->setObjectName(QStringLiteral("tmr_Elapsed"));
    // One tick is one second: the run's elapsed time is a count of these ticks, so another
    // interval would falsify the time shown and the one passed to the run's completion.
    tmr_Elapsed->setInterval(1000);
    connect(tmr_Elapsed, &QTimer::timeout, this, &Tfrm_Main::tmr_ElapsedTimer);

    // The worker's lines and positions arrive queued, in order; job start and the
    // completion, on this thread, call straight through.
    m_sink = new tess::QueuedLogSink(this);
    connect(m_sink, &tess::QueuedLogSink::lineAppended, this, &Tfrm_Main::AppendLogLine);
    connect(m_sink, &tess::QueuedLogSink::progressMaximumChanged, prg_Main,
            &QProgressBar::setMaximum);
    connect(m_sink, &tess::QueuedLogSink::progressPositionChanged, prg_Main,
            &QProgressBar::setValue);
    // Must stay below the connection to setValue. Slots run in the order they were connected, and
    // ShowRunStatus reads the position back from the bar, so the other order would show the count
    // one step late.
    connect(m_sink, &tess::QueuedLogSink::progressPositionChanged, this, [this] {
        // Positions sent while the worker is idle, for example during job start, leave the status
        // text alone.
        if (thr_Process->isRunning()) ShowRunStatus();
    });

    createShortcuts();
    FormCreate();
}

Tfrm_Main::~Tfrm_Main() {
    // The run's body uses the workspace and the sink: it must have returned before they go.
    if (thr_Process->isRunning()) m_run.requestCancel();
    // The request above comes first because this wait blocks the thread; without it the window
    // would hang until the whole run had been worked through.
    thr_Process->wait();
}

// ---------------------------------------------------------------- building the window

QAction* Tfrm_Main::addCommand(const QString& name, const QString& caption, const QKeySequence& key,
                               void (Tfrm_Main::*handler)()) {
    // Builds one command for the menus, the toolbar and the keyboard together. The key is only
    // written into the text after a tab, as in "Save\tCtrl+S", and is not set as the action's own
    // shortcut; createShortcuts makes the real one from m_shortcutActions.
    auto* action = new QAction(this);
    action->setObjectName(name);
    // The shortcut is shown beside the caption; the window dispatches it (FormShortCut).
    action->setText(key.isEmpty() ? caption
                                  : caption + u'\t' + key.toString(QKeySequence::NativeText));
    // The plain caption without the key. The toolbar uses it as the accessible name of its
    // buttons.
    action->setIconText(caption);
    action->setProperty("shortcutKey", key);
    // Keys have to differ between commands, because FormShortCut looks up a single action for a
    // key.
    if (!key.isEmpty()) m_shortcutActions.insert(key, action);
    // A null handler leaves the action without a triggered connection, for a command that is wired
    // up in another way, such as the startup check's toggle.
    if (handler) {
        // An error escaping a command is shown in the error box; the window carries on.
        connect(action, &QAction::triggered, this, [this, handler] {
            // Caught here because an exception must not travel back through Qt's signal and event
            // code, which does not support that.
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                showError(QString::fromUtf8(e.what()));
            }
        });
    }
    return action;
}

// A command passed {} as its key gets no shortcut and stays out of m_shortcutActions. Actions are
// made here once and then shared, so enabling or hiding one takes effect in every menu and toolbar
// that holds it.
void Tfrm_Main::createActions() {
    New1 = addCommand(QStringLiteral("New1"), tr("New"), QKeySequence(Qt::CTRL | Qt::Key_N),
                      &Tfrm_Main::btn_NewClick);
    Open1 = addCommand(QStringLiteral("Open1"), tr("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                       &Tfrm_Main::btn_OpenClick);
    Save1 = addCommand(QStringLiteral("Save1"), tr("Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
                       &Tfrm_Main::btn_SaveClick);
    SaveAs1 = addCommand(QStringLiteral("SaveAs1"), tr("Save As..."), {}, &Tfrm_Main::SaveAs1Click);
    Start1 = addCommand(QStringLiteral("Start1"), tr("Process Photos"), QKeySequence(Qt::Key_F9),
                        &Tfrm_Main::btn_StartClick);
    Exit1 = addCommand(QStringLiteral("Exit1"), tr("Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                       &Tfrm_Main::Exit1Click);
    Paste1 = addCommand(QStringLiteral("Paste1"), tr("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
                        &Tfrm_Main::Paste1Click);
    SelectAll1 = addCommand(QStringLiteral("SelectAll1"), tr("Select All"),
                            QKeySequence(Qt::CTRL | Qt::Key_A), &Tfrm_Main::SelectAll1Click);
    AddFolder1 = addCommand(QStringLiteral("AddFolder1"), tr("Add Folder..."), {},
                            &Tfrm_Main::btn_AddFolderClick);
    Add1 = addCommand(QStringLiteral("Add1"), tr("Add Photos..."),
                      QKeySequence(Qt::CTRL | Qt::Key_D), &Tfrm_Main::btn_AddClick);
    Remove1 = addCommand(QStringLiteral("Remove1"), tr("Remove"), QKeySequence(Qt::Key_Delete),
                         &Tfrm_Main::btn_RemoveClick);
    Properties1 = addCommand(QStringLiteral("Properties1"), tr("Properties..."),
                             QKeySequence(Qt::Key_F4), &Tfrm_Main::Properties1Click);
    OutputSettings1 = addCommand(QStringLiteral("OutputSettings1"), tr("Output Settings..."),
                                 QKeySequence(Qt::Key_F10), &Tfrm_Main::OutputSettings1Click);
    Checkforupdateonstartup1 = addCommand(QStringLiteral("Checkforupdateonstartup1"),
                                          tr("Check for Update on Startup"), {}, nullptr);
    Checkforupdateonstartup1->setCheckable(true);
    // Checked before the connection below exists, so this first state is not written into
    // m_options. FormCreate sets the state again from the loaded settings.
    Checkforupdateonstartup1->setChecked(true);
    // Listens to toggled rather than triggered, so that setChecked from code, as after restoring
    // the defaults, reaches m_options.Update in the same way as a click.
    connect(Checkforupdateonstartup1, &QAction::toggled, this,
            [this](bool on) { m_options.Update = on; });
    RestoreDefaultSettings1 =
        addCommand(QStringLiteral("RestoreDefaultSettings1"), tr("Restore Default Settings"), {},
                   &Tfrm_Main::RestoreDefaultSettings1Click);
    Help1 = addCommand(QStringLiteral("Help1"), tr("Help"), QKeySequence(Qt::Key_F1),
                       &Tfrm_Main::btn_HelpClick);
    Checkforupdate1 = addCommand(QStringLiteral("Checkforupdate1"), tr("Check for Update..."), {},
                                 &Tfrm_Main::Checkforupdate1Click);
    About1 = addCommand(QStringLiteral("About1"), tr("About..."), {}, &Tfrm_Main::About1Click);

    // Toolbar pictures: the desktop theme's where it has a fitting one, ours otherwise.
    New1->setIcon(ToolIcon("document-new", "new.svg"));
    Open1->setIcon(ToolIcon("document-open", "open.svg"));
    Save1->setIcon(ToolIcon("document-save", "save.svg"));
    AddFolder1->setIcon(ToolIcon("folder-new", "add-folder.svg"));
    Add1->setIcon(ToolIcon("list-add", "add-photos.svg"));
    Remove1->setIcon(ToolIcon("list-remove", "remove.svg"));
    Start1->setIcon(ToolIcon("media-playback-start", "process.svg"));
    OutputSettings1->setIcon(ToolIcon("preferences-system", "output-settings.svg"));
    Help1->setIcon(ToolIcon("help-contents", "help.svg"));

    // The keys are written out in these texts and not derived from the actions, so a key changed
    // above must be changed here as well.
    New1->setToolTip(tr("New (Ctrl+N)"));
    Open1->setToolTip(tr("Open (Ctrl+O)"));
    Save1->setToolTip(tr("Save (Ctrl+S)"));
    AddFolder1->setToolTip(tr("Add Folder"));
    Add1->setToolTip(tr("Add Photos (Ctrl+D)"));
    Remove1->setToolTip(tr("Remove (Del)"));
    Start1->setToolTip(tr("Process Photos (F9)"));
    OutputSettings1->setToolTip(tr("Output Settings (F10)"));
    Help1->setToolTip(tr("Help (F1)"));
}

void Tfrm_Main::createMenus() {
    tb_Menu = new QMenuBar(this);
    tb_Menu->setObjectName(QStringLiteral("tb_Menu"));
    // Both rows are locked in place: no right-click menu that would hide the toolbar.
    tb_Menu->setContextMenuPolicy(Qt::PreventContextMenu);
    setMenuBar(tb_Menu);

    File1 = tb_Menu->addMenu(tr("File"));
    File1->setObjectName(QStringLiteral("File1"));
    File1->addActions({New1, Open1});
    File1->addSeparator();
    File1->addActions({Save1, SaveAs1});
    File1->addSeparator();
    File1->addAction(Start1);
    File1->addSeparator();
    File1->addAction(Exit1);

    Edit1 = tb_Menu->addMenu(tr("Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->addActions({Paste1, SelectAll1});
    Edit1->addSeparator();
    Edit1->addActions({AddFolder1, Add1});
    Edit1->addSeparator();
    Edit1->addActions({Remove1, Properties1});
    // The state of Paste is worked out when the menu is about to open rather than tracked with the
    // clipboard. A shortcut opens no menu, so FormShortCut calls the same method itself.
    connect(Edit1, &QMenu::aboutToShow, this, &Tfrm_Main::Edit1Click);

    Settings1 = tb_Menu->addMenu(tr("Settings"));
    Settings1->setObjectName(QStringLiteral("Settings1"));
    Settings1->addAction(OutputSettings1);
    Settings1->addSeparator();
    Settings1->addAction(Checkforupdateonstartup1);
    // This separator is remembered so that ShowUpdateCommands can hide it together with the
    // command above it; otherwise two separators would meet where the command had been.
    m_updateSeparators.append(Settings1->addSeparator());
    Settings1->addAction(RestoreDefaultSettings1);

    Help3 = tb_Menu->addMenu(tr("Help"));
    Help3->setObjectName(QStringLiteral("Help3"));
    Help3->addAction(Help1);
    Help3->addSeparator();
    Help3->addAction(Checkforupdate1);
    m_updateSeparators.append(Help3->addSeparator());
    Help3->addAction(About1);

    // The list's context menu shows the same commands as the Edit menu.
    mnu_Popup = new QMenu(this);
    mnu_Popup->setObjectName(QStringLiteral("mnu_Popup"));
    // The same action objects as in the Edit menu, so there is no second set of enabled states to
    // keep in step.
    mnu_Popup->addActions({Paste1, SelectAll1});
    mnu_Popup->addSeparator();
    mnu_Popup->addActions({AddFolder1, Add1});
    mnu_Popup->addSeparator();
    mnu_Popup->addActions({Remove1, Properties1});
    connect(mnu_Popup, &QMenu::aboutToShow, this, &Tfrm_Main::mnu_PopupPopup);
}

void Tfrm_Main::createToolBar() {
    tb_Main = new QToolBar(tr("Toolbar"), this);
    tb_Main->setObjectName(QStringLiteral("tb_Main"));
    tb_Main->setMovable(false);
    tb_Main->setFloatable(false);
    tb_Main->setIconSize(QSize(24, 24));
    tb_Main->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tb_Main->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, tb_Main);

    // A row without an action stands for a separator. The names become the object names of the
    // buttons, which are separate from those of the actions.
    const struct {
        QAction* action;
        const char* name;
    } buttons[] = {{New1, "btn_New"},
                   {Open1, "btn_Open"},
                   {Save1, "btn_Save"},
                   {nullptr, nullptr},
                   {AddFolder1, "btn_AddFolder"},
                   {Add1, "btn_Add"},
                   {Remove1, "btn_Remove"},
                   {nullptr, nullptr},
                   {Start1, "btn_Start"},
                   {OutputSettings1, "AdvToolBarButton1"},
                   {nullptr, nullptr},
                   {Help1, "btn_Help"}};
    for (const auto& b : buttons) {
        if (!b.action) {
            tb_Main->addSeparator();
            continue;
        }
        tb_Main->addAction(b.action);
        // The toolbar creates the button while adding the action, so it can be fetched only after
        // addAction.
        QWidget* button = tb_Main->widgetForAction(b.action);
        button->setObjectName(QString::fromLatin1(b.name));
        // The buttons show pictures alone; this gives a screen reader the caption to speak.
        button->setAccessibleName(b.action->iconText());
        button->setMinimumSize(32, 32);
    }
}

void Tfrm_Main::createProjectPage() {
    pnl_Project = new QWidget(m_pages);
    pnl_Project->setObjectName(QStringLiteral("pnl_Project"));
    auto* layout = new QHBoxLayout(pnl_Project);
    layout->setContentsMargins(0, 0, 0, 0);

    Splitter1 = new QSplitter(Qt::Horizontal, pnl_Project);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Together with the minimum widths of both sides this makes a drag of the handle stop at 320
    // pixels instead of hiding a side.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setHandleWidth(4);
    layout->addWidget(Splitter1);

    m_model = new PhotoListModel(this);
    lw_Files = new PhotoListView(Splitter1);
    lw_Files->setObjectName(QStringLiteral("lw_Files"));
    // The view gets its selection model here, so the connections to selectionModel() further down
    // have to come after this line.
    lw_Files->setModel(m_model);
    lw_Files->setMinimumWidth(kMinSidePx);
    lw_Files->setAccessibleName(tr("Photos"));
    lw_Files->header()->resizeSection(PhotoListModel::NameColumn, 280);

    pnl_Tip = new EmptyListTip(lw_Files);
    // The tip lies over the list and is in no layout. Watching the list's resize events lets
    // FormResize centre it again whenever the list changes size, whether through the window or the
    // splitter.
    lw_Files->installEventFilter(this);

    pnl_Right = new QWidget(Splitter1);
    pnl_Right->setObjectName(QStringLiteral("pnl_Right"));
    pnl_Right->setMinimumWidth(kMinSidePx);
    auto* right = new QVBoxLayout(pnl_Right);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    pnl_Preview = new PreviewPane(pnl_Right);
    right->addWidget(pnl_Preview, 1);
    // The result preview reads the options of the moment and the list for its estimate.
    pnl_Preview->setOptionsSource([this] { return m_options; });
    pnl_Preview->setListSource([this] {
        QStringList paths;
        for (const tess::PhotoItem& row : m_model->rows()) paths.append(row.fullPath);
        return paths;
    });
    connect(pnl_Preview, &PreviewPane::estimateChanged, sts_Estimate, &QLabel::setText);
    pnl_Options = new TaskPanel(m_options, pnl_Right);
    // The options keep a fixed height, so any change of the window's height goes to the preview,
    // which has the stretch.
    pnl_Options->setFixedHeight(336);
    right->addWidget(pnl_Options);

    // Adding the two in this order fixes the list at index 0 and the right side at index 1, the
    // indexes that the stretch factors and sizes below refer to.
    Splitter1->addWidget(lw_Files);
    Splitter1->addWidget(pnl_Right);
    // The right side gives way first; the list narrows only when the right side is at
    // its minimum, and neither side snaps shut.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // 433 + 355 plus the 4 pixel handle make 792, the first window width set in FormCreate.
    Splitter1->setSizes({433, 355});
    connect(Splitter1, &QSplitter::splitterMoved, this, &Tfrm_Main::Splitter1Moved);

    // A change of the selection refreshes the counts and the enabled commands, but not the
    // preview. The preview follows clicks and released keys through lw_FilesClick, so code that
    // changes the selection or the rows itself has to refresh it too, as btn_RemoveClick and
    // btn_StartClick do.
    connect(lw_Files->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Tfrm_Main::lw_FilesChange);
    connect(lw_Files->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Tfrm_Main::lw_FilesChange);
    connect(m_model, &PhotoListModel::rowsArrived, this, &Tfrm_Main::lw_FilesChange);
    // Insertion, removal and reset together cover the ways the list can change, so the pane can
    // renew what it derives from the list.
    connect(m_model, &QAbstractItemModel::rowsInserted, pnl_Preview, &PreviewPane::listChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, pnl_Preview, &PreviewPane::listChanged);
    connect(m_model, &QAbstractItemModel::modelReset, pnl_Preview, &PreviewPane::listChanged);
    connect(lw_Files, &PhotoListView::clickedAnywhere, this, &Tfrm_Main::lw_FilesClick);
    connect(lw_Files, &PhotoListView::keyReleased, this, &Tfrm_Main::lw_FilesKeyUp);
    connect(lw_Files, &PhotoListView::doubleClickedAnywhere, this, &Tfrm_Main::lw_FilesDblClick);
    connect(lw_Files, &PhotoListView::namesDropped, this, &Tfrm_Main::drop_FilesDrop);
    connect(pnl_Tip, &EmptyListTip::namesDropped, this, &Tfrm_Main::JamDropFiles1Drop);
    connect(lw_Files, &QWidget::customContextMenuRequested, this, &Tfrm_Main::lw_FilesContextMenu);

    m_pages->addWidget(pnl_Project);
}

void Tfrm_Main::createLogPage() {
    pnl_Log = new QWidget(m_pages);
    pnl_Log->setObjectName(QStringLiteral("pnl_Log"));
    auto* layout = new QVBoxLayout(pnl_Log);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    log_Main = new LogView(pnl_Log);
    log_Main->setObjectName(QStringLiteral("log_Main"));
    log_Main->setAccessibleName(tr("Process log"));
    layout->addWidget(log_Main, 1);

    auto* panel1 = new QWidget(pnl_Log);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(80);
    auto* strip = new QVBoxLayout(panel1);
    strip->setContentsMargins(8, 8, 8, 8);
    strip->setSpacing(0);

    auto* progress = new QWidget(panel1);
    progress->setObjectName(QStringLiteral("pnl_Progress"));
    progress->setFixedHeight(28);
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addStretch(1);
    prg_Main = new QProgressBar(progress);
    prg_Main->setObjectName(QStringLiteral("prg_Main"));
    prg_Main->setFixedHeight(20);
    prg_Main->setMinimum(0);
    // A maximum of 1 rather than 0, because a QProgressBar whose minimum and maximum are both 0
    // shows a moving busy indicator.
    prg_Main->setMaximum(0 + 1);
    prg_Main->setValue(0);
    prg_Main->setTextVisible(false);
    progressLayout->addWidget(prg_Main);
    strip->addWidget(progress);

    auto* process = new QWidget(panel1);
    process->setObjectName(QStringLiteral("pnl_Process"));
    process->setFixedHeight(36);
    auto* buttons = new QHBoxLayout(process);
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(4);
    auto makeButton = [process](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, process);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(100, 25);
        return b;
    };
    btn_OpenFolder = makeButton("btn_OpenFolder", tr("Open folder"));
    btn_Process = makeButton("btn_Process", tr("Advance"));
    btn_Cancel = makeButton("btn_Cancel", tr("Cancel"));
    buttons->addWidget(btn_OpenFolder);
    buttons->addStretch(1);
    buttons->addWidget(btn_Process);
    buttons->addWidget(btn_Cancel);
    strip->addWidget(process);
    layout->addWidget(panel1);

    connect(btn_OpenFolder, &QPushButton::clicked, this, &Tfrm_Main::btn_OpenFolderClick);
    connect(btn_Process, &QPushButton::clicked, this, &Tfrm_Main::btn_ProcessClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &Tfrm_Main::btn_CancelClick);
    // A main window has no default button of its own: Enter in the log presses it.
    connect(log_Main, &LogView::enterPressed, this, [this] {
        // btn_StartClick makes Cancel the default for the length of a run, and
        // setRunButtonsFinished hands that role to btn_Process. Enter therefore cancels during a
        // run and leads back to the list afterwards.
        for (QPushButton* b : {btn_Cancel, btn_Process, btn_OpenFolder})
            if (b->isDefault() && b->isEnabled()) {
                b->click();
                return;
            }
    });

    m_pages->addWidget(pnl_Log);
}

void Tfrm_Main::createShortcuts() {
    // One always-enabled shortcut per key: the key is consumed even when its command is
    // disabled. A focused text box keeps the editing keys (it takes them as a shortcut
    // override before any shortcut is looked at).
    for (auto it = m_shortcutActions.cbegin(); it != m_shortcutActions.cend(); ++it) {
        // The shortcut belongs to the window and not to the action, so it still fires while the
        // action is disabled. FormShortCut then decides whether the command may run.
        auto* shortcut = new QShortcut(it.key(), this);
        shortcut->setContext(Qt::WindowShortcut);
        // A key held down runs its command once instead of again and again.
        shortcut->setAutoRepeat(false);
        const QKeySequence key = it.key();
        connect(shortcut, &QShortcut::activated, this, [this, key] { FormShortCut(key); });
    }
}

// ---------------------------------------------------------------- window events

void Tfrm_Main::FormCreate() {
    // The path is empty until a project is opened or saved under a name; btn_SaveClick takes an
    // empty path as the sign to ask for one.
    m_projectPath.clear();
    setWindowTitle(kAppTitle);
    resize(792, 730);
    setMinimumSize(640, 480);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The first size fits the screen's free area with room for the window manager's
        // frame and title bar, so that the title bar is never off the top (large scale
        // factors, large fonts).
        const QRect area = screen->availableGeometry();
        // For a free area of 1366 x 768 the room is 1350 x 688, so the first size of 792 x 730
        // becomes 792 x 688. Centred, it starts at y = 40, which leaves the title bar its space.
        // On a tiny screen the room does not fall below 320 x 320.
        const QSize room = (area.size() - QSize(kFrameAllowancePx, 2 * kTitleAllowancePx))
                               .expandedTo(QSize(kMinSidePx, kMinSidePx));
        // The minimum is lowered first, since a window cannot be resized below its minimum size.
        setMinimumSize(minimumSize().boundedTo(room));
        resize(size().boundedTo(room));
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), area));
    }

    pnl_Tip->setText(
        tr("To add photos use the Add button.\nYou can also drag photos from your file manager."));
    UpdateListState();
    pnl_Preview->setTipVisible(true);
    pnl_Preview->setWhiteBackground(false);
    showProjectPage(true);

    // An unreadable file gives the defaults, like a missing one; the user learns
    // of it only if it cannot be written either, when the window closes.
    QString error;
    if (!tess::LoadSettings(m_settingsPath, m_options, &error)) qWarning("%s", qPrintable(error));
    // Comes after loading, so the panel shows the loaded options. The output folder is looked at
    // after that, because its edit must already hold the stored text before an empty one is
    // replaced by the default.
    pnl_Options->ShowOptions();
    Checkforupdateonstartup1->setChecked(m_options.Update);
    // A build without an update address shows neither update command, and FormShow then arms no
    // startup check.
    ShowUpdateCommands(!tess::DefaultUpdateAddress().isEmpty());
    if (pnl_Options->outputEdit()->text().isEmpty())
        pnl_Options->outputEdit()->setText(tess::DefaultOutputFolder());
}

// Runs once, posted by the first showEvent, when the event loop is running and the window is on
// screen. The names collected before that are moved out of m_intakeNames and go the same way as
// names handed over later.
void Tfrm_Main::FormShow() {
    raise();
    activateWindow();
    pnl_Options->cb_ResizeChange();     // the target size of the loaded preset
    QCoreApplication::processEvents();  // the window paints before anything slow starts
    // Names from the command line, a ".ctj" among them opening that project.
    if (!m_intakeNames.isEmpty()) takeHandedNames(std::exchange(m_intakeNames, {}));
    // After the command-line intake: its dialog was modal.
    if (m_updateCommands && Checkforupdateonstartup1->isChecked()) updateCheck()->ArmStartupCheck();
}

void Tfrm_Main::FormResize() {
    // The splitter keeps each side at least kMinSidePx wide; the tip over the list and
    // the preview tip are centred on integer halves.
    pnl_Tip->fitInto(lw_Files->width() - 8);
    // The tip is fitted to the list's width before this line because the position is worked out
    // from its final size. A list 433 wide and a tip 201 wide give x = 216 - 100 = 116.
    pnl_Tip->move(lw_Files->width() / 2 - pnl_Tip->width() / 2,
                  lw_Files->height() / 2 - pnl_Tip->height() / 2);
}

void Tfrm_Main::Splitter1Moved() {
    FormResize();
}

// Every window shortcut ends here. The command is triggered only when a menu holds it and both the
// menu and the action are enabled; otherwise the key is swallowed without effect.
void Tfrm_Main::FormShortCut(const QKeySequence& key) {
    QAction* action = m_shortcutActions.value(key);
    if (!action) return;
    QWidget* focus = QApplication::focusWidget();
    if (IsTextBox(focus) && IsEditingKey(key)) return;  // not reached: the box takes it
    // On the log page Ctrl+A selects the whole log, for copying, also during a run.
    if (m_pages->currentWidget() == pnl_Log && key == QKeySequence(Qt::CTRL | Qt::Key_A)) {
        log_Main->selectAll();
        return;
    }

    // Focus in the list: the context menu is searched first.
    const bool inList = focus && (focus == lw_Files || lw_Files->isAncestorOf(focus));
    if (inList && mnu_Popup->actions().contains(action)) {
        // No menu is opened by a key press, so the state of Paste is refreshed here before
        // isEnabled is read; it would otherwise date from the last time a menu was shown.
        mnu_PopupPopup();
        if (mnu_Popup->isEnabled() && action->isEnabled()) action->trigger();
        return;
    }
    for (QMenu* menu : {File1, Edit1, Settings1, Help3}) {
        if (!menu->actions().contains(action)) continue;
        // The same refresh of Paste for a key pressed outside the list.
        if (menu == Edit1) Edit1Click();
        // The menu bar and the menus are tested as well as the action, because setCommandsEnabled
        // turns off the menus during a run while most of the actions stay enabled.
        if (tb_Menu->isEnabled() && menu->isEnabled() && action->isEnabled()) action->trigger();
        return;
    }
}

void Tfrm_Main::FormCloseQuery(bool& canClose) {
    // Closing during a run cancels it: the photo in progress is cut short, no other
    // starts, and the window is not torn down while the worker still uses it.
    if (thr_Process->isRunning()) {
        // The request must precede the wait, which holds up this thread until the worker has
        // returned.
        m_run.requestCancel();
        thr_Process->wait();
    }
    QString error;
    // The settings are written on each attempt to close, and a successful write is what lets the
    // window go without a question.
    canClose = tess::SaveSettings(m_settingsPath, m_options, &error);
    if (canClose) return;
    // OK keeps the window open (the settings may be saved after the fault is mended);
    // the other button closes it and gives up the settings.
    QMessageBox box(QMessageBox::Critical, kAppTitle, ErrorSentence(error),
                    QMessageBox::Ok | QMessageBox::Discard, this);
    box.button(QMessageBox::Discard)->setText(tr("Close without Saving"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // Only the discard button closes the window without saved settings. OK and Esc, which stands
    // for OK here, both keep it open.
    canClose = box.exec() == QMessageBox::Discard;
}

void Tfrm_Main::Exit1Click() {
    close();
}

void Tfrm_Main::showError(const QString& message) {
    ShowMessageBox(this, QMessageBox::Critical, kAppTitle, ErrorSentence(message));
}

void Tfrm_Main::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Runs on every show, since the widgets have their real sizes only now and the tip is placed
    // by hand.
    FormResize();
    // Spontaneous events come from the window system, for instance when a minimised window
    // returns. They and any later show must not run the startup steps a second time.
    if (event->spontaneous() || m_shownOnce) return;
    m_shownOnce = true;
    // After the show has finished, so that the window is on screen when an intake starts.
    QTimer::singleShot(0, this, &Tfrm_Main::FormShow);
}

void Tfrm_Main::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    // Done only once the closing is settled, so a window that stays open keeps its update check.
    // The member is tested directly because updateCheck() would create the object just to shut it
    // down.
    if (canClose && m_updateCheck) m_updateCheck->Shutdown();  // waits; shows no result
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void Tfrm_Main::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

bool Tfrm_Main::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it goes on to the base class, and the list handles its resize as
    // usual.
    if (watched == lw_Files && event->type() == QEvent::Resize) FormResize();
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- later commands

void Tfrm_Main::btn_NewClick() {
    m_projectPath.clear();
    setWindowTitle(tess::ProjectWindowTitle(m_projectPath));
    m_model->clear();
    UpdateListState();
    lw_FilesClick();  // the preview refresh: nothing selected, so the tip shows
}

void Tfrm_Main::btn_OpenClick() {
    const QString path = m_projectDialogs.askOpen(this);
    if (path.isEmpty()) return;
    openProjectFile(path);
}

void Tfrm_Main::openProjectFile(const QString& path) {
    if (!tess::IsExistingFile(path)) return;  // a missing name or a folder: nothing happens
    m_model->clear();
    // The preview is emptied before lw_FilesClick, which then finds no path and shows the tip on
    // the plain background.
    clearPreview();
    lw_FilesClick();
    UpdateListState();  // the emptied list, also while the intake runs or the error shows
    m_intakeNames.clear();
    QStringList lines;
    QString error;
    if (!tess::ReadProjectFile(path, lines, &error)) {
        showError(error);
        return;
    }
    m_intakeNames = lines;  // empty lines included: the intake ignores them
    // Reached only after the file has been read, so the title and a later Save refer to a project
    // whose names are really being taken in.
    m_projectPath = path;
    setWindowTitle(tess::ProjectWindowTitle(m_projectPath));
    RunIntake();
}

void Tfrm_Main::btn_SaveClick() {
    // A list that has no file yet is saved through the dialog; SaveAs1Click sets the path and does
    // the writing itself.
    if (m_projectPath.isEmpty()) {
        SaveAs1Click();
        return;
    }
    setWindowTitle(tess::ProjectWindowTitle(m_projectPath));
    writeProject();
}

void Tfrm_Main::SaveAs1Click() {
    const QString path = m_projectDialogs.askSave(this, m_projectPath);
    if (path.isEmpty()) return;
    // The title names the new file even when it cannot be written.
    m_projectPath = path;
    setWindowTitle(tess::ProjectWindowTitle(m_projectPath));
    writeProject();
}

void Tfrm_Main::writeProject() {
    QStringList paths;
    // The project holds the full paths in the order of the rows. The model is read at the moment
    // of writing, so nothing else has to be kept up to date.
    for (const tess::PhotoItem& row : m_model->rows()) paths.append(row.fullPath);
    QString error;
    if (!tess::WriteProjectFile(m_projectPath, paths, &error)) showError(error);
}

void Tfrm_Main::btn_HelpClick() {
    OpenHelpFile(this);
}

void Tfrm_Main::About1Click() {
    Tfrm_About about(this, updateCheck()->homePageAddress());
    about.exec();
}

void Tfrm_Main::Checkforupdate1Click() {
    updateCheck()->Checkforupdate1Click();
}

void Tfrm_Main::ShowUpdateCommands(bool available) {
    // Kept as well as applied, because FormShow asks for it before it arms the startup check.
    m_updateCommands = available;
    Checkforupdate1->setVisible(available);
    Checkforupdateonstartup1->setVisible(available);
    for (QAction* separator : m_updateSeparators) separator->setVisible(available);
}

// One object serves the menu command, the startup check and the home page address of the about
// box. It is made on first use, so a session that needs none of these has none.
UpdateCheck* Tfrm_Main::updateCheck() {
    if (!m_updateCheck) m_updateCheck = new UpdateCheck(this);
    return m_updateCheck;
}

// ---------------------------------------------------------------- hand-over

void Tfrm_Main::takeHandedNames(const QStringList& names) {
    // Clears just the minimised bit, so a window that was maximised before comes back maximised.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    // Added to the names still waiting and not put in their place: several hand-overs during one
    // busy spell are all kept.
    m_handedNames += names;
    if (!m_handedNamesTimer) {
        // Looks again while the window is busy; a drop could not arrive then either.
        m_handedNamesTimer = new QTimer(this);
        m_handedNamesTimer->setInterval(250);
        connect(m_handedNamesTimer, &QTimer::timeout, this, &Tfrm_Main::runHandedNames);
    }
    runHandedNames();
}

void Tfrm_Main::runHandedNames() {
    // Busy covers a running intake, a running job, the log page that stays up after a job, and any
    // open modal dialog. Taking names in then would change the list underneath them.
    const bool busy = m_intakeRunning || isProcessing() ||
                      m_pages->currentWidget() != pnl_Project ||
                      QApplication::activeModalWidget() != nullptr;
    if (busy || m_handedNames.isEmpty()) {
        // The timer runs only while names are waiting and the window is busy. If the window
        // becomes free 600 ms after the first attempt, the tick at 750 ms takes the names.
        if (busy && !m_handedNames.isEmpty())
            m_handedNamesTimer->start();
        else
            m_handedNamesTimer->stop();
        return;
    }
    m_handedNamesTimer->stop();
    // The waiting names are emptied before the intake starts. Its dialog runs an event loop of its
    // own in which new names can arrive, and these then form a fresh batch instead of being lost
    // or taken twice.
    const HandedNames split = SplitHandedNames(std::exchange(m_handedNames, {}));
    // The project goes first because opening it empties the list. RunIntake returns only when its
    // dialog has closed, so the loose names are then added behind the project's photos.
    if (!split.project.isEmpty()) openProjectFile(split.project);
    if (!split.names.isEmpty()) drop_FilesDrop(split.names);
}

void Tfrm_Main::OutputSettings1Click() {
    {
        // The inner block destroys the dialog before the events are processed, so the window can
        // repaint the area it covered.
        Tfrm_Settings dialog(m_options, Tfrm_Settings::General, this);
        dialog.exec();
    }
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- photo list

QList<tess::PhotoItem> Tfrm_Main::photos() const {
    return m_model->rows();
}

void Tfrm_Main::UpdateListState() {
    UpdateListState(lw_Files->selectedCount());
}

// Takes the selected count as an argument so that lw_FilesChange, which needs the number as well,
// does not have it counted twice. The row count alone decides about the tip, processing and Select
// All.
void Tfrm_Main::UpdateListState(int k) {
    const int n = m_model->rowCount();
    pnl_Tip->setVisible(n == 0);
    Remove1->setEnabled(k > 0);
    Properties1->setEnabled(k > 0);
    Start1->setEnabled(n > 0);
    btn_Process->setEnabled(n > 0);
    SelectAll1->setEnabled(n > 0);
    if (n == 0)
        sts_Panel->clear();
    else if (n == 1)
        sts_Panel->setText(tr("1 image"));
    else
        sts_Panel->setText(tr("%n images", nullptr, n));
}

void Tfrm_Main::lw_FilesChange() {
    // Counted once: this runs on every selection change and every batch of arriving rows.
    const int k = lw_Files->selectedCount();
    UpdateListState(k);
    // Appended to the text that UpdateListState has just written anew, as in "12 images (3
    // selected)". Without that rewrite the suffixes would pile up.
    if (k > 0) sts_Panel->setText(sts_Panel->text() + tr(" (%n selected)", nullptr, k));
}

void Tfrm_Main::lw_FilesClick() {
    const QList<int> selected = lw_Files->selectedRowNumbers();
    // The preview shows a photo only for a selection of exactly one row; none or several empty it
    // and bring the tip back.
    if (selected.size() == 1) {
        const QString path = m_model->row(selected.constFirst()).fullPath;
        // Keeps a click on the same row, or the release of any key, from loading the picture
        // again.
        if (pnl_Preview->path() == path) return;  // already shown
        pnl_Preview->setTipVisible(false);
        pnl_Preview->setWhiteBackground(true);
        pnl_Preview->setPath(path);
        return;
    }
    if (!pnl_Preview->path().isEmpty()) clearPreview();
    const bool tip = pnl_Preview->path().isEmpty();
    pnl_Preview->setTipVisible(tip);
    if (tip) pnl_Preview->setWhiteBackground(false);
}

void Tfrm_Main::clearPreview() {
    pnl_Preview->clear();
}

void Tfrm_Main::lw_FilesKeyUp(int key) {
    // Enter opens the photo like a double click. Any other key, the arrows among them, may have
    // moved the selection, so the preview is brought up to date.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        lw_FilesDblClick();
    else
        lw_FilesClick();
}

void Tfrm_Main::lw_FilesDblClick() {
    const QList<int> selected = lw_Files->selectedRowNumbers();
    // With several rows selected the first one is opened; a double click on empty space with
    // nothing selected does nothing.
    if (selected.isEmpty()) return;
    // The default application's result is not reported.
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_model->row(selected.constFirst()).fullPath));
}

void Tfrm_Main::btn_RemoveClick() {
    const QList<int> selected = lw_Files->selectedRowNumbers();
    // When everything is selected the list is cleared in one step instead of row by row. On an
    // empty list both counts are 0, and clearing it changes nothing.
    if (selected.size() == m_model->rowCount())
        m_model->clear();
    else
        m_model->removePhotos(selected);
    UpdateListState();
    lw_FilesClick();  // clears the preview unless one row is left selected
}

void Tfrm_Main::SelectAll1Click() {
    lw_Files->selectAll();
    if (lw_Files->selectedCount() != 1 && !pnl_Preview->path().isEmpty()) clearPreview();
    // The background stays as it was: white after a preview, button face before.
    pnl_Preview->setTipVisible(pnl_Preview->path().isEmpty());
}

void Tfrm_Main::Properties1Click() {
    const QList<int> selected = lw_Files->selectedRowNumbers();
    if (selected.isEmpty()) return;
    const QString path = m_model->row(selected.constFirst()).fullPath;
    // The file may have been moved or deleted since its row was added.
    if (!tess::IsExistingFile(path)) return;
    ShowPhotoProperties(path, this);
}

void Tfrm_Main::Edit1Click() {
    Paste1->setEnabled(HasLocalPaths(QApplication::clipboard()->mimeData()));
}

void Tfrm_Main::mnu_PopupPopup() {
    Edit1Click();  // the same Paste state as the Edit menu
}

void Tfrm_Main::lw_FilesContextMenu(const QPoint& pos) {
    // For a scroll area Qt gives the position relative to the viewport and not to the whole
    // widget, so it is mapped from there; otherwise the header's height would shift the menu.
    mnu_Popup->popup(lw_Files->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------- intake

void Tfrm_Main::RunIntake() {
    // The dialog runs a nested event loop, so this method can be reached again while an intake is
    // open. The flag keeps it to one at a time.
    if (m_intakeRunning) return;
    m_intakeRunning = true;
    {
        Tfrm_Insert dialog(
            m_intakeNames, [this] { return m_model->fullPaths(); }, this);
        // Rows enter the model in batches while exec() is still running, so the list fills behind
        // the dialog, and rows that arrived before an abort stay.
        connect(&dialog, &Tfrm_Insert::rowsAdded, m_model, &PhotoListModel::insertPhotos);
        dialog.exec();
    }
    // The flag is still set here on purpose: a drop that waited behind the dialog is delivered now
    // and ignored, instead of starting a second intake from inside this one.
    QCoreApplication::processEvents();
    m_intakeRunning = false;
    activateWindow();  // the keyboard comes back from the closed dialog
    lw_Files->setFocus();
    m_intakeNames.clear();
    UpdateListState();
}

void Tfrm_Main::btn_AddClick() {
    const QStringList files = AskPhotoFiles(this);
    if (files.isEmpty()) return;
    m_intakeNames = files;
    RunIntake();
}

void Tfrm_Main::btn_AddFolderClick() {
    const QString folder = AskPhotoFolder(this);
    if (folder.isEmpty()) return;
    m_intakeNames = {folder};
    RunIntake();
}

void Tfrm_Main::Paste1Click() {
    // Tested before the assignment, so a running intake keeps its m_intakeNames.
    if (m_intakeRunning) return;
    m_intakeNames = ReadClipboardFiles();
    RunIntake();
}

void Tfrm_Main::drop_FilesDrop(const QStringList& paths) {
    if (m_intakeRunning) return;  // a drop never changes the names of a running intake
    m_intakeNames = paths;
    RunIntake();
}

void Tfrm_Main::JamDropFiles1Drop(const QStringList& paths) {
    drop_FilesDrop(paths);
}

// ---------------------------------------------------------------- task panel command

void Tfrm_Main::RestoreDefaultSettings1Click() {
    if (ShowMessageBox(this, QMessageBox::Question, kAppTitle,
                       tr("Are you sure you want to restore default settings?"),
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The defaults go into the record first and the controls are then refreshed from it, in the
    // same order as at startup. The last call works out the target size for the restored preset.
    tess::RestoreDefaults(m_options);
    pnl_Options->ShowOptions();
    Checkforupdateonstartup1->setChecked(m_options.Update);
    pnl_Options->cb_ResizeChange();
}

// ---------------------------------------------------------------- run and log page

bool Tfrm_Main::isProcessing() const {
    return thr_Process->isRunning();
}

void Tfrm_Main::showProjectPage(bool project) {
    m_pages->setCurrentWidget(project ? pnl_Project : pnl_Log);
    // The tip is placed by hand, so it is centred again after a change of page.
    FormResize();
}

// Turns off the widgets and, apart from Help, not the actions. The enabled states that
// UpdateListState gave the actions are thus kept and show again when the bars are turned back on.
void Tfrm_Main::setCommandsEnabled(bool enabled) {
    tb_Main->setEnabled(enabled);
    tb_Menu->setEnabled(enabled);
    File1->setEnabled(enabled);
    Edit1->setEnabled(enabled);
    Settings1->setEnabled(enabled);
    Help1->setEnabled(enabled);
}

// Used at the end of a run and also when a start is refused after the log page has come up, so the
// user can get back to the list in both cases.
void Tfrm_Main::setRunButtonsFinished() {
    btn_OpenFolder->setEnabled(true);
    btn_Process->setEnabled(true);
    btn_Process->setDefault(true);
    btn_Cancel->setDefault(false);
    btn_Cancel->setEnabled(false);
}

void Tfrm_Main::btn_StartClick() {
    if (thr_Process->isRunning()) return;
    // This and the checks that follow come before the first change to the window, so each early
    // return leaves the project page just as it was.
    if (!tess::HasTask(m_options)) {
        ShowMessageBox(this, QMessageBox::Warning, tr("Warning"),
                       TrCoreMessage(QString::fromLatin1(tess::kNoTaskMessage)));
        return;
    }
    // The environment's limits, read as the batch command reads them: a bad value starts
    // no run.
    QString limitsError;
    if (!m_run.readLimits(limitsError)) {
        showError(limitsError);
        return;
    }
    bool numberShared = false;
    if (!ConfirmRunStart(this, m_options, m_model->rows(), numberShared)) return;
    // Clearing the selection does not touch the preview by itself; the call below empties it.
    lw_Files->clearSelection();
    lw_FilesClick();

    showProjectPage(false);
    btn_OpenFolder->setEnabled(false);
    btn_Cancel->setEnabled(true);
    btn_Cancel->setDefault(true);
    btn_Process->setDefault(false);
    btn_Process->setEnabled(false);

    // With the focus in the log, Enter reaches the default button, which is Cancel from here on.
    log_Main->setFocus();
    log_Main->clearLines();
    prg_Main->setValue(0);

    // Job start runs on this thread, and its log lines reach the view at once. Its result decides
    // whether the worker is started; the refused cases return before the menus are turned off.
    switch (m_run.start(m_options, m_model->rows(), *m_sink, numberShared)) {
        case tess::JobStartStatus::Started:
            break;
        case tess::JobStartStatus::NoTask:
            return;  // checked above
        case tess::JobStartStatus::FolderTextEmpty:
            showError(QString::fromLatin1(tess::kEmptyFolderError));
            setRunButtonsFinished();
            return;
        case tess::JobStartStatus::FolderNotMade:
            setRunButtonsFinished();
            return;
    }

    // From here the menus and the toolbar stay off until btn_ProcessClick, beyond the end of the
    // run and for as long as the log is shown.
    setCommandsEnabled(false);
    m_elapsedSeconds = 0;
    tmr_Elapsed->start();
    ShowRunStatus();
    // At least 1, because a maximum of 0 would turn the bar into a busy indicator.
    prg_Main->setMaximum(std::max<qsizetype>(1, m_run.snapshot().Photos.size()));
    // A cancel left over from the run before must not stop this one. It has to happen before the
    // worker starts, since afterwards it could wipe out a request the user has just made.
    m_run.clearCancel();
    // The first function runs on the worker and reaches the window only through the sink's queued
    // signals. The second touches widgets, so it has to run on the user-interface thread once the
    // first has returned.
    thr_Process->start([this] { m_run.process(*m_sink); }, [this] { thr_ProcessTerminate(); });
}

void Tfrm_Main::AppendLogLine(const QString& text, int colour, const QString& reason) {
    // The colour crosses the signal as a plain int and gets its type back here.
    log_Main->appendLine(text, static_cast<tess::LogColour>(colour), reason);
}

void Tfrm_Main::tmr_ElapsedTimer() {
    ++m_elapsedSeconds;
    ShowRunStatus();
}

void Tfrm_Main::ShowRunStatus() {
    // The total comes from the run's snapshot and the position from the bar, giving for example "3
    // of 12 photos done, 1:05 elapsed".
    sts_Panel->setText(tr("%1 of %2 photos done, %3 elapsed")
                           .arg(prg_Main->value())
                           .arg(m_run.snapshot().Photos.size())
                           .arg(ElapsedText(m_elapsedSeconds)));
}

void Tfrm_Main::btn_CancelClick() {
    // This only asks for the end. The buttons and the status keep their running state until the
    // worker has returned and thr_ProcessTerminate is called.
    m_run.requestCancel();
}

void Tfrm_Main::thr_ProcessTerminate() {
    // Stopped first, so that no further tick comes between the time handed to the completion and
    // the time shown in the status bar.
    tmr_Elapsed->stop();
    m_run.complete(m_elapsedSeconds, *m_sink);
    ShowRunStatus();
    setRunButtonsFinished();
}

void Tfrm_Main::btn_ProcessClick() {
    // The counterpart of the call in btn_StartClick. After a refused start the commands are still
    // on, and the call changes nothing.
    setCommandsEnabled(true);
    showProjectPage(true);
    lw_FilesChange();  // the list's count again instead of the run's
}

void Tfrm_Main::btn_OpenFolderClick() {
    const QString folder = ExpandHome(pnl_Options->outputEdit()->text());
    // Checked first because openUrl would open a path that names a file in that file's own
    // application. An empty or missing folder gets the message below.
    if (tess::IsExistingFolder(folder)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        return;
    }
    ShowMessageBox(this, QMessageBox::Information, tr("Warning"),
                   tr("Unable to open the directory."));
}
