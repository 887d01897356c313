// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cancel_signals.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>

#include "processing/run.h"

namespace tess::cli {

namespace {

// What the handler touches: lock-free atomics, a thread id, sig_atomic_t.
Run* g_signalRun = nullptr;
std::atomic<bool>* g_signalCancel = nullptr;
Workspace* g_signalWorkspace = nullptr;
pthread_t g_signalThread;
volatile sig_atomic_t g_cancelSignals = 0;
volatile sig_atomic_t g_firstSignal = 0;

// Only an entry on g_signalThread changes state. On another thread, pthread_kill sends the signal
// on and the handler runs again over there, where it is counted.
void OnCancelSignal(int sig) {
    // The handler can interrupt code between a failed call and its look at errno, so the value is
    // put back on the way out.
    const int savedErrno = errno;
    if (!pthread_equal(pthread_self(), g_signalThread)) {
        ::pthread_kill(g_signalThread, sig);
    } else if (g_cancelSignals > 0) {
        Run::removeTemporaries();
        ::signal(sig, SIG_DFL);
        ::raise(sig);  // delivered when the handler returns: the default action ends us
    } else {
        // This branch runs once, so the count stays at 1 and g_firstSignal keeps the signal that
        // EndByCancelSignal raises later.
        g_cancelSignals = 1;
        g_firstSignal = sig;
        if (g_signalRun)
            g_signalRun->requestCancel();
        else
            RequestCancel(*g_signalCancel, *g_signalWorkspace);
    }
    errno = savedErrno;
}

void InstallHandlers() {
    static_assert(std::atomic<bool>::is_always_lock_free);
    // Set before the first sigaction, because a signal may arrive as soon as a handler is in place
    // and is compared with this thread.
    g_signalThread = ::pthread_self();
    struct sigaction sa {};
    sa.sa_handler = OnCancelSignal;
    sigemptyset(&sa.sa_mask);
    // All three are blocked while the handler runs, so a SIGTERM during SIGINT's handling waits,
    // then takes the second-signal branch instead of nesting.
    sigaddset(&sa.sa_mask, SIGINT);
    sigaddset(&sa.sa_mask, SIGTERM);
    sigaddset(&sa.sa_mask, SIGHUP);
    // Interrupted system calls that can be restarted resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    // The terminal closing: a run left in it is cancelled like one stopped by Ctrl+C.
    ::sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace

void InstallCancelSignals(Run& run) {
    g_signalRun = &run;
    InstallHandlers();
}

void InstallCancelSignals(std::atomic<bool>& cancelRequested, Workspace& workspace) {
    // A null run makes the handler use the flag and workspace, both stored before the handlers are
    // installed.
    g_signalRun = nullptr;
    g_signalCancel = &cancelRequested;
    g_signalWorkspace = &workspace;
    InstallHandlers();
}

int CancelSignalCount() {
    return g_cancelSignals;
}

int CancelSignalNumber() {
    return g_firstSignal;
}

void EndByCancelSignal() {
    const int sig = g_firstSignal;
    if (sig == 0) return;
    // The default action ends the process without flushing stdio, so buffered output has to go out
    // first.
    std::fflush(nullptr);
    ::signal(sig, SIG_DFL);
    // A blocked signal would stay pending after raise, and the process would carry on.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
}

}  // namespace tess::cli
