// Every test process gets its own HOME and XDG folders, so no test touches a
// real user's settings and tests can run in parallel. Asked by the
// environment (PrivateXServer.h), it runs on a private X server of its own.
#include "support/PrivateXServer.h"
#include "support/TestProcess.h"
#include "support/WarningWatch.h"

#include "Platform/Modules.h"
#include "Platform/ThreadsEnded.h"
#include "Views/Shell/ShellSeams.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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
    // Gone after the application: it holds a connection to the server.
    PrivateXServer server;
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    if (const auto screen = PrivateXServer::screenAsked(); screen && !listing) {
        // Without a server the tests that need its screen skip.
        if (server.start(*screen, PrivateXServer::managerAsked())) {
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("XDG_SESSION_TYPE");
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        }
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tavelo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavelo"));
    Modules::setDirectory(QStringLiteral(TAVELO_MODULE_BUILD_DIR));
    // Views built alone find harmless defaults where the application would wire them.
    ShellSeams::resetToDefaults();
    ::testing::InitGoogleTest(&argc, argv);
    WarningWatch::reportCrashes();
    if (WarningWatch::requested())
        WarningWatch::install();
    return RUN_ALL_TESTS();
}
