#include "engine/codecs/safe_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/imaging/engine_error.h"

namespace tess {

namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process umask. Linux shows it in /proc/self/status; umask() itself has no query
// form, and setting it for a moment would race other threads creating files.
mode_t currentUmask() {
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f)) {
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        }
        std::fclose(f);
        if (found) return static_cast<mode_t>(mask & 0777);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The mode of the result: a file that is replaced keeps its own permissions (a private
// photo stays private), a new one gets what a plain creat() would give.
mode_t creationMode(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
    return 0666 & ~currentUmask();
}

// The registry of temporary files in use, read by RemoveSafeFileTemporaries from a signal
// handler: fixed slots, no allocation, no lock. A slot's path is written only while the
// slot is Reserved by its owner and read only while it is Claimed by the remover, so a
// reader never sees a path half rewritten.
enum SlotState : int { kFree, kReserved, kInUse, kClaimed };
constexpr int kSlotCount = 128;  // every photo of a run in flight or waiting to commit
constexpr std::size_t kSlotPathSize = 4096;  // PATH_MAX: longer paths cannot be created

struct TempSlot {
    std::atomic<int> state{kFree};
    char path[kSlotPathSize];
};
static_assert(std::atomic<int>::is_always_lock_free);

TempSlot g_tempSlots[kSlotCount];

// Threads between creating a temporary file and recording it (signals blocked there, so a
// remover on another thread waits for them instead).
std::atomic<int> g_creating{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The deferral in force on this thread, if any.
thread_local std::vector<SafeFile>* t_deferred = nullptr;

int recordTemp(const std::string& path) {
    if (path.size() >= kSlotPathSize) return -1;
    for (int i = 0; i < kSlotCount; ++i) {
        int expected = kFree;
        if (g_tempSlots[i].state.compare_exchange_strong(expected, kReserved,
                                                         std::memory_order_acquire)) {
            std::memcpy(g_tempSlots[i].path, path.c_str(), path.size() + 1);
            g_tempSlots[i].state.store(kInUse, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void forgetTemp(int slot) {
    if (slot < 0) return;
    for (;;) {
        int expected = kInUse;
        if (g_tempSlots[slot].state.compare_exchange_weak(expected, kFree,
                                                          std::memory_order_release)) {
            return;
        }
        if (expected != kClaimed && expected != kInUse) return;
        // Claimed: a remover on another thread is unlinking the path; it gives the slot
        // back right after (or the process ends).
    }
}

// Blocks every signal on this thread for its lifetime: between creating the temporary
// file and recording it no handler may run here, or the file would be missed.
class SignalsBlocked {
  public:
    SignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, &m_old);
    }
    ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

  private:
    sigset_t m_old;
};

void removeRecorded() noexcept {
    for (TempSlot& slot : g_tempSlots) {
        int expected = kInUse;
        if (slot.state.compare_exchange_strong(expected, kClaimed, std::memory_order_acquire)) {
            ::unlink(slot.path);
            slot.state.store(kInUse, std::memory_order_release);
        }
    }
}

}  // namespace

void RemoveSafeFileTemporaries() noexcept {
    const int savedErrno = errno;
    removeRecorded();
    // A file being created on another thread is recorded a few system calls later; wait
    // for it (at most about 100 ms), then remove what was recorded meanwhile.
    for (int i = 0; i < 1000 && g_creating.load(std::memory_order_acquire) > 0; ++i) {
        const struct timespec pause = {0, 100000};
        ::nanosleep(&pause, nullptr);
    }
    removeRecorded();
    errno = savedErrno;
}

SafeFile::SafeFile(const std::string& targetPath) : m_target(targetPath) {
    // Hidden, in the same folder so that rename() is atomic and cannot cross devices.
    std::string pattern = folderOf(targetPath) + "/." + nameOf(targetPath) + ".XXXXXX";
    int fd = -1;
    int err = 0;
    {
        const SignalsBlocked blocked;
        g_creating.fetch_add(1, std::memory_order_acq_rel);
        fd = ::mkstemp(pattern.data());
        err = errno;
        if (fd >= 0) m_slot = recordTemp(pattern);
        g_creating.fetch_sub(1, std::memory_order_acq_rel);
    }
    if (fd < 0) {
        throw EngineError("Cannot create the temporary file for " + nameOf(targetPath) + " in " +
                          folderOf(targetPath) + ": " + SystemErrorText(err));
    }
    ::fchmod(fd, creationMode(targetPath));
    m_tempPath = pattern;
    m_stream = ::fdopen(fd, "wb");
    if (!m_stream) {
        err = errno;
        ::close(fd);
        ::unlink(m_tempPath.c_str());
        forgetTemp(m_slot);
        throw EngineError("Cannot create the temporary file for " + nameOf(targetPath) + " in " +
                          folderOf(targetPath) + ": " + SystemErrorText(err));
    }
}

SafeFile::SafeFile(SafeFile&& other) noexcept
    : m_target(std::move(other.m_target)),
      m_tempPath(std::move(other.m_tempPath)),
      m_stream(other.m_stream),
      m_committed(other.m_committed),
      m_slot(other.m_slot),
      m_held(other.m_held) {
    other.m_tempPath.clear();
    other.m_stream = nullptr;
    other.m_slot = -1;
}

SafeFile::~SafeFile() {
    if (m_stream) std::fclose(m_stream);
    if (!m_committed && !m_tempPath.empty()) ::unlink(m_tempPath.c_str());
    forgetTemp(m_slot);
}

void SafeFile::write(const void* data, std::size_t size) {
    if (size == 0) return;
    if (std::fwrite(data, 1, size, m_stream) != size) {
        const int err = errno;
        throw EngineError("Cannot write " + m_target + ": " + SystemErrorText(err));
    }
}

void SafeFile::sync() {
    if (std::fflush(m_stream) != 0 || ::fsync(::fileno(m_stream)) != 0) {
        const int err = errno;
        throw EngineError("Cannot write " + m_target + ": " + SystemErrorText(err));
    }
}

void SafeFile::commit() {
    if (t_deferred && !m_held) {
        sync();
        m_held = true;
        t_deferred->push_back(std::move(*this));
        return;
    }
    std::FILE* s = m_stream;
    m_stream = nullptr;
    int err = 0;
    if (std::fflush(s) != 0 || ::fsync(::fileno(s)) != 0) err = errno;
    if (std::fclose(s) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(m_tempPath.c_str(), m_target.c_str()) != 0) err = errno;
    if (err != 0) {
        throw EngineError("Cannot write " + m_target + ": " + SystemErrorText(err));
    }
    m_committed = true;
    forgetTemp(m_slot);
    m_slot = -1;
}

SafeFileDeferral::SafeFileDeferral(std::vector<SafeFile>& held) : m_previous(t_deferred) {
    t_deferred = &held;
}

SafeFileDeferral::~SafeFileDeferral() {
    t_deferred = m_previous;
}

}  // namespace tess
