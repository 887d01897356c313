// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a job's log lines and progress positions go. Job start, the pipeline and the
// completion write to a LogSink in the order they produce; the window posts them to its
// user-interface thread (QueuedLogSink), the batch command prints them.

#include <QObject>
#include <QString>

namespace tess {

enum class LogColour {
    Black,  // headings, summaries, the start line: RGB 0, 0, 0
    Green,  // success: RGB 0, 128, 0
    Red,    // failure and cancel: RGB 255, 0, 0
    Grey,   // a photo skipped because its target exists: RGB 128, 128, 128
};

struct LogRgb {
    int r = 0, g = 0, b = 0;
};

constexpr LogRgb LogColourRgb(LogColour colour) {
    switch (colour) {
        case LogColour::Green:
            return {0, 128, 0};
        case LogColour::Red:
            return {255, 0, 0};
        case LogColour::Grey:
            return {128, 128, 128};
        case LogColour::Black:
            break;
    }
    return {0, 0, 0};
}

// Called on the thread that runs the job step (the worker, for the pipeline); an
// implementation must not block on the user-interface thread and must not throw.
class LogSink {
  public:
    virtual ~LogSink() = default;
    // One line of the process log with its colour. reason: why a photo failed, one
    // sentence beside its "... Error" line (never part of the line itself); empty for
    // every other line.
    virtual void appendLogLine(const QString& text, LogColour colour, const QString& reason) = 0;
    void appendLogLine(const QString& text, LogColour colour) { appendLogLine(text, colour, {}); }
    // The progress bar's maximum (the photo count), set before the first photo.
    virtual void setProgressMaximum(int maximum) = 0;
    // The progress position: n after the line of photo n.
    virtual void setProgressPosition(int position) = 0;
    // Photo n (from 1) is about to be processed. Nothing of the window's log shows it;
    // the batch command's progress bar names the current file with it.
    virtual void photoStarted(int n, const QString& displayName) {
        Q_UNUSED(n);
        Q_UNUSED(displayName);
    }
};

// A sink that turns every call into a signal. Connected with Qt::QueuedConnection (or
// AutoConnection across threads) to receivers on the user-interface thread, the lines and
// positions arrive there in the order the worker produced them.
class QueuedLogSink : public QObject, public LogSink {
    Q_OBJECT
  public:
    using QObject::QObject;

    using LogSink::appendLogLine;
    void appendLogLine(const QString& text, LogColour colour, const QString& reason) override {
        Q_EMIT lineAppended(text, static_cast<int>(colour), reason);
    }
    void setProgressMaximum(int maximum) override { Q_EMIT progressMaximumChanged(maximum); }
    void setProgressPosition(int position) override { Q_EMIT progressPositionChanged(position); }
    void photoStarted(int n, const QString& displayName) override {
        Q_EMIT photoStarting(n, displayName);
    }

  Q_SIGNALS:
    // colour: a LogColour as int (plain types cross threads without registration);
    // reason: empty except beside a failed photo's line.
    void lineAppended(const QString& text, int colour, const QString& reason);
    void progressMaximumChanged(int maximum);
    void progressPositionChanged(int position);
    void photoStarting(int n, const QString& displayName);
};

}  // namespace tess
