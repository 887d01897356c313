// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/preview_pane.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>

#include "app/preview_decoder.h"
#include "app/worker.h"
#include "processing/log_sink.h"
#include "processing/preview_result.h"

namespace {

// The pause after the last change of the photo or the options before a result is made.
constexpr int kResultPauseMs = 300;
// How often the options are looked at for a change while that matters.
constexpr int kOptionsLookMs = 100;
// A box no picture exceeds: the decode keeps the result's own size.
constexpr QSize kWholePicture(1 << 20, 1 << 20);

// "6000 x 4000 JPEG" (without the format when the header says none).
QString PixelsText(const tess::PictureFacts& facts) {
    QString text =
        QString::number(facts.widthPx) + QStringLiteral(" x ") + QString::number(facts.heightPx);
    if (!facts.formatName.isEmpty()) text += u' ' + facts.formatName;
    return text;
}

// The photo's line: "6000 x 4000 JPEG, 8.1 MB"; what is known of it when the header or the
// file cannot be read.
QString SourceLine(const tess::PictureFacts& facts) {
    // A negative size means the file could not be read. With a size but no width, the line is the
    // size alone, such as "8.1 MB".
    if (facts.bytes < 0) return {};
    const QString bytes = tess::ByteSizeText(facts.bytes);
    return facts.widthPx > 0 ? PixelsText(facts) + QStringLiteral(", ") + bytes : bytes;
}

}  // namespace

PreviewImage::PreviewImage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("img_Main"));
    // Qt no longer clears the widget before painting, so paintEvent() has to fill the whole
    // rectangle itself, also when there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_background = palette().color(QPalette::Window);
}

void PreviewImage::setPicture(const QImage& picture) {
    m_picture = picture;
    update();
}

void PreviewImage::setBackground(const QColor& colour) {
    if (colour == m_background) return;
    m_background = colour;
    update();
}

void PreviewImage::setActualSize(bool actual) {
    if (actual == m_actual) return;
    m_actual = actual;
    update();
}

// Turns the picture's own pixels into the widget's logical units: 3000 x 2000 pixels at a device
// ratio of 1.5 give 2000 x 1333.
QSize PreviewImage::actualSizeHint() const {
    return (QSizeF(m_picture.size()) / devicePixelRatioF()).toSize();
}

void PreviewImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (m_picture.isNull()) return;
    // Fitted (never enlarged) and centred; a picture decoded for another size is scaled
    // until its new decode arrives. At 100 % the picture keeps its own pixels.
    const qreal dpr = devicePixelRatioF();
    // The fit is worked out in device pixels and divided back for drawing. A widget of 400 x 300
    // at ratio 2 has a box of 800 x 600; a 400 x 300 picture is not enlarged, so it is drawn 200 x
    // 150 logical units large at (100, 75).
    const QSize box = (QSizeF(size()) * dpr).toSize();
    const QSize fit = m_actual ? m_picture.size() : FitPreviewSize(m_picture.size(), box);
    const QSizeF logical = QSizeF(fit) / dpr;
    // The offsets stop at 0, so that a picture larger than the widget starts at its top left
    // corner instead of outside it.
    const QRectF target(qMax(0.0, (width() - logical.width()) / 2.0),
                        qMax(0.0, (height() - logical.height()) / 2.0), logical.width(),
                        logical.height());
    // Smoothing is only for a scaled picture; at its own size it could blur pixels that should be
    // shown as they are.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, fit != m_picture.size());
    painter.drawImage(target, m_picture);
}

void PreviewImage::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void PreviewImage::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs the left button both pressed and released over the widget; dragging off it
    // before the release cancels the click.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->pos());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click) Q_EMIT clicked();
}

// Shared by the pane and the worker function, whose lambdas keep it alive. The inputs are set
// before the start and the outputs read after the end; in between only abort is touched from both
// sides, hence the atomic.
struct PreviewPane::Request {
    QString path;
    QSize boxPx;
    std::atomic<bool> abort{false};
    QImage result;
    tess::PictureFacts facts;
};

// One result (or only the list's sum) on thr_Result; the worker reads nothing else.
struct PreviewPane::ResultRequest {
    QString path;  // empty: the list's sum only
    tess::JobOptions options;
    tess::JobSnapshot snapshot;
    QSize boxPx;
    std::atomic<bool> cancel{false};
    bool sumList = false;
    QStringList listPaths;
    // The value of m_listGeneration when listPaths was taken; resultEnded() compares the two to
    // tell whether the sum still belongs to the present list.
    int listGeneration = 0;

