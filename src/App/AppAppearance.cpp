#include "App/AppAppearance.h"

#include "Platform/DesktopHints.h"
#include "Services/Palette.h"
#include "Settings/Preferences.h"
#include "Views/Menus/MenuTheme.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowConfigurator.h"
#include "Views/Kit/Windows/ThemeFollowing.h"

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

// Whether the application, its menus and every window show the theme already.
bool inPlace(const QPalette& whole)
{
    if (!(QApplication::palette() == whole) || !MenuTheme::inPlace())
        return false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<ShellWindow*>(window) && !WindowConfigurator::applied(window))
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
    const QPalette whole = palette(Palette::current());
    // The desktop's choice is asked for again as the program starts: with the
    // theme in place already, every view would be drawn again for nothing.
    if (inPlace(whole))
        return;
    // The whole application first: per-class palettes set after it stay.
    QApplication::setPalette(whole);
    MenuTheme::apply();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<ShellWindow*>(window))
            WindowConfigurator::apply(window);
    }
    // Parts that hold colours of their own take them again, in every window.
    ThemeFollowing::follow();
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
