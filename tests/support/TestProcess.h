#pragma once

// What every test program's main does first. Include it from the file that
// holds main only: it defines the sanitizers' option hooks.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <utility>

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

namespace TestProcess {

// Points HOME and the XDG folders into `home`, so no test touches a real
// user's settings and test processes can run in parallel.
inline void useOwnHome(const QTemporaryDir& home)
{
    const QByteArray root = home.path().toUtf8();
    for (const auto& [name, sub] : {std::pair{"HOME", ""}, {"XDG_CONFIG_HOME", "/.config"},
                                    {"XDG_DATA_HOME", "/.local/share"}, {"XDG_CACHE_HOME", "/.cache"},
                                    {"XDG_STATE_HOME", "/.local/state"}, {"XDG_RUNTIME_DIR", "/run"}}) {
        const QByteArray path = root + sub;
        QDir().mkpath(QString::fromUtf8(path));
        ::setenv(name, path.constData(), 1);
    }
    QFile::setPermissions(QString::fromUtf8(root + "/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace TestProcess
