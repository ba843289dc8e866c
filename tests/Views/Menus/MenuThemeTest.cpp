#include "Views/Menus/MenuTheme.h"

#include "Services/Palette.h"
#include "Settings/Preferences.h"

#include <QApplication>
#include <QCommonStyle>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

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
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), theme->inkTertiary)
            << "disabled items read fainter";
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

// The menu bar's overflow button keeps Qt's own pictures, whichever way the
// bar runs, and the other standard icons come from the style underneath.
TEST(MenuTheme, TheMenuBarsOverflowButtonKeepsQtsOwnPictures)
{
    auto owner = std::make_unique<QObject>();
    MenuTheme::install(owner.get());
    const auto pictures = [](const QIcon& icon) {
        QList<QImage> images;
        for (const int side : {5, 8, 10, 16, 20, 32})
            images.append(icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32));
        return images;
    };
    QCommonStyle qt;
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    const QStyleOption* const options[] = {nullptr, &rightToLeft};
    const QStyle::StandardPixmap kinds[] = {QStyle::SP_ToolBarHorizontalExtensionButton,
                                            QStyle::SP_ToolBarVerticalExtensionButton};
    for (const QStyle::StandardPixmap which : kinds) {
        for (const QStyleOption* option : options) {
            const QIcon ours = QApplication::style()->standardIcon(which, option);
            ASSERT_FALSE(ours.isNull()) << which;
            EXPECT_EQ(pictures(ours), pictures(qt.standardIcon(which, option))) << which;
        }
    }
    EXPECT_NE(pictures(qt.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft)),
              pictures(qt.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)))
        << "the two directions have pictures of their own";
    const auto* proxy = dynamic_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(pictures(proxy->standardIcon(QStyle::SP_DialogOkButton)),
              pictures(proxy->baseStyle()->standardIcon(QStyle::SP_DialogOkButton)));

    QMenuBar bar;
    const auto* overflow = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(overflow, nullptr);
    EXPECT_EQ(pictures(overflow->icon()),
              pictures(qt.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)));

    const QStyle* installed = QApplication::style();
    MenuTheme::install(owner.get());
    EXPECT_EQ(QApplication::style(), installed)
        << "a second install keeps the style, and every widget's polish";
}

} // namespace
