// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/run_report.h"

#include <sys/stat.h>

#include "intake/intake_rules.h"
#include "processing/pipeline.h"
#include "util/paths.h"

namespace tess::cli {

// Turns the log calls of a run into one outcome per photo, while handing them on to the terminal.
// A started photo becomes the current row, and the log line that matches its expected wording
// settles it through record(), which also keeps the summary counts. The snapshot, terminal and
// cancel flag are held by reference and must outlive the report. endPhotos() has to come before
// finish(), which records whatever is still open as cancelled.
RunReport::RunReport(const JobSnapshot& snapshot, std::vector<ShardRow> rows,
                     TerminalSink& terminal, std::FILE* records, const std::atomic<bool>& cancel)
    : m_snapshot(snapshot),
      m_rows(std::move(rows)),
      m_terminal(terminal),
      m_records(records),
      m_cancel(cancel),
      m_reported(m_rows.size(), 0) {}

void RunReport::setProgressMaximum(int maximum) {
    m_terminal.setProgressMaximum(maximum);
}

void RunReport::setProgressPosition(int position) {
    m_terminal.setProgressPosition(position);
}

void RunReport::photoStarted(int n, const QString& displayName) {
    // Skipped rows go first, to keep list order and because they restart the photo clock, which
    // this photo then sets again.
    skippedUpTo(n - 1);
    m_current = n - 1;
    m_photoClock.start();
    m_terminal.photoStarted(n, displayName);
}

void RunReport::appendLogLine(const QString& text, LogColour colour, const QString& reason) {
    m_terminal.appendLogLine(text, colour, reason);
    // Lines before the first photo belong to no row, and a row already recorded must not be
    // counted twice.
    if (m_current < 0 || m_reported[m_current]) return;
    const int n = m_current + 1;
    const QString& name = m_snapshot.Photos[m_current].displayName;
    // The outcome is known only by comparing the text, so the line must be worded exactly as
    // PhotoLogLine builds it. Otherwise the photo stays open until finish().
    if (text == PhotoLogLine(n, name, true)) {
        record(m_current, QStringLiteral("ok"), {});
    } else if (text == PhotoLogLine(n, name, false)) {
        record(m_current, m_cancel.load() ? QStringLiteral("cancelled") : QStringLiteral("error"),
               reason);
    } else if (text == PhotoSkippedLine(n, name)) {
        // Its target was taken before the run (--existing skip): the reason is that file.
        record(m_current, QStringLiteral("skipped"), reason);
    }
}

void RunReport::skippedUpTo(int index) {
    // m_nextSkip only moves forward, so no skipped row gets its line twice.
    for (; m_nextSkip < index && m_nextSkip < static_cast<int>(m_rows.size()); ++m_nextSkip) {
        const ShardRow& row = m_rows[m_nextSkip];
        if (row.turn != ShardTurn::Skip) continue;
        const QString& name = m_snapshot.Photos[m_nextSkip].displayName;
        m_terminal.photoStarted(m_nextSkip + 1, name);
        m_terminal.appendLogLine(PhotoSkippedLine(m_nextSkip + 1, name), LogColour::Grey, {});
        // Unlike a target taken before the run, the reason is no file name: stderr says it.
        m_terminal.printReason(name, row.reason);
        // Without a restart the record would carry the time since the previous photo began.
        m_photoClock.start();
        record(m_nextSkip, QStringLiteral("skipped"), row.reason);
    }
}

void RunReport::endPhotos(bool cancelled) {
    if (!cancelled) skippedUpTo(static_cast<int>(m_rows.size()));
}

void RunReport::finish(double seconds) {
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        if (m_rows[i].turn == ShardTurn::Other || m_reported[i]) continue;
        m_current = -1;
        record(i, QStringLiteral("cancelled"), {});
    }
    if (!m_records) return;
    m_summary.seconds = seconds;
    std::fputs((SummaryLine(m_summary) + '\n').constData(), m_records);
    std::fflush(m_records);
}

// Marks and counts the row before looking at m_records, so failed() is right without JSON output
// too.
void RunReport::record(int index, const QString& status, const QString& reason) {
    m_reported[index] = 1;
    if (status == u"ok") ++m_summary.ok;
    if (status == u"error") ++m_summary.error;  // a cancelled photo is counted by none
    if (status == u"skipped") ++m_summary.skipped;
    if (!m_records) return;
    PhotoRecord r;
    r.index = index + 1;
    r.source = m_snapshot.Photos[index].fullPath;
    r.target = TargetOf(m_snapshot, index).path;
    r.status = status;
    r.reason = reason;
    if (status == u"ok") {
        // The result as it is now in place: its pixel size from its header, its length.
        const QStringList size = PhotoSizeText(r.target).split(u'x');
        struct stat st {};
        // "1600x900" splits into two parts; with any other count, or no file to stat, the record
        // stays "ok" but has no result data.
        if (size.size() == 2 && ::stat(LocalPath(r.target).c_str(), &st) == 0) {
            r.hasResult = true;
            r.width = size[0].toInt();
            r.height = size[1].toInt();
            r.bytes = st.st_size;
        }
    }
    // A cancelled row may never have started, and the clock would then show another photo's time.
    if (status != u"cancelled" && m_photoClock.isValid()) r.ms = m_photoClock.elapsed();
    std::fputs((PhotoRecordLine(r) + '\n').constData(), m_records);
    std::fflush(m_records);
}

}  // namespace tess::cli
