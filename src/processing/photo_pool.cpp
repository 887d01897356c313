// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/photo_pool.h"

#include <malloc.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/codecs/safe_file.h"
#include "processing/photo_steps.h"
#include "util/paths.h"

namespace tess {

// Every held result and every photo in progress holds a temporary file (a photo in
// progress beyond the window of held results never starts), and a second cancel signal
// must find each of them in the safe-file registry.
static_assert(kMaxResultsHeld <= kSafeFileSlots, "held results must fit in the safe-file registry");

namespace {

// A path as the file system resolves its folder: the same file named through another
// spelling of the folder ("a/../b", a link to the folder) gives the same key.
QString PathKey(const QString& path) {
    const QFileInfo info(path);
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) folder = info.absolutePath();
    return folder + u'/' + info.fileName();
}

// The run's threads and what they share. The run's own thread (run()) hands out the
// photos (handOutLocked says in which order), puts their results in place in list order
// and makes every sink call; the threads of the pool work on one photo each at a time.
class PhotoPool {
  public:
    PhotoPool(const JobSnapshot& snapshot, Workspace& workspace, std::atomic<bool>& cancel,
              ListedSources& sources, int photos, std::int64_t budget)
        : m_snapshot(snapshot),
          m_caller(workspace),
          m_sources(sources),
          m_cancel(cancel),
          m_count(static_cast<int>(snapshot.Photos.size())),
          m_photos(photos),
          // Results held back for their turn are temporary files too: bounded, so that
          // a second cancel signal can remove every one of them.
          m_window(std::min(2 * photos, kMaxResultsHeld)),
          m_budget(budget),
          m_baseThreads(workspace.control.threads > 0 ? workspace.control.threads
                                                      : AvailableCores()),
          m_dependencies(PhotoDependencies(snapshot)),
          m_charges(static_cast<std::size_t>(m_count), 0),
          m_state(static_cast<std::size_t>(m_count)) {
        // The caller's settings as the run began: every photo starts from these.
        m_settings.copySettingsFrom(workspace);
        for (int index = 0; index < m_count; ++index) {
            if (IsLeftOut(m_snapshot, index)) {
                m_state[index].stage = Stage::Done;  // never handed out
            } else {
                ++m_waiting;
            }
        }
    }

    ~PhotoPool() { stop(); }
    PhotoPool(const PhotoPool&) = delete;
    PhotoPool& operator=(const PhotoPool&) = delete;

    // Starts the threads; false when not even one could start.
    bool start() {
        // Threads started here inherit the mask, so that a signal is always handled by the
        // run's own thread (the one that installed the handlers), never in the middle of a
        // photo's file creation.
        const SignalsBlocked blocked(SignalsBlocked::Which::Asynchronous);
        for (int i = 0; i < m_photos; ++i) {
            try {
                m_threads.emplace_back([this] { work(); });
            } catch (const std::exception&) {
                break;  // fewer threads: the queue waits for those that run
            }
        }
        return !m_threads.empty();
    }

