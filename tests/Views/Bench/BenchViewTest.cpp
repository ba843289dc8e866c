/*
 * Opens a real BenchView on the fixture's Bench and checks what its row, header, footer and cards
 * show as the Bench changes. A test fills the Bench, then calls open(), which shows the view and
 * runs the pending events; where a later change moves or rebuilds cards, settle() runs before they
 * are read. Cards are reached through rowSlots(), whose ids card() turns into typed views. The
 * vision and loose-colour menus are also checked as plain item lists, with no menu on screen.
 */
#include "BenchViewFixture.h"

#include "Platform/ScreenSampler.h"
#include "Views/Bench/BenchColumnView.h"
#include "Views/Bench/BenchEditor.h"
#include "Views/Bench/BenchFooter.h"
#include "Views/Bench/BenchGutter.h"
#include "Views/Bench/BenchHeader.h"
#include "Views/Bench/BenchRail.h"
#include "Views/Bench/BenchView.h"
#include "Views/Bench/BenchWellView.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Kit/Text/TextLine.h"

#include <QMenu>
#include <QScrollArea>
#include <QTest>

namespace {

class BenchViewTest : public BenchViewFixture {
protected:
    // Held by the fixture and not by each test, so that TearDown can destroy it at a fixed point.
    std::unique_ptr<BenchView> view;

    // Replaces a view opened earlier in the same test. The new one is built before the old one is
    // destroyed, so for a moment two views follow the same Bench. The reference returned is good
    // until the next call or TearDown.
    BenchView& open(int width = 1000)
    {
        view = std::make_unique<BenchView>(*bench);
        view->resize(width, 600);
        view->show();
        settle();
        return *view;
    }

    void TearDown() override
    {
        // Goes first: the base then changes the type size and takes the shared desktop hints away,
        // and no view should be left to react to that.
        view.reset();
        BenchViewFixture::TearDown();
    }

