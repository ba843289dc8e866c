#pragma once

#include "Platform/GlobalHotKey.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

// The hot key through the desktop portal's GlobalShortcuts (Wayland): one
// shortcut whose preferred trigger is the combination. It is bound once per
// combination, since binding may ask the user; a press arrives as Activated.
class PortalHotKeyBackend final : public GlobalHotKey::Backend {
public:
    explicit PortalHotKeyBackend(QDBusConnection bus,
                                 QString portalService = QStringLiteral("org.freedesktop.portal.Desktop"));
    ~PortalHotKeyBackend() override;

    // Whether the portal answers for GlobalShortcuts (asked once, at creation).
    [[nodiscard]] bool offered() const override { return m_offered; }
    [[nodiscard]] bool retries() const override { return false; }
    bool hold(HotKeyCombo combo) override;
    void release() override;

    static constexpr const char* shortcutID = "pick";
    // The combination as the shortcuts portal writes a trigger ("CTRL+ALT+p").
    static QString trigger(HotKeyCombo combo);

private:
    class Link;
    void bind();

    QDBusConnection m_bus;
    QString m_service;
    bool m_offered = false;
    QString m_session;
    bool m_creating = false;
    std::optional<HotKeyCombo> m_wanted;
    std::optional<HotKeyCombo> m_bound;
    std::optional<HotKeyCombo> m_refused;
    std::unique_ptr<Link> m_link;
};
