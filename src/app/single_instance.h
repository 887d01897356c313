// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One window per user: a second `tessarine FILES...` hands its names to the window that
// already runs and ends, instead of opening a second window.
//
// The window listens on a local socket in the user's runtime folder (mode 0700; the
// socket itself is user-only, and a peer of another user is refused). The message is
// the names as absolute paths in UTF-8, one a line, ended by an empty line; the
// window answers "ok" once it has taken them. Names containing a line feed cannot be
// sent that way: HandOver refuses them and the caller starts a window of its own.
// User-interface thread only (Listen and the signal); HandOver blocks.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// Names from the command line or a hand-over as the window takes them: the last one
// ending in ".ctj" (any case) is a project to open; the others, in order, are taken in
// as a drop would be (after the project, when there is one).
struct HandedNames {
    QString project;
    QStringList names;
};
HandedNames SplitHandedNames(const QStringList& names);

class SingleInstance : public QObject {
    Q_OBJECT

  public:
    static constexpr int kHandOverTimeoutMs = 3000;
    static constexpr qsizetype kMessageLimit = 4 * 1024 * 1024;  // bytes one hand-over may send
    // Connections held at once (more are closed at once), and how long one may take to
    // send its whole message before it is closed: a peer that connects and sends nothing
    // holds no descriptor for long.
    static constexpr int kMaxConnections = 16;
    static constexpr int kMessageTimeMs = 3000;

    // serverName: the socket's name or path; tests give their own.
    explicit SingleInstance(const QString& serverName = DefaultServerName(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // The user's socket: <runtime folder>/org.corvisk.Tessarine.socket.
    static QString DefaultServerName();

    // Sends the names (relative ones made absolute against the working folder) to the
    // window listening on serverName. True when that window took them; false when none
    // listens, it did not answer in time, a name holds a line feed, or the socket belongs
    // to another user (nothing is sent then).
    static bool HandOver(const QStringList& names, const QString& serverName = DefaultServerName(),
                         int timeoutMs = kHandOverTimeoutMs);

    // Starts listening; a socket left behind by a window that ended without removing it
    // is replaced. False when another window listens already (or the socket cannot be
    // made): this window then simply receives nothing.
    bool Listen();
    bool isListening() const;
    const QString& serverName() const { return m_serverName; }
    // Tests shorten it.
    void setMessageTimeMs(int ms) { m_messageTimeMs = ms; }
    int openConnections() const { return m_open; }

  Q_SIGNALS:
    // Names handed over by another process, in its order; emitted after the answer.
    void namesReceived(const QStringList& names);

  private:
    void acceptConnections();
    void readMessage(QLocalSocket* socket);

    QString m_serverName;
    QLocalServer* m_server = nullptr;
    int m_open = 0;  // accepted connections not yet closed
    int m_messageTimeMs = kMessageTimeMs;
};