    tess::PictureFacts source;
    tess::ResultPreview made;
    QImage fitted;  // the result fitted into boxPx
    QImage whole;   // at its own size
    qint64 listBytes = -1;
};

PreviewPane::PreviewPane(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnl_Preview"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);

    auto* switchRow = new QHBoxLayout;
    switchRow->setContentsMargins(3, 3, 3, 0);
    switchRow->setSpacing(0);
    btn_Original = new QToolButton(this);
    btn_Original->setObjectName(QStringLiteral("btn_Original"));
    btn_Original->setText(tr("Original"));
    btn_Result = new QToolButton(this);
    btn_Result->setObjectName(QStringLiteral("btn_Result"));
    btn_Result->setText(tr("Result"));
    m_modes = new QButtonGroup(this);
    m_modes->setExclusive(true);
    for (QToolButton* button : {btn_Original, btn_Result}) {
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);  // reached with Tab, switched with Space
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_modes->addButton(button);
        switchRow->addWidget(button);
    }
    btn_Original->setChecked(true);
    btn_Original->setToolTip(tr("Show the photo as it is"));
    btn_Result->setToolTip(tr("Show the photo as the run would write it with these options"));
    switchRow->addStretch(1);
    layout->addLayout(switchRow);

    scr_Preview = new QScrollArea(this);
    scr_Preview->setObjectName(QStringLiteral("scr_Preview"));
    scr_Preview->setFrameShape(QFrame::NoFrame);
    scr_Preview->setAlignment(Qt::AlignCenter);
    // While fitted, the image widget follows the viewport's size. setActualSize() switches this
    // off, because then the widget must be able to outgrow the viewport and be scrolled.
    scr_Preview->setWidgetResizable(true);
    img_Main = new PreviewImage(scr_Preview);
    scr_Preview->setWidget(img_Main);
    layout->addWidget(scr_Preview, 1);

    lbl_PreviewInfo = new QLabel(this);
    lbl_PreviewInfo->setObjectName(QStringLiteral("lbl_PreviewInfo"));
    lbl_PreviewInfo->setContentsMargins(4, 0, 4, 2);
    lbl_PreviewInfo->setTextFormat(Qt::PlainText);
    lbl_PreviewInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lbl_PreviewInfo);

    pnl_PreviewTip = new QFrame(this);
    pnl_PreviewTip->setObjectName(QStringLiteral("pnl_PreviewTip"));
    auto* tipLayout = new QVBoxLayout(pnl_PreviewTip);
    tipLayout->setContentsMargins(6, 3, 6, 3);
    lbl_Preview = new QLabel(tr("Preview"), pnl_PreviewTip);
    lbl_Preview->setObjectName(QStringLiteral("lbl_Preview"));
    lbl_Preview->setAlignment(Qt::AlignCenter);
    lbl_Preview->setAttribute(Qt::WA_TranslucentBackground);
    QPalette tipPalette = lbl_Preview->palette();
    tipPalette.setColor(QPalette::WindowText, QColor(159, 159, 159));
    lbl_Preview->setPalette(tipPalette);
    tipLayout->addWidget(lbl_Preview);
    pnl_PreviewTip->adjustSize();
    // The tip is in no layout: it floats above its siblings, and centreTip() places it.
    pnl_PreviewTip->raise();

    thr_Preview = new Worker(this);
    thr_Preview->setObjectName(QStringLiteral("thr_Preview"));
    thr_Result = new Worker(this);
    thr_Result->setObjectName(QStringLiteral("thr_Result"));

    // Each resize restarts this timer, so dragging a border leads to one decode, 120 ms after the
    // last step, rather than one for each step.
    m_resizeTimer = new QTimer(this);
    m_resizeTimer->setSingleShot(true);
    m_resizeTimer->setInterval(120);
    connect(m_resizeTimer, &QTimer::timeout, this, [this] {
        if (m_path.isEmpty()) return;
        m_wanted = true;
        request();
    });
    tmr_Result = new QTimer(this);
    tmr_Result->setObjectName(QStringLiteral("tmr_Result"));
    tmr_Result->setSingleShot(true);
    tmr_Result->setInterval(kResultPauseMs);
    connect(tmr_Result, &QTimer::timeout, this, &PreviewPane::startResult);
    tmr_Options = new QTimer(this);
    tmr_Options->setInterval(kOptionsLookMs);
    connect(tmr_Options, &QTimer::timeout, this, &PreviewPane::tmr_OptionsTimer);

    // Connected to clicked, not toggled: setMode() checks the button itself, which would otherwise
    // call back into it.
    connect(btn_Original, &QToolButton::clicked, this, &PreviewPane::btn_OriginalClick);
    connect(btn_Result, &QToolButton::clicked, this, &PreviewPane::btn_ResultClick);
    connect(img_Main, &PreviewImage::clicked, this, &PreviewPane::img_MainClick);
}

