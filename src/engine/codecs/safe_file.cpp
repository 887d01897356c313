// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/safe_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <dirent.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "engine/imaging/engine_error.h"

namespace tess {

namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process umask. Linux shows it in /proc/self/status; umask() itself has no query
// form, and setting it for a moment would race other threads creating files.
mode_t CurrentUmask() {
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
// photo stays private), a new one gets the bits asked for (by default what a plain
// creat() would give), masked by the umask.
mode_t CreationMode(const std::string& target, int newFileMode) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
    const mode_t wanted = newFileMode >= 0 ? static_cast<mode_t>(newFileMode) & 0777 : 0666;
    return wanted & ~CurrentUmask();
}

// An unnamed file is linked in through its /proc/self/fd entry, which needs no privilege
// (linkat with AT_EMPTY_PATH would); without /proc the named form is used.
bool UnnamedFilesLinkable() {
    return ::access("/proc/self/fd", X_OK) == 0;
}

// ".NAME." + six random letters or digits: the hidden name of a temporary file.
std::string HiddenName(const std::string& target) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // No entropy yet: the clock will do, the link retries on a clash.
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const unsigned long seed =
            static_cast<unsigned long>(now.tv_nsec) ^ static_cast<unsigned long>(::getpid());
        for (unsigned i = 0; i < sizeof random; ++i) {
            random[i] = static_cast<unsigned char>(seed >> (i * 5));
        }
    }
    std::string name = FolderOf(target) + "/." + NameOf(target) + ".";
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

// The registry of temporary files in use, read by RemoveSafeFileTemporaries from a signal
// handler: fixed slots, no allocation, no lock. A slot's path is written only while the
// slot is Reserved by its owner and read only while it is Claimed by the remover, so a
// reader never sees a path half rewritten.
enum SlotState : int { kFree, kReserved, kInUse, kClaimed };
constexpr int kSlotCount = kSafeFileSlots;   // every photo of a run in flight or waiting to commit
constexpr std::size_t kSlotPathSize = 4096;  // PATH_MAX: longer paths cannot be created

struct TempSlot {
    std::atomic<int> state{kFree};
    char path[kSlotPathSize] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);

// Constant-initialised (zero pages of the program image), so that the half megabyte
// costs a start nothing until a slot is used.
constinit TempSlot g_tempSlots[kSlotCount];

// Threads between creating a temporary file and recording it (signals blocked there, so a
// remover on another thread waits for them instead).
std::atomic<int> g_creating{0};
static_assert(std::atomic<int>::is_always_lock_free);

