// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/unit_Insert.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui_language.h"
#include "app/worker.h"
#include "intake/intake_rules.h"

namespace {

// How often the rows and the newest progress text are handed to the user-interface
// thread: often enough that the label moves smoothly, seldom enough that the list takes
// rows in batches of hundreds rather than one by one.
constexpr int kHandOverMs = 25;

constexpr int kImagePx = 32;

}  // namespace

// The icons live in this static library, whose resource initialiser the linker would
// otherwise drop; registering twice is harmless.
static void RegisterIcons() {
    Q_INIT_RESOURCE(icons);
}

Tfrm_Insert::Tfrm_Insert(const QStringList& names, std::function<QSet<QString>()> listedPaths,
                         QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      m_names(names),
      m_listedPaths(std::move(listedPaths)) {
    FormCreate();
}

Tfrm_Insert::~Tfrm_Insert() {
    // The stages write into this object: stop them and wait before any member goes.
    m_abort = true;
    thr_Search->wait();
    thr_Add->wait();
}

void Tfrm_Insert::FormCreate() {
    setObjectName(QStringLiteral("frm_Insert"));
    setModal(true);
    // Wide enough for the progress texts of a translation (the label never re-lays the
    // dialog, so the longest is measured here).
    int textPx = 0;
    for (const QString& text : {TrCoreMessage(tess::SearchProgressText(888888)),
                                TrCoreMessage(tess::AddProgressText(888888, 888888))})
        textPx = std::max(textPx, fontMetrics().horizontalAdvance(text));
    resize(std::max(350, textPx + 2 * kImagePx + 40), 102);
    RegisterIcons();

    pnl_Scan = new QFrame(this);
    pnl_Scan->setObjectName(QStringLiteral("pnl_Scan"));
    pnl_Scan->setFrameShape(QFrame::StyledPanel);
    pnl_Scan->setFrameShadow(QFrame::Raised);

    Image1 = new QLabel(pnl_Scan);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kImagePx, kImagePx);
    Image1->setPixmap(QIcon(QStringLiteral(":/icons/tessarine.svg"))
                          .pixmap(QSize(kImagePx, kImagePx), devicePixelRatioF()));

    lbl_Add = new QLabel(tr("Searching for photos..."), pnl_Scan);
    lbl_Add->setObjectName(QStringLiteral("lbl_Add"));
    lbl_Add->setMinimumHeight(36);
    lbl_Add->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // As wide as the panel whatever its text: a new progress text never re-lays the dialog.
    lbl_Add->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    Button1 = new QPushButton(tr("Abort"), pnl_Scan);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumSize(75, 25);
    Button1->setDefault(true);

    // The label spans the panel and the button sits centred below it; the picture keeps
    // to the left, balanced by a spacer of its width on the right so the text stays centred.
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(lbl_Add);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(Button1);
    buttonRow->addStretch();
    column->addLayout(buttonRow);
    column->addStretch();

    auto* row = new QHBoxLayout(pnl_Scan);
    row->setContentsMargins(10, 4, 10, 10);
    row->addWidget(Image1, 0, Qt::AlignVCenter);
    row->addLayout(column, 1);
    row->addSpacing(kImagePx);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pnl_Scan);

    thr_Search = new Worker(this);
    thr_Search->setObjectName(QStringLiteral("thr_Search"));
    thr_Add = new Worker(this);
    thr_Add->setObjectName(QStringLiteral("thr_Add"));

    tmr_Refresh = new QTimer(this);
    tmr_Refresh->setObjectName(QStringLiteral("tmr_Refresh"));
    tmr_Refresh->setInterval(kHandOverMs);

    connect(Button1, &QPushButton::clicked, this, &Tfrm_Insert::Button1Click);
    connect(tmr_Refresh, &QTimer::timeout, this, &Tfrm_Insert::tmr_RefreshTimer);
    tmr_Refresh->start();
}

void Tfrm_Insert::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_started) return;
    m_started = true;
    // Queued, so that the dialog has painted before the search starts.
    QTimer::singleShot(0, this, &Tfrm_Insert::FormShow);
}

void Tfrm_Insert::FormShow() {
    thr_Search->start([this] { thr_SearchExecute(); }, [this] { thr_SearchTerminate(); });
}

void Tfrm_Insert::reject() {
    if (!m_finished) {
        Button1Click();  // the dialog closes when the running stage has ended
        return;
    }
    QDialog::reject();
}

void Tfrm_Insert::Button1Click() {
    m_abort = true;
    // Rows not yet handed over are dropped: what the list shows now is what stays. A row
    // posted after this sees the flag under the same lock and is dropped too.
    QMutexLocker lock(&m_lock);
    m_pendingRows.clear();
}

void Tfrm_Insert::thr_SearchExecute() {
    tess::SearchCallbacks callbacks;
    callbacks.progress = [this](int found) { postProgress(Stage::Search, found, 0); };
    m_addedFolders.clear();
    m_candidates = tess::SearchCandidates(m_names, m_abort, callbacks, &m_addedFolders);
}

void Tfrm_Insert::thr_SearchTerminate() {
    flushPending();
    if (m_abort) {
        finish();  // an abort while searching adds nothing
        return;
    }
    m_listed = m_listedPaths ? m_listedPaths() : QSet<QString>();
    thr_Add->start([this] { thr_AddExecute(); }, [this] { thr_AddTerminate(); });
}

void Tfrm_Insert::thr_AddExecute() {
    tess::AddCallbacks callbacks;
    callbacks.progress = [this](int index, int count) {
        postProgress(Stage::Add, index, count);
        if (m_addPause) m_addPause(index);
    };
    callbacks.row = [this](const tess::PhotoItem& row) { postRow(row); };
    tess::AddCandidates(m_candidates, m_listed, m_abort, callbacks, &m_addedFolders);
}

void Tfrm_Insert::thr_AddTerminate() {
    flushPending();
    finish();
}

void Tfrm_Insert::tmr_RefreshTimer() {
    flushPending();
}

void Tfrm_Insert::postProgress(Stage stage, int a, int b) {
    QMutexLocker lock(&m_lock);
    m_pendingStage = stage;
    m_pendingA = a;
    m_pendingB = b;
}

void Tfrm_Insert::postRow(const tess::PhotoItem& row) {
    QMutexLocker lock(&m_lock);
    if (m_abort) return;
    m_pendingRows.append(row);
}

void Tfrm_Insert::flushPending() {
    QList<tess::PhotoItem> rows;
    Stage stage = Stage::None;
    int a = 0;
    int b = 0;
    {
        QMutexLocker lock(&m_lock);
        rows.swap(m_pendingRows);
        std::swap(stage, m_pendingStage);
        a = m_pendingA;
        b = m_pendingB;
    }
    // The rows first: the newest text names the candidate after the last row handed over.
    if (!rows.isEmpty()) Q_EMIT rowsAdded(rows);
    if (stage != Stage::None) {
        const QString text = TrCoreMessage(stage == Stage::Search ? tess::SearchProgressText(a)
                                                                  : tess::AddProgressText(a, b));
        if (text != lbl_Add->text()) {
            lbl_Add->setText(text);
            Q_EMIT progressShown(text);
        }
    }
}

void Tfrm_Insert::finish() {
    m_finished = true;
    tmr_Refresh->stop();
    done(m_abort ? QDialog::Rejected : QDialog::Accepted);
}
