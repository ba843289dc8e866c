#include "Platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// A private session bus of the test's own; the test is skipped where none can run.
class SingleInstanceTest : public ::testing::Test {
protected:
    QProcess daemon;
    QString address;

    void SetUp() override
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        daemon.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(3000) || !daemon.waitForReadyRead(3000))
            GTEST_SKIP() << "no private session bus could start";
        address = QString::fromUtf8(daemon.readLine().trimmed());
        if (address.isEmpty())
            GTEST_SKIP() << "the private session bus gave no address";
    }

    void TearDown() override
    {
        for (const char* name : {"first", "second", "silent"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished(3000);
        }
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
    ASSERT_EQ(opened.count(), 1);
    const auto received = opened.at(0).at(0).value<QList<QUrl>>();
    EXPECT_EQ(received,
              (QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("Sea.gpl"))),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/shore.png"))}))
        << "relative paths arrive absolute, remote addresses not at all";
}

TEST_F(SingleInstanceTest, AHolderThatDoesNotAnswerLeavesTheInstanceAlone)
{
    QDBusConnection silent = bus("silent");
    ASSERT_TRUE(silent.registerService(SingleInstance::serviceName));
    SingleInstance instance;
    EXPECT_EQ(instance.claim(bus("second"), {}, 1000), SingleInstance::Role::alone);
}

TEST(SingleInstanceWithoutBus, RunsAlone)
{
    SingleInstance instance;
    EXPECT_EQ(instance.claim(QDBusConnection(QStringLiteral("no such connection")), {}),
              SingleInstance::Role::alone);
}
