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
#include <sched.h>

#include <cstdarg>

// Qt here is built without ThreadSanitizer: its own frames are suppressed, and
// what its libraries allocate, free or lock is not reported as ours.
extern "C" const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1:suppressions=" TAVELO_TSAN_SUPPRESSIONS;
}

// QProcess starts programs with clone(CLONE_VM | CLONE_VFORK): the child runs in
// the parent's memory until it executes. ThreadSanitizer treats any clone as a
// fork, so the child's bookkeeping lands in the parent's own state: clang 14's
// runtime then stops on an internal check (tsan_rtl.cpp:234), gcc 12's takes the
// parent for a forked child and dies at its next new thread. The runtime turns
// vfork into fork for the same reason; this does the same for such a clone and
// passes it on to the runtime's own.
extern "C" int __interceptor_clone(int (*fn)(void*), void* stack, int flags, void* arg, int* parentTid,
                                   void* tls, pid_t* childTid);
extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) noexcept
{
    va_list rest;
    va_start(rest, arg);
    int* const parentTid = va_arg(rest, int*);
    void* const tls = va_arg(rest, void*);
    pid_t* const childTid = va_arg(rest, pid_t*);
    va_end(rest);
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK) && !(flags & CLONE_THREAD))
        flags &= ~(CLONE_VM | CLONE_VFORK);
    return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
}
#endif

#ifdef TAVELO_LSAN_SUPPRESSIONS
// What system libraries keep until exit is not ours to report. gcc 12's leak
// checker crashes reading the thread storage it tracks for libraries opened
// later (libjpeg, under Qt's image plug-ins): it does not track it.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" TAVELO_LSAN_SUPPRESSIONS ":intercept_tls_get_addr=0";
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

// Tests read and write numbers and sort names as the C locale does, on any
// machine and however they are started; a test that needs another locale
// sets it itself. The programs a test starts inherit it.
inline void useCLocale()
{
    ::setenv("LC_ALL", "C.UTF-8", 1);
}

// Tests draw with the faces a fresh machine has after the install step,
// whatever else this machine holds; the font-set tests name a set of their
// own (TAVELO_TEST_FONT_SET with its FONTCONFIG_FILE). The programs a test
// starts inherit it.
inline void useInstalledFonts()
{
#ifdef TAVELO_TEST_FONTS
    if (!std::getenv("TAVELO_TEST_FONT_SET"))
        ::setenv("FONTCONFIG_FILE", TAVELO_TEST_FONTS, 1);
#endif
}

// The programs a test starts (the program itself, a second copy) run under the
// same ThreadSanitizer options as the test, ahead of any the caller gave.
inline void passSanitizerOptions()
{
#ifdef TAVELO_TSAN_SUPPRESSIONS
    QByteArray options = __tsan_default_options();
    if (const char* given = std::getenv("TSAN_OPTIONS"); given && *given)
        options += ':' + QByteArray(given);
    ::setenv("TSAN_OPTIONS", options.constData(), 1);
#endif
}

} // namespace TestProcess
