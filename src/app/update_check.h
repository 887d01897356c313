// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's update check: the worker thr_Update, the start-up timer
// tmr_Update, the manual and found flags, and the result boxes.
//
//  - ArmStartupCheck(): the first showing (after any command-line intake) when
//    "Check for Update on Startup" is ticked; 500 ms later the check starts, once.
//  - Checkforupdate1Click(): "Check for Update..."; a check already running is not
//    started again, it only reports its result as a manual one.
//  - Shutdown(): the window is closing; abandons a running request, waits for the
//    worker and shows no result from then on.
//
// The request runs on the worker; the boxes and the browser call run on the
// user-interface thread after the worker has ended. Box texts: "A new version is
// online: <version>" (plain text, cut at kShownVersionLength characters) with
// Yes/No, or "No update available." after a manual check; caption "Update".
// Lives on the user-interface thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>

class QTimer;
class QWidget;
class Worker;

class UpdateCheck : public QObject {
    Q_OBJECT

  public:
    static constexpr int kStartupDelayMs = 500;
    static constexpr int kShownVersionLength = 100;

    // owner: parent of the boxes and of this object.
    explicit UpdateCheck(QWidget* owner);
    ~UpdateCheck() override;

    // The build's addresses, time-out and ProductVersion unless replaced (tests).
    void setUpdateAddress(const QString& address) { m_updateAddress = address; }
    void setHomePageAddress(const QString& address) { m_homePageAddress = address; }
    void setProductVersion(const QString& version) { m_productVersion = version; }
    const QString& homePageAddress() const { return m_homePageAddress; }

    void ArmStartupCheck();
    void Checkforupdate1Click();
    void Shutdown();

    bool isRunning() const;

    // The text of the announcement for a version read from the update file.
    static QString AnnouncementText(const QString& version);

  Q_SIGNALS:
    // After a check's result has been handled (any box has been closed).
    void checkEnded();

  private:
    void tmr_UpdateTimer();
    void StartCheck();
    void thr_UpdateTerminate(bool found, const QString& version);

    QPointer<QWidget> m_owner;
    Worker* m_worker = nullptr;  // thr_Update
    QTimer* m_timer = nullptr;   // tmr_Update
    QString m_updateAddress;
    QString m_homePageAddress;
    QString m_productVersion;
    int m_timeoutMs;
    // Set by "Check for Update...", cleared once the result has been handled; the
    // found flag is the outcome each check hands to its end handler.
    bool m_manual = false;
    bool m_closing = false;
    std::atomic<bool> m_abort{false};
};
