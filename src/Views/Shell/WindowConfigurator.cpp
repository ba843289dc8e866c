/*
 * Attaches to one window as its child and event filter, keeping its background in the theme's
 * colours and its frame on the screen. Appearance signals and each show lead to apply();
 * activation and screen changes lead to keepOnScreenNowAndLater(), which checks the position
 * twice. The window's native handle is followed only from its first show, when it exists.
 */
#include "Views/Shell/WindowConfigurator.h"

#include "Settings/Preferences.h"
#include "Services/KeepOnScreen.h"
#include "Services/Palette.h"
#include "Views/Kit/Windows/WindowScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// Information messages are off at this threshold, so the move logged by keepOnScreen() appears
// only when logging rules enable the category.
Q_LOGGING_CATEGORY(lcScreen, "app.tavelo.Tavelo.Screen", QtWarningMsg)

WindowConfigurator::WindowConfigurator(QWidget* window, bool collapsed)
    : QObject(window), m_window(window), m_collapsed(collapsed)
{
    // Without a window nothing is connected, and the other methods return early on the null
    // pointer.
    if (!window)
        return;
    window->installEventFilter(this);
    apply(window);

    auto& preferences = Preferences::shared();
    connect(&preferences, &Preferences::appearanceChanged, this, [this] { apply(m_window); });
    connect(&preferences, &Preferences::systemAppearanceFollowed, this, [this] { apply(m_window); });

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            keepOnScreenNowAndLater();
    });
    auto screensChanged = [this] { keepOnScreenNowAndLater(); };
    // A screen plugged in later needs its own geometry connection; the loop below covers only
    // those present now.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, screensChanged](QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, screensChanged);
        screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, screensChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, screensChanged);
    for (QScreen* screen : QGuiApplication::screens())
        connect(screen, &QScreen::availableGeometryChanged, this, screensChanged);
}

void WindowConfigurator::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    apply(m_window);
}

namespace {

// `colours` with the current theme's ground and ink. Disabled text keeps the
// application's dimmer ink: a window whose colours match the application's
// hands its views nothing new when they join it.
QPalette themed(QPalette colours)
{
    const Palette& theme = Palette::current();
    colours.setColor(QPalette::Window, theme.ground);
    // The Disabled group is left out on purpose, as setting the colour for all groups would
    // overwrite its dimmer ink.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::WindowText, theme.ink);
    return colours;
}

} // namespace

void WindowConfigurator::apply(QWidget* window)
{
    if (!window)
        return;
    window->setPalette(themed(window->palette()));
    window->setAutoFillBackground(true);
}

// Theming the window's own palette changes nothing once ground and ink are in place, so equality
// means they already are.
bool WindowConfigurator::applied(const QWidget* window)
{
    return window->autoFillBackground() && window->palette() == themed(window->palette());
}

// Hidden, minimized and full-screen windows are left alone. An empty result from
// KeepOnScreen::origin() means there is nothing to move.
bool WindowConfigurator::keepOnScreen(QWidget* window)
{
    if (!window || !window->isVisible() || window->isMinimized() || window->isFullScreen())
        return false;
    QScreen* screen = WindowScreen::of(window);
    if (!screen)
        return false;
    const QRectF visible = screen->availableGeometry();
    const QRectF frame = window->frameGeometry();
    const auto corner = KeepOnScreen::origin(frame, visible);
    if (!corner)
        return false;
    qCInfo(lcScreen, "brought %s back from %s to %s on %s", qUtf8Printable(window->windowTitle()),
           qUtf8Printable(KeepOnScreen::describe(frame)), qUtf8Printable(KeepOnScreen::describe(*corner)),
           qUtf8Printable(KeepOnScreen::describe(visible)));
    // move() positions the frame's corner, which matches the frameGeometry() measured above.
    window->move(corner->toPoint());
    return true;
}

void WindowConfigurator::keepOnScreenNowAndLater()
{
    if (!m_window)
        return;
    keepOnScreen(m_window);
    // The timer is bound to this object, so it lapses if the window is destroyed during the delay.
    QTimer::singleShot(settleDelayMs, this, [this] { keepOnScreen(m_window); });
}

void WindowConfigurator::observeScreens()
{
    // The flag prevents a second connection on later shows. It stays unset while there is no
    // native handle, so the next show tries again.
    if (m_screensObserved || !m_window || !m_window->windowHandle())
        return;
    m_screensObserved = true;
    connect(m_window->windowHandle(), &QWindow::screenChanged, this, [this] { keepOnScreenNowAndLater(); });
}

// Only observes: the base class returns false, so the window still handles each event itself.
bool WindowConfigurator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            apply(m_window);
            observeScreens();
            break;
        case QEvent::WindowActivate:
            keepOnScreenNowAndLater();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
