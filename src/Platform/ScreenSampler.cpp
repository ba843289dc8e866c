/*
 * Holds the process-wide sampler and notice sink, picks a backend for the session and returns
 * results to callers. shared() does not call forSession(): a backend takes effect once it is
 * passed to setShared(), which stores a bare pointer, so the caller keeps ownership.
 */
#include "Platform/ScreenSampler.h"

#include "Platform/DesktopSession.h"
#include "Platform/OverlayScreenSampler.h"
#include "Platform/PortalScreenSampler.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

// No backend: nothing can be picked.
class NoScreenSampler final : public ScreenSampler {
public:
    // Answers inside the call itself, without the queued turn that deliver() uses.
    void pick(Completion done) override { done(std::nullopt, {}); }
};

ScreenSampler* g_override = nullptr;
std::function<void(const QString&)> g_noticeSink;

} // namespace

ScreenSampler& ScreenSampler::shared()
{
    if (g_override)
        return *g_override;
    static NoScreenSampler none;
    return none;
}

void ScreenSampler::setShared(ScreenSampler* sampler)
{
    g_override = sampler;
}

bool ManualScreenSampler::finish(std::optional<TvColor> color, Qt::KeyboardModifiers modifiers)
{
    if (m_waiting.empty())
        return false;
    // Leaves the queue before it runs, so a completion that starts another pick() does not disturb
    // the entry being answered.
    Completion done = std::move(m_waiting.front());
    m_waiting.erase(m_waiting.begin());
    done(color, modifiers);
    return true;
}

std::unique_ptr<ScreenSampler> ScreenSampler::forSession()
{
    // Tested first, so a session for which both checks hold gets the portal.
    if (DesktopSession::isWayland())
        return std::make_unique<PortalScreenSampler>(QDBusConnection::sessionBus());
    if (DesktopSession::qtOnX11())
        return std::make_unique<OverlayScreenSampler>();
    return std::make_unique<UnavailableScreenSampler>();
}

QString ScreenSampler::unavailableMessage()
{
    return QCoreApplication::translate("ScreenSampler", "Picking from the screen is not available here");
}

void ScreenSampler::setNoticeSink(std::function<void(const QString&)> sink)
{
    g_noticeSink = std::move(sink);
}

void ScreenSampler::notice(const QString& message)
{
    if (g_noticeSink)
        g_noticeSink(message);
}

void ScreenSampler::deliver(Completion done, std::optional<TvColor> color, Qt::KeyboardModifiers modifiers)
{
    QCoreApplication* app = QCoreApplication::instance();
    // The queued call below needs the application object as its receiver and a loop to run it;
    // without them the completion runs on the caller's stack.
    if (!app || QCoreApplication::closingDown()) {
        done(color, modifiers);
        return;
    }
    QMetaObject::invokeMethod(
        app, [done = std::move(done), color, modifiers] { done(color, modifiers); }, Qt::QueuedConnection);
}

void UnavailableScreenSampler::pick(Completion done)
{
    // Shown at once, so the notice comes before the completion.
    notice(unavailableMessage());
    deliver(std::move(done), std::nullopt, QGuiApplication::queryKeyboardModifiers());
}
