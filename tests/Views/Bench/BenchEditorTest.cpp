/*
 * Drives the bench's editor pane, its colour editor and its well editor against a live bench and
 * the shared preferences. Edits go in as fractions of full scale or as typed text, and the results
 * are read back from the bench, so the tests cover the whole way from control to stored value. The
 * colour space comes from the preferences and decides which rows an editor has, so tests that
 * depend on it set it before creating the editor.
 */
#include "BenchViewFixture.h"

#include "Views/Bench/BenchEditor.h"
#include "Views/Bench/BenchSliderRow.h"
#include "Views/Bench/BenchWellEditor.h"
#include "Views/Kit/Text/TextLine.h"

namespace {

class BenchEditorTest : public BenchViewFixture {
protected:
    // A colour editor shown in a pane for the active column.
    BenchColourEditor* colourEditor(BenchEditor& pane)
    {
        return qobject_cast<BenchColourEditor*>(pane.contentView());
    }
};

TEST_F(BenchEditorTest, ThePaneFollowsTheActiveItem)
{
    // Built before anything is staged, so each later change of content must come from the pane
    // following the bench.
    BenchEditor pane(*bench);
    EXPECT_EQ(pane.content(), BenchEditor::Content::prompt);
    EXPECT_EQ(static_cast<TextLine*>(pane.contentView())->text(),
              QStringLiteral("Select a colour or a well to adjust it."));
    // As high as its tallest editor, whatever it shows.
    const int height = pane.height();
    EXPECT_GE(height, 124);
    const auto ids = stagedColumns({rgb(10, 20, 30), rgb(200, 100, 50)});
    EXPECT_EQ(pane.content(), BenchEditor::Content::colour);
    bench->toggleWell(ids[0], ids[1]);
    EXPECT_EQ(pane.content(), BenchEditor::Content::well);
    // A fresh id matches no column. The pane then turns empty, which differs from the prompt shown
    // when nothing is selected.
    bench->setBenchActive(BenchSelection::column(QUuid::createUuid()));
    EXPECT_EQ(pane.content(), BenchEditor::Content::empty);
    EXPECT_EQ(pane.height(), height);
}

TEST_F(BenchEditorTest, AnRgbEditSnapsToWholeUnits)
{
    Preferences::shared().setEditorSpace(EditorSpace::rgb);
    const BenchColumn column = stage(rgb(0, 0, 0));
    BenchColourEditor editor(*bench, column.id);
    ASSERT_EQ(editor.rows().size(), 3u);
    editor.edit(0, 0.5);
    EXPECT_EQ(activeColumn().color.r, 128 / 255.0) << "127.5 rounds half away from zero";
    EXPECT_EQ(editor.rows()[0]->display(), QStringLiteral("128"));
    EXPECT_EQ(BenchColourEditor::snapped(0.5, 255), 128 / 255.0);
    // Snapping also clamps: 2 is beyond full scale and becomes 1.
    EXPECT_EQ(BenchColourEditor::snapped(2, 100), 1);
}

TEST_F(BenchEditorTest, AGreyKeepsTheHueTheUserSetUntilTheSpaceChanges)
{
    Preferences::shared().setEditorSpace(EditorSpace::hsb);
    const BenchColumn grey = stage(rgb(128, 128, 128));
    BenchColourEditor editor(*bench, grey.id);
    // Equal RGB components hold no hue, so 0.25 cannot be recovered from the stored colour. The
    // editor must remember it, or the slider would jump back to 0.
    editor.edit(0, 0.25); // hue 90°
    const TvColor after = activeColumn().color;
    EXPECT_NEAR(after.r, after.g, 1e-12) << "a grey stays grey";
    EXPECT_EQ(editor.rows()[0]->display(), QStringLiteral("90"));
    EXPECT_EQ(editor.components(after)[0], 0.25);
    // The two steps end in the same space, yet the remembered hue is gone and is worked out again
    // from the grey.
    editor.stepSpace(+1);
    editor.stepSpace(-1);
    EXPECT_EQ(editor.components(activeColumn().color)[0], 0) << "changing the space clears the kept values";
}

TEST_F(BenchEditorTest, ValuesBuildColoursInEverySpace)
{
    struct Case {
        const char* name;
        EditorSpace space;
        std::vector<double> parts;
        TvColor expected;
    };
    // At brightness 0 or HSL lightness 1 the hue and saturation must not matter. Hue is a circle,
    // so 1 gives the same red as 0. RGB values pass through even outside 0 to 1.
    const Case cases[] = {
        {"rgb unclamped", EditorSpace::rgb, {1.2, 0.5, -0.1}, TvColor(1.2, 0.5, -0.1, 1)},
        {"hsb black", EditorSpace::hsb, {0.3, 1, 0}, TvColor(0, 0, 0, 1)},
        {"hsb hue 1 is 0", EditorSpace::hsb, {1, 1, 1}, TvColor(1, 0, 0, 1)},
        {"hsl white", EditorSpace::hsl, {0.6, 0.8, 1}, TvColor(1, 1, 1, 1)},
        {"hsl green", EditorSpace::hsl, {1.0 / 3, 1, 0.5}, TvColor(0, 1, 0, 1)},
    };
    for (const Case& c : cases) {
        const auto made = BenchColourEditor::build(c.space, c.parts, 1);
        ASSERT_TRUE(made) << c.name;
        EXPECT_NEAR(made->r, c.expected.r, 1e-12) << c.name;
        EXPECT_NEAR(made->g, c.expected.g, 1e-12) << c.name;
        EXPECT_NEAR(made->b, c.expected.b, 1e-12) << c.name;
    }
    EXPECT_FALSE(BenchColourEditor::build(EditorSpace::cmyk, {0.1, 0.2, 0.3}, 1)) << "too few values";
    // A NaN opacity becomes 0 instead of spreading into the colour.
    EXPECT_EQ(BenchColourEditor::build(EditorSpace::rgb, {0, 0, 0}, std::nan(""))->a, 0);
    // RGB components are numbered 0 to 2, so index 3 yields an empty list of stops.
    EXPECT_EQ(BenchColourEditor::stops(EditorSpace::rgb, 3, {0, 0, 0}, 1, Vision::typical).size(), 0u);
    EXPECT_EQ(BenchColourEditor::stops(EditorSpace::rgb, 0, {0, 0, 0}, 1, Vision::typical).size(), 13u);
}

TEST_F(BenchEditorTest, ATranslucentColumnIsEditedOpaque)
{
    Preferences::shared().setEditorSpace(EditorSpace::rgb);
    const BenchColumn column = stage(TvColor(0.2, 0.4, 0.6, 0.5));
    BenchColourEditor editor(*bench, column.id);
    // Editing blue alone is enough to raise the opacity from 0.5 to 1.
    editor.edit(2, 1);
    EXPECT_EQ(activeColumn().color.a, 1);
}

TEST_F(BenchEditorTest, TypedValuesAreReadAsNumbersOfTheFullScale)
{
    // Non-digits are dropped, and at most the first four digits are kept.
    EXPECT_EQ(BenchSliderRow::sanitise(QStringLiteral("12a4")), QStringLiteral("124"));
    EXPECT_EQ(BenchSliderRow::sanitise(QStringLiteral("123456")), QStringLiteral("1234"));
    struct Case {
        const char* text;
        double maximum;
        std::optional<double> value;
    };
    // The number is divided by the maximum and capped at 1: 51 of 255 is 0.2, and 300 of 255 is 1.
    // Text without a number gives no value, so it is not mistaken for 0.
    const Case cases[] = {
        {"1234", 255, 1.0}, {"300", 255, 1.0}, {"51", 255, 0.2}, {"150", 100, 1.0},
        {"44", 100, 0.44},  {"abc", 100, {}},  {"", 100, {}},    {"5", 0.5, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BenchSliderRow::commitValue(QString::fromLatin1(c.text), c.maximum), c.value) << c.text;
    EXPECT_EQ(BenchSliderRow::displayText(0.437, 100), QStringLiteral("44"));
}

TEST_F(BenchEditorTest, StepsWrapAroundTheSpacesAndChoosingTheCurrentOneKeepsTheWorkspaceEdit)
{
    AppState& workspace = make();
    workspace.setEditorBuffer(AppState::EditorBuffer{EditorSpace::rgb, 0, {0.1}, TvColor(0, 0, 0, 1)});
    Preferences::shared().setEditorSpace(EditorSpace::cmyk);
    const BenchColumn column = stage(rgb(1, 2, 3));
    BenchColourEditor editor(*bench, column.id);
    editor.chooseSpace(EditorSpace::cmyk);
    EXPECT_TRUE(workspace.editorBuffer()) << "the same space leaves the workspace's edit";
    // CMYK is the last space, so a step forward wraps to RGB. This real change also discards the
    // workspace's pending edit.
    editor.stepSpace(+1);
    EXPECT_EQ(Preferences::shared().editorSpace(), EditorSpace::rgb);
    EXPECT_FALSE(workspace.editorBuffer());
    editor.stepSpace(-1);
    EXPECT_EQ(Preferences::shared().editorSpace(), EditorSpace::cmyk);
    EXPECT_EQ(editor.rows().size(), 4u);
}

TEST_F(BenchEditorTest, WhiteAndBlackAmountsAreCountedByIndex)
{
    struct Case {
        long long steps;
        std::vector<double> amounts;
    };
    // Amount i is i / (steps - 1), so 5 steps advance by 0.25. One step would divide by zero and
    // gives just 0; zero or fewer give none.
    const Case cases[] = {
        {5, {0, 0.25, 0.5, 0.75, 1}}, {2, {0, 1}}, {1, {0}}, {0, {}}, {-3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BenchWellEditor::amounts(c.steps), c.amounts) << c.steps;
    // Adding up sixths could miss 1 through rounding, whereas 6 / 6 is exact.
    EXPECT_EQ(BenchWellEditor::amounts(7).back(), 1) << "ends exactly at 1";
}

TEST_F(BenchEditorTest, TheWellEditorNamesTheParentsAndStoresUnroundedValues)
{
    const auto ids = stagedColumns({rgb(255, 255, 0), rgb(0, 0, 255)});
    bench->toggleWell(ids[0], ids[1]);
    // Toggling the well on also made it the active item, so its id can be taken from there.
    const QUuid well = bench->benchActive()->id;
    for (long long steps : {5LL, 1LL, 0LL, -3LL}) {
        BenchWellEditor editor(*bench, well, steps);
        EXPECT_TRUE(editor.isShowing());
        EXPECT_EQ(editor.whiteRow()->stops().size(), qsizetype(BenchWellEditor::amounts(steps).size())) << steps;
    }
    BenchWellEditor editor(*bench, well, 5);
    EXPECT_TRUE(editor.caption()->text().contains(QStringLiteral(" ↔ ")));
    EXPECT_EQ(editor.ratioRow()->display(), QStringLiteral("50"));
    EXPECT_EQ(editor.ratioRow()->stops().size(), 5);
    // The middle ratio colour is the well's own.
    const TvColor own = *bench->wellColor(bench->benchWells().front());
    // Of five stops from 0 to 1, index 2 is ratio 0.5, the well's current ratio. The tolerance
    // covers QColor's coarser storage of components.
    const QColor middle = editor.ratioRow()->stops()[2];
    EXPECT_NEAR(middle.redF(), own.r, 1e-4);
    // Text without a number leaves the ratio alone, while 150 is capped at full scale.
    editor.ratioRow()->commit(QStringLiteral("abc"));
    EXPECT_EQ(bench->benchWells().front().ratio, 0.5);
    editor.ratioRow()->commit(QStringLiteral("150"));
    EXPECT_EQ(bench->benchWells().front().ratio, 1);
    // A well needs both parents, so removing one column takes it away. The editor object stays
    // alive and must notice that it has nothing to show.
    bench->removeBenchColumn(ids[0]);
    EXPECT_FALSE(editor.isShowing());
}

} // namespace
