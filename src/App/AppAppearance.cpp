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

void AppAppearance::apply()
{
    const Palette& theme = Palette::current();
    // The whole application first: per-class palettes set after it stay.
    QApplication::setPalette(palette(theme));
    MenuTheme::apply();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<ShellWindow*>(window))
            WindowConfigurator::apply(window);
    }
    // Views that read the theme while painting, and did not hear of the change themselves.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->isVisible())
            widget->update();
    }
}

void AppAppearance::install(QObject* owner)
{
    apply();
    auto& preferences = Preferences::shared();
    QObject::connect(&preferences, &Preferences::appearanceChanged, owner, [] { apply(); });
    QObject::connect(&preferences, &Preferences::systemAppearanceFollowed, owner, [] { apply(); });
    QObject::connect(&DesktopHints::shared(), &DesktopHints::changed, owner, [] { apply(); });
}
