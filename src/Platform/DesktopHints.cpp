/*
 * Keeps a snapshot of the desktop's settings and tells listeners when it changes. The snapshot is
 * filled on construction, then the portal's change signal is followed; each signal reads
 * everything again, and changed() goes out only when the result differs. A reading is built in
 * layers: the defaults of Values, the portal's answers over them, and environment variables on
 * top. One instance serves the whole process through shared(), unless another has been put in its
 * place.
 */
#include "Platform/DesktopHints.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QStringList>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// A variable set to nothing is still set: it gives an empty array, not nullopt.
std::optional<QByteArray> env(const char* name)
{
    const char* v = std::getenv(name);
    if (!v)
        return std::nullopt;
    return QByteArray(v);
}

std::optional<int> envInt(const char* name)
{
    const auto v = env(name);
    if (!v)
        return std::nullopt;
    int out = 0;
    const auto [ptr, ec] = std::from_chars(v->constData(), v->constData() + v->size(), out);
    // The whole text must be a number: "250" gives 250, while "250ms", " 250" and an empty value
    // give nullopt, as if the variable were not set.
    if (ec != std::errc() || ptr != v->constData() + v->size())
        return std::nullopt;
    return out;
}

std::optional<bool> envBool(const char* name)
{
    const auto v = env(name);
    if (!v)
        return std::nullopt;
    // Any other text, even an empty one, is a definite false and so still overrides the portal.
    return *v == "1" || *v == "true";
}

QVariant unwrap(QVariant v)
{
    // A value can come as a variant inside a variant; the innermost counts.
    while (v.canConvert<QDBusVariant>() && v.typeId() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

// These names are both what the portal is asked for and the first half of the keys in the map
// portalReadAll returns.
const QString appearanceSpace = QStringLiteral("org.freedesktop.appearance");
const QString interfaceSpace = QStringLiteral("org.gnome.desktop.interface");
const QString a11ySpace = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString keyboardSpace = QStringLiteral("org.gnome.desktop.peripherals.keyboard");

class PortalDesktopHints : public DesktopHints {
    Q_OBJECT
public:
    explicit PortalDesktopHints(QDBusConnection bus) : m_bus(std::move(bus))
    {
        // Read before following changes, so values() is complete from the start. Without a bus,
        // the defaults and the environment are all there is.
        m_values = read();
        if (m_bus.isConnected()) {
            // The signal's arguments are dropped, since refresh takes none and reads everything
            // anew.
            m_bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"),
                          QStringLiteral("/org/freedesktop/portal/desktop"),
                          QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"),
                          this, SLOT(refresh()));
        }
    }

    Values values() const override { return m_values; }

private slots:
    void refresh()
    {
        const Values v = read();
        // The portal signals changes to other settings too; those end here.
        if (v == m_values)
            return;
        // Stored before the signal, so a listener that calls values() gets the new ones.
        m_values = v;
        emit changed();
    }

private:
    // Every setting in one plain method call: a call for each would cost a
    // round trip to the portal apiece before the first window, and an
    // interface object would first ask the portal to describe itself.
    // Settings the portal lacks are missing from the answer.
    QHash<QString, QVariant> portalReadAll() const
    {
        QHash<QString, QVariant> found;
        if (!m_bus.isConnected())
            return found;
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                           QStringLiteral("/org/freedesktop/portal/desktop"),
                                                           QStringLiteral("org.freedesktop.portal.Settings"),
                                                           QStringLiteral("ReadAll"));
        call << QStringList{appearanceSpace, interfaceSpace, a11ySpace, keyboardSpace};
        // Blocks the calling thread for at most 300 ms. An error or a timeout leaves the map
        // empty, and read() then keeps its defaults.
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, 300);
        // The loops below take the answer apart in exactly this shape, a map of namespaces to maps
        // of keys and variants, so any other signature is turned away first.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("a{sa{sv}}"))
            return found;
        const QDBusArgument spaces = reply.arguments().constFirst().value<QDBusArgument>();
        spaces.beginMap();
        while (!spaces.atEnd()) {
            QString space;
            spaces.beginMapEntry();
            spaces >> space;
            spaces.beginMap();
            while (!spaces.atEnd()) {
                QString key;
                QDBusVariant value;
                spaces.beginMapEntry();
                spaces >> key >> value;
                spaces.endMapEntry();
                // Namespace and key are joined by a space, as in "org.gnome.desktop.interface
                // enable-animations"; the lookup in read() must join them the same way.
                found.insert(space + u' ' + key, unwrap(value.variant()));
            }
            spaces.endMap();
            spaces.endMapEntry();
        }
        spaces.endMap();
        return found;
    }

    Values read() const
    {
        Values v;
        const QHash<QString, QVariant> found = portalReadAll();
        const auto setting = [&found](const QString& space, const char* key) -> std::optional<QVariant> {
            const auto it = found.constFind(space + u' ' + QLatin1String(key));
            if (it == found.constEnd())
                return std::nullopt;
            return *it;
        };
        // 1 means dark is preferred; 0 (no preference) and 2 (light) both give false.
        if (const auto scheme = setting(appearanceSpace, "color-scheme"))
            v.prefersDark = scheme->toUInt() == 1;
        // The meaning is turned round: animations enabled means motion is not reduced.
        if (const auto animations = setting(interfaceSpace, "enable-animations"))
            v.reduceMotion = !animations->toBool();
        if (const auto contrast = setting(a11ySpace, "high-contrast"))
            v.increaseContrast = contrast->toBool();
        if (const auto delay = setting(keyboardSpace, "delay"))
            v.keyRepeatDelayMs = int(delay->toUInt());
        if (const auto interval = setting(keyboardSpace, "repeat-interval"))
            v.keyRepeatIntervalMs = int(interval->toUInt());

        // The environment comes after the portal so that it wins. Any text but "dark" means light.
        if (const auto scheme = env("TAVELO_COLOR_SCHEME"))
            v.prefersDark = *scheme == "dark";
        if (const auto b = envBool("TAVELO_REDUCE_MOTION"))
            v.reduceMotion = *b;
        if (const auto b = envBool("TAVELO_INCREASE_CONTRAST"))
            v.increaseContrast = *b;
        // A text that is not a whole number leaves the portal's or default delay in place.
        if (const auto ms = envInt("TAVELO_KEY_REPEAT_DELAY"))
            v.keyRepeatDelayMs = *ms;
        if (const auto ms = envInt("TAVELO_KEY_REPEAT_INTERVAL"))
            v.keyRepeatIntervalMs = *ms;
        return v;
    }

    QDBusConnection m_bus;
    Values m_values;
};

DesktopHints* g_override = nullptr;

} // namespace

DesktopHints& DesktopHints::shared()
{
    if (g_override)
        return *g_override;
    // Made on the first call that finds no override, and kept from then on. Setting an override
    // does not destroy it, so it goes on following the portal.
    static DesktopHints* real = new PortalDesktopHints(QDBusConnection::sessionBus());
    return *real;
}

std::unique_ptr<DesktopHints> DesktopHints::fromPortal(const QDBusConnection& bus)
{
    // A separate instance with its own snapshot and subscription, owned by the caller.
    return std::make_unique<PortalDesktopHints>(bus);
}

void DesktopHints::setShared(DesktopHints* hints)
{
    // The pointer is not owned and must stay valid while it is set. No changed() is emitted here,
    // and listeners connected to the earlier instance stay connected to that one.
    g_override = hints;
}

#include "DesktopHints.moc"