    // Null when the slot's view is missing or of another kind, so a bare EXPECT_TRUE on the result
    // is a check of the card's type.
    template <typename T> T* card(const QString& id) const { return qobject_cast<T*>(view->slotView(id)); }
};

TEST_F(BenchViewTest, AnEmptyBenchShowsItsTextAndStillTheEditorAndFooter)
{
    BenchView& v = open();
    EXPECT_TRUE(v.row()->isHidden());
    EXPECT_TRUE(v.emptyState()->isVisible());
    // The cast is unchecked and holds as long as the empty state is a TextLine.
    EXPECT_EQ(static_cast<TextLine*>(v.emptyState())->text(),
              QStringLiteral("Send a colour here to compare it, tweak it, or mix it."));
    EXPECT_TRUE(v.editor()->isVisible());
    EXPECT_EQ(v.editor()->content(), BenchEditor::Content::prompt);
    EXPECT_EQ(v.header()->status()->text(), QStringLiteral("0 BENCHED"));
    EXPECT_EQ(v.footer()->counting()->text(), QStringLiteral("BENCH · 0 COLOURS"));
    EXPECT_TRUE(v.footer()->looseTag()->isHidden());
    EXPECT_FALSE(v.footer()->clearButton()->isEnabled());
    // With nothing to scroll, the rail must also let the mouse through, or an unseen strip could
    // take clicks meant for what lies under it.
    EXPECT_FALSE(v.footer()->rail()->isShown());
    EXPECT_TRUE(v.footer()->rail()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(BenchViewTest, TheRowHoldsCardsWellCardsAndGuttersWithTheLastCardClosingIt)
{
    const auto ids = stagedColumns({rgb(255, 0, 0), rgb(0, 0, 255), rgb(0, 255, 0)});
    // The well takes the gutter's place between its two parents, so the slots run column, well,
    // column, gutter, column: five, as without a well.
    bench->toggleWell(ids[0], ids[1]);
    BenchView& v = open();
    const auto places = v.rowSlots();
    ASSERT_EQ(places.size(), 5u);
    EXPECT_TRUE(card<BenchColumnView>(places[0].id()));
    EXPECT_TRUE(card<BenchWellView>(places[1].id()));
    EXPECT_TRUE(card<BenchGutter>(places[3].id()));
    EXPECT_FALSE(card<BenchColumnView>(places[0].id())->closesRow());
    EXPECT_TRUE(card<BenchColumnView>(places[4].id())->closesRow());
    EXPECT_EQ(v.slotView(places[3].id())->width(), 58);
    EXPECT_EQ(v.slotView(places[0].id())->width(), 220);
    EXPECT_EQ(v.header()->status()->text(), QStringLiteral("MIXING WELL"));
    EXPECT_EQ(v.footer()->counting()->text(), QStringLiteral("BENCH · 3 COLOURS, 1 WELL"));
}

// The cards lie on the window's ground: the row's content fills no background
// of its own (the desktop's light one hid the dark theme's text).
TEST_F(BenchViewTest, TheCardsLieOnTheWindowGround)
{
    stagedColumns({rgb(255, 0, 0)});
    BenchView& v = open();
    QWidget* card = v.slotView(v.rowSlots().front().id());
    ASSERT_TRUE(card && card->parentWidget());
    EXPECT_FALSE(card->parentWidget()->autoFillBackground());
}

TEST_F(BenchViewTest, ACompressedRowShowsTheRailAndTheShownCount)
{
    stagedColumns({rgb(1, 0, 0), rgb(2, 0, 0), rgb(3, 0, 0), rgb(4, 0, 0), rgb(5, 0, 0), rgb(6, 0, 0)});
    // Whatever staging left active is cleared, so that activating the last column below is a real
    // change.
    bench->setBenchActive(std::nullopt);
    BenchView& v = open(1000);
    // Six columns of 150 and five gutters of 52 make 900 + 260 = 1160, the content width the rail
    // reports.
    EXPECT_EQ(v.layout(), (BenchView::Layout{150, 52}));
    EXPECT_TRUE(v.footer()->rail()->isShown());
    EXPECT_EQ(v.footer()->rail()->contentWidth(), 1160);
    // Unscrolled, the fifth column ends at 5 × 150 + 4 × 52 = 958 and the sixth would begin at
    // 1010, past the 1000 in view.
    EXPECT_EQ(v.header()->status()->text(), QStringLiteral("6 BENCHED · 5 SHOWN"));
    // Activating the last column scrolls it flush with the right edge.
    bench->setBenchActive(BenchSelection::column(columnAt(5).id));
    settle();
    // 1160 of content less 1000 in view leaves 160, the furthest the row can scroll.
    EXPECT_EQ(v.scrollTracker()->offset(), 160);
}

TEST_F(BenchViewTest, TheRailShowsOnlyForARowMoreThanOnePointWider)
{
    stagedColumns({rgb(1, 0, 0), rgb(2, 0, 0), rgb(3, 0, 0)});
    // Three compressed columns and two gutters: 554 pt.
    for (const auto& [width, shown] : {std::pair{553, false}, std::pair{552, true}}) {
        // A fresh view for each width, so the second case does not start from the first one's
        // layout. At 553 the row is one point too wide and is left without a rail; at 552 it is
        // two points too wide and gets one.
        BenchView& v = open(width);
        v.resize(width, 600);
        settle();
        ASSERT_EQ(v.rowWidth(), 554) << width;
        EXPECT_EQ(v.footer()->rail()->isShown(), shown) << width;
    }
}

TEST_F(BenchViewTest, TheVisionButtonAndMenuFollowTheSimulation)
{
    BenchView& v = open();
    // Typical vision has no word of its own: the button shows one just while a simulation is on.
    EXPECT_EQ(v.header()->visionWord(), QString());
    bench->setVision(Vision::tritanopia);
    EXPECT_EQ(v.header()->visionWord(), QStringLiteral("TRITANOPIA"));

    Vision chosen = Vision::typical;
    const auto items = BenchHeader::visionMenuItems(Vision::typical, [&](Vision x) { chosen = x; });
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].title, QStringLiteral("✓ Typical Vision"));
    // An item that is not chosen starts with an em space where the chosen one has its tick, which
    // keeps the names in line.
    EXPECT_EQ(items[1].title,
              QStringLiteral("\u2003Protanopia  ·  Red-sensitive cone function absent · red–green deficiency"));
    // The action hands its own vision to the callback. The variable starts as typical, so a
    // callback that did not run would show.
    items[3].action();
    EXPECT_EQ(chosen, Vision::tritanopia);
    const auto moved = BenchHeader::visionMenuItems(Vision::protanopia, [](Vision) {});
    EXPECT_TRUE(moved[0].title.startsWith(QChar(0x2003)));
    EXPECT_TRUE(moved[1].title.startsWith(QStringLiteral("✓ ")));
}

TEST_F(BenchViewTest, SamplingStagesThePickedColourAndACancelledPickNothing)
{
    ManualScreenSampler sampler;
    ScreenSampler::setShared(&sampler);
    BenchView& v = open();
    v.header()->sampleButton()->click();
    // The click just starts a pick. The Bench stays as it is until finish() brings the result, and
    // an empty result is a cancelled pick.
    ASSERT_EQ(sampler.waiting(), 1);
    sampler.finish(std::nullopt);
    EXPECT_TRUE(bench->benchColumns().empty());
    v.header()->sampleButton()->click();
    // With Alt held the pick still stages one column and makes it active.
    sampler.finish(rgb(10, 20, 30), Qt::AltModifier);
    ASSERT_EQ(bench->benchColumns().size(), 1u);
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::staged);
    EXPECT_EQ(bench->benchActive(), BenchSelection::column(columnAt(0).id));
    // The shared pointer refers to a local of this test, so it is cleared before the sampler goes
    // out of scope.
    ScreenSampler::setShared(nullptr);
}

