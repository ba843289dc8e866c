// Every test process gets its own HOME and XDG folders, so no test touches a
// real user's settings and tests can run in parallel.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef TAVELO_TSAN_SUPPRESSIONS
// Qt here is built without ThreadSanitizer: its own frames are suppressed, and
// what its libraries allocate, free or lock is not reported as ours.
extern "C" const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1:suppressions=" TAVELO_TSAN_SUPPRESSIONS;
}
#endif

#ifdef TAVELO_LSAN_SUPPRESSIONS
// What system libraries keep until exit is not ours to report.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" TAVELO_LSAN_SUPPRESSIONS;
}
#endif

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavelo-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toUtf8();
    auto setPath = [&](const char* name, const char* sub) {
        const QByteArray path = root + sub;
        QDir().mkpath(QString::fromUtf8(path));
        ::setenv(name, path.constData(), 1);
    };
    setPath("HOME", "");
    setPath("XDG_CONFIG_HOME", "/.config");
    setPath("XDG_DATA_HOME", "/.local/share");
    setPath("XDG_CACHE_HOME", "/.cache");
    setPath("XDG_STATE_HOME", "/.local/state");
    setPath("XDG_RUNTIME_DIR", "/run");
    QFile::setPermissions(QString::fromUtf8(root + "/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tavelo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavelo"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
