// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_sink.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "util/paths.h"

namespace tess::cli {

namespace {

int TerminalColumns() {
    winsize ws{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

// In quiet mode only failures and the final line are printed. "Not found" is red but no
// failure: the folder is created next.
bool ShownWhenQuiet(const QString& text, LogColour colour) {
    if (text.startsWith(QStringLiteral("Done"))) return true;
    return colour == LogColour::Red && !text.startsWith(QStringLiteral("Looking for directory "));
}

}  // namespace

namespace {

// Text as the file system's bytes: a name that is not UTF-8 reaches the terminal as it is.
QByteArray LocalBytes(const QString& text) {
    const std::string bytes = LocalPath(text);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QByteArray TerminalText(const QString& text) {
    // Control characters (C0, DEL and C1) would break the line or drive the terminal: they
    // are shown as ls -b shows them, the usual ones by letter, the others in octal bytes.
    static const char kLetters[] = "abtnvfr";  // 7 .. 13
    QByteArray out;
    qsizetype plain = 0;  // the start of the text not yet copied
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (!(u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))) continue;
        out += LocalBytes(text.mid(plain, i - plain));
        plain = i + 1;
        if (u >= 7 && u <= 13) {
            out += '\\';
            out += kLetters[u - 7];
            continue;
        }
        for (const char byte : QString(text.at(i)).toUtf8()) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(byte));
            out += octal;
        }
    }
    out += LocalBytes(text.mid(plain));
    return out;
}

TerminalSink::TerminalSink(bool colour, bool quiet, bool progressBar)
    : m_colour(colour), m_quiet(quiet), m_bar(progressBar) {}

TerminalSink::~TerminalSink() {
    finish();
}

void TerminalSink::appendLogLine(const QString& text, LogColour colour, const QString& reason) {
    const bool showLine = m_linesShown && (!m_quiet || ShownWhenQuiet(text, colour));
    if (!showLine && reason.isEmpty()) return;
    wipeBar();
    if (showLine) printLine(text, colour);
    // A skipped photo's reason is the file that was there: the line says all of it.
    // After its line: a reason only comes beside a photo's line, of the photo started last.
    // The job's own lines (the output folder's) come before any photo.
    if (!reason.isEmpty() && colour != LogColour::Grey) printReason(m_current, reason);
    drawBar();
}

void TerminalSink::printReason(const QString& name, const QString& reason) {
    wipeBar();
    if (name.isEmpty())
        std::fprintf(stderr, "tessarine-batch: %s\n", TerminalText(reason).constData());
    else
        std::fprintf(stderr, "tessarine-batch: %s: %s\n", TerminalText(name).constData(),
                     TerminalText(reason).constData());
    std::fflush(stderr);
    drawBar();
}

void TerminalSink::printLine(const QString& text, LogColour colour) {
    const QByteArray bytes = TerminalText(text);
    const char* start = "";
    const char* end = "";
    if (m_colour && colour != LogColour::Black) {
        // Black lines keep the terminal's own colour, which may be light on dark.
        start = colour == LogColour::Green  ? "\033[32m"
                : colour == LogColour::Grey ? "\033[90m"
                                            : "\033[31m";
        end = "\033[0m";
    }
    std::fprintf(stdout, "%s%s%s\n", start, bytes.constData(), end);
    std::fflush(stdout);
}

void TerminalSink::setProgressMaximum(int maximum) {
    m_maximum = maximum;
    m_status.clear();
    drawBar();
}

void TerminalSink::setProgressPosition(int position) {
    m_position = position;
    drawBar();
}

void TerminalSink::photoStarted(int n, const QString& displayName) {
    Q_UNUSED(n);
    m_current = displayName;
    drawBar();
}

void TerminalSink::status(const QString& text) {
    m_status = text;
    drawBar();
}

void TerminalSink::finish() {
    wipeBar();
    m_bar = false;
}

void TerminalSink::wipeBar() {
    if (!m_barShown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_barShown = false;
}

void TerminalSink::drawBar() {
    if (!m_bar) return;
    QString line;
    if (!m_status.isEmpty()) {
        line = m_status;
    } else if (m_maximum > 0) {
        constexpr int kWidth = 24;
        const int filled = std::clamp(m_position * kWidth / m_maximum, 0, kWidth);
        line = u'[' + QString(filled, u'#') + QString(kWidth - filled, u'.') + u']' +
               QStringLiteral(" %1/%2 ").arg(m_position).arg(m_maximum) + m_current;
    } else {
        return;
    }
    const int columns = TerminalColumns() - 1;
    if (line.size() > columns) line.truncate(std::max(columns, 0));
    std::fprintf(stderr, "\r\033[K%s", TerminalText(line).constData());
    std::fflush(stderr);
    m_barShown = true;
}

}  // namespace tess::cli