PreviewPane::~PreviewPane() {
    // Both flags are raised before the first wait, so the two workers wind down side by side
    // rather than one after the other.
    if (m_running) m_running->abort.store(true);
    if (m_resultRunning) m_resultRunning->cancel.store(true);
    thr_Preview->wait();
    thr_Result->wait();
}

void PreviewPane::setPath(const QString& path) {
    if (path == m_path) return;
    m_path = path;
    m_resizeTimer->stop();
    // The old photo's pictures and texts go before the new decode starts, so the pane is blank
    // rather than showing them under the new path. The estimate's samples stay: they depend on the
    // options, not on the photo selected.
    m_original = QImage();
    m_sourceLine.clear();
    m_result = QImage();
    m_resultWhole = QImage();
    m_resultBytes.clear();
    m_resultLine.clear();
    m_resultFailed = false;
    setActualSize(false);
    showPicture();
    showInfo();
    // With an empty path nothing is wanted, and request() then merely cuts short a decode that is
    // still running.
    m_wanted = !path.isEmpty();
    request();
    // A result of the photo before is cancelled; none of it is shown.
    if (m_resultRunning) m_resultRunning->cancel.store(true);
    m_resultCurrent = false;
    if (resultWanted()) scheduleResult();
    updateOptionsWatch();
}

void PreviewPane::request() {
    if (m_running) {
        // Superseded: the decode still running is cut short and its result dropped.
        m_running->abort.store(true);
        return;  // startNext() runs when the worker has ended
    }
    startNext();
}

// Reads m_path only now, so quick changes collapse into the last one. With A decoding, choosing B
// and then C aborts A; when it ends, C is decoded and B never is.
void PreviewPane::startNext() {
    if (!m_wanted || m_path.isEmpty()) return;
    m_wanted = false;
    auto req = std::make_shared<Request>();
    req->path = m_path;
    // The box is in device pixels, so the picture is sharp on a scaled screen, and at least 1 x 1,
    // as a viewport squeezed to nothing would give an empty box.
    req->boxPx =
        (QSizeF(scr_Preview->viewport()->size()) * devicePixelRatioF()).toSize().expandedTo({1, 1});
    m_running = req;
    thr_Preview->start(
        [req] {
            req->result = DecodePreview(req->path, req->boxPx, &req->abort);
            if (!req->abort.load()) req->facts = tess::SourceFacts(req->path);
        },
        [this, req] {
            // Released before startNext() below, since request() takes a set m_running to mean
            // that a decode is under way.
            m_running.reset();
            // Comparing paths is not enough: going from A to B and back to A, or resizing, leaves
            // the same path on a decode that was superseded. The abort flag and m_wanted catch
            // those cases.
            const bool current = req->path == m_path && !req->abort.load() && !m_wanted;
            if (current) {
                m_original = req->result;
                m_sourceLine = SourceLine(req->facts);
                showPicture();
                showInfo();
                Q_EMIT pictureReady(req->path, !req->result.isNull());
            }
            // Runs whether or not the result was used; it does nothing unless a newer request has
            // set m_wanted.
            startNext();
        });
}

bool PreviewPane::isDecoding() const {
    return thr_Preview->isRunning();
}

bool PreviewPane::isMakingResult() const {
    // The pause before the start counts as well, so a result that is scheduled but not yet begun
    // is reported as being made.
    return thr_Result->isRunning() || tmr_Result->isActive();
}

void PreviewPane::setTipVisible(bool visible) {
    pnl_PreviewTip->setVisible(visible);
    if (visible) centreTip();
}

bool PreviewPane::isTipVisible() const {
    // isHidden() looks at the tip's own state; isVisible() would also be false while the window
    // around it is not shown.
    return !pnl_PreviewTip->isHidden();
}

