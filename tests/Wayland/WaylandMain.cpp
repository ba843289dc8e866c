// The Wayland test program: it starts a compositor of its own (weston's
// headless backend) and a session bus that offers no desktop portal, and runs
// the tests on Qt's wayland platform there, with no X server to fall back on.
// Without weston or Qt's wayland platform every test skips.
#include "Platform/ThreadsEnded.h"
#include "support/WarningWatch.h"
#include "Wayland/WaylandSupport.h"
#include "support/TestProcess.h"

#include "Platform/Modules.h"
#include "Views/Shell/ShellSeams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

bool g_available = false;
QString g_why = QStringLiteral("no Wayland compositor (weston) could start");

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

bool waylandPlatformInstalled()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return !QDir(folder).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

// Weston alone on a screen of 1366 x 768, its socket in this process's own
// runtime folder.
bool startCompositor(QProcess& weston)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (program.isEmpty()) {
        g_why = QStringLiteral("weston is not installed");
        return false;
    }
    if (!waylandPlatformInstalled()) {
        g_why = QStringLiteral("Qt's wayland platform (qt6-wayland) is not installed");
        return false;
    }
    const QString socketName = QStringLiteral("tavelo-test-%1").arg(::getpid());
    const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + socketName;
    weston.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    weston.setStandardOutputFile(QProcess::nullDevice());
    weston.start(program, {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + socketName,
                           QStringLiteral("--width=1366"), QStringLiteral("--height=768"),
                           QStringLiteral("--idle-time=0"), QStringLiteral("--no-config"),
                           QStringLiteral("--log=") + socket + QStringLiteral(".log")});
    if (!weston.waitForStarted(3000))
        return false;
    for (int i = 0; i < 100 && weston.state() == QProcess::Running; ++i) {
        if (QFileInfo::exists(socket)) {
            ::setenv("WAYLAND_DISPLAY", socketName.toUtf8().constData(), 1);
            return true;
        }
        QThread::msleep(50);
    }
    stop(weston);
    return false;
}

// A session bus of its own with no services to start: the desktop offers no
// portal. Without dbus-daemon there is no session bus at all, which offers none either.
void startBus(QProcess& bus, const QTemporaryDir& home)
{
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty())
        return;
    const QString config = home.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir=" +
               QFile::encodeName(home.path()) +
               "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    file.close();
    bus.start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
    if (!bus.waitForStarted(3000) || !bus.waitForReadyRead(3000))
        return;
    const QByteArray address = bus.readLine().trimmed();
    if (!address.isEmpty())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
}

// Qt ends its EGL display as the application ends, and Mesa then unloads the
// graphics driver it loaded for it; what the driver allocated once for itself,
// reachable from the driver's own data until then, would read as a leak from a
// module that is gone. Every driver loaded stays in place to the process's end.
void keepGraphicsDriversLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.ends_with("_dri.so"))
                static_cast<std::vector<std::string>*>(found)->emplace_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

bool Wayland::available()
{
    return g_available;
}

QString Wayland::unavailableReason()
{
    return g_why;
}

int main(int argc, char** argv)
{
    const ThreadsEnded ended;
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavelo-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    TestProcess::useOwnHome(home);
    TestProcess::passSanitizerOptions();
    TestProcess::useCLocale();
    TestProcess::useInstalledFonts();
    // Wayland alone: no X server for Qt or the program to fall back on.
    ::unsetenv("DISPLAY");

    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;

    QProcess weston;
    QProcess bus;
    if (!listing) {
        g_available = startCompositor(weston);
        startBus(bus, home);
    }
    if (g_available) {
        ::setenv("QT_QPA_PLATFORM", "wayland", 1);
        ::setenv("XDG_SESSION_TYPE", "wayland", 1);
    } else {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::unsetenv("WAYLAND_DISPLAY");
    }

    int result = 0;
    {
        QApplication app(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tavelo"));
        QCoreApplication::setApplicationName(QStringLiteral("Tavelo"));
        Modules::setDirectory(QStringLiteral(TAVELO_MODULE_BUILD_DIR));
        ShellSeams::resetToDefaults();
        ::testing::InitGoogleTest(&argc, argv);
        // Every test here fails on a warning the program prints, and a crash names itself.
        WarningWatch::reportCrashes();
        WarningWatch::install();
        result = RUN_ALL_TESTS();
        keepGraphicsDriversLoaded();
    }
    stop(bus);
    stop(weston);
    return result;
}
