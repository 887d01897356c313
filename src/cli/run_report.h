// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sink of a batch run between the pipeline and the terminal: passes every call on to
// the terminal's log, writes the --json record of each photo as its line comes (and of the
// photos that got none, at the end), and gives a shard's skipped rows their lines in list
// order. Called on the run's thread only.

#include <QElapsedTimer>
#include <atomic>
#include <cstdio>
#include <vector>

#include "cli/json_records.h"
#include "cli/run_plan.h"
#include "cli/terminal_sink.h"
#include "processing/job_start.h"
#include "processing/log_sink.h"

namespace tess::cli {

class RunReport : public LogSink {
  public:
    // records: where the JSON Lines go (null: none); rows: ShardRows of the run; cancel:
    // the run's cancel flag (a photo that fails once it is raised was cancelled).
    RunReport(const JobSnapshot& snapshot, std::vector<ShardRow> rows, TerminalSink& terminal,
              std::FILE* records, const std::atomic<bool>& cancel);

    using LogSink::appendLogLine;
    void appendLogLine(const QString& text, LogColour colour, const QString& reason) override;
    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void photoStarted(int n, const QString& displayName) override;

    // After the photos, before the completion lines: the lines of skipped rows not yet
    // given (none when cancelled).
    void endPhotos(bool cancelled);
    // At the end: a "cancelled" record for every row of this run that got no line, and the
    // summary.
    void finish(double seconds);

    int failed() const { return m_summary.error; }

  private:
    void skippedUpTo(int index);  // the lines of the skipped rows before index
    void record(int index, const QString& status, const QString& reason);

    const JobSnapshot& m_snapshot;
    std::vector<ShardRow> m_rows;
    TerminalSink& m_terminal;
    std::FILE* m_records;
    const std::atomic<bool>& m_cancel;
    std::vector<char> m_reported;  // per row
    int m_nextSkip = 0;            // rows before it: their skipped lines given
    int m_current = -1;            // the row started last
    QElapsedTimer m_photoClock;
    RunSummary m_summary;
};

}  // namespace tess::cli