int RecordTemp(const std::string& path) {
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

void ForgetTemp(int slot) {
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

// Around creating a file that a second signal must remove and recording its name: every
// signal blocked on this thread (a handler here sees the file recorded or not yet made),
// and the creation counted, so that a remover on another thread waits for it.
class Creating {
  public:
    Creating() { g_creating.fetch_add(1, std::memory_order_acq_rel); }
    ~Creating() { g_creating.fetch_sub(1, std::memory_order_acq_rel); }
    Creating(const Creating&) = delete;
    Creating& operator=(const Creating&) = delete;

  private:
    const SignalsBlocked m_blocked;  // blocked first, counted after; the reverse on the way out
};

void RemoveRecorded() noexcept {
    for (TempSlot& slot : g_tempSlots) {
        int expected = kInUse;
        if (slot.state.compare_exchange_strong(expected, kClaimed, std::memory_order_acquire)) {
            ::unlink(slot.path);
            slot.state.store(kInUse, std::memory_order_release);
        }
    }
}

// Hidden files of our own pattern left by a process that was killed between linking a
// complete result under its hidden name and renaming it over the target. Each folder is
// listed once per process, the first time a result goes there; a leftover is removed when
// a result of its visible name is written, so that only our own targets' leftovers go.
std::mutex g_leftoverLock;
std::set<std::string> g_listedFolders;
std::map<std::string, std::vector<std::string>> g_leftovers;  // target path -> hidden files

bool IsOurHiddenName(const std::string& name, std::string& visible) {
    // "." + NAME + "." + six letters or digits.
    if (name.size() < 1 + 1 + 1 + 6 || name[0] != '.') return false;
    const std::size_t dot = name.size() - 7;
    if (name[dot] != '.') return false;
    for (std::size_t i = dot + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    visible = name.substr(1, dot - 1);
    return !visible.empty();
}

void RemoveLeftoversOf(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::lock_guard<std::mutex> lock(g_leftoverLock);
    if (g_listedFolders.insert(folder).second) {
        if (DIR* d = ::opendir(folder.c_str())) {
            while (const dirent* e = ::readdir(d)) {
                std::string visible;
                if (IsOurHiddenName(e->d_name, visible))
                    g_leftovers[folder + "/" + visible].push_back(folder + "/" + e->d_name);
            }
            ::closedir(d);
        }
    }
    const auto found = g_leftovers.find(target);
    if (found == g_leftovers.end()) return;
    for (const std::string& hidden : found->second) {
        struct stat st {};
        if (::lstat(hidden.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(hidden.c_str());
    }
    g_leftovers.erase(found);
}

// The anonymous file of a result made in memory: it has no name in any folder, and its
// bytes live in memory only.
int OpenMemoryFile(const std::string& target) {
    const int fd = ::memfd_create("tessarine-result", MFD_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        throw EngineError("Cannot make room in memory for " + NameOf(target) + ": " +
                          SystemErrorText(err));
    }
    return fd;
}

// The whole content of a memory file into bytes; 0, or the errno of the failure.
int ReadMemoryFile(std::FILE* stream, std::vector<std::uint8_t>& bytes) {
    if (std::fflush(stream) != 0) return errno;
    const int fd = ::fileno(stream);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0) return errno;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got < 0 ? errno : EIO;
        done += static_cast<std::size_t>(got);
    }
    return 0;
}

}  // namespace

void RemoveSafeFileTemporaries() noexcept {
    const int savedErrno = errno;
    RemoveRecorded();
    // A file being created on another thread is recorded a few system calls later; wait
    // for it (at most about 100 ms), then remove what was recorded meanwhile.
    for (int i = 0; i < 1000 && g_creating.load(std::memory_order_acquire) > 0; ++i) {
        const struct timespec pause = {0, 100000};
        ::nanosleep(&pause, nullptr);
    }
    RemoveRecorded();
    errno = savedErrno;
}

SafeFile::SafeFile(const std::string& targetPath, const ResultFileRules& rules)
    : m_target(targetPath), m_rules(rules) {
    // In the same folder, so that the link or rename is atomic and cannot cross devices.
    const std::string folder = FolderOf(targetPath);
    // A result made in memory leaves the target's folder as it is, leftovers included.
    if (!m_rules.memory) RemoveLeftoversOf(targetPath);
    int fd = -1;
    int err = 0;
    if (m_rules.memory) {
        fd = OpenMemoryFile(targetPath);
        m_unnamed = true;
        m_tempPath = "(memory for " + NameOf(targetPath) + ")";
    } else if (m_rules.allowUnnamed && UnnamedFilesLinkable()) {
        fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            m_unnamed = true;
            m_tempPath = folder + "/(unnamed file for " + NameOf(targetPath) + ")";
        }
    }
    if (fd < 0) {
        // Not supported here (or refused: the named form then says why).
        std::string pattern = folder + "/." + NameOf(targetPath) + ".XXXXXX";
        {
            const Creating creating;
            fd = ::mkstemp(pattern.data());
            err = errno;
            if (fd >= 0) m_slot = RecordTemp(pattern);
        }
        if (fd < 0) {
            throw EngineError("Cannot create the temporary file for " + NameOf(targetPath) +
                              " in " + folder + ": " + SystemErrorText(err));
        }
        m_tempPath = pattern;
    }
    if (!m_rules.memory) ::fchmod(fd, CreationMode(targetPath, m_rules.newFileMode));
    m_stream = ::fdopen(fd, "wb");
    if (!m_stream) {
        err = errno;
        ::close(fd);
        if (!m_unnamed) ::unlink(m_tempPath.c_str());
        ForgetTemp(m_slot);
        throw EngineError("Cannot create the temporary file for " + NameOf(targetPath) + " in " +
                          FolderOf(targetPath) + ": " + SystemErrorText(err));
    }
}

SafeFile::SafeFile(SafeFile&& other) noexcept
    : m_target(std::move(other.m_target)),
      m_tempPath(std::move(other.m_tempPath)),
      m_rules(std::move(other.m_rules)),
      m_unnamed(other.m_unnamed),
      m_stream(other.m_stream),
      m_committed(other.m_committed),
      m_synced(other.m_synced),
      m_slot(other.m_slot) {
    other.m_tempPath.clear();
    other.m_stream = nullptr;
    other.m_slot = -1;
}

SafeFile::~SafeFile() {
    if (m_stream) std::fclose(m_stream);
    if (!m_committed && !m_unnamed && !m_tempPath.empty()) ::unlink(m_tempPath.c_str());
    ForgetTemp(m_slot);
}

void SafeFile::write(const void* data, std::size_t size) {
    if (size == 0) return;
    if (std::fwrite(data, 1, size, m_stream) != size) {
        const int err = errno;
        throw EngineError("Cannot write " + m_target + ": " + SystemErrorText(err));
    }
}

bool SafeFile::keepTime() {
    if (m_rules.modifiedTime.tv_nsec == UTIME_OMIT) return true;
    const struct timespec times[2] = {{0, UTIME_OMIT}, m_rules.modifiedTime};
    return ::futimens(::fileno(m_stream), times) == 0;
}

void SafeFile::sync() {
    if (std::fflush(m_stream) != 0 || !keepTime() || ::fsync(::fileno(m_stream)) != 0) {
        const int err = errno;
        throw EngineError("Cannot write " + m_target + ": " + SystemErrorText(err));
    }
}

void SafeFile::commit() {
    if (m_rules.memory) {
        commitToMemory();
        return;
    }
    if (m_rules.holdResults) {
        sync();
        m_synced = true;
        // Held once: the list's own commit() of this file is the one that puts it in place.
        std::vector<SafeFile>* held = std::exchange(m_rules.holdResults, nullptr);
        held->push_back(std::move(*this));
        return;
    }
    std::FILE* s = m_stream;
    int err = 0;
    // A second fsync of a held file would cost a flush of the disk's cache for nothing.
    if (!m_synced && (std::fflush(s) != 0 || !keepTime() || ::fsync(::fileno(s)) != 0)) err = errno;
    // Refused: the destructor closes and removes the temporary file.
    if (err == 0 && m_rules.beforeReplace) m_rules.beforeReplace(m_target);
    m_stream = nullptr;
    if (err == 0 && m_unnamed) {
        try {
            placeUnnamed(::fileno(s));
        } catch (...) {
            std::fclose(s);
            throw;
        }
    }
    // An unnamed file is in place already, its bytes synced: its close cannot lose them.
    if (std::fclose(s) != 0 && err == 0 && !m_unnamed) err = errno;
    if (err == 0 && !m_unnamed && ::rename(m_tempPath.c_str(), m_target.c_str()) != 0) err = errno;
    if (err != 0) {
        throw EngineError("Cannot write " + m_target + ": " + SystemErrorText(err));
    }
    m_committed = true;
    ForgetTemp(m_slot);
    m_slot = -1;
}

void SafeFile::commitToMemory() {
    std::FILE* s = m_stream;
    m_stream = nullptr;
    const int err = ReadMemoryFile(s, *m_rules.memory);
    std::fclose(s);
    if (err != 0) throw EngineError("Cannot write " + m_target + ": " + SystemErrorText(err));
    m_committed = true;
}

void SafeFile::placeUnnamed(int fd) {
    char fdPath[64];
    std::snprintf(fdPath, sizeof fdPath, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, fdPath, AT_FDCWD, m_target.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    int err = errno;
    // The target exists: link under a hidden name, then rename over it, which replaces it
    // atomically. Between the two the name is recorded, so a second signal removes it.
    for (int attempt = 0; err == EEXIST && attempt < 100; ++attempt) {
        const std::string hidden = HiddenName(m_target);
        {
            const Creating creating;
            if (::linkat(AT_FDCWD, fdPath, AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                err = errno;
                continue;
            }
            m_slot = RecordTemp(hidden);
        }
        err = ::rename(hidden.c_str(), m_target.c_str()) == 0 ? 0 : errno;
        if (err != 0) ::unlink(hidden.c_str());
        ForgetTemp(m_slot);
        m_slot = -1;
        if (err == 0) return;
        break;
    }
    throw EngineError("Cannot write " + m_target + ": " + SystemErrorText(err));
}

SignalsBlocked::SignalsBlocked(Which which) {
    sigset_t set;
    sigfillset(&set);
    if (which == Which::Asynchronous) {
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP}) sigdelset(&set, sig);
    }
    ::pthread_sigmask(SIG_BLOCK, &set, &m_old);
}

SignalsBlocked::~SignalsBlocked() {
    ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}

}  // namespace tess
