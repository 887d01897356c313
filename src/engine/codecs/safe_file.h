// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Safe writing: a file is written to a temporary file in the target's folder and put in
// the target's place only by commit(), so that the target either keeps its old content or
// has the complete new one. Without commit() the destructor removes the temporary file.
//
// A result made in memory (ResultFileRules::memory) goes to an anonymous memory file
// instead, with the same writes, seeks and failures: the writers cannot tell the two apart,
// so the bytes are those a run writes.
//
// Where the file system allows it the temporary file is unnamed (O_TMPFILE): it has no
// name until commit() links it in. A new target gets it directly; an existing one gets
// it under a hidden ".NAME.XXXXXX" name (XXXXXX six random letters or digits) renamed
// over it, and elsewhere the temporary file is such a hidden file from the start. A kill
// at the wrong moment (SIGKILL, which no handler sees) may leave one; the first SafeFile
// of this process for a target in that folder removes the leftovers of its target.

#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/imaging/engine_control.h"

namespace tess {

class SafeFile {
  public:
    // Creates the temporary file beside target. Throws EngineError when it cannot.
    // rules: the permission bits of a new target and the check before it is replaced.
    explicit SafeFile(const std::string& targetPath, const ResultFileRules& rules = {});
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    // Takes over the temporary file; other is left empty (its destructor does nothing).
    SafeFile(SafeFile&& other) noexcept;
    SafeFile& operator=(SafeFile&&) = delete;

    std::FILE* stream() { return m_stream; }
    // The temporary file's path; for an unnamed one, its folder and what it is for.
    const std::string& tempPath() const { return m_tempPath; }
    bool unnamed() const { return m_unnamed; }
    // Writes all bytes or throws EngineError.
    void write(const void* data, std::size_t size);
    // Flushes, syncs, asks rules.beforeReplace, then puts the file in the target's place
    // (rename, or for an unnamed file a link: straight to the target when it does not
    // exist, else under a hidden name renamed over it) and closes it. Throws EngineError
    // on failure, or what beforeReplace threw; the temporary file is then removed and
    // the target untouched. With rules.holdResults set it only flushes and syncs
    // (throwing as above) and moves the complete file, still open, to that list; the held
    // file's own commit() then asks beforeReplace and puts it in place without syncing it
    // again (nothing writes to a held file).
    // A result made in memory (rules.memory) is copied into *rules.memory instead, never
    // held.
    void commit();

  private:
    void sync();
    // Gives the flushed file the rules' modification time, if any; false with errno set.
    bool keepTime();
    void placeUnnamed(int fd);
    void commitToMemory();

    std::string m_target;
    std::string m_tempPath;
    ResultFileRules m_rules;
    bool m_unnamed = false;
    std::FILE* m_stream = nullptr;
    bool m_committed = false;
    bool m_synced = false;  // held: flushed and synced, its writer done
    int m_slot = -1;        // in the registry of temporary files in use; -1 when not recorded
};

// The temporary files RemoveSafeFileTemporaries can find at one time: those in progress
// and those held for their turn (ResultFileRules::holdResults) together.
inline constexpr int kSafeFileSlots = 128;

// Removes every temporary file of a SafeFile that is in use in this process (created and
// neither committed nor destroyed). For a process that ends at once on a signal: it is
// async-signal-safe (lock-free atomics and unlink only) and may run on any thread while
// other threads create, commit or destroy SafeFiles. The SafeFiles stay usable; a commit
// after it fails. A thread's SafeFile is recorded with all signals blocked on that
// thread, so a handler running on the creating thread sees the file either recorded or
// not yet made; a file another thread is creating at that moment is waited for briefly
// and removed as well. At most kSafeFileSlots files are recorded at a time; one beyond them (or
// with a path longer than PATH_MAX) works as before but is not removed here.
void RemoveSafeFileTemporaries() noexcept;

// Blocks signals on this thread for its lifetime; threads started meanwhile inherit the
// mask. All: every signal. Asynchronous: all but those a fault raises on the faulting
// thread itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP).
class SignalsBlocked {
  public:
    enum class Which { All, Asynchronous };
    explicit SignalsBlocked(Which which = Which::All);
    ~SignalsBlocked();
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

  private:
    sigset_t m_old;
};

}  // namespace tess
