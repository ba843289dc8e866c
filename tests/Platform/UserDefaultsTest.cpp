#include "Platform/DesktopHints.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(UserDefaults, ValuesSurviveReopening)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.ini"));
    const QString record = QStringLiteral(R"({"format":"cssHex","name":"a/b\\c ; = [x]"})");
    {
        UserDefaults d(path);
        d.setString(QStringLiteral("TaveloPreferences"), record);
        d.setString(QStringLiteral("NSWindow Frame library"), QStringLiteral("10 20 300 400"));
        d.setString(QStringLiteral("odd/key\\with%2F"), QStringLiteral("x"));
        d.setData(QStringLiteral("bookmark"), QByteArray("\x00\x01\xff", 3));
        d.setBool(QStringLiteral("TaveloNoShadow"), true);
        EXPECT_TRUE(d.synchronize());
    }
    UserDefaults d(path);
    EXPECT_EQ(d.string(QStringLiteral("TaveloPreferences")), record);
    EXPECT_EQ(d.string(QStringLiteral("NSWindow Frame library")), u"10 20 300 400");
    EXPECT_EQ(d.data(QStringLiteral("bookmark")), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(d.boolValue(QStringLiteral("TaveloNoShadow")), true);
    EXPECT_FALSE(d.string(QStringLiteral("missing")));
    EXPECT_TRUE(d.keys().contains(QStringLiteral("odd/key\\with%2F")));
    EXPECT_EQ(d.string(QStringLiteral("odd/key\\with%2F")), u"x");
    d.remove(QStringLiteral("NSWindow Frame library"));
    EXPECT_FALSE(d.contains(QStringLiteral("NSWindow Frame library")));
}

// A change is not written at the next turn of the event loop, where it would
// stand in the frames the change starts, but it reaches the file on its own
// soon after, and at once when asked.
TEST(UserDefaults, ChangesReachTheFileAfterTheFramesTheyStart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.ini"));
    // The file as written: a second QSettings in this process would share the first one's unwritten changes.
    const auto onDisk = [&](const QString& key) {
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("copy.ini"));
        QFile::copy(path, copy);
        return QSettings(copy, QSettings::IniFormat).value(key);
    };
    UserDefaults d(path);
    d.setString(QStringLiteral("first"), QStringLiteral("1"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(onDisk(QStringLiteral("first")).isValid());

    const QDeadlineTimer deadline(UserDefaults::writeDelayMs * 10);
    while (!onDisk(QStringLiteral("first")).isValid() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(onDisk(QStringLiteral("first")).toString(), u"1");

    // A later change waits again; synchronize writes it now.
    d.setString(QStringLiteral("second"), QStringLiteral("2"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(onDisk(QStringLiteral("second")).isValid());
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(onDisk(QStringLiteral("second")).toString(), u"2");

    // What is pending when the store goes is written as it goes.
    {
        UserDefaults last(path);
        last.setString(QStringLiteral("third"), QStringLiteral("3"));
    }
    EXPECT_EQ(onDisk(QStringLiteral("third")).toString(), u"3");
}

TEST(DesktopHints, EnvironmentOverridesAndDouble)
{
    ::setenv("TAVELO_COLOR_SCHEME", "dark", 1);
    ::setenv("TAVELO_REDUCE_MOTION", "1", 1);
    ::setenv("TAVELO_KEY_REPEAT_DELAY", "250", 1);
    const auto v = DesktopHints::shared().values();
    // Left set, they would override what later tests in this process read.
    for (const char* name : {"TAVELO_COLOR_SCHEME", "TAVELO_REDUCE_MOTION", "TAVELO_KEY_REPEAT_DELAY"})
        ::unsetenv(name);
    EXPECT_TRUE(v.prefersDark);
    EXPECT_TRUE(v.reduceMotion);
    EXPECT_EQ(v.keyRepeatDelayMs, 250);

    FixedDesktopHints fake;
    DesktopHints::setShared(&fake);
    int changes = 0;
    QObject::connect(&fake, &DesktopHints::changed, [&] { ++changes; });
    EXPECT_FALSE(DesktopHints::shared().prefersDark());
    fake.setValues({true});
    fake.setValues({true});
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(DesktopHints::shared().prefersDark());
    DesktopHints::setShared(nullptr);
}
