#pragma once

#include "Platform/ScreenSampler.h"

#include <QDBusConnection>
#include <QVariantMap>

// Picking through the desktop portal's Screenshot.PickColor (Wayland). The
// portal shows its own picker; answer 0 gives the colour, 1 a cancel, any
// other answer, an unreadable colour or a portal that is gone gives no colour
// and a notice. The modifiers are those held when the answer arrives.
class PortalScreenSampler final : public ScreenSampler {
public:
    explicit PortalScreenSampler(QDBusConnection bus,
                                 QString portalService = QStringLiteral("org.freedesktop.portal.Desktop"));

    void pick(Completion done) override;

    // The colour in a PickColor answer's results: "color", three doubles 0…1.
    static std::optional<TvColor> colorFrom(const QVariantMap& results);

private:
    QDBusConnection m_bus;
    QString m_service;
};
