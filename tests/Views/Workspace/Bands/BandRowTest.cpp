/*
 * Exercises a single band row: where clicks go, when the re-pick button appears, how detail
 * heights and hover reach the state, and what its menu offers and does. Rows are built from the
 * state's current swatches and write back to that state, so the tests mostly act on a row and read
 * the state. A manual screen sampler is installed as the shared one for each test, which leaves a
 * pick pending until the test finishes it with a colour or with nothing.
 */
#include "Views/Workspace/Bands/BandRow.h"

#include "Platform/ScreenSampler.h"
#include "Views/Kit/Drops/DropRouter.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Workspace/Bands/BandRowMenu.h"
#include "Views/Workspace/WindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

using Item = ClosureMenu::Item;

// Records the band passed with each retarget, so a test can tell how often the row asked for a new
// plan and for which band, without any animation running.
class FakeAnimator final : public WorkspaceSeam::RowAnimator {
public:
    Kind kind() const override { return Kind::harmony; }
    void retarget(const QString&, std::optional<qint64> show) override { shows.push_back(show); }
    std::vector<std::optional<qint64>> shows;
};

// Separators become "-", so a whole menu can be compared as one flat list.
std::vector<QString> titles(const std::vector<Item>& items)
{
    std::vector<QString> out;
    for (const Item& item : items)
        out.push_back(item.kind == Item::Kind::separator ? QStringLiteral("-") : item.title);
    return out;
}

// The result refers into the caller's list, which must outlive it. When no title matches, the test
// is marked as failed but runs on, so a static empty item is returned to keep the reference valid.
const Item& named(const std::vector<Item>& items, const QString& title)
{
    for (const Item& item : items)
        if (item.title == title)
            return item;
    static const Item missing;
    ADD_FAILURE() << "no item " << title.toStdString();
    return missing;
}

class BandRowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ScreenSampler::setShared(&sampler);
    }
    void TearDown() override
    {
        // The sampler is a member of the fixture, so the shared pointer has to be cleared before
        // the fixture goes.
        ScreenSampler::setShared(nullptr);
        WindowFixture::TearDown();
    }

    AppState& triadic()
    {
        AppState& state = make();
        state.setFirst(TvColor(0.8, 0.3, 0.1, 1));
        state.setMode(HarmonyMode::triadic);
        state.setWindowSize(QSizeF(1000, 600));
        return state;
    }

    // The seed flag is read once, when the row is built. No layout surrounds the row, so it is
    // given its own size hint; an index outside the swatches makes at() throw.
    std::unique_ptr<BandRow> row(AppState& state, qint64 index)
    {
        auto r = std::make_unique<BandRow>(state, index, state.currentBands()->swatches.at(std::size_t(index)),
                                           state.seedIndices().count(index) > 0);
        r->resize(r->sizeHint());
        return r;
    }

    // Finds a band that is neither a seed nor holds a seed role. It returns -1 when there is none,
    // which row() would turn into a huge index and at() would reject.
    qint64 plainBand(AppState& state)
    {
        const auto seeds = state.seedIndices();
        for (qint64 i = 0; i < qint64(state.currentBands()->swatches.size()); ++i)
            if (!seeds.count(i) && !state.seedRole(i))
                return i;
        return -1;
    }

    ManualScreenSampler sampler;
};

TEST_F(BandRowTest, TheColourBlockFollowsTheWindowAndSplitsTheClicks)
{
    AppState& state = triadic();
    auto r = row(state, 1);
    EXPECT_EQ(r->colourWidth(), 768);
    EXPECT_EQ(r->sizeHint().width(), int(768 + state.valuesAreaWidth()));
    const qint64 copies = state.copyTick();
    // The colour block covers 0 to 767, so this is its last point and copies the colour; 768 is
    // the first point of the values area and opens the detail.
    r->click(767);
    EXPECT_EQ(state.copyTick(), copies + 1);
    EXPECT_TRUE(state.expandedBands().empty());
    r->click(768);
    EXPECT_EQ(state.expandedBands(), (std::set<qint64>{1}));
    r->click(10); // the open detail closes wherever it is clicked
    EXPECT_TRUE(state.expandedBands().empty());

    // Both narrow windows end at 232, the lower bound of the colour block.
    state.setWindowSize(QSizeF(400, 600));
    EXPECT_EQ(r->colourWidth(), 232);
    state.setWindowSize(QSizeF(1, 600));
    EXPECT_EQ(r->colourWidth(), 232);
}

