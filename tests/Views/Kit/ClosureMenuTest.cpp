/*
 * Checks menus whose items run closures, and the small pixmaps shown beside colours and palettes.
 * Building a menu numbers its choosable items depth first and stores the number on the action;
 * triggering an action looks up the closure by that number in the ClosureMenu's current list.
 * Building another menu replaces the list, which is why an older menu's actions can miss or reach
 * a newer closure. The pixmap tests sample pixels to check clamping, opacity and band choice.
 */
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Swatches/MenuBarIcon.h"
#include "Views/Kit/Swatches/PaletteIcon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Item = ClosureMenu::Item;

// The choosable actions of a menu tree in document order.
QList<QAction*> choosable(QMenu* menu)
{
    // A submenu's own action is not collected; its contents are inserted at its place by
    // recursion. Separators and actions without a tag, such as headings, are left out.
    QList<QAction*> out;
    for (QAction* action : menu->actions()) {
        if (action->menu())
            out << choosable(action->menu());
        else if (!action->isSeparator() && action->property("closureTag").isValid())
            out << action;
    }
    return out;
}

QColor pixel(const QPixmap& pixmap, double x, double y)
{
    // Takes points and converts them to device pixels, so (7, 7) on a 2x pixmap reads pixel (14,
    // 14).
    const QImage image = pixmap.toImage();
    return image.pixelColor(int(x * pixmap.devicePixelRatio()), int(y * pixmap.devicePixelRatio()));
}

} // namespace

TEST(ClosureMenu, NumbersChoosableItemsAcrossTheTree)
{
    ClosureMenu closures;
    QStringList ran;
    const auto note = [&](const char* what) { return [&ran, what] { ran << QString::fromLatin1(what); }; };
    // Four items carry a closure, two of them nested at different depths. In document order they
    // are Red 0, A 1, B 2 and Last 3; the heading, separator and submenu entries use up no number.
    const std::vector<Item> items{
        Item::row(QStringLiteral("Red"), TvColor(1, 0, 0), true, note("red")),
        Item::heading(QStringLiteral("Palettes")),
        Item::separator(),
        Item::submenu(QStringLiteral("More"), TvColor(0, 0, 1),
                      {Item::plain(QStringLiteral("A"), note("a")),
                       Item::group(QStringLiteral("Deeper"), {TvColor(0, 1, 0)},
                                   {Item::striped(QStringLiteral("B"), {TvColor(1, 1, 0)}, note("b"))})}),
        Item::plain(QStringLiteral("Last & least"), note("last")),
    };
    const auto menu = closures.build(items);
    EXPECT_EQ(closures.actionCount(), 4);
    const QList<QAction*> actions = choosable(menu.get());
    ASSERT_EQ(actions.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(actions[i]->property("closureTag").toInt(), i);
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_EQ(actions[3]->text(), u"Last && least"); // never a mnemonic

    // Tag 2 sits two submenus down, so this shows that nested actions reach the same list of
    // closures as top-level ones.
    actions[2]->trigger();
    actions[0]->trigger();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("b"), QStringLiteral("red")}));

    // The heading is there but cannot be chosen.
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    EXPECT_EQ(menu->actions()[1]->text(), u"Palettes");
    EXPECT_TRUE(menu->actions()[2]->isSeparator());
    EXPECT_TRUE(menu->actions()[3]->isEnabled());
}

TEST(ClosureMenu, APopUpForgetsTheLastMenusClosures)
{
    ClosureMenu closures;
    int first = 0;
    int second = 0;
    // Held for the whole test, so that its actions, still tagged 0 and 1, can be triggered after
    // the next menu has taken over.
    const auto old = closures.build({Item::plain(QStringLiteral("0"), [&] { ++first; }),
                                     Item::plain(QStringLiteral("1"), [&] { ++first; })});
    // Scheduled before popUp, because the menu has to be closed from the event loop while it is
    // up; no user is there to dismiss it.
    QTimer::singleShot(50, [] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            popup->close();
    });
    closures.popUp({Item::plain(QStringLiteral("new"), [&] { ++second; })});
    EXPECT_EQ(closures.actionCount(), 1);
    old->actions()[1]->trigger(); // tag 1 is out of range now
    EXPECT_EQ(first, 0);
    old->actions()[0]->trigger(); // tag 0 is the new menu's item
    EXPECT_EQ(second, 1);
    // Only tag 0 is valid now; numbers below and above the range are ignored.
    closures.pick(-1);
    closures.pick(7);
    EXPECT_EQ(second, 1);

    QTimer::singleShot(50, [] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            popup->close();
    });
    closures.popUp({}); // an empty menu pops up too
    EXPECT_EQ(closures.actionCount(), 0);
}

