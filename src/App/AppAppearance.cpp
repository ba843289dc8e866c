#include "App/AppAppearance.h"

#include "Platform/DesktopHints.h"
#include "Services/Palette.h"
#include "Settings/Preferences.h"
#include "Views/Menus/MenuTheme.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowConfigurator.h"

#include <QApplication>
#include <QWidget>

QPalette AppAppearance::palette(const Palette& theme)
{
    QPalette p = MenuTheme::palette(theme);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, theme.ground);
        p.setColor(group, QPalette::AlternateBase, theme.raised);
        p.setColor(group, QPalette::Link, theme.seal);
    }
    return p;
}

namespace {

// Whether the application, its menus and every window show `theme` already.
bool inPlace(const Palette& theme, const QPalette& whole)
{
    const QPalette menus = MenuTheme::palette(theme);
    if (!(QApplication::palette() == whole) || !(QApplication::palette("QMenu") == menus) ||
        !(QApplication::palette("QMenuBar") == menus))
        return false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!qobject_cast<ShellWindow*>(window))
            continue;
        const QPalette& colours = window->palette();
        if (colours.color(QPalette::Window) != theme.ground || colours.color(QPalette::WindowText) != theme.ink ||
            !window->autoFillBackground())
            return false;
    }
    return true;
}

// Views that read the theme or the desktop's hints while painting, and did
// not hear of the change themselves.
void redrawViews()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->isVisible())
            widget->update();
    }
}

} // namespace

void AppAppearance::apply()
{
    const Palette& theme = Palette::current();
    const QPalette whole = palette(theme);
    // The desktop's choice is asked for again as the program starts: with the
    // theme in place already, every view would be drawn again for nothing.
    if (inPlace(theme, whole))
        return;
    // The whole application first: per-class palettes set after it stay.
    QApplication::setPalette(whole);
    MenuTheme::apply();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<ShellWindow*>(window))
            WindowConfigurator::apply(window);
    }
    redrawViews();
}

void AppAppearance::install(QObject* owner)
{
    apply();
    auto& preferences = Preferences::shared();
    QObject::connect(&preferences, &Preferences::appearanceChanged, owner, [] { apply(); });
    QObject::connect(&preferences, &Preferences::systemAppearanceFollowed, owner, [] { apply(); });
    // A hint other than the desktop's dark or light choice (more contrast)
    // changes how views draw and leaves the theme as it is.
    QObject::connect(&DesktopHints::shared(), &DesktopHints::changed, owner, [] {
        apply();
        redrawViews();
    });
}
