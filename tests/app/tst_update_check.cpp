// SPDX-License-Identifier: GPL-3.0-or-later
// The update check against a small HTTP server of the test's own on 127.0.0.1: what
// each update file announces, the start-up and manual triggers, the time-out, refused
// connections, oversized bodies and closing during a check.

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include "app/box_answerer.h"
#include "app/unit_Main.h"
#include "app/update_check.h"
#include "app/window_fixture.h"
#include "update/update_file.h"

using tess::testing::BoxAnswerer;
using tess::testing::SeenBox;
using tess::testing::UrlCatcher;

namespace {

// Answers every request with one status and body, after a delay, then closes.
class TestServer : public QObject {
    Q_OBJECT

  public:
    // Tests set these fields directly. The status and body are read when the answer is sent, the
    // delay when the request has arrived, so a test can change them between two requests.
    QByteArray status = "200 OK";
    QByteArray body;
    int delayMs = 0;
    // Counts complete request heads, not connections, and does so before the delay. A test can
    // thus wait for 1 and know that the check is still without its answer.
    int requests = 0;
    QByteArray lastRequest;

    TestServer() {
        // No port is given, so the system picks a free one and tests can run side by side;
        // address() reads it back.
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, &TestServer::accept);
    }
    QString address(const QString& path = QStringLiteral("/update.txt")) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

  private:
    void accept() {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Each connection collects its own head, since a request may come in several pieces.
            // The lambda holds the shared pointer, so the buffer lives as long as the connection
            // does.
            auto head = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                *head += socket->readAll();
                // An empty line ends the head of a GET. Until it has come there is nothing to
                // answer, and the property keeps later data from setting off a second answer.
                if (!head->contains("\r\n\r\n") || socket->property("answered").toBool()) return;
                socket->setProperty("answered", true);
                ++requests;
                lastRequest = *head;
                // The socket is the timer's context, so an answer still pending is dropped when
                // the socket goes. Tests with a delay of 60000 ms can therefore end at once.
                QTimer::singleShot(delayMs, socket, [this, socket] {
                    socket->write(
                        "HTTP/1.0 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
                    socket->write(body);
                    // Closes only after the bytes already written have gone out, so large bodies
                    // are not cut short here.
                    socket->disconnectFromHost();
                });
            });
        }
    }

    QTcpServer m_server;
};

// The version the checks believe they have; the bodies below are equal to it or differ from it.
const QString kVersion = QStringLiteral("1.0.8");
// An https address, because that is the scheme whose handler the test class replaces.
const QString kHome = QStringLiteral("https://home.test/tessarine/");
const QString kNoUpdate = QStringLiteral("No update available.");

// The whole text of the box, with its final line feed, since the tests compare it exactly.
QString Announcement(const QString& version) {
    return QStringLiteral("A new version is online: ") + version +
           QStringLiteral("\n\nWould you like to visit the home page now?\n");
}

}  // namespace

// Most tests start a TestServer, point a check at it and compare the boxes shown with the requests
// counted. BoxAnswerer closes the message boxes that would otherwise wait for a user, and
// m_catcher receives the pages that would otherwise open in a browser.
class TestUpdateCheck : public QObject {
    Q_OBJECT

    QWidget m_owner;
    // Shared by all tests, so init() empties it before each test and each data row.
    UrlCatcher m_catcher;

    // Sets the address, the home page and the version, so that no test depends on the values
    // UpdateCheck starts with.
    std::unique_ptr<UpdateCheck> makeCheck(const QString& address) {
        auto check = std::make_unique<UpdateCheck>(nullptr);
        check->setUpdateAddress(address);
        check->setHomePageAddress(kHome);
        check->setProductVersion(kVersion);
        return check;
    }

    // Runs one manual check and returns the boxes it showed.
    QList<SeenBox> manualCheck(UpdateCheck& check,
                               QMessageBox::StandardButton answer = QMessageBox::No) {
        // Must be in place before the click, or nothing would answer the box.
        BoxAnswerer answerer(answer);
        // wait() notices only signals that come after it is called. The check therefore has to end
        // from the event loop, not inside the click, even when no request is sent.
        QSignalSpy ended(&check, &UpdateCheck::checkEnded);
        check.Checkforupdate1Click();
        // QVERIFY cannot be used in a function that returns a value, so a check that hangs gives a
        // warning here and fails in the caller's comparisons.
        if (!ended.wait(10000)) qWarning("the check did not end");
        return answerer.seen;
    }

