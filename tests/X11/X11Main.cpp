// The X11 test program: it starts a private X server of its own (Xvfb) and
// runs the tests on Qt's xcb platform there. Without Xvfb every test skips.
#include "Platform/ThreadsEnded.h"
#include "support/WarningWatch.h"
#include "X11/X11Support.h"
#include "support/TestProcess.h"

#include "Platform/Modules.h"
#include "Views/Shell/ShellSeams.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool g_available = false;
xcb_connection_t* g_connection = nullptr;

// A display number no one holds; Xvfb refuses a taken one, so a race only costs a retry.
bool startServer(QProcess& server)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty())
        return false;
    for (int attempt = 0; attempt < 40; ++attempt) {
        const int display = 150 + int((::getpid() + attempt * 7) % 300);
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
            continue;
        server.start(program, {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted(3000))
            return false;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
        for (int i = 0; i < 60 && server.state() == QProcess::Running; ++i) {
            if (QFileInfo::exists(socket)) {
                const QByteArray name = ":" + QByteArray::number(display);
                ::setenv("DISPLAY", name.constData(), 1);
                return true;
            }
            QThread::msleep(50);
        }
        server.kill();
        server.waitForFinished(1000);
    }
    return false;
}

} // namespace

bool X11::available()
{
    return g_available;
}

xcb_connection_t* X11::connection()
{
    return g_connection;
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
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("XDG_SESSION_TYPE");

    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;

    QProcess server;
    if (!listing && startServer(server)) {
        int screen = 0;
        g_connection = xcb_connect(nullptr, &screen);
        g_available = g_connection && !xcb_connection_has_error(g_connection);
    }
    ::setenv("QT_QPA_PLATFORM", g_available ? "xcb" : "offscreen", 1);

    int result = 0;
    {
        QApplication app(argc, argv);
        // The journeys here run the program as main() makes it.
        QCoreApplication::setOrganizationName(QStringLiteral("Tavelo"));
        QCoreApplication::setApplicationName(QStringLiteral("Tavelo"));
        Modules::setDirectory(QStringLiteral(TAVELO_MODULE_BUILD_DIR));
        ShellSeams::resetToDefaults();
        ::testing::InitGoogleTest(&argc, argv);
        // Every test here fails on a warning the program prints, and a crash names itself.
        WarningWatch::reportCrashes();
        WarningWatch::install();
        result = RUN_ALL_TESTS();
    }
    if (g_connection)
        xcb_disconnect(g_connection);
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        server.waitForFinished(3000);
    }
    return result;
}
