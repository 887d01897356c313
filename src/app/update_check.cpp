// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/update_check.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "app/worker.h"
#include "update/update_file.h"
#include "update/version_info.h"

namespace {

// Runs one update check at a time on a worker thread and shows its result in a box on the
// user-interface thread. The start-up timer and the manual request both end in StartCheck, which
// hands the worker a copied request and a shared outcome; the end handler reads that outcome once
// the body has returned. m_manual decides whether a check that found nothing is reported.
// m_closing, once set by Shutdown, stays set and keeps further checks and boxes from starting.
const char* const kCaption = QT_TRANSLATE_NOOP("UpdateCheck", "Update");

// A modal information box; the text is plain text (it may hold what a server sent).
// The box is owned here, not by the owner, which may go away while it is open.
int ShowBox(QWidget* owner, const QString& text, QMessageBox::StandardButtons buttons) {
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Information,
                        QCoreApplication::translate("UpdateCheck", kCaption), text, buttons, owner);
    box->setTextFormat(Qt::PlainText);
    const int answer = box->exec();
    // An owner destroyed during exec() has already deleted the box as its child; the QPointer is
    // then null and this delete does nothing.
    delete box.data();
    return answer;
}

}  // namespace

UpdateCheck::UpdateCheck(QWidget* owner)
    : QObject(owner),
      m_owner(owner),
      m_worker(new Worker(this)),
      m_timer(new QTimer(this)),
      m_updateAddress(tess::DefaultUpdateAddress()),
      m_homePageAddress(tess::DefaultHomePageAddress()),
      m_productVersion(tess::ReadVersionInfo().ProductVersion),
      m_timeoutMs(tess::kUpdateTimeoutMs) {
    setObjectName(QStringLiteral("UpdateCheck"));
    m_worker->setObjectName(QStringLiteral("thr_Update"));
    m_timer->setObjectName(QStringLiteral("tmr_Update"));
    m_timer->setInterval(kStartupDelayMs);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &UpdateCheck::tmr_UpdateTimer);
}

UpdateCheck::~UpdateCheck() {
    Shutdown();
}

bool UpdateCheck::isRunning() const {
    return m_worker->isRunning();
}

void UpdateCheck::ArmStartupCheck() {
    if (!m_closing) m_timer->start();
}

void UpdateCheck::tmr_UpdateTimer() {
    m_timer->stop();
    StartCheck();
}

void UpdateCheck::Checkforupdate1Click() {
    if (m_closing) return;
    m_manual = true;
    // A running check keeps what it has found and reports it as a manual one.
    if (isRunning()) return;
    StartCheck();
}

void UpdateCheck::StartCheck() {
    if (m_closing || isRunning()) return;
    // The worker gets copies; its outcome comes back through the end handler only.
    tess::UpdateRequest request;
    request.address = m_updateAddress;
    request.timeoutMs = m_timeoutMs;
    // The body holds the address of a member, so this object must not go away before the body has
    // returned; Shutdown's wait sees to that.
    request.abort = &m_abort;
    const QString productVersion = m_productVersion;
    auto outcome = std::make_shared<tess::UpdateOutcome>();
    m_worker->start([request, productVersion,
                     outcome] { *outcome = tess::CheckForUpdate(request, productVersion); },
                    [this, outcome] { thr_UpdateTerminate(outcome->found, outcome->version); });
}

QString UpdateCheck::AnnouncementText(const QString& version) {
    return QCoreApplication::translate(
               "UpdateCheck",
               "A new version is online: %1\n\nWould you like to visit the home page now?\n")
        .arg(version.left(kShownVersionLength));
}

void UpdateCheck::thr_UpdateTerminate(bool found, const QString& version) {
    if (m_closing) return;
    // ShowBox runs an event loop in which this object can be destroyed, so self is tested before a
    // member is touched again.
    const QPointer<UpdateCheck> self(this);
    if (found) {
        const int answer =
            ShowBox(m_owner, AnnouncementText(version), QMessageBox::Yes | QMessageBox::No);
        if (!self) return;
        if (answer == QMessageBox::Yes && !m_closing)
            QDesktopServices::openUrl(QUrl(m_homePageAddress));
    } else if (m_manual) {
        ShowBox(m_owner, QCoreApplication::translate("UpdateCheck", "No update available."),
                QMessageBox::Ok);
        if (!self) return;
    }
    m_manual = false;
    Q_EMIT checkEnded();
}

void UpdateCheck::Shutdown() {
    m_closing = true;
    m_timer->stop();
    // Set before the wait, which would otherwise last as long as the request does. An end handler
    // still queued afterwards returns at its m_closing test.
    m_abort = true;
    m_worker->wait();
}