TEST_F(BandRowTest, TheCodeShowsAlphaOnlyBelowOpaque)
{
    AppState& state = triadic();
    BandRow half(state, 0, TvColor(1, 0, 0, 0.5), false);
    BandRow nearly(state, 0, TvColor(1, 0, 0, 0.999), false);
    // 0.5 × 255 = 127.5 rounds to 128, or 80 in hex. At 0.999 the colour is treated as opaque and
    // no alpha is written.
    EXPECT_EQ(half.codeText(), QStringLiteral("#FF000080"));
    EXPECT_EQ(nearly.codeText(), QStringLiteral("#FF0000"));
}

TEST_F(BandRowTest, TheRepickButtonShowsOnlyOnAHoveredSeedBand)
{
    AppState& state = triadic();
    const qint64 seed = *state.seedIndices().begin();
    auto seedRow = row(state, seed);
    auto plain = row(state, plainBand(state));
    // isVisible() on the button is true only when its row is shown too.
    seedRow->show();
    plain->show();
    EXPECT_FALSE(seedRow->showsRepick());
    EXPECT_EQ(seedRow->marksInset(), 14);
    seedRow->setHovered(true);
    EXPECT_TRUE(seedRow->showsRepick());
    EXPECT_TRUE(seedRow->repickButton()->isVisible());
    // The marks move in by 32, from 14 to 46, while the button is there.
    EXPECT_EQ(seedRow->marksInset(), 46);
    EXPECT_EQ(seedRow->repickButton()->toolTip(), QStringLiteral("Re-pick the first seed"));
    plain->setHovered(true);
    EXPECT_FALSE(plain->showsRepick());
    EXPECT_EQ(plain->marksInset(), 14);

    // The button picks the seed again through the screen sampler.
    seedRow->repickButton()->click();
    // The click only starts a pick; the seed changes when finish() delivers a colour.
    EXPECT_EQ(sampler.waiting(), 1);
    sampler.finish(TvColor(0, 0, 1, 1));
    EXPECT_EQ(state.first(), TvColor(0, 0, 1, 1));
}

TEST_F(BandRowTest, AMeasuredDetailCountsOnlyBeyondHalfAPoint)
{
    AppState& state = triadic();
    FakeAnimator animator;
    state.setListTimeline(&animator);
    auto r = row(state, 2);
    state.setExpandedBands({2});
    // Opening the band may itself have asked for a plan, so the record starts afresh and counts
    // the measurements alone.
    animator.shows.clear();
    r->detailMeasured(230);
    r->detailMeasured(230.4);
    EXPECT_EQ(state.measuredExpansionHeights().at(2), 230);
    EXPECT_EQ(animator.shows, (std::vector<std::optional<qint64>>{2}));
    // The comparison is with the height last recorded, not the one last measured: 230.4 was 0.4
    // from 230 and dropped, while 230.6 is 0.6 from 230 and counts, although it is only 0.2 from
    // the measurement before.
    r->detailMeasured(230.6);
    EXPECT_EQ(state.measuredExpansionHeights().at(2), 230.6);
    EXPECT_EQ(animator.shows.size(), 2u);

    // Closing: recorded, nothing planned.
    state.setListTimeline(nullptr);
    // The animator is taken off while the band moves from open to closing, so these changes cannot
    // reach it.
    state.setExpandedBands({});
    state.setClosingBands({2});
    state.setListTimeline(&animator);
    animator.shows.clear();
    r->detailMeasured(260);
    EXPECT_EQ(state.measuredExpansionHeights().at(2), 260);
    EXPECT_TRUE(animator.shows.empty());
    // The state outlives this local animator, so the pointer must not be left behind.
    state.setListTimeline(nullptr);
}

TEST_F(BandRowTest, HoverStaysWithTheBandEnteredLastAndGoesWithABandThatGoes)
{
    AppState& state = triadic();
    auto first = row(state, 1);
    auto second = row(state, 2);
    first->show();
    second->show();
    // Moving between neighbours can deliver the enter of the second row before the leave of the
    // first. That late leave must not clear a hover which already belongs to band 2.
    for (bool enterFirst : {true, false}) {
        first->setHovered(true);
        if (enterFirst) {
            second->setHovered(true);
            first->setHovered(false);
        } else {
            first->setHovered(false);
            second->setHovered(true);
        }
        EXPECT_EQ(state.hoveredSwatch(), 2) << enterFirst;
        second->setHovered(false);
    }
    second->setHovered(true);
    second->hide(); // the list shrank
    EXPECT_EQ(state.hoveredSwatch(), std::nullopt);
    first->setHovered(true);
    // Destroying a hovered row has to clear the hover as hiding it does.
    first.reset();
    EXPECT_EQ(state.hoveredSwatch(), std::nullopt);
}

