#include "app/unit_Main.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include "options/settings_file.h"

namespace {

const QString kAppTitle = QStringLiteral("Corvisk Tessarine");

}  // namespace

Tfrm_Main::Tfrm_Main(const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), m_settingsPath(settingsPath) {
    setObjectName(QStringLiteral("frm_Main"));
    FormCreate();
}

Tfrm_Main::~Tfrm_Main() = default;

void Tfrm_Main::FormCreate() {
    m_projectPath.clear();
    setWindowTitle(kAppTitle);
    resize(792, 730);
    setMinimumSize(640, 480);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));

    // An unreadable file gives the defaults, like a missing one; the user learns
    // of it only if it cannot be written either, when the window closes.
    QString error;
    if (!tess::LoadSettings(m_settingsPath, m_options, &error)) qWarning("%s", qPrintable(error));
    if (m_options.Output.isEmpty()) m_options.Output = tess::DefaultOutputFolder();
}

void Tfrm_Main::FormShow() {
    raise();
    activateWindow();
    tess::UpdateTargetSize(m_options);  // cb_ResizeChange once, for the loaded preset
}

void Tfrm_Main::FormCloseQuery(bool& canClose) {
    QString error;
    canClose = tess::SaveSettings(m_settingsPath, m_options, &error);
    if (!canClose) ShowError(error);
}

void Tfrm_Main::ShowError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, kAppTitle, text.endsWith(u'.') ? text : text + u'.',
                    QMessageBox::Ok, this);
    box.exec();
}

void Tfrm_Main::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous() || m_shownOnce) return;
    m_shownOnce = true;
    FormShow();
}

void Tfrm_Main::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}
