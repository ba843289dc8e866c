// The program itself, started as a user starts it: a second start hands its
// file over, and a termination signal mid-edit still writes whole records.
#include "Platform/SingleInstance.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <iostream>

namespace {

// A fresh bus and a fresh home directory belong to each test, and a started program learns of both
// only through environment(). Nothing a program stores or registers in one test is there for the
// next.
class ProgramTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    TestSupport::PrivateBus daemon;
    QString address;

    // Without a bus daemon there is nothing to hand over on, so the test is skipped with the
    // reason start() gives. The skip returns at once, so address is filled in only after a good
    // start.
    void SetUp() override
    {
        if (const QString why = daemon.start(); !why.isEmpty())
            GTEST_SKIP() << qPrintable(why);
        address = daemon.address();
        ASSERT_TRUE(home.isValid());
    }

    // Qt keeps named connections in a table for the whole process. Left there, "probe" would be
    // handed to the next test still tied to this test's bus.
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
    }

    // Begins with the caller's environment, so library paths and the like still hold, then points
    // the places where settings, data, cache and sockets go into the temporary home.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString root = home.path();
        env.insert(QStringLiteral("HOME"), root);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        // With these gone and the offscreen platform set, a program under test opens no window on
        // the desktop of whoever runs the tests.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
#ifdef TAVELO_PROGRAM_LSAN_SUPPRESSIONS
        // The program's leak check passes over what system libraries keep, as the tests' does.
        env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" TAVELO_PROGRAM_LSAN_SUPPRESSIONS
                                                            ":intercept_tls_get_addr=0"));
#endif
        return env;
    }

    // Returns as soon as the process is asked to start. Callers wait for it themselves, with
    // waitForStarted() or waitForFinished().
    void start(QProcess& process, const QStringList& arguments) const
    {
        QDir(home.path()).mkpath(QStringLiteral("run"));
        // The XDG base directory standard wants the runtime directory open to its owner alone,
        // mode 0700, while mkpath() leaves the mode to the umask.
        QFile::setPermissions(home.path() + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        process.setProcessEnvironment(environment());
        // Forwarding puts the program's errors in the test's own output, but it also leaves
        // readAllStandardError() empty. A test that reads what was printed has to start its
        // process itself.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(TAVELO_PROGRAM), arguments);
    }

    // Asks the bus every 50 ms, for up to 20 s, whether the program's service name is taken. True
    // says the name is registered, not that the event loop runs yet; waitPastStartUp() covers
    // that.
    bool waitForTheRunningProgram() const
    {
        QDBusConnection probe = QDBusConnection::connectToBus(address, QStringLiteral("probe"));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            if (probe.interface()->isServiceRegistered(SingleInstance::serviceName).value())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // Waits until `program` runs its event loop, past its start-up: a second
    // start it answers shows that.
    void waitPastStartUp(QProcess& program) const
    {
        // A failed ASSERT returns from this helper only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(waitForTheRunningProgram());
        QProcess second;
        start(second, {});
        ASSERT_TRUE(second.waitForFinished(20000));
        ASSERT_EQ(second.exitCode(), 0);
    }
};

} // namespace

