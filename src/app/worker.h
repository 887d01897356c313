// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's worker component: one body at a time on a thread of its own.
//
//  - start(body, onEnd) runs body on the worker thread; a start while a body runs does
//    nothing and returns false.
//  - onEnd runs on the thread that owns the Worker (the user-interface thread) after body
//    returned, also when body threw (the exception is swallowed; nothing throws into the
//    event loop). isRunning() is false again before onEnd is called, so onEnd may start
//    the next body.
//  - wait() blocks until the current body has returned (onEnd is then still queued);
//    the destructor waits too, and an onEnd still queued then is dropped.
//
// The body must not touch widgets; it reports by queued signals or posted events.

#include <QObject>
#include <QThread>
#include <functional>

class Worker : public QObject {
    Q_OBJECT

  public:
    explicit Worker(QObject* parent = nullptr);
    ~Worker() override;

    bool start(std::function<void()> body, std::function<void()> onEnd = {});
    bool isRunning() const { return m_running; }
    void wait();

  Q_SIGNALS:
    // Emitted on the owner's thread after onEnd ran.
    void finished();

  private:
    QThread* m_thread = nullptr;
    bool m_running = false;
    std::function<void()> m_onEnd;
};
