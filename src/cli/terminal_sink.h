// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch command's log: every line on stdout (coloured when asked), the reason of a
// failed photo on stderr as "tessarine-batch: NAME: REASON" (quiet or not), and a progress
// bar with the photo count and the current file on stderr when stderr is a terminal.
// The bar is wiped before a line is printed and drawn again after it, so that the two
// streams do not mix on one terminal.

#include <QByteArray>
#include <QString>
#include <cstdio>

#include "processing/log_sink.h"

namespace tess::cli {

// The text as it goes to the terminal, UTF-8 with control characters escaped as ls -b
// shows them ("\n", "\t", "\033"...), so that a name cannot split a line or send a
// terminal command; the JSON records keep names exactly.
QByteArray TerminalText(const QString& text);

class TerminalSink : public LogSink {
  public:
    TerminalSink(bool colour, bool quiet, bool progressBar);
    ~TerminalSink() override;

    using LogSink::appendLogLine;
    void appendLogLine(const QString& text, LogColour colour, const QString& reason) override;
    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void photoStarted(int n, const QString& displayName) override;

    // linesShown false: the log lines are not printed (stdout carries JSON records instead);
    // the reasons still go to stderr.
    void setLinesShown(bool shown) { m_linesShown = shown; }

    // "tessarine-batch: NAME: REASON" on stderr, quiet or not.
    void printReason(const QString& name, const QString& reason);

    // A status text on the bar line (the intake's "Searching for photos... 12 found").
    void status(const QString& text);
    // Removes the bar for good (before the program ends or prints elsewhere).
    void finish();

  private:
    void printLine(const QString& text, LogColour colour);
    void drawBar();
    void wipeBar();

    bool m_colour;
    bool m_quiet;
    bool m_bar;
    bool m_barShown = false;
    bool m_linesShown = true;
    int m_maximum = 0;
    int m_position = 0;
    QString m_current;  // the display name of the photo in progress
    QString m_status;
};

}  // namespace tess::cli
