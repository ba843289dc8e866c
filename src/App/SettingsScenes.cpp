/*
 * Registers the settings and keyboard shortcuts windows with the WindowRegistry, giving it a
 * description and a factory lambda for each. The two builders run only when those factories are
 * called, so declaring the scenes creates no widget. TaveloApp does this in its constructor,
 * before launch opens the first window.
 */
#include "App/SettingsScenes.h"

#include "App/FixedViewFrame.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Settings/ShortcutsView.h"
#include "Views/Shell/ShellWindow.h"
#include "App/TaveloApp.h"
#include "Views/Kit/Windows/EscapeCloses.h"
#include "Views/Shell/WindowConfigurator.h"
#include "Views/Shell/WindowRegistry.h"

#include <QCoreApplication>

namespace {

QWidget* makeSettings()
{
    auto* window = new ShellWindow;
    window->setWindowTitle(QCoreApplication::translate("SettingsScenes", "Settings"));
    new WindowConfigurator(window);
    auto* view = new SettingsView({}, window);
    window->setContent(view);
    // No height until the first pane is measured; the sizer then fits it.
    window->resize(view->width(), view->minimumHeight());
    window->setMinimumSize(view->minimumSize());
    EscapeCloses::attach(window);
    return window;
}

QWidget* makeShortcuts()
{
    auto* window = new ShellWindow;
    window->setWindowTitle(QCoreApplication::translate("SettingsScenes", "Keyboard Shortcuts"));
    new WindowConfigurator(window);
    // The view fixes its height to its columns, scrolling them past a cap
    // below the screen's height; the window takes the view's size.
    FixedViewFrame::fill(window, new ShortcutsView(window));
    EscapeCloses::attach(window);
    return window;
}

} // namespace

void SettingsScenes::declare()
{
    WindowRegistry::Scene settings;
    // TaveloApp::installWindowActions opens this same identifier for
    // Preferences::openSettingsWindow, so the two must stay equal.
    settings.id = TaveloApp::settingsScene;
    settings.kind = WindowRegistry::Kind::single;
    // Translated once, when declare() runs; the window's own title is translated again each time
    // makeSettings builds one.
    settings.title = QCoreApplication::translate("SettingsScenes", "Settings");
    settings.resizing = WindowRegistry::Resizing::automatic;
    settings.centred = true;
    settings.make = [](const QVariant&) { return makeSettings(); };
    // The scene is moved from here, so the shortcuts start from a fresh Scene instead of reusing
    // this one.
    WindowRegistry::shared().declare(std::move(settings));

    WindowRegistry::Scene shortcuts;
    shortcuts.id = TaveloApp::shortcutsScene;
    shortcuts.kind = WindowRegistry::Kind::single;
    shortcuts.title = QCoreApplication::translate("SettingsScenes", "Keyboard Shortcuts");
    shortcuts.resizing = WindowRegistry::Resizing::automatic;
    shortcuts.centred = true;
    shortcuts.make = [](const QVariant&) { return makeShortcuts(); };
    WindowRegistry::shared().declare(std::move(shortcuts));
}
