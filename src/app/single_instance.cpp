// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"
#include "util/paths.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace {

const QByteArray kAnswer = "ok\n";
const QByteArray kEnd = "\n\n";

// The peer must run as this user, on either end; the folder and socket modes already keep
// others out, and this holds even where a runtime folder is missing and the socket lies
// in /tmp.
bool PeerIsThisUser(const QLocalSocket* socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                   &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

}  // namespace

HandedNames SplitHandedNames(const QStringList& names) {
    HandedNames split;
    for (const QString& name : names) {
        if (name.endsWith(QLatin1String(".ctj"), Qt::CaseInsensitive))
            split.project = name;
        else if (!name.isEmpty())
            split.names.append(name);
    }
    return split;
}

SingleInstance::SingleInstance(const QString& serverName, QObject* parent)
    : QObject(parent), m_serverName(serverName) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultServerName() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) return runtime + QStringLiteral("/org.corvisk.Tessarine.socket");
    return QStringLiteral("org.corvisk.Tessarine-%1").arg(geteuid());
}

bool SingleInstance::HandOver(const QStringList& names, const QString& serverName, int timeoutMs) {
    QByteArray message;
    for (const QString& name : names) {
        if (name.isEmpty()) continue;
        if (name.contains(u'\n')) return false;
        // The name's bytes, so that a name that is not UTF-8 arrives as it is.
        const std::string bytes = tess::LocalPath(QFileInfo(name).absoluteFilePath());
        message += QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())) + '\n';
    }
    message += '\n';
    if (message.size() > kMessageLimit) return false;

    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) return false;
    // A socket of another user (one put in /tmp under our name) gets no names of ours.
    if (!PeerIsThisUser(&socket)) return false;
    socket.write(message);
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) return false;
        answer += socket.readAll();
    }
    return answer == kAnswer;
}

bool SingleInstance::isListening() const {
    return m_server && m_server->isListening();
}

bool SingleInstance::Listen() {
    if (isListening()) return true;
    // A live window answers a connection. (Listening with access options would not fail
    // on a socket in use: it binds elsewhere and renames over the name.) A socket file
    // left by a window that did not end cleanly answers nothing and is replaced.
    {
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(500)) return false;
    }
    QLocalServer::removeServer(m_serverName);
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxConnections);
    if (!m_server->listen(m_serverName)) return false;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (m_open >= kMaxConnections || !PeerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_open;
        connect(socket, &QObject::destroyed, this, [this] { --m_open; });
        // A message not complete in time: the peer is gone or never meant to send one.
        QTimer::singleShot(m_messageTimeMs, socket, [socket] {
            if (socket->property("answered").toBool()) return;
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        if (socket->bytesAvailable() > 0) readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket* socket) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    if (buffer.size() > kMessageLimit) {
        socket->abort();
        return;
    }
    const qsizetype end = buffer.startsWith('\n') ? 0 : buffer.indexOf(kEnd);
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    QStringList names;
    if (end > 0)
        for (const QByteArray& line : buffer.left(end).split('\n'))
            if (!line.isEmpty()) names.append(tess::PathFromLocal(line.toStdString()));
    socket->setProperty("buffer", QByteArray());
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->setProperty("answered", true);
    socket->write(kAnswer);
    socket->disconnectFromServer();
    // After the answer, so that the other process ends while this window takes them in.
    QMetaObject::invokeMethod(
        this, [this, names] { Q_EMIT namesReceived(names); }, Qt::QueuedConnection);
}
