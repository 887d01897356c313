#include "cli/terminal_sink.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace tess::cli {

namespace {

int terminalColumns() {
    winsize ws{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

// In quiet mode only failures and the final line are printed. "Not found" is red but no
// failure: the folder is created next.
bool shownWhenQuiet(const QString& text, LogColour colour) {
    if (text.startsWith(QStringLiteral("Done"))) return true;
    return colour == LogColour::Red && !text.startsWith(QStringLiteral("Looking for directory "));
}

}  // namespace

TerminalSink::TerminalSink(bool colour, bool quiet, bool progressBar)
    : m_colour(colour), m_quiet(quiet), m_bar(progressBar) {}

TerminalSink::~TerminalSink() {
    finish();
}

void TerminalSink::appendLogLine(const QString& text, LogColour colour, const QString& reason) {
    const bool showLine = !m_quiet || shownWhenQuiet(text, colour);
    if (!showLine && reason.isEmpty()) return;
    wipeBar();
    if (showLine) printLine(text, colour);
    // A skipped photo's reason is the file that was there: the line says all of it.
    if (!reason.isEmpty() && colour != LogColour::Grey) {
        // After its line: a reason only comes beside a photo's line, of the photo started last.
        std::fprintf(stderr, "tessarine-batch: %s: %s\n", m_current.toUtf8().constData(),
                     reason.toUtf8().constData());
        std::fflush(stderr);
    }
    drawBar();
}

void TerminalSink::printLine(const QString& text, LogColour colour) {
    const QByteArray bytes = text.toUtf8();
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
    const int columns = terminalColumns() - 1;
    if (line.size() > columns) line.truncate(std::max(columns, 0));
    std::fprintf(stderr, "\r\033[K%s", line.toUtf8().constData());
    std::fflush(stderr);
    m_barShown = true;
}

}  // namespace tess::cli
