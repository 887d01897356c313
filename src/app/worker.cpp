// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/worker.h"

#include <QPointer>

Worker::Worker(QObject* parent) : QObject(parent) {}

Worker::~Worker() {
    if (!m_thread) return;
    m_thread->wait();
    delete m_thread;  // its queued end handler, bound to this object, is dropped with it
}

bool Worker::start(std::function<void()> body, std::function<void()> onEnd) {
    if (m_running) return false;
    m_running = true;
    m_onEnd = std::move(onEnd);
    QThread* thread = QThread::create([body = std::move(body)] {
        try {
            if (body) body();
        } catch (...) {
            // The end handler still runs; the body reports its own failures.
        }
    });
    m_thread = thread;
    // Delivered on this object's thread once the body has returned.
    connect(
        thread, &QThread::finished, this,
        [this, thread] {
            thread->deleteLater();
            if (m_thread == thread) m_thread = nullptr;
            m_running = false;
            const std::function<void()> onEnd = std::move(m_onEnd);
            m_onEnd = nullptr;
            QPointer<Worker> self(this);
            if (onEnd) onEnd();
            if (self) Q_EMIT self->finished();
        },
        Qt::QueuedConnection);
    thread->start();
    return true;
}

void Worker::wait() {
    if (m_thread) m_thread->wait();
}
