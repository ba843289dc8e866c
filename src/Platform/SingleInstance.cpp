/*
 * Decides which copy of the program runs and passes files between copies over the session bus.
 * claim() registers the object, then the name; if the name is taken, handOver() sends the paths to
 * its holder and the outcome becomes the role. In the holder, OpenPaths() and Open() check the
 * caller, keep absolute paths and emit openRequested() through openLater().
 */
#include "Platform/SingleInstance.h"

#include "Platform/FileNames.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "app.tavelo.Tavelo.Instance", QtWarningMsg)

SingleInstance::SingleInstance(QObject* parent) : QObject(parent)
{
    // Needed before a list of byte arrays can cross the bus, both when handOver() sends it and
    // when OpenPaths() receives it.
    qDBusRegisterMetaType<QList<QByteArray>>();
}

SingleInstance::~SingleInstance()
{
    // In the other roles claim() has left neither name nor object registered.
    if (m_role != Role::first)
        return;
    m_bus.unregisterService(serviceName);
    m_bus.unregisterObject(objectPath);
}

QList<QByteArray> SingleInstance::pathsOf(const QList<QUrl>& files)
{
    QList<QByteArray> paths;
    for (const QUrl& url : files) {
        // Relative paths are resolved here because the receiving instance may have another working
        // directory: "pics/../a.png" under /home/u becomes "/home/u/a.png".
        if (url.isLocalFile())
            paths.append(FileNames::native(
                QDir::cleanPath(QDir::current().absoluteFilePath(FileNames::localFile(url)))));
    }
    return paths;
}

SingleInstance::Role SingleInstance::claim(const QDBusConnection& bus, const QList<QUrl>& files,
                                           int timeoutMs)
{
    m_role = Role::alone;
    if (!bus.isConnected())
        return m_role;
    m_bus = bus;
    // The object answers before the name is public, so a caller never finds
    // the name without it.
    if (!m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots)) {
        qCWarning(lcInstance, "the path %s is taken on the session bus; running alone",
                  qUtf8Printable(objectPath));
        return m_role;
    }
    if (m_bus.registerService(serviceName)) {
        m_role = Role::first;
        return m_role;
    }
    // Withdrawn before handOver() runs an event loop, so this copy serves no calls while it waits.
    m_bus.unregisterObject(objectPath);
    m_role = handOver(m_bus, files, timeoutMs);
    if (m_role == Role::unanswered && !m_bus.interface()->isServiceRegistered(serviceName).value()) {
        // The holder went away meanwhile: this instance is the program now.
        if (m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots)) {
            // Yet another copy may take the name first; the role then stays unanswered.
            if (m_bus.registerService(serviceName))
                return m_role = Role::first;
            m_bus.unregisterObject(objectPath);
        }
    }
    return m_role;
}

SingleInstance::Role SingleInstance::handOver(const QDBusConnection& bus, const QList<QUrl>& files,
                                              int timeoutMs)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, QStringLiteral("OpenPaths"));
    call << QVariant::fromValue(pathsOf(files));
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, timeoutMs));
    if (!watcher.isFinished()) {
        QEventLoop loop;
        connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // A backstop behind the call's own timeout: with 5000, the call fails at 5 s and the loop
        // ends by 5.5 s at the latest.
        QTimer::singleShot(timeoutMs + 500, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The backstop can end the loop with the call still pending, so finishing is checked as well
    // as the error.
    if (watcher.isFinished() && !watcher.isError())
        return Role::handedOver;
    qCWarning(lcInstance, "the running instance did not take the files (%s)",
              qUtf8Printable(watcher.error().message()));
    return Role::unanswered;
}

bool SingleInstance::callerAllowed()
{
    // A direct C++ call has no D-Bus sender to check.
    if (!calledFromDBus())
        return true;
    // The session bus is the user's own, but a bus opened to others must
    // not let them open files here.
    const auto uid = connection().interface()->serviceUid(message().service());
    // The bus reports this uid, not the caller; a failed lookup is invalid and refuses the call.
    if (uid.isValid() && uid.value() == ::getuid())
        return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only the session's own user may open files."));
    return false;
}

void SingleInstance::OpenPaths(const QList<QByteArray>& paths)
{
    if (!callerAllowed())
        return;
    QList<QUrl> files;
    for (const QByteArray& path : paths) {
        // A relative path is skipped, since it would be resolved against this process's directory
        // instead of the caller's.
        if (path.startsWith('/'))
            files.append(FileNames::url(FileNames::decoded(path)));
    }
    // Emitted even when the list is empty, which is how a later instance without files brings the
    // program forward.
    openLater(files);
}

void SingleInstance::Open(const QStringList& paths)
{
    if (!callerAllowed())
        return;
    QList<QUrl> files;
    for (const QString& path : paths) {
        if (QDir::isAbsolutePath(path))
            files.append(QUrl::fromLocalFile(path));
    }
    openLater(files);
}

void SingleInstance::openLater(const QList<QUrl>& files)
{
    // Answer first: opening may ask a question or decode a large picture,
    // and the caller must not wait for that.
    QMetaObject::invokeMethod(this, [this, files] { emit openRequested(files); }, Qt::QueuedConnection);
}