TEST(ClosureMenu, ChipIsOpaqueAndClamped)
{
    // At 2x the 28 pixels are 14 points. Red 1.2 is cut to 1, the NaN blue counts as 0 and the
    // alpha of 0.5 is dropped, which leaves opaque pure red.
    const QPixmap chip = ClosureMenu::chip(TvColor(1.2, 0, std::numeric_limits<double>::quiet_NaN(), 0.5), 2);
    EXPECT_EQ(chip.size(), QSize(28, 28));
    EXPECT_EQ(pixel(chip, 7, 7), QColor(255, 0, 0));
    EXPECT_EQ(pixel(chip, 0, 0).alpha(), 0); // outside the rounded corner
}

TEST(MenuBarIcon, CheckerboardOnlyUnderTranslucentColours)
{
    struct Row {
        const char* name;
        double alpha;
        bool checkered;
    };
    // The limit belongs to the opaque side: 0.999 shows no board and 0.9989 does. An alpha that is
    // not a number counts as translucent.
    const Row rows[] = {{"opaque", 1.0, false},
                        {"at 0.999", 0.999, false},
                        {"at 0.9989", 0.9989, true},
                        {"half", 0.5, true},
                        {"not a number", std::numeric_limits<double>::quiet_NaN(), true}};
    for (const Row& row : rows)
        EXPECT_EQ(MenuBarIcon::showsCheckerboard(TvColor(1, 1, 1, row.alpha)), row.checkered) << row.name;
    // Two neighbouring cells of side 4 differ only over a checkerboard.
    const QPixmap opaque = MenuBarIcon::swatch(TvColor(1, 1, 1, 1), 16, 1);
    // With cells of 4, x = 2.5 lies in the first and 6.5 in the second.
    EXPECT_EQ(pixel(opaque, 2.5, 2.5), pixel(opaque, 6.5, 2.5));
    // Translucent red over the board: the top-left cell is the darker one.
    const QPixmap red = MenuBarIcon::swatch(TvColor(1.2, 0, 0, 0.5), 16, 1);
    // The red colour has no green of its own, so the green seen here comes from the board beneath.
    EXPECT_LT(pixel(red, 2.5, 2.5).green(), pixel(red, 6.5, 2.5).green());
    EXPECT_GT(pixel(red, 2.5, 2.5).red(), 200);
    EXPECT_EQ(MenuBarIcon::swatch(TvColor(0, 0, 0), 22, 2).size(), QSize(44, 44));
}

TEST(PaletteIcon, StripSamplesUpToSixBands)
{
    QList<TvColor> ten;
    // Ten different reds, so comparing colours also tells which indices were taken.
    for (int i = 0; i < 10; ++i)
        ten << TvColor(i / 9.0, 0, 0);
    const QList<TvColor> bands = PaletteIcon::bands(ten);
    ASSERT_EQ(bands.size(), 6);
    // Band i shows colour i × 10 ÷ 6: the last colour is left out.
    EXPECT_EQ(bands, (QList<TvColor>{ten[0], ten[1], ten[3], ten[5], ten[6], ten[8]}));
    EXPECT_EQ(PaletteIcon::bands({TvColor(0, 1, 0)}), QList<TvColor>{TvColor(0, 1, 0)});
    EXPECT_TRUE(PaletteIcon::bands({}).isEmpty());

    const QPixmap strip = PaletteIcon::strip({TvColor(1, 0, 0), TvColor(0, 0, 1)}, 1);
    EXPECT_EQ(strip.size(), QSize(22, 14));
    // Two bands share 22 points, 11 each, so 5 and 16 are close to their middles.
    EXPECT_EQ(pixel(strip, 5, 7), QColor(255, 0, 0));
    EXPECT_EQ(pixel(strip, 16, 7), QColor(0, 0, 255));
    EXPECT_EQ(pixel(PaletteIcon::strip({}, 1), 11, 7).alpha(), 0); // clear inside
    // Opaque and clamped: half-transparent wide-gamut red shows as plain red.
    EXPECT_EQ(pixel(PaletteIcon::strip({TvColor(1.4, -0.2, 0, 0.5)}, 1), 11, 7), QColor(255, 0, 0));
}
