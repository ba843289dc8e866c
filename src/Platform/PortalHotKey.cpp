/*
 * Binds one global shortcut over D-Bus and turns its activation into a call of `pressed`. hold()
 * records the wanted combination and creates a session if there is none; that reply leads to
 * bind(), whose own reply confirms the combination or marks it refused. The answers come through
 * callbacks, so true from hold() means asked for, not granted, and a later refusal is told through
 * `refused`. Link receives the signal, and its lifetime tells the callbacks whether the backend
 * still exists.
 */
#include "Platform/PortalHotKey.h"

#include "Platform/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QPointer>

namespace {

constexpr auto shortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";

struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// On the bus this is a structure of a string and a property map. The reader below must take the
// fields in the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

// The QObject end of the backend: receives Activated.
class PortalHotKeyBackend::Link final : public QObject {
    Q_OBJECT
public:
    explicit Link(PortalHotKeyBackend& owner) : m_owner(owner) {}

public slots:
    // Read by hand: the session path, the shortcut's id, a timestamp and options.
    void onActivated(const QDBusMessage& message)
    {
        const QVariantList args = message.arguments();
        if (args.size() < 2)
            return;
        const QString session = args.at(0).value<QDBusObjectPath>().path();
        // The bus connection does not filter by session or shortcut, so both are compared here
        // before `pressed` is called.
        if (session == m_owner.m_session && args.at(1).toString() == QLatin1String(shortcutID) && m_owner.pressed)
            m_owner.pressed();
    }

private:
    PortalHotKeyBackend& m_owner;
};

PortalHotKeyBackend::PortalHotKeyBackend(QDBusConnection bus, QString portalService)
    : m_bus(std::move(bus)), m_service(std::move(portalService)), m_link(std::make_unique<Link>(*this))
{
    // Both the structure and its list need registering before bind() can send them as an argument.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    if (!m_bus.isConnected())
        return;
    QDBusMessage get = QDBusMessage::createMethodCall(m_service, QString::fromLatin1(PortalRequest::path),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get.setArguments({QString::fromLatin1(shortcutsInterface), QStringLiteral("version")});
    // Reading the version doubles as the test for the interface: an error, or no reply within 2
    // seconds, leaves offered() false and Activated unconnected. The call blocks its thread
    // meanwhile.
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, 2000);
    m_offered = reply.type() == QDBusMessage::ReplyMessage;
    if (m_offered)
        m_bus.connect(m_service, QString::fromLatin1(PortalRequest::path), QString::fromLatin1(shortcutsInterface),
                      QStringLiteral("Activated"), m_link.get(), SLOT(onActivated(QDBusMessage)));
}

PortalHotKeyBackend::~PortalHotKeyBackend()
{
    release();
}

// Command is written as CTRL and Control as LOGO, so controlOptionCommandP becomes
// CTRL+ALT+LOGO+p.
QString PortalHotKeyBackend::trigger(HotKeyCombo combo)
{
    switch (combo) {
    case HotKeyCombo::optionCommandP:
        return QStringLiteral("CTRL+ALT+p");
    case HotKeyCombo::controlOptionCommandP:
        return QStringLiteral("CTRL+ALT+LOGO+p");
    case HotKeyCombo::optionCommandK:
        return QStringLiteral("CTRL+ALT+k");
    case HotKeyCombo::controlOptionCommandC:
        return QStringLiteral("CTRL+ALT+LOGO+c");
    }
    return {};
}

bool PortalHotKeyBackend::hold(HotKeyCombo combo)
{
    if (!m_offered)
        return false;
    // The same combination stays bound: no new bind, so the user is not asked again.
    if (m_wanted == combo)
        return true;
    // A refused combination is not put to the user again until it changes.
    if (m_refused == combo)
        return false;
    // A different combination lifts the earlier refusal, so the refused one may be asked for again
    // after it.
    m_refused.reset();
    m_wanted = combo;
    if (!m_session.isEmpty()) {
        bind();
        return true;
    }
    // The reply under way reads m_wanted when it arrives, so it binds the newest combination and
    // no second session is needed.
    if (m_creating)
        return true;
    m_creating = true;
    QPointer<Link> link(m_link.get());
    QVariantMap options{{QStringLiteral("session_handle_token"), PortalRequest::newToken()}};
    PortalRequest::start(m_bus, m_service, QString::fromLatin1(shortcutsInterface), QStringLiteral("CreateSession"), {},
                         options, [this, link](int code, const QVariantMap& results) {
                             // `link` goes null when the backend is destroyed, so this check must
                             // come before `this` is touched.
                             if (!link)
                                 return;
                             m_creating = false;
                             // The handle is accepted either as an object path or as a plain
                             // string.
                             const QVariant handle = results.value(QStringLiteral("session_handle"));
                             m_session = handle.canConvert<QDBusObjectPath>()
                                           ? handle.value<QDBusObjectPath>().path()
                                           : handle.toString();
                             if (code != 0 || m_session.isEmpty()) {
                                 m_session.clear();
                                 m_refused = m_wanted;
                                 m_wanted.reset();
                                 if (refused)
                                     refused();
                                 return;
                             }
                             // After a release() in the meantime nothing is wanted; the session is
                             // kept, and the next hold() binds in it directly.
                             if (m_wanted)
                                 bind();
                         },
                         m_link.get());
    return true;
}

void PortalHotKeyBackend::bind()
{
    // Needs m_wanted set and a session open; both callers make sure of that.
    const HotKeyCombo combo = *m_wanted;
    const QList<PortalShortcut> shortcuts{
        {QString::fromLatin1(shortcutID),
         {{QStringLiteral("description"), QStringLiteral("Pick a colour from the screen")},
          {QStringLiteral("preferred_trigger"), trigger(combo)}}}};
    QPointer<Link> link(m_link.get());
    PortalRequest::start(m_bus, m_service, QString::fromLatin1(shortcutsInterface), QStringLiteral("BindShortcuts"),
                         {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString()},
                         {}, [this, link, combo](int code, const QVariantMap&) {
                             // An answer for a combination since changed or released is ignored:
                             // if P was asked for and then K, a late refusal of P must not clear
                             // K.
                             if (!link || m_wanted != combo)
                                 return;
                             if (code == 0) {
                                 m_bound = combo;
                                 return;
                             }
                             // Settled before `refused` runs, so a hold() of the same combination
                             // from there returns false instead of asking again.
                             m_refused = combo;
                             m_wanted.reset();
                             if (refused)
                                 refused();
                         },
                         m_link.get());
}

// Forgets refusals as well, so the same combination can be put to the user again afterwards.
void PortalHotKeyBackend::release()
{
    m_wanted.reset();
    m_refused.reset();
    m_bound.reset();
    if (m_session.isEmpty())
        return;
    // Closing the session drops its shortcuts.
    m_bus.send(QDBusMessage::createMethodCall(m_service, m_session, QStringLiteral("org.freedesktop.portal.Session"),
                                                   QStringLiteral("Close")));
    m_session.clear();
}

#include "PortalHotKey.moc"
