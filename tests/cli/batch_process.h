// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// tessarine-batch as a real child process, for the tests of its Unix conventions: the
// arguments as bytes (names need not be UTF-8), standard input from bytes, standard output
// to a file or a pipe whose reader is gone, and the way it ended (an exit status or a
// signal). fork and execve directly: QProcess cannot hand over non-UTF-8 arguments.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "support/photo_fixtures.h"

namespace tess::testing {

// The environment of a test's command: a home of the test's own (the user's settings file
// is never read), the C locale, colours not refused.
inline QProcessEnvironment BatchTestEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("HOME", home);
    env.insert("LC_ALL", "C");
    env.remove("NO_COLOR");
    return env;
}

struct BatchRun {
    QByteArray input;                         // standard input (empty: /dev/null)
    QByteArray outputFile;                    // standard output to this file; empty: captured
    bool closedOutputPipe = false;            // standard output a pipe nobody reads
    std::function<void(pid_t)> whileRunning;  // called in the parent while the child runs
    std::function<void()> childSetup;         // called in the child before the program starts

    // After the run:
    int exitCode = -1;  // -1 when ended by a signal
    int signal = 0;     // the signal that ended it, else 0
    QByteArray out;
    QByteArray err;

    // The shell's view: the exit status, or 128 + the signal.
    int shellStatus() const { return signal != 0 ? 128 + signal : exitCode; }
};

namespace detail {

inline void readAllFrom(int fd, QByteArray& into) {
    char buf[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got > 0) {
            into.append(buf, got);
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
}

}  // namespace detail

// Runs tessarine-batch with args (bytes) and env; fills run's results.
inline void RunBatch(const QList<QByteArray>& args, const QProcessEnvironment& env, BatchRun& run) {
    QList<QByteArray> argBytes = {QByteArray(TESSARINE_BINARY_DIR "/tessarine-batch")};
    argBytes += args;
    QList<QByteArray> envBytes;
    for (const QString& e : env.toStringList()) envBytes.append(e.toUtf8());
    std::vector<char*> argv, envp;
    for (QByteArray& a : argBytes) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray& e : envBytes) envp.push_back(e.data());
    envp.push_back(nullptr);

    int inPipe[2], outPipe[2], errPipe[2];
    if (::pipe(inPipe) != 0 || ::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return;
    if (run.closedOutputPipe) {
        ::close(outPipe[0]);
        outPipe[0] = -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(inPipe[0], STDIN_FILENO);
        if (!run.outputFile.isEmpty()) {
            const int fd = ::open(run.outputFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, STDOUT_FILENO);
        } else {
            ::dup2(outPipe[1], STDOUT_FILENO);
        }
        ::dup2(errPipe[1], STDERR_FILENO);
        for (int fd : {inPipe[0], inPipe[1], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
        if (outPipe[0] >= 0) ::close(outPipe[0]);
        ::signal(SIGPIPE, SIG_DFL);
        if (run.childSetup) run.childSetup();
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The input is small in these tests (below a pipe's buffer), so writing it whole
    // before reading cannot block; a child that does not read it gets EOF or nothing.
    // (A child that ends without reading it must not end the test by SIGPIPE.)
    ::signal(SIGPIPE, SIG_IGN);
    if (!run.input.isEmpty()) {
        [[maybe_unused]] const ssize_t written =
            ::write(inPipe[1], run.input.constData(), static_cast<size_t>(run.input.size()));
    }
    ::close(inPipe[1]);
    // Both streams at once, so that a child filling one pipe does not wait on the other;
    // whileRunning meanwhile (it can watch an output file and send signals).
    std::thread errReader([&] { detail::readAllFrom(errPipe[0], run.err); });
    std::thread outReader([&] {
        if (outPipe[0] >= 0) detail::readAllFrom(outPipe[0], run.out);
    });
    if (run.whileRunning) run.whileRunning(pid);
    errReader.join();
    outReader.join();
    if (outPipe[0] >= 0) ::close(outPipe[0]);
    ::close(errPipe[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    } else {
        run.exitCode = WEXITSTATUS(status);
    }
}

// One photo under many names (hard links) in folder: 00000.jpg ... each decoded, resized
// and encoded by a run, so that a run over them takes seconds (long enough to be signalled).
inline void WriteLinkedPhotos(const QString& folder, int count) {
    WritePhoto(folder + "/00000.jpg", 1200, 900, ImageFormat::Jpeg);
    for (int i = 1; i < count; ++i) {
        ASSERT_EQ(
            ::link(QFile::encodeName(folder + "/00000.jpg").constData(),
                   QFile::encodeName(folder + QStringLiteral("/%1.jpg").arg(i, 5, 10, QChar('0')))
                       .constData()),
            0);
    }
}

// A test of the command in a folder of its own: the run's environment, and runs with the
// arguments as text or as bytes.
class BatchProcessTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString home = dir.path() + "/home";
    QString in = dir.path() + "/in";

    QProcessEnvironment environment() const { return BatchTestEnvironment(home); }
    static QList<QByteArray> bytes(const QStringList& args) {
        QList<QByteArray> out;
        for (const QString& a : args) out.append(a.toUtf8());
        return out;
    }
    BatchRun run(const QStringList& args, BatchRun setup = {}) const {
        RunBatch(bytes(args), environment(), setup);
        return setup;
    }
    BatchRun runBytes(const QList<QByteArray>& args, BatchRun setup = {}) const {
        RunBatch(args, environment(), setup);
        return setup;
    }
};

}  // namespace tess::testing
