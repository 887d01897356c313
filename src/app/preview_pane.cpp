#include "app/preview_pane.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "app/preview_decoder.h"
#include "app/worker.h"

PreviewImage::PreviewImage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("img_Main"));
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

void PreviewImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (m_picture.isNull()) return;
    // Fitted (never enlarged) and centred; a picture decoded for another size is scaled
    // until its new decode arrives.
    const qreal dpr = devicePixelRatioF();
    const QSize box = (QSizeF(size()) * dpr).toSize();
    const QSize fit = FitPreviewSize(m_picture.size(), box);
    const QSizeF logical = QSizeF(fit) / dpr;
    const QRectF target((width() - logical.width()) / 2.0, (height() - logical.height()) / 2.0,
                        logical.width(), logical.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, fit != m_picture.size());
    painter.drawImage(target, m_picture);
}

struct PreviewPane::Request {
    QString path;
    QSize boxPx;
    std::atomic<bool> abort{false};
    QImage result;
};

PreviewPane::PreviewPane(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnl_Preview"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    img_Main = new PreviewImage(this);
    layout->addWidget(img_Main);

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
    pnl_PreviewTip->raise();

    thr_Preview = new Worker(this);
    thr_Preview->setObjectName(QStringLiteral("thr_Preview"));

    m_resizeTimer = new QTimer(this);
    m_resizeTimer->setSingleShot(true);
    m_resizeTimer->setInterval(120);
    connect(m_resizeTimer, &QTimer::timeout, this, [this] {
        if (m_path.isEmpty()) return;
        m_wanted = true;
        request();
    });
}

PreviewPane::~PreviewPane() {
    if (m_running) m_running->abort.store(true);
    thr_Preview->wait();
}

void PreviewPane::setPath(const QString& path) {
    if (path == m_path) return;
    m_path = path;
    m_resizeTimer->stop();
    img_Main->setPicture({});
    m_wanted = !path.isEmpty();
    request();
}

void PreviewPane::request() {
    if (m_running) {
        // Superseded: the decode still running is cut short and its result dropped.
        m_running->abort.store(true);
        return;  // startNext() runs when the worker has ended
    }
    startNext();
}

void PreviewPane::startNext() {
    if (!m_wanted || m_path.isEmpty()) return;
    m_wanted = false;
    auto req = std::make_shared<Request>();
    req->path = m_path;
    req->boxPx = (QSizeF(img_Main->size()) * devicePixelRatioF()).toSize().expandedTo({1, 1});
    m_running = req;
    thr_Preview->start([req] { req->result = DecodePreview(req->path, req->boxPx, &req->abort); },
                       [this, req] {
                           m_running.reset();
                           const bool current =
                               req->path == m_path && !req->abort.load() && !m_wanted;
                           if (current) {
                               img_Main->setPicture(req->result);
                               Q_EMIT pictureReady(req->path, !req->result.isNull());
                           }
                           startNext();
                       });
}

bool PreviewPane::isDecoding() const {
    return thr_Preview->isRunning();
}

void PreviewPane::setTipVisible(bool visible) {
    pnl_PreviewTip->setVisible(visible);
    if (visible) centreTip();
}

bool PreviewPane::isTipVisible() const {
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
    pnl_PreviewTip->move(width() / 2 - pnl_PreviewTip->width() / 2,
                         height() / 2 - pnl_PreviewTip->height() / 2);
}

void PreviewPane::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    centreTip();
    if (!m_path.isEmpty()) m_resizeTimer->start();
}
