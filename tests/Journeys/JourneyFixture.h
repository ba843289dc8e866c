#pragma once

// The real program on the offscreen platform: the application object that
// main() makes, with the same wiring, launched with no files in a fresh HOME
// (each test process has its own), its real windows driven with real input.
// Every window left open is closed without questions after each test.
#include "RealInput.h"

#include "App/MenuCommands.h"
#include "App/Program.h"
#include "App/TaveloApp.h"
#include "Contrast/ContrastBoard.h"
#include "Platform/DesktopHints.h"
#include "Settings/Preferences.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Kit/ColourMenuSeams.h"
#include "Views/Kit/ColourParts.h"
#include "Views/Kit/SwatchSeams.h"
#include "Views/Kit/WindowParts.h"
#include "Views/Menus/MenuSeams.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowRegistry.h"
#include "Views/Workspace/Bands/BandDetail.h"
#include "Workspace/AppState.h"
#include "Workspace/AppUndo.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/Workspaces.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

class Journey : public ::testing::Test {
protected:
    std::unique_ptr<TaveloApp> app;
    FixedDesktopHints hints;

    void SetUp() override
    {
        // Start from empty registries, as a fresh process does: what the
        // application leaves empty shows in the check of every seam.
        ShellSeams::shared() = ShellSeams();
        MenuSeams::shared() = MenuSeams();
        ColourMenuSeams::shared() = ColourMenuSeams();
        SwatchSeams::shared() = SwatchSeams();
        WindowParts::shared() = WindowParts();
        ColourParts::shared() = ColourParts();
        ContrastParts::shared() = ContrastParts();
        BandDetailSeams::shared() = BandDetailSeams();
        // Fades and slides land at once.
        hints.setValues({.reduceMotion = true});
        DesktopHints::setShared(&hints);
        app = Program::makeApplication();
        TaveloApp::resetLaunchForTests();
        app->launch({});
        ASSERT_TRUE(QTest::qWaitFor([] { return frontWindow() != nullptr; }, 5000));
        settle();
    }

    void TearDown() override
    {
        for (AppState* state : Workspaces::shared().registeredInOrder())
            state->setPaletteIsDirty(false);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            window->close();
            window->deleteLater();
        }
        settle();
        for (AppState* state : Workspaces::shared().registeredInOrder())
            Workspaces::shared().close(state->id());
        settle();
        app.reset();
        TaveloApp::setWorkspaceContent(nullptr);
        ShellSeams::resetToDefaults();
        AppUndo::shared().reset();
        CurrentWorkspace::shared().setId(std::nullopt);
        DesktopHints::setShared(nullptr);
    }

    // Lets layouts, queued calls and deferred deletions run.
    static void settle(int turns = 4) { RealInput::pump(turns); }

    struct Opened {
        AppState* state = nullptr;
        ShellWindow* window = nullptr;
    };

    // A new workspace window beside the first, shown, active and laid out at
    // `size`; `prepare` sets up its workspace before the window is made.
    Opened openWorkspace(const std::function<void(AppState&)>& prepare = {}, QSize size = {464, 900})
    {
        const QUuid id = QUuid::createUuid();
        AppState& state = Workspaces::shared().stateFor(id);
        if (prepare)
            prepare(state);
        auto* window = static_cast<ShellWindow*>(app->openWindow(Scenes::main, id));
        window->resize(size);
        window->show();
        activate(window);
        return {&state, window};
    }

    template <typename T> static T* find(QWidget* window)
    {
        settle();
        return window->findChild<T*>();
    }

    // The workspace windows open, in the registry's order.
    static QList<QWidget*> workspaceWindows() { return WindowRegistry::shared().windows(Scenes::main); }

    // The workspace window the menus act on, if one is open.
    static ShellWindow* frontWindow()
    {
        if (Workspaces::shared().registeredInOrder().empty())
            return nullptr;
        return qobject_cast<ShellWindow*>(Scenes::windowOf(Scenes::frontWorkspace()));
    }

    static AppState& front() { return Scenes::frontWorkspace(); }

    // Makes `window` the key window, as a click on it would.
    static void activate(QWidget* window)
    {
        window->raise();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        (void)QTest::qWaitForWindowActive(window, 1000);
        settle();
    }

    // Presses a key combination in the key window, as a user does.
    static void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate(window);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, key, modifiers);
        settle();
    }

    static QAction* command(const QString& name)
    {
        MenuCommands* commands = MenuCommands::instance();
        return commands ? commands->action(name) : nullptr;
    }
};
