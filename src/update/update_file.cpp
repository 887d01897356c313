// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/update_file.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

#include "update/build_addresses.h"

namespace tess {

namespace {

constexpr int kMaxRedirects = 5;
constexpr int kAbortPollMs = 50;

}  // namespace

QString DefaultUpdateAddress() {
    return QString::fromUtf8(TESSARINE_UPDATE_URL_TEXT);
}

QString DefaultHomePageAddress() {
    return QString::fromUtf8(TESSARINE_HOMEPAGE_URL_TEXT);
}

QUrl UpdateUrl(const QString& address) {
    const QString text = address.trimmed();
    if (text.isEmpty()) return {};
    QUrl url(text, QUrl::StrictMode);
    // "host/update.txt" and "host:8080/update.txt" have no scheme of ours; QUrl reads the
    // latter's "host" as one, so look for "://" instead.
    if (!text.contains(QLatin1String("://")))
        url = QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

std::optional<QByteArray> FetchUpdateFile(const UpdateRequest& request) {
    const QUrl url = UpdateUrl(request.address);
    if (url.isEmpty()) return std::nullopt;
    if (request.abort && request.abort->load()) return std::nullopt;

    // No cache is set on the manager, and the request asks for the network anyway.
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest networkRequest(url);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setMaximumRedirectsAllowed(kMaxRedirects);
    networkRequest.setTransferTimeout(request.timeoutMs);

    // Deleted before the manager it belongs to.
    std::unique_ptr<QNetworkReply> reply(manager.get(networkRequest));
    QByteArray body;
    bool cut = false;
    QEventLoop loop;
    // Drain as data arrives, so that no more than the limit is ever buffered here; one
    // byte over the limit tells a long body from one of exactly the limit.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (cut) return;
        body += reply->read(kUpdateBodyLimit + 1 - body.size());
        if (body.size() > kUpdateBodyLimit) {
            body.truncate(kUpdateBodyLimit);
            cut = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A server that sends a byte now and then never trips the inactivity time-out.
    bool tooLong = false;
    QTimer total;
    total.setSingleShot(true);
    QObject::connect(&total, &QTimer::timeout, &loop, [&] {
        tooLong = true;
        reply->abort();
    });
    total.start(request.totalTimeoutMs);
    QTimer abortPoll;
    if (request.abort) {
        QObject::connect(&abortPoll, &QTimer::timeout, &loop, [&] {
            if (request.abort->load()) reply->abort();
        });
        abortPoll.start(kAbortPollMs);
    }
    if (!reply->isFinished()) loop.exec();

    const bool abandoned = request.abort && request.abort->load();
    if (abandoned || tooLong) return std::nullopt;
    // Only a success status carries an update file; a redirect that was not followed (to
    // a less safe address) ends without an error, and a cut body without its status check.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) return std::nullopt;
    if (!cut) {
        if (reply->error() != QNetworkReply::NoError) return std::nullopt;
        body += reply->read(kUpdateBodyLimit - body.size());
    }
    return body;
}

QStringList SplitUpdateLines(const QByteArray& body) {
    const QString text = QString::fromLatin1(body);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

UpdateOutcome ReadUpdateFile(const QByteArray& body, const QString& productVersion) {
    const QStringList lines = SplitUpdateLines(body);
    if (lines.size() < 2 || lines.at(1).isEmpty()) return {};
    if (lines.at(1) == productVersion) return {};
    return {true, lines.at(1)};
}

UpdateOutcome CheckForUpdate(const UpdateRequest& request, const QString& productVersion) {
    try {
        const std::optional<QByteArray> body = FetchUpdateFile(request);
        if (!body) return {};
        return ReadUpdateFile(*body, productVersion);
    } catch (...) {
        return {};  // a failed check counts as no update
    }
}

}  // namespace tess
