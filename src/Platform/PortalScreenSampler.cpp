/*
 * Asks the portal for a colour and turns whatever comes back into one completion. The request's
 * answer and the application's aboutToQuit signal lead to the same closure in pick(); the first to
 * arrive takes the completion, and the other finds it empty. The outcome goes through deliver().
 */
#include "Platform/PortalScreenSampler.h"

#include "Platform/PortalRequest.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QGuiApplication>

#include <cmath>
#include <memory>

PortalScreenSampler::PortalScreenSampler(QDBusConnection bus, QString portalService)
    : m_bus(std::move(bus)), m_service(std::move(portalService))
{
}

std::optional<TvColor> PortalScreenSampler::colorFrom(const QVariantMap& results)
{
    const QVariant value = results.value(QStringLiteral("color"));
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    // The struct is still marshalled here, so its signature must match before three doubles are
    // read out of it.
    if (argument.currentSignature() != u"(ddd)")
        return std::nullopt;
    double rgb[3] = {0, 0, 0};
    argument.beginStructure();
    argument >> rgb[0] >> rgb[1] >> rgb[2];
    argument.endStructure();
    for (const double c : rgb) {
        // One NaN or infinite channel rejects the whole colour.
        if (!std::isfinite(c))
            return std::nullopt;
    }
    return TvColor(rgb[0], rgb[1], rgb[2], 1.0);
}

void PortalScreenSampler::pick(Completion done)
{
    // Shared by the answer and the quit guard: whichever comes first ends the pick.
    auto pending = std::make_shared<Completion>(std::move(done));
    auto end = [pending](std::optional<TvColor> color, bool failed) {
        if (!*pending)
            return;
        // A moved-from std::function has an unspecified state, so it is cleared explicitly for the
        // test above to work.
        Completion done = std::move(*pending);
        *pending = nullptr;
        if (failed)
            notice(unavailableMessage());
        deliver(std::move(done), color, QGuiApplication::queryKeyboardModifiers());
    };
    PortalRequest* request = PortalRequest::start(
        m_bus, m_service, QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("PickColor"),
        {QString()}, {}, [end](int code, const QVariantMap& results) {
            // A cancel is the user's choice and ends without a notice.
            if (code == 1) {
                end(std::nullopt, false);
                return;
            }
            const auto color = code == 0 ? colorFrom(results) : std::nullopt;
            // Code 0 with an unreadable colour counts as a failure, just like -1.
            end(color, !color);
        });
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, request, [end] { end(std::nullopt, false); });
    }
}
