#pragma once

// The workspace window as the program builds it (the application object's
// wiring, a shell window around the real main view over a registered
// workspace) and input sent the way the desktop sends it: through the
// window, to whatever lies under the pointer or holds the keyboard, with
// deferred deletions run between events as the event loop runs them.
#include "Views/Shell/ShellViewsFixture.h"

#include "Platform/DesktopHints.h"
#include "Platform/UserDefaults.h"
#include "Services/Typeface.h"
#include "App/TaveloApp.h"
#include "Views/Workspace/Frame/MainView.h"
#include "Views/Kit/WindowParts.h"

#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

namespace RealInput {

// Lets posted events, layouts and deferred deletions run, as the loop would.
inline void pump()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Scrolls every list around `widget` so that it shows whole, as the wheel would.
inline void reveal(QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up))
            area->ensureWidgetVisible(widget, 0, 0);
    pump();
}

// A point of `widget` in its window's coordinates.
inline QPoint inWindow(const QWidget* widget, QPointF at)
{
    return widget->window()->windowHandle()->mapFromGlobal(widget->mapToGlobal(at.toPoint()));
}

// Presses at `from`, moves in `steps` even steps to `to` and releases there.
// The points are taken before the press: the widget may not outlive the drag.
inline void drag(QWidget* widget, QPointF from, QPointF to, int steps = 6)
{
    QWindow* window = widget->window()->windowHandle();
    const QPoint start = inWindow(widget, from);
    const QPoint end = inWindow(widget, to);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    pump();
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(window, start + (end - start) * i / steps);
        pump();
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, end);
    pump();
}

inline void click(QWidget* widget, QPointF at)
{
    QWindow* window = widget->window()->windowHandle();
    const QPoint p = inWindow(widget, at);
    QTest::mouseClick(window, Qt::LeftButton, {}, p);
    pump();
}

// Key clicks to the window: the widget holding the keyboard takes them.
inline void keys(QWidget* window, Qt::Key key, int times = 1, Qt::KeyboardModifiers modifiers = {})
{
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(window->windowHandle(), key, modifiers);
        pump();
    }
}

inline void type(QWidget* window, const QString& text)
{
    for (const QChar c : text) {
        QTest::keyClick(window->windowHandle(), c.toLatin1());
        pump();
    }
}

} // namespace RealInput

class RealWindowFixture : public ShellViewsFixture {
protected:
    std::unique_ptr<TaveloApp> app;
    FixedDesktopHints hints;

    void SetUp() override
    {
        ShellViewsFixture::SetUp();
        for (const char* key : {"TaveloExtraWorkspaces", "TaveloLaunchState", "TaveloCards", "TaveloWorkspace"})
            UserDefaults::shared().remove(QString::fromLatin1(key));
        Typeface::registerFonts();
        // Fades and eases land at once.
        hints.setValues({.reduceMotion = true});
        DesktopHints::setShared(&hints);
        app = std::make_unique<TaveloApp>();
        TaveloApp::resetLaunchForTests();
        TaveloApp::setWorkspaceContent([](AppState& state, ShellWindow& window) { return new MainView(state, &window); });
    }

    void TearDown() override
    {
        TaveloApp::setWorkspaceContent(nullptr);
        ShellViewsFixture::TearDown();
        app.reset();
        WindowParts::resetToDefaults();
        DesktopHints::setShared(nullptr);
    }

    struct Opened {
        AppState* state = nullptr;
        ShellWindow* window = nullptr;
    };

    // A new workspace window, shown, active and laid out at `size`; `prepare`
    // sets up the workspace before the window is made.
    Opened openWorkspace(const std::function<void(AppState&)>& prepare = {}, QSize size = {464, 900})
    {
        const QUuid id = QUuid::createUuid();
        AppState& state = Workspaces::shared().stateFor(id);
        if (prepare)
            prepare(state);
        auto* window = static_cast<ShellWindow*>(app->openWindow(TaveloApp::mainScene, id));
        window->resize(size);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window);
        RealInput::pump();
        return {&state, window};
    }

    template <typename T> static T* find(QWidget* window)
    {
        RealInput::pump();
        return window->findChild<T*>();
    }
};