    RunOutcome run(LogSink& sink) {
        RunOutcome outcome;
        for (int index = 0; index < m_count && !m_cancel.load(); ++index) {
            if (IsLeftOut(m_snapshot, index)) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_committed = index + 1;  // nothing of it to wait for
                continue;
            }
            sink.photoStarted(index + 1, m_snapshot.Photos[index].displayName);
            QString reason;
            std::vector<SafeFile> held;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                for (;;) {
                    const bool wantsHeader = handOutLocked(index);
                    if (m_state[index].stage == Stage::Done) break;
                    if (wantsHeader) {
                        // The next photo's header, read without the lock that the photos'
                        // threads wait on; one at a time, so the photo the run waits for
                        // starts at once, the others once the window's headers are read.
                        lock.unlock();
                        probeNext();
                        lock.lock();
                        continue;
                    }
                    m_photoDone.wait(lock);
                }
                reason = std::move(m_state[index].reason);
                held = std::move(m_state[index].held);
            }
            // Its turn: every earlier photo is in place or failed. Each file is checked
            // against the list as it is put in place (its rules' beforeReplace).
            if (reason.isEmpty()) {
                reason = StepFailureReason([&] {
                    for (SafeFile& file : held) file.commit();
                });
            }
            held.clear();
            // Done with: a later result may replace its file.
            if (reason.isEmpty()) m_sources.release(index);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_committed = index + 1;
            }
            ReportPhoto(m_snapshot, index, reason, sink, outcome);
        }
        outcome.cancelled = m_cancel.load();
        stop();
        return outcome;
    }

  private:
    enum class Stage { Waiting, Queued, Working, Done };

    struct Photo {
        Stage stage = Stage::Waiting;
        EngineControl* control = nullptr;  // while Working: the photo's own
        QString reason;                    // when Done: empty if it finished
        std::vector<SafeFile> held;        // when Done: its results, not yet in place
    };

    // Run thread only, without the lock: the charge of photo m_probed from its header.
    void probeNext() {
        const std::int64_t charge = PhotoMemoryBytes(m_snapshot, m_probed);
        m_charges[static_cast<std::size_t>(m_probed)] = charge;
        if (charge > m_largestCharge.load(std::memory_order_relaxed))
            m_largestCharge.store(charge, std::memory_order_relaxed);
        ++m_probed;
    }

    // Hands out photos while they may start: `current` (the photo the run waits for)
    // always, first; a later one only without a cancel, with a thread's share free, within
    // the window of held results, after the photo it depends on is in place, and when its
    // memory fits (or nothing else is in progress). Among the later ones the largest (by
    // its charge, which grows with its pixels) goes first, ties in list order: the photo
    // left for last is then a small one, so that the run does not end on one large photo
    // decoding alone while the other cores wait.
    // True when it stopped at a photo whose header is not read yet (probeNext).
    bool handOutLocked(int current) {
        if (m_state[current].stage == Stage::Waiting) {
            if (current >= m_probed) return true;
            if (!fitsLocked(current)) return false;
            queueLocked(current);
        }
        for (;;) {
            if (m_cancel.load() || m_inFlight >= m_photos) return false;
            const int end = std::min(m_count, current + m_window);
            int best = -1;
            for (int index = current + 1; index < end; ++index) {
                if (m_state[index].stage != Stage::Waiting) continue;
                if (m_dependencies[index] >= m_committed) continue;
                if (index >= m_probed) return true;
                if (!fitsLocked(index)) continue;
                if (best < 0 || m_charges[index] > m_charges[best]) best = index;
            }
            if (best < 0) return false;
            queueLocked(best);
        }
    }

    bool fitsLocked(int index) const {
        return m_inFlight == 0 || m_memoryInUse + m_charges[index] <= m_budget;
    }

    void queueLocked(int index) {
        m_state[index].stage = Stage::Queued;
        m_memoryInUse += m_charges[index];
        ++m_inFlight;
        --m_waiting;
        m_queue.push_back(index);
        m_workReady.notify_one();
        shareThreadsLocked();
    }

    // The engine's threads inside one photo, shared out among the photos that run beside
    // it now or will: those in progress and those still to hand out, up to the photos at
    // once. Read by each operation as it starts (EngineControl::threadsNow), so a photo
    // gets more than one thread only when the photos leave cores free, as the last ones
    // of a run do, and never takes the cores of photos still at work.
    void shareThreadsLocked() {
        const int sharing = std::clamp(m_inFlight + m_waiting, 1, m_photos);
        m_threadsNow.store(std::max(1, m_baseThreads / sharing), std::memory_order_relaxed);
    }

    void work() {
        for (;;) {
            int index = -1;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_workReady.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_stopping) return;
                index = m_queue.front();
                m_queue.pop_front();
            }
            std::vector<SafeFile> held;
            QString reason = StepFailureReason([&] { process(index, held); });
            if (!reason.isEmpty()) held.clear();  // a failed photo leaves no file
            // The photo's memory back to the system when the threads could keep more than
            // the budget: each thread's allocator arena keeps the peak of the last photo
            // it ran, and with photos rotating over the threads the process would hold far
            // more than the budget allows. Otherwise kept: the next photo reuses it.
            if (std::int64_t{m_photos} * m_largestCharge.load(std::memory_order_relaxed) > m_budget)
                ::malloc_trim(0);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                Photo& photo = m_state[index];
                photo.reason = std::move(reason);
                photo.held = std::move(held);
                photo.stage = Stage::Done;
                m_memoryInUse -= m_charges[index];
                --m_inFlight;
                shareThreadsLocked();
            }
            m_photoDone.notify_all();
        }
    }

    // One photo on a workspace of its own, which is gone (and its memory with it) before
    // the photo is reported done. Throws what ProcessPhoto throws.
    void process(int index, std::vector<SafeFile>& held) {
        Workspace ws;
        ws.copySettingsFrom(m_settings);
        ws.control.resultFile =
            PhotoResultRules(m_settings.control.resultFile, m_snapshot, index, m_sources);
        // Its results wait for their turn in list order (run()).
        ws.control.resultFile.holdResults = &held;
        ws.control.threadsNow = &m_threadsNow;
        ws.control.progress = nullptr;  // called for one-at-a-time runs only
        ws.control.alsoAbort = &m_caller.control.abort;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_state[index].stage = Stage::Working;
            m_state[index].control = &ws.control;
            if (m_stopping) ws.control.abort.store(true);
        }
        struct Forget {
            PhotoPool* pool;
            int index;
            ~Forget() {
                const std::lock_guard<std::mutex> lock(pool->m_mutex);
                pool->m_state[index].control = nullptr;
            }
        } forget{this, index};
        ProcessPhoto(m_snapshot, index, ws);
    }

    // Aborts the photos in progress, drops the ones not begun, waits for the threads;
    // results not put in place are removed.
    void stop() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping && m_threads.empty()) return;
            m_stopping = true;
            m_queue.clear();
            for (Photo& photo : m_state) {
                if (photo.control) photo.control->abort.store(true);
            }
        }
        m_workReady.notify_all();
        for (std::thread& t : m_threads) t.join();
        m_threads.clear();
        m_state.clear();
    }

    const JobSnapshot& m_snapshot;
    Workspace& m_caller;
    Workspace m_settings;  // the caller's settings as the run began (no image)
    ListedSources& m_sources;
    std::atomic<bool>& m_cancel;
    const int m_count;
    const int m_photos;
    const int m_window;
    const std::int64_t m_budget;
    const int m_baseThreads;
    const std::vector<int> m_dependencies;
    // Against the budget, from headers: written by the run thread before the photo is
    // handed out, read after.
    std::vector<std::int64_t> m_charges;
    int m_probed = 0;                              // photos below it have their charge
    std::atomic<std::int64_t> m_largestCharge{0};  // of those; written by the run thread

    std::mutex m_mutex;  // guards everything below
    std::condition_variable m_workReady;
    std::condition_variable m_photoDone;
    std::vector<Photo> m_state;
    std::deque<int> m_queue;
    bool m_stopping = false;
    int m_waiting = 0;                 // photos not handed out yet (left-out ones aside)
    int m_committed = 0;               // photos before this one are in place or failed
    int m_inFlight = 0;                // queued or working
    std::atomic<int> m_threadsNow{1};  // written under the lock, read by the photos' operations
    std::int64_t m_memoryInUse = 0;
    std::vector<std::thread> m_threads;
};

}  // namespace

