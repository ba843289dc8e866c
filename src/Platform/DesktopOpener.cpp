/*
 * Checks that something can open an address before Qt is asked to. The answer comes from the
 * functions in System, tried in order: the sandbox, the known launchers, then the browser
 * variables for addresses that are not files. The real opener runs only after a yes. The help
 * address and the README path come from build-time values and are independent of that check.
 */
#include "Platform/DesktopOpener.h"

#include "BuildInfo.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The programs Qt's desktop services would try, whatever the desktop.
constexpr const char* launchers[] = {"xdg-open",   "kde-open5", "kde-open", "kfmclient", "gnome-open",
                                     "google-chrome", "firefox", "mozilla",  "opera"};

} // namespace

DesktopOpener::System DesktopOpener::desktop()
{
    System s;
    s.hasProgram = [](const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); };
    s.environment = [](const char* name) { return qEnvironmentVariable(name); };
    s.inSandbox = [] { return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP"); };
    s.open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return s;
}

bool DesktopOpener::canOpen(const QUrl& url, const System& system)
{
    if (!url.isValid())
        return false;
    // Asked before the program search, because in a sandbox the launchers need not be visible for
    // the portal to open the address.
    if (system.inSandbox && system.inSandbox())
        return true;
    // A System may leave functions empty, and calling an empty std::function throws, so each is
    // tested before use.
    if (!system.hasProgram)
        return false;
    for (const char* program : launchers) {
        if (system.hasProgram(QString::fromLatin1(program)))
            return true;
    }
    // An address (not a file) may also go to the browser the environment names.
    if (!url.isLocalFile() && system.environment) {
        for (const char* name : {"DEFAULT_BROWSER", "BROWSER"}) {
            const QString browser = system.environment(name);
            // A variable that names a program not found is passed over, and the next one is tried.
            if (!browser.isEmpty() && system.hasProgram(browser))
                return true;
        }
    }
    return false;
}

bool DesktopOpener::open(const QUrl& url, const System& system)
{
    // The order matters: the opener is not called at all when nothing was found.
    return canOpen(url, system) && system.open && system.open(url);
}

QUrl DesktopOpener::helpAddress()
{
    const QString address = QString::fromUtf8(BuildInfo::helpUrl);
    return address.isEmpty() ? QUrl::fromLocalFile(readmePath()) : QUrl(address);
}

QString DesktopOpener::readmePath()
{
    const QString installed = QString::fromUtf8(BuildInfo::readmePath);
    // Tried in this order. The second is relative to the program's own folder, and cleanPath folds
    // any ".." steps in it.
    const QString candidates[] = {
        installed,
        QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QString::fromUtf8(BuildInfo::readmeFromProgram)),
        QString::fromUtf8(BuildInfo::readmeInSources)};
    for (const QString& path : candidates) {
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    // Returned though no file was found there, so a path from here does not prove that the README
    // exists.
    return installed;
}