TEST_F(ProgramTest, ASecondStartHandsItsFileOverAndATerminationKeepsTheEdit)
{
    const QString palette = home.filePath(QStringLiteral("Sea.gpl"));
    QFile file(palette);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three colour rows follow the header, so a file handed over whole leaves three entries in
    // customPalette at the end of the test.
    file.write("GIMP Palette\nName: Sea\n#\n 10  20  30 Deep\n 40  50  60 Mid\n 70  80  90 Shallow\n");
    file.close();

    QProcess running;
    start(running, {});
    ASSERT_TRUE(running.waitForStarted(10000));
    // The first program must hold the name before the second starts; otherwise the second could
    // become the running one and not exit.
    ASSERT_TRUE(waitForTheRunningProgram());

    QProcess second;
    start(second, {palette});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << "handed over, not a second copy";
    EXPECT_EQ(running.state(), QProcess::Running);

    // Within the workspace's save delay: the edit is still pending.
    QThread::msleep(150);
    // The clock only feeds the printed measurement; the limit that fails the test is the 20 s
    // wait.
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(running.processId()), SIGTERM);
    ASSERT_TRUE(running.waitForFinished(20000));
    std::cout << "[ measured ] quit on SIGTERM took " << clock.elapsed() << " ms\n";
    // A process that dies of an unhandled SIGTERM is reported as CrashExit, so NormalExit with
    // code 0 shows the signal led to an orderly quit.
    EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running.exitCode(), 0);

    // Opened only after the program has exited, and by full path, because this process has a
    // configuration directory of its own.
    QSettings settings(home.path() + QStringLiteral("/config/Tavelo/Tavelo.ini"), QSettings::IniFormat);
    // Text that is cut short or missing parses to an empty object, whose customPalette has size 0,
    // so a half-written record fails the count below.
    const QJsonObject workspace =
        QJsonDocument::fromJson(settings.value(QStringLiteral("TaveloWorkspace")).toString().toUtf8())
            .object();
    EXPECT_EQ(workspace.value(QStringLiteral("customPalette")).toArray().size(), 3)
        << settings.value(QStringLiteral("TaveloWorkspace")).toString().toStdString();
    EXPECT_FALSE(settings.value(QStringLiteral("TaveloLaunchState")).toString().isEmpty());
}

TEST_F(ProgramTest, AStartPrintsNothingOfOursUnlessALoggingRuleTurnsItOn)
{
    // A null rules leaves QT_LOGGING_RULES unset; informs says whether the workspace creation line
    // should then be printed.
    struct Case {
        const char* rules;
        bool informs;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"app.tavelo.Tavelo.*.info=true", true}}) {
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home.path() + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = environment();
        // A rule inherited from the shell that runs the tests would otherwise decide the outcome
        // of the first case.
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (c.rules)
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QString::fromLatin1(c.rules));
        // Started here and not through start(), so the error channel stays with the process object
        // and can be read after it ends.
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TAVELO_PROGRAM), {});
        ASSERT_NO_FATAL_FAILURE(waitPastStartUp(program));
        ::kill(pid_t(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(20000));
        const QString printed = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(printed.contains(QStringLiteral("app.tavelo.Tavelo.Workspaces: create")), c.informs)
            << (c.rules ? c.rules : "no rules") << ":\n"
            << printed.toStdString();
        // The creation line is one message at one level; without a rule, no message from any of
        // the program's categories may appear.
        if (!c.informs) {
            EXPECT_FALSE(printed.contains(QStringLiteral("app.tavelo.Tavelo."))) << printed.toStdString();
        }
    }
}

// The first window does not wait for what it does not show: the network, the
// PDF and SVG renderers, the HEIF codecs and the image plugins load when first
// needed.
TEST_F(ProgramTest, AStartLoadsNoNetworkPdfSvgHeifOrImagePlugins)
{
    QProcess program;
    start(program, {});
    ASSERT_NO_FATAL_FAILURE(waitPastStartUp(program));

    // The kernel lists the files mapped into a process here only while it lives, so the map is
    // read before the signal is sent.
    QFile maps(QStringLiteral("/proc/") + QString::number(program.processId()) + QStringLiteral("/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    // An empty or unreadable map would let every absence check below pass, so one library that
    // must be there is looked for first.
    EXPECT_TRUE(loaded.contains("libQt6Widgets")) << "the map lists the program's libraries";
    // Names are matched as parts of paths, so version suffixes don't matter and "libQt6Svg" also
    // catches libQt6SvgWidgets.
    for (const char* library : {"libQt6Network", "libQt6Pdf", "libQt6Svg", "libheif", "/imageformats/", "libtavelo-"})
        EXPECT_FALSE(loaded.contains(library)) << library;

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(20000));
}
