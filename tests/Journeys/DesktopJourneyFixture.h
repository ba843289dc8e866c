#pragma once

// The desktop journeys' fixture: a window found by its scene, a scene opened
// as a user opens it, and the program quit and launched again.
#include "JourneyFixture.h"

#include "App/AppDelegate.h"
#include "Views/Kit/Seams/TearOff.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <utility>

inline ShellWindow* shellOf(const QString& scene)
{
    return qobject_cast<ShellWindow*>(WindowRegistry::shared().windows(scene).value(0));
}

// Opens the window of `scene` as a user would, from the key window.
inline void openScene(const QString& scene)
{
    auto& preferences = Preferences::shared();
    if (scene == Scenes::card) {
        TearOff::open()(TearOff::Request{TvColor::fromHex(QStringLiteral("#3366CC")).value(), {}, {}, {}});
        return;
    }
    const std::pair<QString, std::function<void()>> openers[] = {
        {Scenes::bench, preferences.openBenchWindow},
        {Scenes::contrast, preferences.openContrastWindow},
        {Scenes::library, preferences.openLibraryWindow},
        {Scenes::settings, preferences.openSettingsWindow},
        {Scenes::shortcuts, preferences.openShortcutsWindow},
        {Scenes::about, preferences.openAboutWindow},
        {Scenes::acknowledgements, preferences.openAcknowledgementsWindow},
    };
    for (const auto& [id, open] : openers) {
        if (id == scene && open)
            open();
    }
}

class DesktopJourney : public Journey {
protected:
    // Quits as the program does (records written), closes everything and
    // starts the application again, as the next launch.
    void relaunch()
    {
        app->delegate().recordForQuit();
        app->delegate().applicationWillTerminate();
        stop();
        start();
    }

    // The window files handed over cascade from: a small palette window near
    // the screen's corner, key, the pointer still in the screen's middle.
    static ShellWindow* homeToCascadeFrom()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QCursor::setPos(screen->geometry().center());
        ShellWindow* home = frontWindow();
        front().setMode(HarmonyMode::paletteBuilder);
        front().setCustomPalette({TvColor(0.2, 0.3, 0.4)});
        home->resize(464, 300);
        home->move(screen->availableGeometry().topLeft() + QPoint(60, 40));
        activate(home);
        return home;
    }

    // The workspace window not among those opened so far.
    static QWidget* windowOpenedBeside(const QList<QWidget*>& opened)
    {
        QWidget* window = nullptr;
        for (QWidget* w : workspaceWindows())
            if (!opened.contains(w))
                window = w;
        return window;
    }
};
