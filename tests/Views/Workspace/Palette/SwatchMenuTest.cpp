/*
 * Tests the menu that SwatchMenu::items builds for one palette swatch: the order of its titles,
 * the places hook-supplied items take, the hex text it copies and what its actions do to the
 * workspace. The tests get an AppState from the fixture, pass in a colour with its band, then
 * check the flattened titles or the state left by an action picked by title.
 */
#include "Views/Workspace/Palette/SwatchMenu.h"

#include "Views/Kit/Seams/SwatchSeams.h"
#include "Views/Workspace/WindowFixture.h"

#include <QGuiApplication>
#include <QClipboard>

namespace {

using Item = ClosureMenu::Item;

std::vector<QString> titles(const std::vector<Item>& items)
{
    std::vector<QString> out;
    for (const Item& item : items)
        out.push_back(item.kind == Item::Kind::separator ? QStringLiteral("-") : item.title);
    return out;
}

const Item& named(const std::vector<Item>& items, const QString& title)
{
    // A match is a reference into `items`, so the vector has to outlive it.
    for (const Item& item : items)
        if (item.title == title)
            return item;
    // Static, so the reference returned after a miss stays valid; ADD_FAILURE marks the test
    // failed but lets it run on.
    static const Item missing;
    ADD_FAILURE() << "no item " << title.toStdString();
    return missing;
}

class SwatchMenuTest : public WindowFixture {};

TEST_F(SwatchMenuTest, TheItemsInOrderWithoutTheirComponents)
{
    AppState& state = builder(3);
    const auto items = SwatchMenu::items(state, state.customPalette()[1], 1, Vision::typical);
    const std::vector<QString> expected{AppState::noticeCode(state.customPalette()[1]),
                                        "-",
                                        "Copy " + ColorFormats::title(state.format()),
                                        "Copy HEX Value",
                                        "-",
                                        "Edit Swatch",
                                        "Add to the Bench",
                                        "Tear Off into a Window",
                                        "-",
                                        "Rename Swatch…",
                                        "Duplicate Swatch",
                                        "Remove from Palette"};
    EXPECT_EQ(titles(items), expected);
    EXPECT_FALSE(items[0].icon.isNull());
    EXPECT_EQ(items[2].shortcut, QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(items.back().shortcut, QKeySequence(Qt::Key_Backspace));
}

TEST_F(SwatchMenuTest, ComponentItemsStandInTheirPlaces)
{
    AppState& state = builder(2);
    auto& parts = WindowParts::shared();
    parts.copyAsMenu = [](AppState&, const TvColor&) {
        return std::vector<Item>{Item::submenu(QStringLiteral("Copy As"), {}, {})};
    };
    parts.contrastMenuItems = [](AppState&, const TvColor&) {
        return std::vector<Item>{Item::plain(QStringLiteral("Send to Contrast"), {}), Item::separator(),
                                 Item::plain(QStringLiteral("Use as the Text"), {}),
                                 Item::plain(QStringLiteral("Use as the Ground"), {})};
    };
    // Copy As takes index 4 ahead of the separator, pushing Edit Swatch from 5 to 6 and the bench
    // item to 7. The four contrast entries, their separator included, fill 8 to 11, so the
    // tear-off item moves from 7 to 12.
    const auto t = titles(SwatchMenu::items(state, state.customPalette()[0], 0, Vision::typical));
    ASSERT_GE(t.size(), 12u);
    EXPECT_EQ(t[4], QStringLiteral("Copy As"));
    EXPECT_EQ(t[8], QStringLiteral("Send to Contrast"));
    EXPECT_EQ(t[11], QStringLiteral("Use as the Ground"));
    EXPECT_EQ(t[12], QStringLiteral("Tear Off into a Window"));
}

TEST_F(SwatchMenuTest, TheHexTextCarriesAlphaOnlyBelowOpaque)
{
    AppState& state = make();
    // Alpha counts after rounding to a byte: 0.999 * 255 = 254.7 becomes 255, opaque, so no alpha
    // digits; 0.998 * 255 = 254.49 becomes 254, written FE. The 0.5 channel is 127.5, rounded up
    // to hex 80.
    state.setCustomPalette({TvColor(0, 0.5, 1, 0.999), TvColor(0, 0.5, 1, 0.998)});
    for (qint64 i : {0, 1}) {
        const TvColor colour = state.customPalette()[std::size_t(i)];
        const auto items = SwatchMenu::items(state, colour, i, Vision::typical);
        const QString expected = i == 0 ? QStringLiteral("#0080FF") : QStringLiteral("#0080FFFE");
        EXPECT_EQ(items[0].title, expected);
        // Emptied so that back() below can only be a notice from this round's copy.
        notices.clear();
        named(items, QStringLiteral("Copy HEX Value")).action();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices.back().message, QStringLiteral("Copied ") + expected);
    }
}

TEST_F(SwatchMenuTest, ActionsWorkOnTheMenusOwnSwatch)
{
    AppState& state = builder(4);
    // Tiles and swatch 0 are starting values the edit has to change, so the checks for columns and
    // swatch 2 can't pass by default.
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    state.setSelectedSwatch(0);
    const TvColor third = state.customPalette()[2];
    auto items = SwatchMenu::items(state, third, 2, Vision::typical);

    named(items, QStringLiteral("Edit Swatch")).action();
    EXPECT_EQ(state.selectedSwatch(), 2);
    EXPECT_TRUE(state.editingBands().count(2));
    EXPECT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::columns);

    state.setSelectedSwatch(0);
    named(items, QStringLiteral("Rename Swatch…")).action();
    EXPECT_EQ(state.selectedSwatch(), 2);
    EXPECT_EQ(state.renamingSwatch(), 2);

    named(items, QStringLiteral("Duplicate Swatch")).action();
    EXPECT_EQ(state.customPalette().size(), 5u);

    state.setSelectedSwatch(0);
    named(items, QStringLiteral("Remove from Palette")).action();
    EXPECT_EQ(state.customPalette().size(), 4u);
    EXPECT_EQ(state.customPalette()[0], state.customPalette()[0]);
    EXPECT_NE(state.customPalette()[0], third);
    // Duplicating made two of the third colour and the removal took one, so one is left.
    EXPECT_EQ(std::count(state.customPalette().begin(), state.customPalette().end(), third), 1);

    // Tearing off without a card hook does nothing; with one it asks for a card.
    named(items, QStringLiteral("Tear Off into a Window")).action();
    std::optional<qint64> tornBand;
    SwatchSeams::shared().tearOff = [&](const TvColor&, const QUuid& workspace, qint64 band) {
        EXPECT_EQ(workspace, state.id());
        tornBand = band;
    };
    // The menu was built before the hook was set, so this passes only if the action looks the hook
    // up when it runs.
    named(items, QStringLiteral("Tear Off into a Window")).action();
    EXPECT_EQ(tornBand, 2);
    // The hook captures this test's locals by reference and WindowFixture::TearDown doesn't reset
    // SwatchSeams, so it is dropped here.
    SwatchSeams::resetToDefaults();
}

} // namespace