TEST_F(BandRowTest, AShownRowTakesDropsThroughItsWindow)
{
    AppState& state = triadic();
    QWidget window;
    // The window owns the row as its parent, and the drop zone is looked up on that window once
    // the row is shown.
    auto* r = new BandRow(state, 0, state.currentBands()->swatches[0], true, &window);
    r->resize(r->sizeHint());
    window.show();
    settle();
    EXPECT_EQ(DropRouter::on(&window).zoneCount(), 1);
    r->setDropTarget(true);
    EXPECT_TRUE(r->isDropTarget());
    r->hide();
    r->show(); // registered once
    EXPECT_EQ(DropRouter::on(&window).zoneCount(), 1);
}

TEST_F(BandRowTest, TheMenusItemsByModeAndSeedRole)
{
    AppState& state = triadic();
    const qint64 first = *state.seedIndices().begin();
    const qint64 plain = plainBand(state);
    // Builds the nine entries both bands share. Only the details entry differs, since it reads
    // "Collapse" for a band that is already open.
    const auto common = [&](qint64 i, const QString& details) {
        return std::vector<QString>{AppState::noticeCode(state.currentBands()->swatches[std::size_t(i)]),
                                    "-",
                                    "Copy " + ColorFormats::title(state.format()),
                                    "Copy HEX Value",
                                    "-",
                                    details,
                                    "Stage a Copy on the Bench",
                                    "Tear Off into a Window",
                                    "-"};
    };
    auto expected = common(first, "Colour Details");
    for (const char* t : {"Pick First Seed…", "Use as First Seed", "Use as Last Seed"})
        expected.push_back(t);
    const TvColor firstColour = state.currentBands()->swatches[std::size_t(first)];
    EXPECT_EQ(titles(BandRowMenu::items(state, firstColour, first, Vision::typical)), expected);

    state.setExpandedBands({plain});
    expected = common(plain, "Collapse");
    for (const char* t : {"Use as First Seed", "Use as Last Seed"})
        expected.push_back(t);
    const TvColor plainColour = state.currentBands()->swatches[std::size_t(plain)];
    EXPECT_EQ(titles(BandRowMenu::items(state, plainColour, plain, Vision::typical)), expected);

    // The palette builder ends with its own swatch's removal.
    AppState& palette = builder(4);
    const auto t = titles(BandRowMenu::items(palette, palette.customPalette()[1], 1, Vision::typical));
    EXPECT_EQ(t.back(), QStringLiteral("Remove from Palette"));
    EXPECT_EQ(t[t.size() - 2], QStringLiteral("Duplicate Swatch"));
    // The same place holds "Stage a Copy on the Bench" outside the palette builder.
    EXPECT_EQ(t[6], QStringLiteral("Add to the Bench"));
}

TEST_F(BandRowTest, MenuActionsCopyRemoveAndPickSeeds)
{
    AppState& palette = builder(4);
    palette.setSelectedSwatch(0);
    const TvColor second = palette.customPalette()[1];
    auto items = BandRowMenu::items(palette, second, 1, Vision::typical);
    // Swatch 0 is the selected one, so this shows that the entry removes the swatch its menu was
    // made for, not the selection.
    named(items, QStringLiteral("Remove from Palette")).action();
    EXPECT_EQ(palette.customPalette().size(), 3u);
    EXPECT_EQ(std::count(palette.customPalette().begin(), palette.customPalette().end(), second), 0);

    AppState& state = triadic();
    const TvColor translucent(0.2, 0.4, 0.6, 0.9985);
    items = BandRowMenu::items(state, translucent, 0, Vision::typical);
    EXPECT_EQ(items[0].title, AppState::noticeCode(translucent));
    // Nine characters are the # and eight digits: an alpha of 0.9985 is still written out.
    EXPECT_EQ(items[0].title.size(), 9);
    notices.clear();
    named(items, QStringLiteral("Copy HEX Value")).action();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), items[0].title);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back().message, QStringLiteral("Copied ") + items[0].title);

    const qint64 first = *state.seedIndices().begin();
    const TvColor before = *state.first();
    items = BandRowMenu::items(state, state.currentBands()->swatches[std::size_t(first)], first, Vision::typical);
    // The action is copied out of the list, so it can be run several times and does not depend on
    // the items.
    const auto pick = named(items, QStringLiteral("Pick First Seed…")).action;
    pick();
    sampler.finish(std::nullopt); // cancelled
    EXPECT_EQ(state.first(), before);
    pick();
    sampler.finish(TvColor(0, 1, 0, 1));
    EXPECT_EQ(state.first(), TvColor(0, 1, 0, 1));

    // A pick that ends after its workspace closed changes nothing.
    pick();
    // This closes the workspace while the pick is pending. The sampler still has a request to
    // finish, and the test reads no state after it.
    registered.clear();
    EXPECT_TRUE(sampler.finish(TvColor(1, 1, 0, 1)));
}

} // namespace