void PreviewPane::setWhiteBackground(bool white) {
    // The sheet colour of the theme: white in a light one, dark in a dark one.
    img_Main->setBackground(palette().color(white ? QPalette::Base : QPalette::Window));
}

bool PreviewPane::hasWhiteBackground() const {
    return img_Main->background() == palette().color(QPalette::Base);
}

void PreviewPane::centreTip() {
    // Integer halves, as the window's layout places both tips.
    pnl_PreviewTip->adjustSize();
    // Each length is halved on its own, which can differ by a pixel from halving the difference: a
    // pane 300 wide and a tip 81 wide give 150 - 40 = 110, not 219 / 2 = 109.
    pnl_PreviewTip->move(width() / 2 - pnl_PreviewTip->width() / 2,
                         height() / 2 - pnl_PreviewTip->height() / 2);
}

void PreviewPane::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    centreTip();
    // At actual size the scroll area leaves the widget's size alone, so it is set here. Growing it
    // to the viewport keeps a small picture centred and the background filled to the edges.
    if (img_Main->isActualSize())
        img_Main->resize(img_Main->actualSizeHint().expandedTo(scr_Preview->viewport()->size()));
    if (!m_path.isEmpty()) m_resizeTimer->start();
}

// ---------------------------------------------------------------- results

void PreviewPane::setOptionsSource(std::function<tess::JobOptions()> options) {
    m_optionsSource = std::move(options);
    // The present options become the baseline, so the first look of the timer does not take them
    // for a change.
    if (m_optionsSource) m_watchedOptions = m_optionsSource();
    updateOptionsWatch();
}

void PreviewPane::setListSource(std::function<QStringList()> paths) {
    m_listSource = std::move(paths);
    listChanged();
}

void PreviewPane::listChanged() {
    // A sum still running for the former list no longer matches this number and is dropped when it
    // ends.
    ++m_listGeneration;
    m_listBytes = -1;
    updateEstimate();
    // Summed after the next result, or at once when the estimate waits for it.
    if (m_listSource && (!m_estimate.isEmpty() || resultWanted())) {
        m_resultPending = true;
        // With the worker busy or the pause running, the pending flag is enough: resultEnded() or
        // the timer's timeout will find it.
        if (!thr_Result->isRunning() && !tmr_Result->isActive()) tmr_Result->start();
    }
}

void PreviewPane::setMode(Mode mode) {
    if (mode == m_mode) return;
    m_mode = mode;
    (mode == Mode::Original ? btn_Original : btn_Result)->setChecked(true);
    setActualSize(false);
    showPicture();
    showInfo();
    // A request for this photo that was not cancelled will still deliver its result, so switching
    // to Original and back while it runs does not queue a second one.
    const bool underWay =
        m_resultRunning && m_resultRunning->path == m_path && !m_resultRunning->cancel.load();
    if (resultWanted() && !m_resultCurrent && !underWay) {
        // At once (or as soon as the worker is free): the switch is no burst of edits.
        m_resultPending = true;
        tmr_Result->stop();
        // When the worker is busy this returns with m_resultPending still set, and resultEnded()
        // starts the work.
        startResult();
    }
    updateOptionsWatch();
}

void PreviewPane::btn_OriginalClick() {
    setMode(Mode::Original);
}

void PreviewPane::btn_ResultClick() {
    setMode(Mode::Result);
}

void PreviewPane::img_MainClick() {
    // Only a result can be shown at 100 %: it is kept at its own size too, whereas the original
    // was decoded just for the viewport's box.
    if (m_mode != Mode::Result || m_result.isNull()) return;
    setActualSize(!img_Main->isActualSize());
}

void PreviewPane::setActualSize(bool actual) {
    if (actual == img_Main->isActualSize()) return;
    // The flag has to change first, as showPicture() reads it to choose between the whole result
    // and the fitted one.
    img_Main->setActualSize(actual);
    showPicture();
    // Switched on again, this makes the scroll area size the widget to the viewport by itself;
    // switched off, the size is set by hand below.
    scr_Preview->setWidgetResizable(!actual);
    if (actual)
        img_Main->resize(img_Main->actualSizeHint().expandedTo(scr_Preview->viewport()->size()));
}

bool PreviewPane::resultWanted() const {
    return m_mode == Mode::Result && !m_path.isEmpty() && m_optionsSource;
}

tess::JobOptions PreviewPane::currentOptions() const {
    return m_optionsSource ? m_optionsSource() : tess::JobOptions();
}

