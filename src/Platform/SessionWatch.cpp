/*
 * Turns two logind signals into woke() and sessionActivated(). The constructor does all the setup,
 * including blocking calls that look up this process's session; afterwards the slots only filter.
 * The sleep signal comes from the manager object, so woke() does not depend on finding a session.
 */
#include "Platform/SessionWatch.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>

SessionWatch::SessionWatch(QDBusConnection systemBus, QObject* parent, QString service)
    : QObject(parent), m_bus(std::move(systemBus)), m_service(std::move(service))
{
    if (!m_bus.isConnected())
        return;
    const QString managerPath = QStringLiteral("/org/freedesktop/login1");
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    m_bus.connect(m_service, managerPath, manager, QStringLiteral("PrepareForSleep"), this,
                  SLOT(onPrepareForSleep(bool)));

    QDBusMessage find = QDBusMessage::createMethodCall(m_service, managerPath, manager, QStringLiteral("GetSessionByPID"));
    find.setArguments({uint(QCoreApplication::applicationPid())});
    // Blocks the constructor for up to 2 s, and the fallback below can add another 2 s.
    QDBusMessage reply = m_bus.call(find, QDBus::Block, 2000);
    // A process started outside the session's own scope may be unknown by its PID, while the
    // environment still names the session.
    if (reply.type() != QDBusMessage::ReplyMessage && !qEnvironmentVariableIsEmpty("XDG_SESSION_ID")) {
        QDBusMessage byID = QDBusMessage::createMethodCall(m_service, managerPath, manager, QStringLiteral("GetSession"));
        byID.setArguments({qEnvironmentVariable("XDG_SESSION_ID")});
        reply = m_bus.call(byID, QDBus::Block, 2000);
    }
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_sessionPath = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    if (!m_sessionPath.isEmpty())
        m_bus.connect(m_service, m_sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                      QStringLiteral("PropertiesChanged"), this,
                      SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
}

void SessionWatch::onPrepareForSleep(bool sleeping)
{
    // logind sends true before sleeping and false after waking.
    if (!sleeping)
        emit woke();
}

void SessionWatch::onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    // An absent "Active" reads as false, so neither unrelated property changes nor the session
    // going inactive emit anything.
    if (interface == u"org.freedesktop.login1.Session" && changed.value(QStringLiteral("Active")).toBool())
        emit sessionActivated();
}
