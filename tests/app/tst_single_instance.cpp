// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over of names from a second process to the running window, over a local
// socket of the test's own.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>
#include <vector>

#include "app/single_instance.h"
#include "app/unit_Main.h"
#include "app/window_fixture.h"
#include "project/project_file.h"

namespace {

// HandOver blocks, so it runs on a thread of its own while this thread's loop serves.
bool HandOverFromAnotherThread(const QStringList& names, const QString& server) {
    // The lambda writes this on the worker thread and reaches all its data by reference, so this
    // function must not return before the thread has ended.
    std::atomic<bool> taken{false};
    QThread* thread =
        QThread::create([&] { taken = SingleInstance::HandOver(names, server, 5000); });
    // The window's socket belongs to this thread, so the loop below waits in turns of 10 ms and
    // serves events in between. A single long wait would keep the window from answering, and
    // HandOver would run out its 5000 ms.
    thread->start();
    while (!thread->wait(10)) QCoreApplication::processEvents();
    // QThread::create leaves the thread to its caller, and a QThread may be deleted only once it
    // has finished, which the loop above has made sure of.
    delete thread;
    return taken;
}

}  // namespace

// Runs SingleInstance at both ends within one process, and the window's intake of names without a
// socket. Each socket test takes a file name of its own in m_dir, so no test meets a socket left
// by another.
class TestSingleInstance : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The path must stay short: a Unix socket address has a small fixed field for it, and the
    // tests that fill in sockaddr_un themselves would cut a longer one.
    QString socketPath(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

  private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void namesArriveInOrderAsAbsolutePaths() {
        SingleInstance window(socketPath("order"));
        QVERIFY(window.Listen());
        QSignalSpy received(&window, &SingleInstance::namesReceived);
        // The current folder belongs to the whole process, so it is put back before the first
        // check that could leave the function early.
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        // The test creates none of these files, so a name need not exist to be handed over. The
        // list is unsorted and has a relative path, a space and letters outside ASCII, each of
        // which must survive the trip.
        const QStringList names{QStringLiteral("/photos/b.jpg"), QStringLiteral("relative/a.png"),
                                QStringLiteral("/with space/\u00e9t\u00e9.JPG"),
                                QStringLiteral("/p/x.ctj")};
        const bool taken = HandOverFromAnotherThread(names, window.serverName());
        QDir::setCurrent(saved);
        QVERIFY(taken);
        // One signal carries all four names. It may arrive after HandOver has returned, hence the
        // retrying compare.
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toStringList(),
                 (QStringList{names[0], m_dir.filePath("relative/a.png"), names[2], names[3]}));
    }

    void aProjectNameOpensTheProject_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QStringList>("dropped");
        QTest::newRow("photos only")
            << QStringList{"/a.jpg", "/b"} << QString() << QStringList{"/a.jpg", "/b"};
        QTest::newRow("a project")
            << QStringList{"/p/trip.ctj"} << QStringLiteral("/p/trip.ctj") << QStringList();
        QTest::newRow("any case") << QStringList{"/p/TRIP.CTJ"} << QStringLiteral("/p/TRIP.CTJ")
                                  << QStringList();
        // Only one project can open, so the last wins: of /a.ctj, /x.jpg, /b.ctj, /y the project
        // is /b.ctj, the photos are /x.jpg and /y, and /a.ctj appears in neither result.
        QTest::newRow("the last project, then the photos")
            << QStringList{"/a.ctj", "/x.jpg", "/b.ctj", "/y"} << QStringLiteral("/b.ctj")
            << QStringList{"/x.jpg", "/y"};
        // "/ctj" has no dot and "/a.ctj.jpg" ends in another extension, so both stay ordinary
        // names.
        QTest::newRow("only the extension counts")
            << QStringList{"/ctj", "/a.ctj.jpg"} << QString() << QStringList{"/ctj", "/a.ctj.jpg"};
    }
    void aProjectNameOpensTheProject() {
        QFETCH(QStringList, names);
        QFETCH(QString, project);
        QFETCH(QStringList, dropped);
        const HandedNames split = SplitHandedNames(names);
        QCOMPARE(split.project, project);
        QCOMPARE(split.names, dropped);
    }

    // Handed-over names are taken in as a drop; names that come during an intake wait for
    // it to end and are taken in then.
    void theWindowTakesHandedNamesAfterAnIntake() {
        QTemporaryDir dir;
        QStringList first, second;
        // Forty photos, p00.png to p39.png, keep the first intake busy long enough for the 1 ms
        // timer below to fire while its dialog is up.
        for (int i = 0; i < 40; ++i) {
            const QString path =
                dir.filePath(QStringLiteral("one/p%1.png").arg(i, 2, 10, QLatin1Char('0')));
            QVERIFY(fixture::writePhoto(path));
        }
        first << dir.filePath("one");
        // This photo lies outside "one", so the first intake cannot find it and only the queued
        // names can bring it in.
        QVERIFY(fixture::writePhoto(dir.filePath("two/late.png")));
        second << dir.filePath("two/late.png");

        fixture::Window window(dir.path());
        bool queuedDuringIntake = false;
        QTimer during;
        during.setInterval(1);
        // Ticks before the dialog is up do nothing, and the flag lets the second list through just
        // once, although the timer goes on firing.
        connect(&during, &QTimer::timeout, [&] {
            if (!QApplication::activeModalWidget() || queuedDuringIntake) return;
            queuedDuringIntake = true;
            window->takeHandedNames(second);  // while the first intake's dialog is up
        });
        during.start();
        // The timer can fire only if this call runs an event loop before it returns, as a modal
        // dialog does. The flag is therefore checked straight after it.
        window->takeHandedNames(first);
        during.stop();
        QVERIFY(queuedDuringIntake);
        // 40 photos of the first intake and 1 of the second. The second may still be waiting for
        // the event loop here, so the count is retried.
        QTRY_COMPARE(window->photos().size(), 41);
        QVERIFY(window.names().contains(QStringLiteral("late.png")));
    }

    // A project handed over (or named on the command line) opens as Open does: the list
    // becomes its photos, the title its name; photos beside it are added after.
    void aHandedProjectOpens() {
        QTemporaryDir dir;
        QVERIFY(fixture::writePhoto(dir.filePath("in/a.png")));
        QVERIFY(fixture::writePhoto(dir.filePath("in/b.png")));
        QVERIFY(fixture::writePhoto(dir.filePath("extra.png")));
        QVERIFY(fixture::writePhoto(dir.filePath("old.png")));
        const QString project = dir.filePath("trip.ctj");
        QVERIFY(
            tess::WriteProjectFile(project, {dir.filePath("in/a.png"), dir.filePath("in/b.png")}));

        fixture::Window window(dir.path());
        // A photo already in the list shows that opening a project replaces the list instead of
        // adding to it.
        window.add({dir.filePath("old.png")});
        QCOMPARE(window.names(), QStringList{"old.png"});
        // The photo is named before the project on purpose. Were the names taken in the order
        // given, opening the project would remove extra.png again, as it removes old.png.
        window->takeHandedNames({dir.filePath("extra.png"), project});
        QTRY_COMPARE(window.names(), (QStringList{"a.png", "b.png", "extra.png"}));
        QCOMPARE(window->windowTitle(), QStringLiteral("trip.ctj - Corvisk Tessarine"));

        // The same from the command line, at the first showing.
        Tfrm_Main started(dir.filePath("tessarine.ini"));
        // The names are set before show(), because the first showing is what takes them in.
        started.setIntakeNames({project});
        started.show();
        QTRY_COMPARE(started.photos().size(), 2);
        QCOMPARE(started.windowTitle(), QStringLiteral("trip.ctj - Corvisk Tessarine"));
    }

    void noWindowMeansStartNormally() {
        // Nothing listens at this path, so no event loop has to serve the call and it can run on
        // this thread.
        QVERIFY(!SingleInstance::HandOver({QStringLiteral("/a.jpg")}, socketPath("nobody"), 1000));
    }

    // Where the socket lies in a shared folder (/tmp, without a runtime folder), another
    // user could listen under our name and answer as the window would: our names must not
    // go to that user, and the caller starts its own window.
    void aSocketOfAnotherUserGetsNoNames() {
        if (geteuid() != 0) QSKIP("needs root to listen as another user");
        // m_dir is open to its owner only, so the other user could not create a socket there. This
        // folder gets mode 01777, writable by everyone with the sticky bit, as /tmp has.
        QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/tessarine-shared-XXXXXX"));
        QVERIFY(shared.isValid());
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
        const QByteArray path = QFile::encodeName(shared.filePath("squatted"));
        // The child writes one byte here once it listens, so the parent does not try to connect
        // too early.
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The group is changed first, because after setuid the process no longer has the right to
        // change it. The child leaves only through _exit or the parent's kill, so it never runs
        // the remaining tests or the parent's destructors.
        if (child == 0) {
            // As "nobody": listen, and answer the window's "ok" to whatever comes in.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(fd, 4) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "r", 1);
            // Serves until the parent kills it; one read and one answer for each connection are
            // enough here.
            for (;;) {
                const int peer = ::accept(fd, nullptr, nullptr);
                if (peer < 0) ::_exit(0);
                char buffer[4096];
                (void)!::read(peer, buffer, sizeof buffer);
                (void)!::write(peer, "ok\n", 3);
                ::close(peer);
            }
        }
        ::close(ready[1]);
        // The parent has closed its own write end, so if the child exits early the read returns 0
        // at once instead of blocking, and listening becomes false.
        char byte = 0;
        const bool listening = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        const bool taken = listening && SingleInstance::HandOver({QStringLiteral("/a.jpg")},
                                                                 QFile::decodeName(path), 2000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Checked only now that the child is killed and reaped: a failing QVERIFY returns at once
        // and would leave it running.
        QVERIFY(listening);
        // The child answers "ok" just as a window would, so the refusal has to come from
        // HandOver's own look at who is listening.
        QVERIFY(!taken);
    }

    void aNameWithALineFeedIsNotHandedOver() {
        SingleInstance window(socketPath("linefeed"));
        QVERIFY(window.Listen());
        QSignalSpy received(&window, &SingleInstance::namesReceived);
        // Read line by line, this single name would turn into two, /a and /etc/passwd, so the
        // sender has to refuse it.
        QVERIFY(
            !HandOverFromAnotherThread({QStringLiteral("/a\n/etc/passwd")}, window.serverName()));
        // Gives a message that was sent after all the chance to arrive before the signals are
        // counted.
        QCoreApplication::processEvents();
        QCOMPARE(received.size(), 0);
    }

    void aSecondWindowDoesNotTakeTheSocket() {
        SingleInstance first(socketPath("second"));
        QVERIFY(first.Listen());
        // Same path as the first, which is still listening: a live socket must be left alone,
        // unlike the stale one in the next test.
        SingleInstance second(socketPath("second"));
        QVERIFY(!second.Listen());
        QVERIFY(first.isListening());
    }

    void aSocketLeftBehindIsReplaced() {
        // A socket file bound and never removed, as a window that crashed leaves it.
        const QByteArray path = QFile::encodeName(socketPath("stale"));
        // The socket is bound but never listens, and closing it does not remove its file. What
        // remains is a path that exists but refuses connections.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(QFile::decodeName(path)));

        SingleInstance window(QFile::decodeName(path));
        QVERIFY(window.Listen());
        QSignalSpy received(&window, &SingleInstance::namesReceived);
        // A complete hand-over shows that the window is reachable under the old path, not merely
        // that Listen returned true.
        QVERIFY(HandOverFromAnotherThread({QStringLiteral("/a.jpg")}, window.serverName()));
        QTRY_COMPARE(received.size(), 1);
    }

    void onlyTheUserCanReachTheSocket() {
        SingleInstance window(socketPath("mode"));
        QVERIFY(window.Listen());
        struct stat info {};
        // stat on the socket file itself; the S_ISSOCK check makes sure the mode bits compared
        // below are those of a socket. The cast to int is there because QCOMPARE wants both sides
        // of one type.
        QCOMPARE(::stat(QFile::encodeName(window.serverName()).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(int(info.st_mode & (S_IRWXG | S_IRWXO)), 0);
    }

    void theDefaultSocketLivesInThePrivateRuntimeFolder() {
        const QString name = SingleInstance::DefaultServerName();
        QVERIFY(name.endsWith(QStringLiteral("/org.corvisk.Tessarine.socket")));
        struct stat info {};
        // No window listens here, so the folder is examined and not the socket. It must already
        // exist when DefaultServerName returns, or stat fails.
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(name).path()).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & (S_IRWXG | S_IRWXO)), 0);
    }

    // A peer that sends no end, or far too much, gives no names.
    void brokenMessagesGiveNothing_data() {
        QTest::addColumn<QByteArray>("message");
        // A complete line, but without whatever closes the message, so a sender that breaks off
        // midway hands over nothing, not even the names already received.
        QTest::newRow("no end") << QByteArray("/a.jpg\n");
        QTest::newRow("too long") << QByteArray(SingleInstance::kMessageLimit + 10, 'x');
    }
    void brokenMessagesGiveNothing() {
        QFETCH(QByteArray, message);
        SingleInstance window(socketPath("broken"));
        QVERIFY(window.Listen());
        QSignalSpy received(&window, &SingleInstance::namesReceived);
        QLocalSocket peer;
        peer.connectToServer(window.serverName());
        QVERIFY(peer.waitForConnected(2000));
        peer.write(message);
        // Both ends live in this thread, so writing and serving take turns. The state is tested
        // too, because a window that cuts off the long message leaves bytes that can never be
        // written.
        while (peer.bytesToWrite() > 0 && peer.state() == QLocalSocket::ConnectedState) {
            peer.waitForBytesWritten(10);
            QCoreApplication::processEvents();
        }
        peer.disconnectFromServer();
        // Several rounds, so that the window sees the disconnection and a wrongly accepted message
        // would show up as a signal.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        QCOMPARE(received.size(), 0);
    }

    // Peers that connect and send nothing: never more than the cap held at once, and
    // every one closed once its time to send a message has run out.
    void idleConnectionsAreCappedAndDropped() {
        SingleInstance window(socketPath("idle"));
        window.setMessageTimeMs(300);
        QVERIFY(window.Listen());
        std::vector<std::unique_ptr<QLocalSocket>> peers;
        // Three times the cap, so two thirds of the peers come in excess. Connecting must still
        // succeed for each, and the count is checked after every one, not just at the end.
        for (int i = 0; i < 3 * SingleInstance::kMaxConnections; ++i) {
            peers.push_back(std::make_unique<QLocalSocket>());
            peers.back()->connectToServer(window.serverName());
            QVERIFY(peers.back()->waitForConnected(2000));
            QCoreApplication::processEvents();
            QVERIFY(window.openConnections() <= SingleInstance::kMaxConnections);
        }
        // Looks from the peers' side, so it covers the excess ones too; the last check then asks
        // the window for its own count.
        auto allClosed = [&] {
            for (const auto& p : peers)
                if (p->state() != QLocalSocket::UnconnectedState) return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allClosed(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(window.openConnections(), 0, 5000);
    }
};

// Supplies a QApplication, which the tests with real windows need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
