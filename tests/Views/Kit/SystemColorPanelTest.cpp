/*
 * Checks that one shared colour panel reports changes made in its dialog to the handler presented
 * last, and that a menu anchor opens nothing once its view is gone.
 */
#include "Views/Kit/Controls/SystemColorPanel.h"

#include "Views/Kit/Controls/MenuAnchor.h"

#include <QColorDialog>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SystemColorPanelTest, PresentingIsSilentAndKeepsTheExactColour)
{
    auto& panel = SystemColorPanel::shared();
    int first = 0, second = 0;
    std::optional<TvColor> got;
    // 1.25 lies outside the 0 to 1 range and 0.123456789 is finer than a QColor channel holds, so
    // equality shows that the panel keeps the value itself and does not read it back from the
    // dialog.
    const TvColor exact(0.123456789, 0.5, 1.25, 0.3);
    panel.present(exact, [&](const TvColor&) { ++first; });
    EXPECT_EQ(first, 0); // setting the dialog is no change of the user's
    EXPECT_EQ(panel.colour(), exact);
    EXPECT_TRUE(panel.dialog()->testOption(QColorDialog::NoButtons));
    EXPECT_TRUE(panel.dialog()->testOption(QColorDialog::DontUseNativeDialog));

    panel.present(TvColor(0, 0, 0), [&](const TvColor& c) {
        ++second;
        got = c;
    });
    panel.dialog()->setCurrentColor(QColor(255, 0, 51, 128));
    EXPECT_EQ(first, 0);
    EXPECT_GE(second, 1);
    ASSERT_TRUE(got);
    // The blue of 51 becomes 51/255 = 0.2.
    EXPECT_EQ(*got, TvColor(1, 0, 0.2, 128 / 255.0));

    // Closed and shown again by the command: the last handler still listens.
    panel.dialog()->close();
    panel.show();
    const int before = second;
    panel.dialog()->setCurrentColor(QColor(0, 255, 0));
    EXPECT_GT(second, before);
    EXPECT_EQ(*got, TvColor(0, 1, 0));
    panel.dialog()->close();
}

TEST(MenuAnchorTest, PopsUpTwoPointsBelowOrNothingWithoutAView)
{
    auto button = std::make_unique<QWidget>();
    button->setGeometry(100, 100, 60, 20);
    MenuAnchor anchor;
    anchor.setView(button.get());
    EXPECT_EQ(MenuAnchor::below(button.get()), button->mapToGlobal(QPoint(0, 22)));
    // Deletes the view the anchor was given; popUp() must notice that and return false without
    // opening the menu.
    button.reset();
    QMenu menu;
    EXPECT_FALSE(anchor.popUp(&menu));
    EXPECT_FALSE(menu.isVisible());
}

} // namespace
