// Every test process gets its own HOME and XDG folders, so no test touches a
// real user's settings and tests can run in parallel.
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