void PreviewPane::updateOptionsWatch() {
    // The options matter to a shown result and to the estimate, so with samples at hand they are
    // watched in Original mode too.
    const bool watch = m_optionsSource && (resultWanted() || !m_estimate.isEmpty());
    // Started only when idle: start() on a running timer begins its interval anew, and frequent
    // calls could put off the look for as long as they last.
    if (watch && !tmr_Options->isActive())
        tmr_Options->start();
    else if (!watch)
        tmr_Options->stop();
}

void PreviewPane::tmr_OptionsTimer() {
    // Changes are found by comparing values, not through signals, so an option changed and set
    // back between two looks goes unnoticed and costs nothing.
    const tess::JobOptions now = currentOptions();
    if (now == m_watchedOptions) return;
    m_watchedOptions = now;
    // The samples were made with other options.
    m_estimate.clear();
    updateEstimate();
    if (resultWanted()) {
        // The running result was made from the old options. Cancelling it and clearing
        // m_resultCurrent also makes showInfo() grey the line until the new result is in.
        if (m_resultRunning) m_resultRunning->cancel.store(true);
        m_resultCurrent = false;
        showInfo();
        scheduleResult();
    }
}

void PreviewPane::scheduleResult() {
    m_resultPending = true;
    tmr_Result->start();  // restarted by every change: one result after the last
}

void PreviewPane::startResult() {
    // The early return leaves m_resultPending as it is, so the wish is not lost while the worker
    // is busy.
    if (thr_Result->isRunning() || !m_resultPending) return;  // resultEnded() comes back here
    m_resultPending = false;
    auto req = std::make_shared<ResultRequest>();
    if (resultWanted() && !m_resultCurrent) {
        req->path = m_path;
        req->options = currentOptions();
        // The snapshot and the options are taken here, before the start, so the worker has its own
        // copy and never calls the options source.
        req->snapshot = tess::PreviewSnapshot(req->options, m_path);
        req->boxPx = (QSizeF(scr_Preview->viewport()->size()) * devicePixelRatioF())
                         .toSize()
                         .expandedTo({1, 1});
    }
    // The list's sum on its own after a result, so that a long list never holds a result
    // back.
    if (req->path.isEmpty() && m_listBytes < 0 && m_listSource) {
        req->sumList = true;
        req->listPaths = m_listSource();
        req->listGeneration = m_listGeneration;
    }
    // Nothing may be left to do, for instance when the mode went back to Original during the pause
    // and the sum is already known.
    if (req->path.isEmpty() && !req->sumList) return;
    m_resultRunning = req;
    thr_Result->start(
        [req] {
            if (!req->path.isEmpty()) {
                req->source = tess::SourceFacts(req->path);
                req->made = tess::PreviewResult(req->snapshot, 0, req->cancel);
                // Empty bytes mean that no file was made; whole and fitted then stay null.
                if (!req->made.bytes.isEmpty() && !req->cancel.load()) {
                    // Decoded as any viewer would decode the file.
                    const tess::InMemoryFile file(req->made.bytes);
                    req->whole = DecodePreview(file.path(), kWholePicture, &req->cancel);
                    // The fitted picture is scaled from the whole one, which saves a second
                    // decode. When the result already fits, both share the same image data.
                    const QSize fit = FitPreviewSize(req->whole.size(), req->boxPx);
                    req->fitted = fit == req->whole.size()
                                      ? req->whole
                                      : req->whole.scaled(fit, Qt::IgnoreAspectRatio,
                                                          Qt::SmoothTransformation);
                }
            }
            if (req->sumList) req->listBytes = tess::TotalSourceBytes(req->listPaths);
        },
        [this, req] { resultEnded(req); });
}

