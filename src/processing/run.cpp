// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/run.h"

#include "engine/codecs/safe_file.h"
#include "processing/completion.h"

namespace tess {

namespace {

// A whole number within [minimum, maximum], or unset (0). False for anything else.
bool EnvironmentNumber(const char* name, std::int64_t minimum, std::int64_t maximum,
                       std::int64_t& value) {
    value = 0;
    const QByteArray text = qgetenv(name);
    if (text.isEmpty()) return true;
    bool ok = false;
    value = text.toLongLong(&ok);
    // Text such as "12x" fails the conversion. An explicit 0 is refused where the minimum is 1,
    // although an unset variable also yields 0.
    return ok && value >= minimum && value <= maximum;
}

QString BadValue(const char* name, const QString& expected) {
    // Both arguments go into one arg() call, so a "%2" inside the user's value is not replaced in
    // turn.
    QString text = QStringLiteral("bad value '%1' for %2")
                       .arg(QString::fromLocal8Bit(qgetenv(name)), QLatin1String(name));
    if (!expected.isEmpty()) text += QStringLiteral(" (expected ") + expected + u')';
    return text;
}

}  // namespace

bool ReadRunLimits(RunLimits& limits, QString& error) {
    std::int64_t threads = 0;
    if (!EnvironmentNumber("TESSARINE_THREADS", 0, 1 << 20, threads)) {
        error = BadValue("TESSARINE_THREADS", {});
        return false;
    }
    std::int64_t photos = 0;
    if (!EnvironmentNumber("TESSARINE_PHOTOS", 1, kMaxPhotosAtOnce, photos)) {
        error = BadValue("TESSARINE_PHOTOS", QStringLiteral("1 to %1").arg(kMaxPhotosAtOnce));
        return false;
    }
    std::int64_t megabytes = 0;
    if (!EnvironmentNumber("TESSARINE_MEMORY_MB", 1, std::int64_t{1} << 40, megabytes)) {
        error = BadValue("TESSARINE_MEMORY_MB", QStringLiteral("megabytes, from 1"));
        return false;
    }
    // Assigned only after all three variables have passed, so a bad one leaves no half-updated
    // limits. The ranges checked above make both casts to int lossless.
    limits.threads = static_cast<int>(threads);
    limits.photos = static_cast<int>(photos);
    limits.memoryMB = megabytes;
    return true;
}

bool Run::readLimits(QString& error) {
    if (!ReadRunLimits(m_limits, error)) return false;
    // Only the thread count is applied here; process() takes up the other two limits.
    m_workspace.control.threads = m_limits.threads;
    return true;
}

void Run::clearCancel() {
    ClearCancel(m_cancel, m_workspace);
}

void Run::requestCancel() noexcept {
    RequestCancel(m_cancel, m_workspace);
}

JobStartStatus Run::start(const JobOptions& options, const QList<PhotoItem>& rows, LogSink& sink,
                          bool numberShared) {
    return StartJob(options, rows, sink, m_snapshot, numberShared);
}

RunOutcome Run::process(LogSink& sink) {
    PipelineOptions options;
    options.photos = m_photos > 0 ? m_photos : m_limits.photos;
    // The largest accepted value, 2^40 megabytes, gives 2^60 bytes and still fits in 64 bits. An
    // unset limit stays 0, which makes MemoryBudgetBytes choose.
    options.memoryBudgetBytes = m_limits.memoryMB * (std::int64_t{1} << 20);
    return RunPipeline(m_snapshot, m_workspace, m_cancel, sink, options);
}

void Run::complete(int elapsedSeconds, LogSink& sink) {
    // The cancel flag is read now, so clearing it between process() and this call would lose the
    // cancel. The count is that of the whole snapshot, even when the run stopped early.
    CompleteRun(m_cancel.load(), elapsedSeconds, static_cast<int>(m_snapshot.Photos.size()), sink);
}

void Run::removeTemporaries() noexcept {
    RemoveSafeFileTemporaries();
}

}  // namespace tess