TEST_F(BenchViewTest, LooseColoursAreThoseNoOpenPaletteHolds)
{
    AppState& open1 = palette(QStringLiteral("Warm"), {rgb(200, 10, 10), rgb(10, 200, 10)});
    const BenchColumn tied = drop(open1, 0);
    // Staged with no tie to the palette, yet equal to its second swatch: a matching colour is
    // enough to keep a column off the loose list.
    const BenchColumn held = stage(rgb(10, 200, 10));
    const BenchColumn lost = stage(TvColor(0.2, 0.3, 0.4, 0.5));
    // The well brings a colour of its own. Its mix is in no open palette either, and it is listed
    // after the columns with no column id.
    bench->toggleWell(held.id, lost.id);
    const auto loose = BenchView::loose(*bench);
    ASSERT_EQ(loose.size(), 2u);
    EXPECT_EQ(loose[0].column, lost.id);
    EXPECT_FALSE(loose[1].column);
    EXPECT_EQ(loose[1].name, QStringLiteral("Mix"));
    (void)tied;

    const auto items = BenchFooter::looseMenuItems(loose, Vision::achromatopsia, *bench);
    ASSERT_EQ(items.size(), 2u);
    // The column has alpha 0.5, but its title ends with the hex of the opaque colour.
    EXPECT_TRUE(items[0].title.endsWith(QStringLiteral("   ") + TvColor(0.2, 0.3, 0.4, 1).hex())) << items[0].title.toStdString();
    EXPECT_EQ(items[0].items.back().title, QStringLiteral("Remove from the Bench"));
    for (const auto& item : items[1].items)
        EXPECT_NE(item.title, QStringLiteral("Remove from the Bench")) << "a well's mix has no removal";
    // The stored channels are 0.2, 0.3 and 0.4; under achromatopsia red and green come out equal,
    // give or take rounding.
    EXPECT_NEAR(items[0].swatch.r, items[0].swatch.g, 1e-9) << "chips are drawn through the simulation";
    // The item acts on the Bench the list was built for: three columns become two.
    items[0].items.back().action();
    EXPECT_EQ(bench->benchColumns().size(), 2u);

    EXPECT_EQ(BenchFooter::looseTagText(1), QStringLiteral("1 NOT IN ANY OPEN PALETTE"));
    EXPECT_EQ(BenchFooter::looseTagText(3), QStringLiteral("3 NOT IN ANY OPEN PALETTE"));
}

