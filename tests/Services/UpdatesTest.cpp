/*
 * Runs the update check against a small HTTP server on the loopback address and compares the
 * result with what each feed should give. FeedServer answers with a fixed body and status and
 * keeps the request, so a test can look at both sides of the exchange. check() starts a check by
 * hand and turns the event loop until checkFinished arrives, since client and server share the
 * test's thread. The fixture gives each test its own defaults file, which is where the automatic
 * check's setting passes from one Updates object to the next.
 */
#include "Services/Updates.h"

#include "Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A feed served on loopback: answers every request with one fixed response and
// remembers the request's head.
class FeedServer : public QObject {
public:
    // The body and status are fixed for the server's whole life, so a test that needs another
    // answer makes another server.
    explicit FeedServer(QByteArray body, QByteArray status = "200 OK")
        : m_body(std::move(body)), m_status(status)
    {
        // With no port given the system picks a free one, and url() reads it back from the socket.
        // Tests therefore don't collide over a fixed port.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request head may arrive in several pieces, so the bytes pile up until the
                    // blank line that ends it. Answering earlier could leave header() without the
                    // lines that had not come yet.
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    // Counts whole request heads, not connections, so a connection that sends
                    // nothing leaves the number alone.
                    ++requests;
                    socket->write(
                        "HTTP/1.1 " + m_status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                    // Closes only after the bytes already queued have been written, so the reply
                    // is not cut short. The socket then deletes itself through the disconnected
                    // signal below.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/feed.json").arg(m_server.serverPort()); }
    QByteArray header(const QByteArray& name) const
    {
        // Splitting at the line feed leaves a carriage return at each line's end, which trimmed()
        // removes together with the space after the colon: "User-Agent: abc\r" gives "abc". Names
        // compare without regard to case, as HTTP header names do. A header that was not sent
        // gives an empty array.
        for (const QByteArray& line : m_request.split('\n')) {
            if (line.toLower().startsWith(name.toLower() + ':'))
                return line.mid(name.size() + 1).trimmed();
        }
        return {};
    }
    int requests = 0;

private:
    QTcpServer m_server;
    QByteArray m_body;
    QByteArray m_status;
    QByteArray m_request;
};

// Runs one check started by hand and returns its result. An empty optional means either that no
// check began or that none finished within ten seconds, so callers assert on it before reading.
std::optional<Updates::Result> check(Updates& updates)
{
    // The spy has to exist before the check starts, or a signal sent early would be lost.
    QSignalSpy spy(&updates, &Updates::checkFinished);
    updates.checkForUpdates();
    // Read before the event loop turns, so Updates must report a running check as soon as
    // checkForUpdates() returns.
    if (!updates.isChecking())
        return std::nullopt;
    QElapsedTimer t;
    t.start();
    while (spy.isEmpty() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (spy.isEmpty())
        return std::nullopt;
    return spy.first().first().value<Updates::Result>();
}

class UpdatesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir because its path comes from dir. Members are destroyed in reverse, so the
    // defaults go before their folder is removed.
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
};

} // namespace

TEST(UpdateVersions, ParseAndCompare)
{
    EXPECT_EQ(Updates::parseVersion(QStringLiteral("1.4.0")), (QList<quint32>{1, 4, 0}));
    // Each string breaks one rule: an empty part, a letter, a space or a sign. The last has only
    // digits, but 99999999999 is more than the 4294967295 a quint32 can hold.
    for (const char* bad : {"", "1.", ".1", "1..2", "v1.2", "1.2b", " 1.2", "-1", "+1", "1.99999999999"})
        EXPECT_FALSE(Updates::parseVersion(QString::fromUtf8(bad))) << bad;
    auto cmp = [](const char* a, const char* b) {
        return Updates::compareVersions(*Updates::parseVersion(QString::fromUtf8(a)),
                                        *Updates::parseVersion(QString::fromUtf8(b)));
    };
    // A part that is absent counts as zero, so 1.4 equals 1.4.0. The next line tells numbers from
    // text: 4 is less than 10, though the character 4 sorts after 1.
    EXPECT_EQ(cmp("1.4", "1.4.0"), 0);
    EXPECT_LT(cmp("1.4", "1.10"), 0);
    EXPECT_GT(cmp("2", "1.99.99"), 0);
    EXPECT_EQ(Updates::userAgent(), u"Tavelo");
}

TEST_F(UpdatesTest, FeedOnLoopback)
{
    struct Row {
        const char* name;
        QByteArray body;
        QByteArray status;
        Updates::Result::Kind kind;
    };
    // The running version is 0.1.0 in every row. The last two rows offer 9.0, which would count as
    // newer, so only the page's scheme or the HTTP status can make them fail.
    const Row rows[] = {
        {"current", R"({"version":"0.1.0","page":"https://example.org/get"})", "200 OK",
         Updates::Result::Kind::upToDate},
        {"older", R"({"version":"0.0.9","page":"https://example.org/get"})", "200 OK",
         Updates::Result::Kind::upToDate},
        {"newer", R"({"version":"0.2","page":"https://example.org/get"})", "200 OK",
         Updates::Result::Kind::newer},
        {"not JSON", "<rss>", "200 OK", Updates::Result::Kind::failed},
        {"no version", R"({"page":"https://example.org/get"})", "200 OK", Updates::Result::Kind::failed},
        {"bad version", R"({"version":"next","page":"https://example.org/get"})", "200 OK",
         Updates::Result::Kind::failed},
        {"page not on the web", R"({"version":"9.0","page":"file:///etc/passwd"})", "200 OK",
         Updates::Result::Kind::failed},
        {"server error", R"({"version":"9.0","page":"https://example.org/get"})", "500 Internal Server Error",
         Updates::Result::Kind::failed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new server for each row starts with an empty request, so the header checks below read
        // this row's request and not an earlier one.
        FeedServer server(row.body, row.status);
        Updates updates(server.url(), QStringLiteral("Tavelo-Test/1"), QStringLiteral("0.1.0"), defaults);
        const auto result = check(updates);
        // Stops the test here, because the lines below read through the optional.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->kind, row.kind);
        EXPECT_TRUE(result->userInitiated);
        EXPECT_EQ(server.header("User-Agent"), "Tavelo-Test/1");
        EXPECT_EQ(server.header("Accept-Language"), "en");
        if (row.kind == Updates::Result::Kind::newer) {
            EXPECT_EQ(result->page, QUrl(QStringLiteral("https://example.org/get")));
        }
        if (row.kind == Updates::Result::Kind::failed) {
            EXPECT_FALSE(result->message.isEmpty());
        }
    }
}

TEST_F(UpdatesTest, UnreachableFeedFails)
{
    QString url;
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        // The port is noted while the server listens, and the end of the block closes it. The
        // address is then well formed but nothing answers there, so the connection is refused.
        url = QStringLiteral("http://127.0.0.1:%1/feed.json").arg(closed.serverPort());
    }
    Updates updates(url, QStringLiteral("Tavelo"), QStringLiteral("0.1.0"), defaults);
    const auto result = check(updates);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, Updates::Result::Kind::failed);
}

TEST_F(UpdatesTest, NothingHappensWithoutAFeedAddress)
{
    Updates updates(QString(), QStringLiteral("Tavelo"), QStringLiteral("0.1.0"), defaults);
    EXPECT_FALSE(updates.isConfigured());
    QSignalSpy spy(&updates, &Updates::checkFinished);
    // Tries the three ways a check could begin: the start, turning the daily check on, and a
    // request by hand. With an empty address none of them may start one.
    updates.start();
    updates.setAutomaticallyChecksForUpdates(true);
    updates.checkForUpdates();
    EXPECT_FALSE(updates.isChecking());
    // Gives a signal that was queued rather than sent at once the chance to arrive before the spy
    // is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(spy.isEmpty());
}

TEST_F(UpdatesTest, DailyCheckIsOffUntilTurnedOnAndRunsOncePerDay)
{
    // One server outlives both Updates objects, so its request count covers the two of them
    // together.
    FeedServer server(R"({"version":"0.1.0","page":"https://example.org/get"})");
    Updates updates(server.url(), QStringLiteral("Tavelo"), QStringLiteral("0.1.0"), defaults);
    EXPECT_FALSE(updates.automaticallyChecksForUpdates());
    updates.start();
    EXPECT_FALSE(updates.isChecking());

    QSignalSpy spy(&updates, &Updates::checkFinished);
    updates.setAutomaticallyChecksForUpdates(true); // a day has passed since never: checks now
    EXPECT_TRUE(updates.isChecking());
    QElapsedTimer t;
    t.start();
    while (spy.isEmpty() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_FALSE(spy.first().first().value<Updates::Result>().userInitiated);

    // Shares the defaults with the first object, as the next launch would. It finds the setting on
    // and the last check recent, so start() sends nothing and the server still counts one request.
    Updates later(server.url(), QStringLiteral("Tavelo"), QStringLiteral("0.1.0"), defaults);
    EXPECT_TRUE(later.automaticallyChecksForUpdates());
    later.start(); // checked less than a day ago
    EXPECT_FALSE(later.isChecking());
    EXPECT_EQ(server.requests, 1);
}
