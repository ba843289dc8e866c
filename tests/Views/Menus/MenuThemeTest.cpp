#include "Views/Menus/MenuTheme.h"

#include "Services/Palette.h"
#include "Settings/Preferences.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MenuTheme, MenusTakeTheThemesSurfacesTextAndHighlight)
{
    for (const Palette* theme : {&Palette::sumi(), &Palette::washi()}) {
        const QPalette p = MenuTheme::palette(*theme);
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Window), theme->raised);
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Text), theme->ink);
        EXPECT_EQ(p.color(QPalette::Inactive, QPalette::WindowText), theme->ink);
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), theme->inkTertiary) << "disabled items read fainter";
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Highlight), theme->seal);
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Mid).alpha(), 255) << "separators are opaque lines";
    }
}

TEST(MenuTheme, OpenAndNewMenusFollowTheAppearanceSetting)
{
    const QPalette before = QApplication::palette();
    const Appearance kept = Preferences::shared().appearance();
    Preferences::shared().setAppearance(Appearance::dark);
    auto owner = std::make_unique<QObject>();
    MenuTheme::install(owner.get());

    QMenu open;
    open.ensurePolished(); // a menu takes its class's palette when it is polished, before it shows
    EXPECT_EQ(open.palette().color(QPalette::Window), Palette::sumi().raised);
    Preferences::shared().setAppearance(Appearance::light);
    EXPECT_EQ(open.palette().color(QPalette::Window), Palette::washi().raised) << "an open menu recolours";
    QMenuBar bar;
    bar.ensurePolished();
    EXPECT_EQ(bar.palette().color(QPalette::WindowText), Palette::washi().ink);

    owner.reset();
    Preferences::shared().setAppearance(kept);
    QApplication::setPalette(before, "QMenu");
    QApplication::setPalette(before, "QMenuBar");
}

} // namespace
