// SPDX-License-Identifier: GPL-3.0-or-later
// The window's worker component: one body at a time, end handler on the owner's thread.

#include <QThread>
#include <QtTest>
#include <atomic>
#include <stdexcept>

#include "app/worker.h"

// Drives a Worker through a plain run, a refused second start, a body that throws and destruction
// while a body runs. Bodies and end handlers leave marks in the locals of each test, which reads
// them once the body is over. Marks that two threads may touch at the same time are atomic.
class TestWorker : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void endHandlerRunsOnTheOwnersThreadAfterTheBody() {
        Worker worker;
        std::atomic<bool> bodyDone{false};
        QThread* bodyThread = nullptr;
        QThread* endThread = nullptr;
        bool doneWhenEnded = false;
        QVERIFY(worker.start(
            [&] {
                bodyThread = QThread::currentThread();
                bodyDone = true;
            },
            [&] {
                endThread = QThread::currentThread();
                doneWhenEnded = bodyDone.load();
            }));
        // Made after start(), so the test relies on finished arriving through this thread's event
        // loop, which first turns inside wait().
        QSignalSpy finished(&worker, &Worker::finished);
        QVERIFY(finished.wait(5000));
        QVERIFY(bodyThread != QThread::currentThread());
        QCOMPARE(endThread, QThread::currentThread());
        QVERIFY(doneWhenEnded);
        QVERIFY(!worker.isRunning());
    }

    void aStartWhileRunningDoesNothing() {
        Worker worker;
        std::atomic<bool> release{false};
        int secondRan = 0;
        QVERIFY(worker.start([&] {
            while (!release) QThread::msleep(1);
        }));
        QVERIFY(!worker.start([&] { ++secondRan; }));
        // Set only after the second start was tried, so the first body is certain to be still
        // running at that point.
        release = true;
        QSignalSpy finished(&worker, &Worker::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(secondRan, 0);
        // The end handler may start the next body.
        QVERIFY(worker.start([&] { ++secondRan; }));
        QVERIFY(finished.wait(5000));
        QCOMPARE(secondRan, 1);
    }

    void aThrowingBodyStillEnds() {
        Worker worker;
        bool ended = false;
        worker.start([] { throw std::runtime_error("boom"); }, [&] { ended = true; });
        QTRY_VERIFY(ended);
    }

    void destructionWaitsForTheBodyAndDropsTheEndHandler() {
        std::atomic<bool> bodyDone{false};
        bool ended = false;
        {
            Worker worker;
            worker.start(
                [&] {
                    // Keeps the body busy while the block ends, so that the destructor has
                    // something to wait for.
                    QThread::msleep(50);
                    bodyDone = true;
                },
                [&] { ended = true; });
        }
        QVERIFY(bodyDone);
        // An end call still waiting in the event queue would run here and show in the check below.
        QCoreApplication::processEvents();
        QVERIFY(!ended);
    }
};

QTEST_GUILESS_MAIN(TestWorker)
#include "tst_worker.moc"
