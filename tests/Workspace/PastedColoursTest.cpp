/*
 * Checks pasted text in two stages: PastedColours::read turns text into colours and optional
 * names, and PastedColours::apply puts them into a workspace and posts a notice. The reading cases
 * compare plain values and need no workspace. The applying cases take a workspace from make(),
 * choose its mode, paste, then look at the palette or the seeds and at lastNotice(). Several of
 * them paste repeatedly into one workspace, so a later paste starts from what the earlier one left
 * and the order of the calls matters.
 */
#include "Workspace/PastedColours.h"

#include "Workspace/WorkspaceFixture.h"

namespace {

class PastedColoursTest : public WorkspaceFixture {};

// Both tests that use this sheet rely on its order: blue comes first with the name made from
// --brand-blue, "Brand Blue", then red with "Accent".
const QString sheet = QStringLiteral(":root {\n  --brand-blue: #0000ff;\n  --accent: rgb(255 0 0);\n}\n");

} // namespace

TEST_F(PastedColoursTest, ReadsLinesStylesheetsAndNamesTheParserSkips)
{
    struct Case {
        const char* name;
        QString text;
        QList<TvColor> colors;
        // Stays empty when the text was read line by line; only the stylesheet case expects names,
        // one for each colour.
        QList<std::optional<QString>> names;
    };
    const std::vector<Case> cases{
        {"lines", QStringLiteral("#FF0000\n\n#00ff00\nnot a colour\n"), {red, green}, {}},
        {"stylesheet", sheet, {blue, red}, {QStringLiteral("Brand Blue"), QStringLiteral("Accent")}},
        {"braces without swatches read by line", QStringLiteral("{ }\n0 0 255"), {blue}, {}},
        {"a CSS name keeps its line's place", QStringLiteral("#FF0000\nrebeccapurple\n#00FF00"),
         {red, TvColor(0x66 / 255.0, 0x33 / 255.0, 0x99 / 255.0), green}, {}},
        {"a sentence naming colours is no colour", QStringLiteral("I like red and blue\ntan lines"), {}, {}},
        {"a name alone, with blanks and a semicolon", QStringLiteral("  tan;\t"),
         {TvColor(0xD2 / 255.0, 0xB4 / 255.0, 0x8C / 255.0)}, {}},
        {"blank", QStringLiteral("\n  \n"), {}, {}},
    };
    for (const auto& c : cases) {
        const auto reading = PastedColours::read(c.text);
        // Stops the test on a wrong count, because the loop below indexes reading.colors up to the
        // expected size.
        ASSERT_EQ(reading.colors.size(), c.colors.size()) << c.name;
        // Colours are compared as hex text, so fractions such as 0x66 / 255.0 need to agree only
        // to the precision that hex shows.
        for (qsizetype i = 0; i < c.colors.size(); ++i)
            EXPECT_EQ(reading.colors[i].hexWithAlpha(), c.colors[i].hexWithAlpha()) << c.name;
        EXPECT_EQ(reading.names, c.names) << c.name;
    }
}

TEST_F(PastedColoursTest, OutcomesFollowTheMode)
{
    // Colourless text changes nothing.
    AppState& empty = make();
    PastedColours::apply(empty, QStringLiteral("hello"));
    EXPECT_EQ(lastNotice(), QStringLiteral("Nothing there that reads as a colour"));
    EXPECT_TRUE(empty.customPalette().empty());

    // An empty palette is replaced; the notice counts what it now holds.
    PastedColours::apply(empty, sheet);
    EXPECT_EQ(empty.customPalette(), (std::vector<TvColor>{blue, red}));
    EXPECT_EQ(empty.ownName(0), std::optional<QString>(QStringLiteral("Brand Blue")));
    EXPECT_EQ(lastNotice(), QStringLiteral("Added 2 colours"));

    AppState& one = make();
    PastedColours::apply(one, QStringLiteral("#00FF00"));
    EXPECT_EQ(lastNotice(), QStringLiteral("Added 1 colour"));

    QString many;
    for (int i = 0; i < 300; ++i)
        many += QStringLiteral("%1 %2 %3\n").arg(i % 256).arg(i / 256 * 100).arg(7);
    AppState& full = make();
    PastedColours::apply(full, many);
    EXPECT_EQ(full.customPalette().size(), 256u);
    EXPECT_EQ(lastNotice(), QStringLiteral("Added 256 colours · 44 colours past the first 256 left out"));

    // A palette with swatches appends through addAllToPalette (its own notice).
    PastedColours::apply(one, QStringLiteral("#00FF00\n#0000FF"));
    EXPECT_EQ(one.customPalette(), (std::vector<TvColor>{green, blue}));

    // The ramp takes the first two as its seeds, the third is ignored.
    AppState& ramp = make();
    ramp.setMode(HarmonyMode::ramp);
    PastedColours::apply(ramp, QStringLiteral("#FF0000\n#00FF00\n#0000FF"));
    EXPECT_EQ(ramp.first(), std::optional<TvColor>(red));
    EXPECT_EQ(ramp.last(), std::optional<TvColor>(green));
    EXPECT_EQ(lastNotice(), QStringLiteral("Ramp from #FF0000 to #00FF00"));

    // A harmony takes only the first as its first seed.
    AppState& triad = make();
    triad.setMode(HarmonyMode::triadic);
    PastedColours::apply(triad, QStringLiteral("#0000FF\n#FF0000"));
    EXPECT_EQ(triad.first(), std::optional<TvColor>(blue));
    EXPECT_EQ(lastNotice(), QStringLiteral("First seed #0000FF"));
}

TEST_F(PastedColoursTest, OneColourInTheRampFillsTheSeedTheFooterWouldPick)
{
    AppState& ramp = make();
    ramp.setMode(HarmonyMode::ramp);
    // With the first seed cleared, a single pasted colour goes there; the next one goes to the
    // last seed.
    ramp.setFirst(std::nullopt);
    PastedColours::apply(ramp, QStringLiteral("#FF0000"));
    EXPECT_EQ(ramp.first(), std::optional<TvColor>(red));
    EXPECT_EQ(lastNotice(), QStringLiteral("First seed #FF0000"));
    // Confirms the state the second paste depends on: with the first seed filled, the footer's
    // pick is the last seed.
    ASSERT_EQ(ramp.footerPick(), std::optional(AppState::FooterPick::lastSeed));
    PastedColours::apply(ramp, QStringLiteral("#0000FF"));
    EXPECT_EQ(ramp.first(), std::optional<TvColor>(red));
    EXPECT_EQ(ramp.last(), std::optional<TvColor>(blue));
    EXPECT_EQ(lastNotice(), QStringLiteral("Last seed #0000FF"));
}

TEST_F(PastedColoursTest, TranslucentSeedsAreNamedWithTheirAlpha)
{
    AppState& ramp = make();
    ramp.setMode(HarmonyMode::ramp);
    ramp.setFirst(std::nullopt);
    PastedColours::apply(ramp, QStringLiteral("#E363B880"));
    EXPECT_EQ(lastNotice(), QStringLiteral("First seed #E363B880"));
    // The same colour again still fills the last seed; being equal to the first does not stop it.
    PastedColours::apply(ramp, QStringLiteral("#E363B880"));
    EXPECT_EQ(lastNotice(), QStringLiteral("Last seed #E363B880"));
    // Two colours replace both seeds, although both were set. The notice writes the opaque blue
    // with six digits and the translucent colour with eight.
    PastedColours::apply(ramp, QStringLiteral("#E363B880\n#0000FF"));
    EXPECT_EQ(lastNotice(), QStringLiteral("Ramp from #E363B880 to #0000FF"));
}