  private Q_SLOTS:
    void initTestCase() {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_catcher, "open");
    }
    // Removed while m_catcher still exists, so that no https address is passed on to a destroyed
    // object.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    void init() { m_catcher.opened.clear(); }

    // The second line of the body is the version and the first is not compared: "T" serves as well
    // as the product name.
    void manualCheckShowsWhatTheFileAnnounces_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");  // the box's text

        const QString longVersion(300, u'9');
        QTest::newRow("equal") << QByteArray("200 OK")
                               << QByteArray("Corvisk Tessarine\r\n1.0.8\r\n") << kNoUpdate;
        QTest::newRow("newer") << QByteArray("200 OK")
                               << QByteArray("Corvisk Tessarine\r\n1.0.9\r\n")
                               << Announcement("1.0.9");
        // Versions are compared for being different, not for order: 1.0.7 is announced to a
        // program at 1.0.8.
        QTest::newRow("older is announced too")
            << QByteArray("200 OK") << QByteArray("Corvisk Tessarine\n1.0.7\n")
            << Announcement("1.0.7");
        // The line is not trimmed, so "1.0.8 " differs from "1.0.8" and is announced with its
        // space.
        QTest::newRow("equal plus a space")
            << QByteArray("200 OK") << QByteArray("Corvisk Tessarine\n1.0.8 ")
            << Announcement("1.0.8 ");
        QTest::newRow("letter case counts")
            << QByteArray("200 OK") << QByteArray("T\r1.0.8-RC\r") << Announcement("1.0.8-RC");
        QTest::newRow("breaks of carriage returns only")
            << QByteArray("200 OK") << QByteArray("T\r1.0.9\rmore") << Announcement("1.0.9");
        QTest::newRow("one line") << QByteArray("200 OK") << QByteArray("Corvisk Tessarine\r\n")
                                  << kNoUpdate;
        QTest::newRow("empty line 2")
            << QByteArray("200 OK") << QByteArray("Corvisk Tessarine\r\n\r\n1.0.9\r\n")
            << kNoUpdate;
        QTest::newRow("empty body") << QByteArray("200 OK") << QByteArray() << kNoUpdate;
        // The version comes from the network and goes into a message box, so its tags must appear
        // as written. The test also checks that the box's format is plain text.
        QTest::newRow("markup stays text")
            << QByteArray("200 OK") << QByteArray("T\n<b>2.0</b><a href='x'>y</a>\n")
            << Announcement("<b>2.0</b><a href='x'>y</a>");
        // Of 300 digits only the first 100 reach the box, which keeps a huge line from blowing it
        // up.
        QTest::newRow("long version cut at 100")
            << QByteArray("200 OK") << ("T\n" + longVersion.toLatin1() + "\n")
            << Announcement(QString(100, u'9'));
        QTest::newRow("an error page is no update file")
            << QByteArray("404 Not Found") << QByteArray("<html>\n<head>\n") << kNoUpdate;
        QTest::newRow("10 MB body: the first 64 KiB are read")
            << QByteArray("200 OK") << ("T\n1.0.9\n" + QByteArray(10 * 1024 * 1024, 'x'))
            << Announcement("1.0.9");
        QTest::newRow("10 MB error page")
            << QByteArray("500 Internal Server Error")
            << ("T\n1.0.9\n" + QByteArray(10 * 1024 * 1024, 'x')) << kNoUpdate;
        // No line break occurs in the part that is read, so there is no second line and nothing to
        // announce.
        QTest::newRow("10 MB body of one line")
            << QByteArray("200 OK") << QByteArray(10 * 1024 * 1024, 'x') << kNoUpdate;
    }
    void manualCheckShowsWhatTheFileAnnounces() {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        TestServer server;
        server.status = status;
        server.body = body;
        // Declared after the server, so it is destroyed first and the server outlives any request.
        auto check = makeCheck(server.address());
        const QList<SeenBox> seen = manualCheck(*check);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("Update"));
        QCOMPARE(seen[0].text, shown);
        QCOMPARE(seen[0].icon, QMessageBox::Information);
        QCOMPARE(seen[0].format, Qt::PlainText);
        // An announcement asks a question and has Yes and No; the other message only informs and
        // has OK.
        const bool announced = shown != kNoUpdate;
        // The conversion gives both branches one type, as QCOMPARE requires.
        QCOMPARE(seen[0].buttons, announced ? QMessageBox::Yes | QMessageBox::No
                                            : QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(server.requests, 1);
        QVERIFY(m_catcher.opened.isEmpty());  // answered No
    }

    void oneGetFromTheServerNotACache() {
        TestServer server;
        server.body = "T\n1.0.8\n";
        auto check = makeCheck(server.address());
        manualCheck(*check);
        QVERIFY2(server.lastRequest.startsWith("GET /update.txt HTTP/1."),
                 server.lastRequest.constData());
        // Header names do not depend on letter case, so the request is put in lower case before
        // the search.
        QVERIFY2(server.lastRequest.toLower().contains("cache-control: no-cache"),
                 server.lastRequest.constData());
    }

    // The counterpart of the table above, where each box is answered No and no page may open.
    void yesOpensTheHomePage() {
        TestServer server;
        server.body = "T\n1.0.9\n";
        auto check = makeCheck(server.address());
        const QList<SeenBox> seen = manualCheck(*check, QMessageBox::Yes);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(m_catcher.opened, QList<QUrl>{QUrl(kHome)});
    }

    void failedRequestsFindNothing_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("expectedRequests");
        QTest::newRow("empty address") << QString() << 0;
        // "%1" becomes the test server's port, so a request sent in spite of the scheme would
        // reach that server and be counted.
        QTest::newRow("not http") << QStringLiteral("ftp://127.0.0.1:%1/update.txt") << 0;
        QTest::newRow("file address") << QStringLiteral("file:///etc/passwd") << 0;
        // A marker word, not an address; the test replaces it with one whose port nobody listens
        // on.
        QTest::newRow("refused port") << QStringLiteral("refused") << 0;
        // The single request proves that the address was completed with http. The box alone could
        // not show it, since the served version equals the current one.
        QTest::newRow("no scheme is http") << QStringLiteral("127.0.0.1:%1/update.txt") << 1;
    }
    void failedRequestsFindNothing() {
        QFETCH(QString, address);
        QFETCH(int, expectedRequests);
        TestServer server;
        server.body = "T\n1.0.8\n";  // equal: a request that arrives finds nothing either
        if (address == QLatin1String("refused")) {
            // Listens just long enough to learn a free port. It closes at the end of this block,
            // so the check made afterwards is refused there.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            address = QStringLiteral("http://127.0.0.1:%1/update.txt").arg(closed.serverPort());
        } else if (address.contains(QLatin1String("%1"))) {
            address = address.arg(QUrl(server.address()).port());
        }
        auto check = makeCheck(address);
        const QList<SeenBox> seen = manualCheck(*check);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, kNoUpdate);
        QCOMPARE(server.requests, expectedRequests);
    }

    // The shipped time-out: a server that answers only after 4 s is not waited for.
    void aServerThatAnswersTooLateFindsNothing() {
        // The late answer holds a newer version, so "No update available." shows that it was not
        // used. The request count shows that the server was in fact reached.
        TestServer server;
        server.body = "T\n1.0.9\n";
        server.delayMs = 4000;
        auto check = makeCheck(server.address());
        const QList<SeenBox> seen = manualCheck(*check);
        QCOMPARE(server.requests, 1);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, kNoUpdate);
    }

    // A server that keeps sending a byte now and then never trips the inactivity
    // time-out; the limit on the whole check ends it (shortened here, 30 s as shipped).
    void aTricklingServerIsLeftAfterTheTotalLimit() {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, &server, [&server] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // Promises 100000 bytes and sends two; the timer then adds one every 50 ms. The
                // whole body would take about 5000 s, and no pause comes near the 3000 ms allowed
                // for inactivity.
                socket->write("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\nT\n");
                // A child of the socket, so the dripping stops when the connection is gone.
                auto* drip = new QTimer(socket);
                connect(drip, &QTimer::timeout, socket, [socket] { socket->write("1"); });
                drip->start(50);
            }
        });
        QCOMPARE(tess::kUpdateTotalTimeoutMs, 30000);
        tess::UpdateRequest request;
        request.address = QStringLiteral("http://127.0.0.1:%1/update.txt").arg(server.serverPort());
        request.timeoutMs = 3000;
        // Far below the inactivity limit, so only the total limit can end this request: about 8
        // drips fit into 400 ms.
        request.totalTimeoutMs = 400;
        // The server lives in this thread, so it can answer only while this call lets events run.
        // The part received so far is thrown away, although it already holds a second line.
        QVERIFY(!tess::FetchUpdateFile(request).has_value());
    }

    void startupCheckIsSilentUnlessItFindsAVersion_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("equal") << QByteArray("T\n1.0.8\n") << QStringList();
        QTest::newRow("one line") << QByteArray("T\n") << QStringList();
        QTest::newRow("newer") << QByteArray("T\n1.0.9\n") << QStringList{Announcement("1.0.9")};
    }
    void startupCheckIsSilentUnlessItFindsAVersion() {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, shown);
        TestServer server;
        server.body = body;
        auto check = makeCheck(server.address());
        // Answered Yes, so every box shown also opens the home page; the last comparison relies on
        // this, expecting 0 or 1 pages to match 0 or 1 boxes.
        BoxAnswerer answerer(QMessageBox::Yes);
        QSignalSpy ended(check.get(), &UpdateCheck::checkEnded);
        // Only arms a timer. The request goes out from the event loop, which is why the count is
        // still 0 on the next line.
        check->ArmStartupCheck();
        QCOMPARE(server.requests, 0);  // not before the timer's tick
        QVERIFY(ended.wait(10000));
        QStringList texts;
        for (const SeenBox& box : answerer.seen) texts << box.text;
        QCOMPARE(texts, shown);
        QCOMPARE(server.requests, 1);
        QCOMPARE(m_catcher.opened.size(), shown.size());
    }

    // "Check for Update..." while a check runs starts no second one; the running check
    // reports as a manual one.
    void aManualRequestWhileACheckRunsJoinsIt() {
        TestServer server;
        server.body = "T\n1.0.8\n";
        // Leaves time for both clicks while the first request is still unanswered.
        server.delayMs = 300;
        auto check = makeCheck(server.address());
        BoxAnswerer answerer(QMessageBox::Ok);
        QSignalSpy ended(check.get(), &UpdateCheck::checkEnded);
        check->ArmStartupCheck();
        // Waits for the request to arrive, so that the clicks surely meet a running check.
        QTRY_COMPARE(server.requests, 1);
        QVERIFY(check->isRunning());
        check->Checkforupdate1Click();
        check->Checkforupdate1Click();
        QVERIFY(ended.wait(10000));
        QCOMPARE(server.requests, 1);
        // One box for three triggers. Left alone, the start-up check would have shown none, since
        // the version is equal; the clicks made it report.
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].text, kNoUpdate);
        // The next manual check is a new request.
        check->Checkforupdate1Click();
        QVERIFY(ended.wait(10000));
        QCOMPARE(server.requests, 2);
    }

    // The window: the start-up check follows "Check for Update on Startup", the menu
    // command checks at once, and closing during a check shows nothing.
    void theWindowChecksAtStartOnlyWhenTicked_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("requests");
        // The settings file holds the tick, so each row writes one before the window is built and
        // reads it.
        QTest::newRow("ticked") << QByteArray("[General]\nUpdate=1\n") << 1;
        QTest::newRow("not ticked") << QByteArray("[General]\nUpdate=0\n") << 0;
    }
    void theWindowChecksAtStartOnlyWhenTicked() {
        QFETCH(QByteArray, settings);
        QFETCH(int, requests);
        QTemporaryDir dir;
        QVERIFY(fixture::writeFile(dir.filePath("tessarine.ini"), settings));
        TestServer server;
        server.body = "T\n1.0.9\n";
        Tfrm_Main window(dir.filePath("tessarine.ini"));
        // Set before show(), because the first showing may arm the check and it must not go to the
        // address the window starts with.
        window.updateCheck()->setUpdateAddress(server.address());
        window.updateCheck()->setProductVersion(kVersion);
        window.updateCheck()->setHomePageAddress(kHome);
        BoxAnswerer answerer(QMessageBox::No);
        QSignalSpy ended(window.updateCheck(), &UpdateCheck::checkEnded);
        auto* timer = window.findChild<QTimer*>("tmr_Update");
        QVERIFY(timer);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (requests) {
            // The timer may already have fired by the time this looks, so a request that has
            // arrived counts as well as a timer still running.
            QTRY_VERIFY(timer->isActive() || server.requests == 1);
            QVERIFY(ended.wait(10000));
            QCOMPARE(answerer.seen.size(), 1);
            QCOMPARE(answerer.seen[0].text, Announcement("1.0.9"));
        } else {
            QCoreApplication::processEvents();  // the first showing runs from the event loop
            QVERIFY(!timer->isActive());
            QVERIFY(!window.updateCheck()->isRunning());
            QVERIFY(answerer.seen.isEmpty());
        }
        QCOMPARE(server.requests, requests);
    }

    void theMenuCommandChecksAndClosingDuringACheckShowsNothing() {
        QTemporaryDir dir;
        // The start-up check is off, so each request counted here comes from the menu command.
        QVERIFY(fixture::writeFile(dir.filePath("tessarine.ini"), "[General]\nUpdate=0\n"));
        TestServer server;
        server.body = "T\n1.0.8\n";
        Tfrm_Main window(dir.filePath("tessarine.ini"));
        window.updateCheck()->setUpdateAddress(server.address());
        window.updateCheck()->setProductVersion(kVersion);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* command = window.findChild<QAction*>("Checkforupdate1");
        QVERIFY(command);
        {
            // The inner block ends this answerer and its spy before the second part, where a new
            // answerer must stay without any box.
            BoxAnswerer answerer(QMessageBox::Ok);
            QSignalSpy ended(window.updateCheck(), &UpdateCheck::checkEnded);
            command->trigger();
            QVERIFY(ended.wait(10000));
            QCOMPARE(answerer.seen.size(), 1);
            QCOMPARE(answerer.seen[0].text, kNoUpdate);
        }
        // Far longer than the test runs, so the second check is surely still waiting when the
        // window closes.
        server.delayMs = 60000;
        BoxAnswerer answerer(QMessageBox::Ok);
        command->trigger();
        QTRY_COMPARE(server.requests, 2);
        QVERIFY(window.close());
        // Runs whatever the closing has left queued, so that a box shown late would be seen by the
        // checks below.
        QCoreApplication::processEvents();
        QVERIFY(!window.updateCheck()->isRunning());
        QVERIFY(answerer.seen.isEmpty());
    }

    void shutdownDuringACheckShowsNothing() {
        TestServer server;
        server.body = "T\n1.0.9\n";
        server.delayMs = 60000;
        auto check = makeCheck(server.address());
        BoxAnswerer answerer(QMessageBox::Yes);
        QSignalSpy ended(check.get(), &UpdateCheck::checkEnded);
        // The served version is newer, so a check that ran to its end would show a box; none may
        // appear after Shutdown.
        check->Checkforupdate1Click();
        QTRY_COMPARE(server.requests, 1);
        check->Shutdown();  // abandons the request instead of waiting for the time-out
        QCoreApplication::processEvents();  // the end handler already queued
        QVERIFY(!check->isRunning());
        // An abandoned check does not report its end, so code that waits for checkEnded must not
        // count on it after Shutdown.
        QCOMPARE(ended.size(), 0);
        QVERIFY(answerer.seen.isEmpty());
        check->Checkforupdate1Click();  // nothing starts after closing
        QVERIFY(!check->isRunning());
    }
};

// The moc file included below covers both Q_OBJECT classes of this source, the server and the test
// class.
QTEST_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
