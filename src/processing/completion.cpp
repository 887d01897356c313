// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/completion.h"

namespace tess {

// 60 still reads as seconds; 125 gives 125 / 60 = 2 minutes and 125 % 60 = 5 seconds.
QString DoneText(int s) {
    if (s <= 60) return QStringLiteral("Done in %1 seconds.").arg(s);
    return QStringLiteral("Done in %1 minutes and %2 seconds.").arg(s / 60).arg(s % 60);
}

void CompleteRun(bool cancelled, int elapsedSeconds, int photoCount, LogSink& sink) {
    if (cancelled) {
        sink.setProgressPosition(photoCount);
        sink.appendLogLine(QStringLiteral("Process cancelled..."), LogColour::Red);
    }
    // The branch above does not return, so a cancelled run gets this line too.
    sink.appendLogLine(DoneText(elapsedSeconds), LogColour::Black);
}

}  // namespace tess
