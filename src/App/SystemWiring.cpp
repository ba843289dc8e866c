/*
 * Connects the session's screen sampler and global hot key to the workspaces and menus.
 * wireScreenAndHotKey picks a backend, creates the key once and fills the WorkspaceLinks and
 * ColourMenuSeams callbacks with lambdas that forward to the key, the installed-application check
 * and the editor bridge. Notices from the sampler and the key share one route, which prefers a
 * workspace window over a plain toast. The application object must exist first, since it becomes
 * the key's parent.
 */
#include "App/SystemWiring.h"

#include "Platform/AppIntegration.h"
#include "Platform/DesktopSession.h"
#include "Platform/GlobalHotKey.h"
#include "Platform/PortalHotKey.h"
#include "Platform/ScreenSampler.h"
#include "Platform/SessionWatch.h"
#include "Platform/XcbHotKey.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Seams/ColourMenuSeams.h"
#include "Views/Kit/Windows/QuestionGate.h"
#include "Services/Toasts.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceLinks.h"
#include "Workspace/WorkspaceServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QPointer>

namespace {

// The application object owns the key; this guarded pointer turns null when the key is destroyed,
// and applicationHotKey then returns null.
QPointer<GlobalHotKey> g_hotKey;

std::unique_ptr<GlobalHotKey::Backend> hotKeyBackend()
{
    // Wayland is asked first, so a session that answers yes to both tests gets the portal backend.
    if (DesktopSession::isWayland())
        return std::make_unique<PortalHotKeyBackend>(QDBusConnection::sessionBus());
    if (DesktopSession::qtOnX11()) {
        // An empty result falls through to NoHotKeyBackend, so the caller gets a backend object in
        // every case.
        if (auto x11 = XcbHotKeyBackend::forApplication())
            return x11;
    }
    return std::make_unique<NoHotKeyBackend>();
}

// A notice in the current workspace's window, else the front one's.
void noticeInWorkspace(const QString& message)
{
    auto& services = WorkspaceServices::shared();
    AppState* target = nullptr;
    if (const auto current = services.currentWorkspace())
        target = services.existing(*current);
    // Reached with no current workspace, but also when there is a current id for which no state
    // exists yet.
    if (!target)
        target = services.frontmost();
    if (target)
        target->showNotice(message, 1.4, AppState::ToastPlace::own);
    else
        Toasts::shared().show(message);
}

// Handed to the key as startObserving. The key is the context object of each connection, so Qt
// drops them when it is destroyed and the lambdas do not run after it.
void observeSession(GlobalHotKey& key)
{
    QPointer<GlobalHotKey> self(&key);
    auto* watch = new SessionWatch(QDBusConnection::systemBus(), &key);
    QObject::connect(watch, &SessionWatch::woke, &key, [self] { self->sessionEvent(QStringLiteral("wake")); });
    QObject::connect(watch, &SessionWatch::sessionActivated, &key,
                     [self] { self->sessionEvent(QStringLiteral("session active")); });
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &key, [self](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            self->sessionEvent(QStringLiteral("app active"));
    });
}

} // namespace

GlobalHotKey* applicationHotKey()
{
    return g_hotKey.data();
}

void wireScreenAndHotKey()
{
    // Made on the first call and kept in a static, so the plain pointer given to setShared
    // outlives this function.
    static std::unique_ptr<ScreenSampler> sampler = ScreenSampler::forSession();
    ScreenSampler::setShared(sampler.get());
    ScreenSampler::setNoticeSink(&noticeInWorkspace);

    // A repeated call keeps the living key and does not connect the preference signals twice; the
    // callbacks further down are simply assigned again.
    if (!g_hotKey) {
        g_hotKey = new GlobalHotKey(hotKeyBackend(), QCoreApplication::instance());
        g_hotKey->startObserving = &observeSession;
        // Only the user's own turning on or changing is answered with the
        // notice, not each window's re-application of the key.
        GlobalHotKey* key = g_hotKey.data();
        // The enabled test keeps this quiet when the change was turning the key off, or when the
        // combination is edited while it is off.
        const auto tellIfNone = [key] {
            if (Preferences::shared().hotKeyEnabled() && !key->backend().offered())
                noticeInWorkspace(
                    QCoreApplication::translate("GlobalHotKey", "This desktop offers no global hot keys"));
        };
        QObject::connect(&Preferences::shared(), &Preferences::hotKeyEnabledChanged, key, tellIfNone);
        QObject::connect(&Preferences::shared(), &Preferences::hotKeyComboChanged, key, tellIfNone);
    }
    // The link callbacks capture this plain pointer, so they may be called only while the key
    // lives.
    GlobalHotKey* key = g_hotKey.data();
    auto& links = WorkspaceLinks::shared();
    links.installHotKeyHandlers = [key](WorkspaceLinks::HotKeyHandlers handlers) {
        // A pick started under a question would freeze the screen with the
        // question in it, blocked, and its keys would answer the question
        // unseen: the press goes nowhere while one is up.
        auto press = [onPress = std::move(handlers.onPress)] {
            // Tested at each press, not at installation, so one installed handler serves before,
            // during and after a question.
            if (QuestionGate::isUp()) {
                QApplication::beep();
                return;
            }
            if (onPress)
                onPress();
        };
        // Only the press is gated; the registration handler is passed on unwrapped, whether or not
        // a question is up.
        key->installHandlers(std::move(press), std::move(handlers.onRegistration));
    };
    links.releaseHotKey = [key] { key->release(); };
    links.setWantedHotKey = [key](HotKeyCombo combo) { key->setWanted(combo); };
    links.observeSessionChanges = [key] { key->observeSessionChanges(); };
    links.attemptHotKey = [key](HotKeyCombo combo, const QString& reason) { key->attempt(combo, reason); };

    auto& menus = ColourMenuSeams::shared();
    menus.isInstalled = [](const QString& integration) {
        // A name that matches no AppIntegration case counts as not installed, without a lookup.
        const auto app = fromCaseName<AppIntegration>(integration);
        return app && AppIntegrations::isInstalled(*app);
    };
    menus.sendToEditor = [](const TvColor& color, const QString& target) -> std::optional<QString> {
        if (const auto to = fromCaseName<AdobeBridge::Target>(target))
            return AdobeBridge::send(color, *to);
        return AdobeBridge::unreachable();
    };
}
