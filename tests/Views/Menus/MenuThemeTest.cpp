/*
 * Checks that menus, menu bars and tool tips follow the theme and the type size, and that the
 * application style leaves Qt's overflow button its own pictures. Most tests install the theming
 * with an owner object, change a preference and look at widgets that exist already as well as new
 * ones. Palettes, fonts and style belong to the whole application, so the tests delete the owner
 * when done and put back the appearance and palettes they changed. One test calls apply by hand
 * instead, to count the palette events a menu receives.
 */
#include "Views/Menus/MenuTheme.h"

#include "Model/TypeSize.h"
#include "Services/Palette.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Settings/Preferences.h"

#include <QApplication>
#include <QAction>
#include <QCommonStyle>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MenuTheme, MenusTakeTheThemesSurfacesTextAndHighlight)
{
    // Both themes are compared with their own fields, not with fixed colours, so a theme can be
    // retuned without touching this test.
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
    // Taken before the install, which changes the palettes that menus and menu bars get.
    const QPalette before = QApplication::palette();
    const Appearance kept = Preferences::shared().appearance();
    Preferences::shared().setAppearance(Appearance::dark);
    // Held by a pointer so that the test can delete it at a chosen point, before the preferences
    // are put back.
    auto owner = std::make_unique<QObject>();
    MenuTheme::install(owner.get());

    QMenu open;
    open.ensurePolished(); // a menu takes its class's palette when it is polished, before it shows
    EXPECT_EQ(open.palette().color(QPalette::Window), Palette::sumi().raised);
    Preferences::shared().setAppearance(Appearance::light);
    // The menu is not polished a second time here, so the new colour must have reached it through
    // the change of setting alone.
    EXPECT_EQ(open.palette().color(QPalette::Window), Palette::washi().raised) << "an open menu recolours";
    QMenuBar bar;
    bar.ensurePolished();
    EXPECT_EQ(bar.palette().color(QPalette::WindowText), Palette::washi().ink);

    owner.reset();
    Preferences::shared().setAppearance(kept);
    // Set by class name, so only menus are affected, and after the appearance, so that a change of
    // setting cannot overwrite what is restored.
    QApplication::setPalette(before, "QMenu");
    QApplication::setPalette(before, "QMenuBar");
}

// The type size affects every label, menus too: at Largest an open menu and
// one made later take the desktop's menu font 1.3 times as large, and a
// heading in them stays smaller than their items.
TEST(MenuTheme, MenusFollowTheTypeSize)
{
    // A fixed starting size is needed, as the sizes below are compared with the one measured now.
    Preferences::shared().setTypeSize(TypeSize::regular);
    auto owner = std::make_unique<QObject>();
    MenuTheme::install(owner.get());
    QMenu open;
    open.ensurePolished();
    const double regular = open.font().pointSizeF();
    // Qt gives -1 for a font sized in pixels, and the ratios below would then mean nothing.
    ASSERT_GT(regular, 0);
    Preferences::shared().setTypeSize(TypeSize::largest);
    // The expected size is a multiple of the desktop's own, whatever that is: a 10 point menu font
    // becomes 13.
    EXPECT_NEAR(open.font().pointSizeF(), regular * 1.3, 0.01) << "an open menu grows";
    QMenu later;
    later.ensurePolished();
    EXPECT_NEAR(later.font().pointSizeF(), regular * 1.3, 0.01);
    QAction* heading = ClosureMenu::addHeading(later, QStringLiteral("ADD TO"));
    QAction* item = later.addAction(QStringLiteral("Palette"));
    // An action's font may set only some of its properties. Resolving it against the menu's font
    // fills in the rest and gives the size that counts.
    EXPECT_LT(heading->font().resolve(later.font()).pointSizeF(), item->font().resolve(later.font()).pointSizeF());
    // A heading is 0.85 of its rows, so at Largest it is 0.85 × 1.3 = 1.105 times the regular row:
    // 11.05 points where a regular row has 10 and a large one 13.
    EXPECT_GT(heading->font().resolve(later.font()).pointSizeF(), regular) << "the heading grows too";
    Preferences::shared().setTypeSize(TypeSize::regular);
    EXPECT_NEAR(open.font().pointSizeF(), regular, 0.01);
    owner.reset();
}

// A menu kept from one opening to the next (a menu bar's, a submenu) has its
// headings follow the type size with its rows, and tips grow as menus do.
TEST(MenuTheme, KeptHeadingsAndTipsFollowTheTypeSize)
{
    Preferences::shared().setTypeSize(TypeSize::regular);
    auto owner = std::make_unique<QObject>();
    MenuTheme::install(owner.get());
    QMenu kept;
    // Added before the menu is polished, so the heading cannot take its final size at this point
    // and must be corrected later.
    QAction* heading = ClosureMenu::addHeading(kept, QStringLiteral("REPLACE IN"));
    kept.ensurePolished();
    const double headingAtDefault = heading->font().resolve(kept.font()).pointSizeF();
    // QTipLabel is the class Qt uses for its tool tips. Asking for the font by that name saves
    // showing one.
    const double tipAtDefault = QApplication::font("QTipLabel").pointSizeF();
    ASSERT_GT(tipAtDefault, 0);
    EXPECT_NEAR(headingAtDefault, kept.font().pointSizeF() * 0.85, 0.01) << "a heading made before the menu showed";
    Preferences::shared().setTypeSize(TypeSize::largest);
    // This is the same action as before, not a heading added again, so the menu has to resize what
    // it already contains.
    EXPECT_NEAR(heading->font().resolve(kept.font()).pointSizeF(), headingAtDefault * 1.3, 0.02);
    EXPECT_NEAR(QApplication::font("QTipLabel").pointSizeF(), tipAtDefault * 1.3, 0.02);
    // Going back must give the first sizes again. Scaling the current size at each change, instead
    // of the original, would let errors add up.
    Preferences::shared().setTypeSize(TypeSize::regular);
    EXPECT_NEAR(heading->font().resolve(kept.font()).pointSizeF(), headingAtDefault, 0.01);
    EXPECT_NEAR(QApplication::font("QTipLabel").pointSizeF(), tipAtDefault, 0.01);
    owner.reset();
}

