// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a long engine operation (read, write, resample) is given besides its data: the
// abort flag, a progress callback and the number of threads it may use.
//
// Thread-safety: abort may be raised from any thread while an operation runs; the
// progress callback is called on the thread that runs the operation.
//
// The flag belongs to whoever owns the operations: the engine only reads it, so a raised
// flag stops every later read, write and resample until the owner lowers it again
// (before its next run), and a cancel raised just before an operation is never lost.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <ctime>

namespace tess {

class SafeFile;

// How a result file (SafeFile) is created and put in place; the owner of a run sets it
// per photo, the writers pass it on untouched.
struct ResultFileRules {
    // Permission bits of a file created new, before the umask: a result is no more
    // readable than its source. -1: 0666, what a plain creat() gives. A replaced file
    // keeps its own bits either way.
    int newFileMode = -1;
    // Called with the target's path just before the finished file replaces or creates
    // it; throwing (EngineError) refuses the result, which is then removed. May be empty.
    std::function<void(const std::string& targetPath)> beforeReplace;
    // False: always a named temporary file, never an unnamed one (tests of the fallback).
    bool allowUnnamed = true;
    // Hold the result: when set, SafeFile::commit() only flushes and syncs the complete file
    // and moves it, still open and not in place, to the end of this list, whose owner puts
    // it in place later with its own commit() (beforeReplace is asked then) or drops it (the
    // file is removed). The list must outlive every file written under these rules.
    std::vector<SafeFile>* holdResults = nullptr;
    // The modification time the complete file is given before it is put in place (a result
    // that keeps its photo's time); tv_nsec UTIME_OMIT: the time of the writing.
    struct timespec modifiedTime {
        0, UTIME_OMIT
    };
    // Non-null: the result is made in memory only, for a look at it before a run. No file
    // is created or replaced (an anonymous memory file takes the writer's bytes), commit()
    // copies the complete result into *memory, beforeReplace is not asked, and the target
    // path only names the result in messages. The pointee must outlive the SafeFile.
    std::vector<std::uint8_t>* memory = nullptr;
};

struct EngineControl {
    std::atomic<bool> abort{false};
    std::function<void(int percent)> progress;  // may be empty
    int threads = 0;                            // threads an operation may use; 0 = all cores
    // When set, read instead of threads as each operation starts: the threads the owner
    // can give it at that moment (1 or more), which may change while the work goes on.
    const std::atomic<int>* threadsNow = nullptr;
    // A second flag that aborts as well, owned by someone else (null: none): a photo
    // worked on beside others stops on the run's own flag as on its own.
    const std::atomic<bool>* alsoAbort = nullptr;
    ResultFileRules resultFile;  // for the files the writers create

    void report(int percent) const {
        if (progress) progress(percent);
    }
    bool aborted() const {
        return abort.load(std::memory_order_relaxed) ||
               (alsoAbort && alsoAbort->load(std::memory_order_relaxed));
    }
    int effectiveThreads() const;  // threadsNow or threads, the core count for 0
};

}  // namespace tess