TEST_F(BenchViewTest, AColumnCardShowsWhereItsColourComesFrom)
{
    AppState& open1 = palette(QStringLiteral("Warm"), {TvColor(0.8, 0.2, 0.1, 0.5)}, {QStringLiteral("Ember")});
    const BenchColumn tied = drop(open1, 0);
    const BenchColumn staged = stage(rgb(0, 0, 255));
    BenchView& v = open();
    auto* linked = card<BenchColumnView>(v.rowSlots()[0].id());
    // Slot 1 is the gutter between the two columns, so the second card stands in slot 2.
    auto* loose = card<BenchColumnView>(v.rowSlots()[2].id());
    ASSERT_TRUE(linked && loose);
    EXPECT_EQ(linked->badge(), QStringLiteral("PALETTE"));
    EXPECT_EQ(linked->name(), QStringLiteral("Ember"));
    // Seven characters are the # and six digits, with no pair for alpha.
    EXPECT_EQ(linked->code().size(), 7) << "a translucent swatch shows opaque";
    EXPECT_EQ(linked->currentColour().a, 1);
    EXPECT_FALSE(linked->showsMarkerRow());
    EXPECT_EQ(loose->badge(), QStringLiteral("STAGED"));
    EXPECT_TRUE(loose->showsMarkerRow());

    // Held on the board: the same 8-bit colour, opaque; another alpha does not count.
    ContrastBoard::shared().hold(TvColor(0, 0, 1, 0.5));
    EXPECT_FALSE(loose->isHeldInContrast());
    ContrastBoard::shared().clear();
    ContrastBoard::shared().hold(rgb(0, 0, 255));
    EXPECT_TRUE(loose->isHeldInContrast());

    // A well parent has no ✕; its menu still removes it.
    bench->toggleWell(tied.id, staged.id);
    // The same card pointer is read on after this, so the view has to keep a column's card while
    // the row around it changes.
    settle();
    EXPECT_TRUE(loose->removeButton()->isHidden());
    EXPECT_EQ(loose->toolTip(), QStringLiteral("Reordering is paused while a well is on the Bench"));
    auto menu = loose->buildMenu();
    const auto actions = menu->actions();
    EXPECT_EQ(actions.last()->text(), QStringLiteral("Remove from the Bench"));
    // Found by position, so an item added near the top of the menu moves these.
    EXPECT_EQ(actions[2]->text().left(5), QStringLiteral("Copy "));
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Copy HEX Value"));
    // Removing a parent takes its well along: two columns and a well become one column and no
    // well.
    actions.last()->trigger();
    EXPECT_EQ(bench->benchColumns().size(), 1u);
    EXPECT_TRUE(bench->benchWells().empty());
}

TEST_F(BenchViewTest, ClickingACardMakesItActiveAndAGoneCardForgetsThePointer)
{
    const auto ids = stagedColumns({rgb(1, 2, 3), rgb(4, 5, 6)});
    bench->setBenchActive(std::nullopt);
    BenchView& v = open();
    auto* first = card<BenchColumnView>(v.rowSlots()[0].id());
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(bench->benchActive(), BenchSelection::column(ids[0]));
    EXPECT_TRUE(first->isActive());
    // Set on the Bench directly, with no pointer moved: the point is that removing the column
    // clears the hover, not how hovering sets it.
    bench->setHoveredColumn(ids[0]);
    bench->removeBenchColumn(ids[0]);
    settle();
    EXPECT_FALSE(bench->hoveredColumn()) << "the mix and card keys must not act on a gone card";
}

TEST_F(BenchViewTest, AWellCardKeepsClosesAndActivates)
{
    const auto ids = stagedColumns({rgb(255, 255, 0), rgb(0, 0, 255)});
    bench->toggleWell(ids[0], ids[1]);
    // Cleared so that the card can be active below just because of the click.
    bench->setBenchActive(std::nullopt);
    BenchView& v = open();
    // The well stands between its parents, in slot 1.
    auto* well = card<BenchWellView>(v.rowSlots()[1].id());
    ASSERT_TRUE(well);
    QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(30, 150));
    EXPECT_TRUE(well->isActive());
    EXPECT_EQ(well->addToBenchButton()->toolTip(), QStringLiteral("Add to the Bench as a colour"));
    auto menu = well->buildMenu();
    QStringList titles;
    for (QAction* a : menu->actions())
        titles << a->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Add to the Bench as a Colour")));
    well->removeButton()->click();
    EXPECT_TRUE(bench->benchWells().empty()) << "✕ closes only its own well";
    EXPECT_EQ(bench->benchColumns().size(), 2u);
}

TEST_F(BenchViewTest, TheTypeSizeChangesEveryMetricAtOnce)
{
    stagedColumns({rgb(1, 0, 0), rgb(2, 0, 0)});
    // Wide enough for uncompressed columns at both sizes: 2 × 220 + 58 = 498 at the regular one
    // and 2 × 286 + 75 = 647 at the largest.
    BenchView& v = open(1400);
    EXPECT_EQ(v.layout().columnWidth, 220);
    Preferences::shared().setTypeSize(TypeSize::largest);
    settle();
    // The view already open has to lay itself out again: columns go from 220 to 286 and gutters
    // from 58 to 75.
    EXPECT_EQ(v.layout(), (BenchView::Layout{286, 75}));
    EXPECT_EQ(v.minimumWidth(), 465);
    EXPECT_GE(v.row()->minimumHeight(), 398);
}

} // namespace
