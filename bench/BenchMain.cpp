// Benchmarks run with a private HOME and the offscreen platform, like the tests.
#include "Platform/Modules.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Declared before app, so it is destroyed after it, and the directory is removed when main
    // returns.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavelo-bench-XXXXXX"));
    const QByteArray root = home.path().toUtf8();
    ::setenv("HOME", root.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/.config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/.local/share").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/.cache").constData(), 1);
    // A platform already set in the environment wins. QApplication loads its platform plugin on
    // construction, so this has to come first.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    Modules::setDirectory(QStringLiteral(TAVELO_MODULE_BUILD_DIR));
    // QApplication has already taken Qt's own options out of argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
