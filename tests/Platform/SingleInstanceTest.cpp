#include "Platform/SingleInstance.h"

#include "Platform/FileNames.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QCoreApplication>
#include <atomic>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

namespace {

// A private session bus of the test's own; the test is skipped where none can run.
class SingleInstanceTest : public ::testing::Test {
protected:
    TestSupport::PrivateBus daemon;
    QString address;

    void SetUp() override
    {
        if (const QString why = daemon.start(); !why.isEmpty())
            GTEST_SKIP() << qPrintable(why);
        address = daemon.address();
    }

    void TearDown() override
    {
        for (const char* name : {"first", "second", "silent"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
    }

    QDBusConnection bus(const char* name) const
    {
        return QDBusConnection::connectToBus(address, QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(SingleInstanceTest, ALaterInstanceHandsItsFilesToTheFirst)
{
    SingleInstance first;
    ASSERT_EQ(first.claim(bus("first"), {}), SingleInstance::Role::first);
    QSignalSpy opened(&first, &SingleInstance::openRequested);

    SingleInstance second;
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("Sea.gpl")),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/shore.png")),
                            QUrl(QStringLiteral("https://example.org/remote.ase"))};
    EXPECT_EQ(second.claim(bus("second"), files), SingleInstance::Role::handedOver);
    ASSERT_TRUE(opened.count() == 1 || opened.wait(2000));
    ASSERT_EQ(opened.count(), 1);
    const auto received = opened.at(0).at(0).value<QList<QUrl>>();
    EXPECT_EQ(received,
              (QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("Sea.gpl"))),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/shore.png"))}))
        << "relative paths arrive absolute, remote addresses not at all";
}

// A name that is not UTF-8 is handed over as the bytes the system gave,
// not as text that would turn them into U+FFFD.
TEST_F(SingleInstanceTest, NamesThatAreNotUtf8ArriveAsTheirBytes)
{
    SingleInstance first;
    ASSERT_EQ(first.claim(bus("first"), {}), SingleInstance::Role::first);
    QSignalSpy opened(&first, &SingleInstance::openRequested);

    const QByteArray bytes("/tmp/bad\xff\xfename.gpl");
    SingleInstance second;
    EXPECT_EQ(second.claim(bus("second"), {FileNames::url(FileNames::decoded(bytes))}),
              SingleInstance::Role::handedOver);
    ASSERT_TRUE(opened.count() == 1 || opened.wait(2000));
    const auto received = opened.at(0).at(0).value<QList<QUrl>>();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(FileNames::native(FileNames::localFile(received.front())), bytes);
}

// The running program answers before it opens anything: a question it asks
// or a slow picture cannot make the later start time out into a second copy.
// The first instance runs on a thread of its own, as it would in its own process.
TEST_F(SingleInstanceTest, TheAnswerComesBeforeASlowOpen)
{
    SingleInstance first;
    ASSERT_EQ(first.claim(bus("first"), {}), SingleInstance::Role::first);
    std::atomic<int> opened = 0;
    QObject::connect(&first, &SingleInstance::openRequested, &first, [&opened](const QList<QUrl>& files) {
        QThread::msleep(2500); // stands for a question shown while opening
        opened += int(files.size());
    });
    QThread running;
    first.moveToThread(&running);
    running.start();

    SingleInstance second;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(second.claim(bus("second"), {QUrl::fromLocalFile(QStringLiteral("/tmp/big.png"))}, 1000),
              SingleInstance::Role::handedOver);
    EXPECT_LT(clock.elapsed(), 1000);
    while (opened == 0 && clock.elapsed() < 8000)
        QThread::msleep(20);
    EXPECT_EQ(opened, 1) << "the file is opened after the answer";

    QThread* home = QThread::currentThread();
    QMetaObject::invokeMethod(&first, [&first, home] { first.moveToThread(home); }, Qt::BlockingQueuedConnection);
    running.quit();
    running.wait();
}

// An owner that never answers keeps the name: the later start must not run
// as a second copy. Only a start that finds no owner runs as the program.
TEST_F(SingleInstanceTest, AHolderThatDoesNotAnswerIsNeverJoinedByASecondCopy)
{
    QDBusConnection silent = bus("silent");
    ASSERT_TRUE(silent.registerService(SingleInstance::serviceName));
    SingleInstance instance;
    EXPECT_EQ(instance.claim(bus("second"), {}, 1000), SingleInstance::Role::unanswered);

    SingleInstance afterwards;
    ASSERT_TRUE(silent.unregisterService(SingleInstance::serviceName));
    EXPECT_EQ(afterwards.claim(bus("first"), {}, 1000), SingleInstance::Role::first);
}

TEST(SingleInstanceWithoutBus, RunsAlone)
{
    SingleInstance instance;
    EXPECT_EQ(instance.claim(QDBusConnection(QStringLiteral("no such connection")), {}),
              SingleInstance::Role::alone);
}