std::vector<int> PhotoDependencies(const JobSnapshot& snapshot) {
    const JobOptions& o = snapshot.Options;
    const int count = static_cast<int>(snapshot.Photos.size());
    std::vector<int> dependencies(static_cast<std::size_t>(count), -1);
    QHash<QString, int> lastByPath;
    std::map<FileId, int> lastById;
    const bool watermark = o.Watermark && !o.WatermarkPath.isEmpty();
    const QString watermarkKey = watermark ? PathKey(o.WatermarkPath) : QString();
    const FileId watermarkId = watermark ? FileIdOf(o.WatermarkPath) : kNoFileId;
    for (int index = 0; index < count; ++index) {
        int& dependency = dependencies[static_cast<std::size_t>(index)];
        auto after = [&](const QString& key, const FileId& id) {
            dependency = std::max(dependency, lastByPath.value(key, -1));
            if (id != kNoFileId) {
                const auto it = lastById.find(id);
                if (it != lastById.end()) dependency = std::max(dependency, it->second);
            }
        };
        const QString& source = snapshot.Photos[index].fullPath;
        const QString target = TargetOf(snapshot, index).path;
        const QString targetKey = PathKey(target);
        const FileId targetId = FileIdOf(target);
        after(PathKey(source), FileIdOf(source));
        after(targetKey, targetId);
        if (watermark) after(watermarkKey, watermarkId);
        lastByPath.insert(targetKey, index);
        if (targetId != kNoFileId) lastById[targetId] = index;
    }
    return dependencies;
}

std::optional<RunOutcome> RunPhotoPool(const JobSnapshot& snapshot, Workspace& workspace,
                                       std::atomic<bool>& cancelRequested, LogSink& sink,
                                       ListedSources& sources, int photos,
                                       std::int64_t memoryBudgetBytes) {
    PhotoPool pool(snapshot, workspace, cancelRequested, sources, photos, memoryBudgetBytes);
    if (!pool.start()) return std::nullopt;
    return pool.run(sink);
}

}  // namespace tess