void PreviewPane::resultEnded(const std::shared_ptr<ResultRequest>& req) {
    // Cleared first, so that the look at the options below finds no running request to cancel and
    // startResult() can put a new one in its place.
    m_resultRunning.reset();
    // If the list changed from generation 4 to 5 during the sum, the sum for 4 is ignored and
    // m_listBytes stays negative, which asks for a new one.
    if (req->sumList && req->listGeneration == m_listGeneration) m_listBytes = req->listBytes;
    // A change since the start cancelled it, or is still in its pause: not shown.
    const bool current =
        !req->path.isEmpty() && !req->cancel.load() && req->path == m_path && !m_resultCurrent;
    if (current) {
        // The regular look can be up to one interval behind. This one brings it up to date: on a
        // change it clears the samples and schedules a new result, and the comparison below then
        // rejects this one.
        tmr_OptionsTimer();  // a change not yet seen drops the result below
        if (req->options == currentOptions()) {
            const tess::ResultPreview& made = req->made;
            m_resultCurrent = true;
            m_resultFailed = !made.failure.isEmpty();
            if (m_resultFailed) {
                m_result = QImage();
                m_resultWhole = QImage();
                m_resultBytes.clear();
                // The reason takes the place of the size line, and showInfo() colours it red.
                m_resultLine = made.failure;
            } else {
                m_result = req->fitted;
                m_resultWhole = req->whole;
                m_resultBytes = made.bytes;
                m_resultLine = PixelsText(made.facts) + QStringLiteral(", ") +
                               tess::ByteSizeText(made.facts.bytes);
                // Adds the source in brackets, as in "(from 6000 x 4000, 8.1 MB)", or the file
                // size alone when the header gave no width.
                if (req->source.bytes >= 0) {
                    const QString from =
                        req->source.widthPx > 0
                            ? QString::number(req->source.widthPx) + QStringLiteral(" x ") +
                                  QString::number(req->source.heightPx) + QStringLiteral(", ")
                            : QString();
                    m_resultLine +=
                        tr(" (from %1%2)").arg(from, tess::ByteSizeText(req->source.bytes));
                }
                // Each successful result is a sample of source size against written size, from
                // which updateEstimate() projects the whole list.
                m_estimate.add(req->path, req->source.bytes, made.facts.bytes);
            }
            showPicture();
            showInfo();
            updateEstimate();
            Q_EMIT resultReady(req->path, !m_resultFailed);
        }
    } else {
        // Reached for a sum-only request as well, whose total may be just what the estimate was
        // waiting for.
        updateEstimate();
    }
    // A first sample makes the list's sum necessary. The request that brought it did not sum, so
    // another round is asked for.
    if (m_listBytes < 0 && m_listSource && !m_estimate.isEmpty()) m_resultPending = true;
    // If the pause is running, its timeout starts the work; starting now would cut short a burst
    // of edits.
    if (m_resultPending && !tmr_Result->isActive()) startResult();
}

void PreviewPane::showPicture() {
    if (m_mode == Mode::Original)
        img_Main->setPicture(m_original);
    else
        img_Main->setPicture(img_Main->isActualSize() ? m_resultWhole : m_result);
    // A new result may differ in size from the last, so at 100 % the widget is resized with each
    // picture.
    if (img_Main->isActualSize())
        img_Main->resize(img_Main->actualSizeHint().expandedTo(scr_Preview->viewport()->size()));
}

void PreviewPane::showInfo() {
    QPalette palette = lbl_PreviewInfo->palette();
    const bool failed = m_mode == Mode::Result && m_resultFailed;
    if (failed) {
        const tess::LogRgb red = tess::LogColourRgb(tess::LogColour::Red);
        palette.setColor(QPalette::WindowText, QColor(red.r, red.g, red.b));
    } else {
        // Taken from the pane's palette, not the label's, which may still hold the red of an
        // earlier failure.
        palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
    }
    lbl_PreviewInfo->setPalette(palette);
    if (m_path.isEmpty()) {
        lbl_PreviewInfo->clear();
    } else if (m_mode == Mode::Original) {
        lbl_PreviewInfo->setText(m_sourceLine);
        // Undoes the greying that Result mode may have left behind.
        lbl_PreviewInfo->setEnabled(true);
    } else {
        lbl_PreviewInfo->setText(m_resultLine);
        // Greyed while a newer result is on its way.
        lbl_PreviewInfo->setEnabled(m_resultCurrent);
    }
}

void PreviewPane::updateEstimate() {
    QString text;
    // Needs both a sample and the list's sum; without either the text is empty, which withdraws an
    // estimate announced before.
    if (!m_estimate.isEmpty() && m_listBytes >= 0)
        text = tr("about %1 in all").arg(tess::ByteSizeText(m_estimate.estimateBytes(m_listBytes)));
    // Listeners hear only of a changed text: new samples that still round to the same size stay
    // silent.
    if (text != m_estimateText) {
        m_estimateText = text;
        Q_EMIT estimateChanged(text);
    }
    // The samples may have just appeared or been cleared, and whether the options are watched
    // depends on them.
    updateOptionsWatch();
}
