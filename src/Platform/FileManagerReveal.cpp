/*
 * Turns paths into file URLs and tries two ways in turn: the file manager's own call, which can
 * select the files, then opening a folder. Both ways come from the backend as functions, and the
 * second runs only when the first is absent or fails.
 */
#include "Platform/FileManagerReveal.h"

#include "Platform/DesktopOpener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

FileManagerReveal::Backend FileManagerReveal::desktopBackend()
{
    Backend backend;
    backend.showItems = [](const QStringList& urls) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // The second argument is the startup id that ShowItems expects; it is left empty.
        call << urls << QString();
        // Short: no file manager on the bus must not hold up the window.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
        // An error or a timeout comes back as another message type, which sends reveal on to the
        // folder.
        return reply.type() == QDBusMessage::ReplyMessage;
    };
    backend.openFolder = [](const QString& folder) {
        return DesktopOpener::open(QUrl::fromLocalFile(folder));
    };
    return backend;
}

bool FileManagerReveal::reveal(const QStringList& paths, const Backend& backend)
{
    if (paths.isEmpty())
        return false;
    QStringList urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    if (backend.showItems && backend.showItems(urls))
        return true;
    // Only the first file's folder opens: for "/a/x.png" and "/b/y.png" that is "/a".
    return backend.openFolder && backend.openFolder(QFileInfo(paths.constFirst()).absolutePath());
}
