// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The update check's core: fetch the small update file over HTTP and read the
// newest published version from its second line.
//
// The body is outside input: at most kUpdateBodyLimit bytes are read, and nothing
// from it is ever opened or run; callers show the version text as plain text.
// Every function is reentrant. FetchUpdateFile blocks and runs its own event loop,
// so it belongs on a worker thread (a QCoreApplication must exist).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <optional>

namespace tess {

inline constexpr int kUpdateTimeoutMs = 3000;             // without data, counted again per piece
inline constexpr int kUpdateTotalTimeoutMs = 30000;       // the whole check, however data trickles
inline constexpr qsizetype kUpdateBodyLimit = 64 * 1024;  // bytes of the body read at most

// The build's addresses (CMake cache variables TESSARINE_UPDATE_URL and
// TESSARINE_HOMEPAGE_URL). An empty update address means no check ever asks.
QString DefaultUpdateAddress();
QString DefaultHomePageAddress();

// The address as it is requested: an address without a scheme is taken as
// "http://" followed by it. Anything but an http:// or https:// address with a host
// (and an empty text) gives an empty QUrl: it is never requested.
QUrl UpdateUrl(const QString& address);

struct UpdateRequest {
    QString address;
    int timeoutMs = kUpdateTimeoutMs;
    int totalTimeoutMs = kUpdateTotalTimeoutMs;
    // When set and it becomes true, the request is abandoned (the window closing).
    const std::atomic<bool>* abort = nullptr;
};

// One GET, always from the server (no cache), redirects only to addresses no less
// safe. Returns the body of a 2xx response, cut at kUpdateBodyLimit bytes (the rest is
// not downloaded); nothing when the address is not requested, the connection fails,
// either time-out runs out (timeoutMs without data, totalTimeoutMs in all), the status
// is not 2xx or the request was abandoned.
std::optional<QByteArray> FetchUpdateFile(const UpdateRequest& request);

// The body as single-byte text split into lines at each CR, LF or CR LF; a break at the
// very end starts no further line.
QStringList SplitUpdateLines(const QByteArray& body);

struct UpdateOutcome {
    bool found = false;
    QString version;  // line 2 of the update file when found
};

// Found when the body has a second line that is not empty and differs from
// productVersion as text (case and spaces count; an older version is found too).
UpdateOutcome ReadUpdateFile(const QByteArray& body, const QString& productVersion);

// Fetch and read; no error escapes: a failed request finds nothing.
UpdateOutcome CheckForUpdate(const UpdateRequest& request, const QString& productVersion);

}  // namespace tess
