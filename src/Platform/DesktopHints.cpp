#include "Platform/DesktopHints.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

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
    if (ec != std::errc() || ptr != v->constData() + v->size())
        return std::nullopt;
    return out;
}

std::optional<bool> envBool(const char* name)
{
    const auto v = env(name);
    if (!v)
        return std::nullopt;
    return *v == "1" || *v == "true";
}

QVariant unwrap(QVariant v)
{
    // The portal answers with a variant inside a variant.
    while (v.canConvert<QDBusVariant>() && v.typeId() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

class PortalDesktopHints : public DesktopHints {
    Q_OBJECT
public:
    explicit PortalDesktopHints(QDBusConnection bus) : m_bus(std::move(bus))
    {
        m_values = read();
        if (m_bus.isConnected()) {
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
        if (v == m_values)
            return;
        m_values = v;
        emit changed();
    }

private:
    // A plain method call: an interface object would first ask the portal to
    // describe itself, a round trip and a large reply, on every read.
    std::optional<QVariant> portalRead(const QString& ns, const QString& key) const
    {
        if (!m_bus.isConnected())
            return std::nullopt;
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                           QStringLiteral("/org/freedesktop/portal/desktop"),
                                                           QStringLiteral("org.freedesktop.portal.Settings"),
                                                           QStringLiteral("Read"));
        call << ns << key;
        const QDBusReply<QVariant> reply = m_bus.call(call, QDBus::Block, 300);
        if (!reply.isValid())
            return std::nullopt;
        return unwrap(reply.value());
    }

    Values read() const
    {
        Values v;
        if (const auto scheme =
                portalRead(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme")))
            v.prefersDark = scheme->toUInt() == 1;
        if (const auto animations = portalRead(QStringLiteral("org.gnome.desktop.interface"),
                                               QStringLiteral("enable-animations")))
            v.reduceMotion = !animations->toBool();
        if (const auto contrast = portalRead(QStringLiteral("org.gnome.desktop.a11y.interface"),
                                             QStringLiteral("high-contrast")))
            v.increaseContrast = contrast->toBool();
        if (const auto delay =
                portalRead(QStringLiteral("org.gnome.desktop.peripherals.keyboard"), QStringLiteral("delay")))
            v.keyRepeatDelayMs = int(delay->toUInt());
        if (const auto interval = portalRead(QStringLiteral("org.gnome.desktop.peripherals.keyboard"),
                                             QStringLiteral("repeat-interval")))
            v.keyRepeatIntervalMs = int(interval->toUInt());

        if (const auto scheme = env("TAVELO_COLOR_SCHEME"))
            v.prefersDark = *scheme == "dark";
        if (const auto b = envBool("TAVELO_REDUCE_MOTION"))
            v.reduceMotion = *b;
        if (const auto b = envBool("TAVELO_INCREASE_CONTRAST"))
            v.increaseContrast = *b;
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
    static DesktopHints* real = new PortalDesktopHints(QDBusConnection::sessionBus());
    return *real;
}

std::unique_ptr<DesktopHints> DesktopHints::fromPortal(const QDBusConnection& bus)
{
    return std::make_unique<PortalDesktopHints>(bus);
}

void DesktopHints::setShared(DesktopHints* hints)
{
    g_override = hints;
}

#include "DesktopHints.moc"