TEST(MenuTheme, TheThemeInPlaceTellsNoMenu)
{
    const QPalette menusBefore = QApplication::palette("QMenu");
    const QPalette barsBefore = QApplication::palette("QMenuBar");
    const Appearance kept = Preferences::shared().appearance();
    Preferences::shared().setAppearance(Appearance::light);
    // Puts the light theme in place and polishes the menu before anything is counted, so the first
    // change of palette is not taken for a repeat.
    MenuTheme::apply();
    QMenu open;
    open.ensurePolished();
    // Counts the palette events sent to the menu. It returns false, so each event still goes on to
    // the menu and the recolouring checked at the end can happen.
    struct Told final : QObject {
        int times = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            times += event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange;
            return false;
        }
    } told;
    open.installEventFilter(&told);

    // Applying a theme that is already in place must send nothing, however often it is done, as
    // every such event makes a menu restyle itself.
    for (int i = 0; i < 3; ++i)
        MenuTheme::apply();
    EXPECT_EQ(told.times, 0) << "the menus wear the theme already";
    Preferences::shared().setAppearance(Appearance::dark);
    MenuTheme::apply();
    // Shows that the counter does work: a real change is noticed, so the zero above means
    // something.
    EXPECT_GT(told.times, 0);
    EXPECT_EQ(open.palette().color(QPalette::Window), Palette::sumi().raised);

    // Counting stops before the palettes are put back, which changes them once more.
    open.removeEventFilter(&told);
    Preferences::shared().setAppearance(kept);
    QApplication::setPalette(menusBefore, "QMenu");
    QApplication::setPalette(barsBefore, "QMenuBar");
}

// The menu bar's overflow button keeps Qt's own pictures, whichever way the
// bar runs, and the other standard icons come from the style underneath.
TEST(MenuTheme, TheMenuBarsOverflowButtonKeepsQtsOwnPictures)
{
    auto owner = std::make_unique<QObject>();
    MenuTheme::install(owner.get());
    // Icons cannot be compared directly, so they are drawn at several sizes and compared as
    // images. One common format keeps a difference in storage from counting as a difference in
    // picture.
    const auto pictures = [](const QIcon& icon) {
        QList<QImage> images;
        for (const int side : {5, 8, 10, 16, 20, 32})
            images.append(icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32));
        return images;
    };
    // A plain common style gives Qt's own pictures to compare with, free of the style installed on
    // the application.
    QCommonStyle qt;
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    // A null option is allowed and gives no direction, so the style must not read from it
    // unchecked.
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
    // Guards the loop above: were the two directions drawn alike, it could not show that the
    // option is passed on.
    EXPECT_NE(pictures(qt.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft)),
              pictures(qt.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)))
        << "the two directions have pictures of their own";
    const auto* proxy = dynamic_cast<QProxyStyle*>(QApplication::style());
    // The installed style is a proxy around another one, and `baseStyle` reaches that one for the
    // comparison below.
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(pictures(proxy->standardIcon(QStyle::SP_DialogOkButton)),
              pictures(proxy->baseStyle()->standardIcon(QStyle::SP_DialogOkButton)));

    // On a bar the button keeps Qt's shapes, drawn in the bar's text colour,
    // which follows the theme: Qt's own grey is all but lost on a dark bar.
    const auto alphas = [](const QList<QImage>& images) {
        QList<QImage> out;
        for (const QImage& image : images)
            out.append(image.convertToFormat(QImage::Format_Alpha8));
        return out;
    };
    // Gathers the colours of fully opaque pixels. Soft edges are skipped, since their colour may
    // be off by rounding, and the mask removes the alpha byte.
    const auto inks = [](const QList<QImage>& images) {
        QSet<QRgb> out;
        for (const QImage& image : images)
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) == 255)
                        out.insert(image.pixel(x, y) & 0xFFFFFF);
        return out;
    };
    QMenuBar bar;
    // This is the name Qt itself gives the bar's overflow button, an internal child, so the search
    // has to be checked for null.
    const auto* overflow = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(overflow, nullptr);
    const QList<QImage> qtPictures = pictures(qt.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
    for (const Palette* theme : {&Palette::sumi(), &Palette::washi()}) {
        // The palette is set on the bar itself, and the icon is read again after each change
        // because it has to be redrawn in the new text colour.
        bar.setPalette(MenuTheme::palette(*theme));
        const QList<QImage> shown = pictures(overflow->icon());
        EXPECT_EQ(alphas(shown), alphas(qtPictures));
        // A set with this one colour means that every solid pixel has the ink and nothing of Qt's
        // grey is left.
        EXPECT_EQ(inks(shown), QSet<QRgb>{theme->ink.rgb() & 0xFFFFFF});
    }

    // Comparing pointers is enough: a second install that made a new style would give another
    // address while the first is in use.
    const QStyle* installed = QApplication::style();
    MenuTheme::install(owner.get());
    EXPECT_EQ(QApplication::style(), installed)
        << "a second install keeps the style, and every widget's polish";
}

} // namespace
