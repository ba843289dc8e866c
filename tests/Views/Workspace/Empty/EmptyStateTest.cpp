/*
 * Checks the panel an empty workspace shows: which starters it offers, the text and key caps of
 * their rows, what a click on a row sets off, and the layout around the quotation. The panel tests
 * take an AppState from the fixture, build an EmptyState on it and read the panel back through
 * rows() and starter(). The panel also depends on shared objects: Preferences holds the hot key
 * and the library listing, while the click handlers sit in WorkspaceServices, WindowParts,
 * WorkspaceDialogs and Preferences. After changing the mode or a preference under a living panel,
 * a test calls settle() before it reads the rows again.
 */
#include "Views/Workspace/Empty/EmptyState.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QScopeGuard>

#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "TestSupport.h"
#include "Views/Kit/Text/KeyCaps.h"
#include "Views/Workspace/Empty/StarterRow.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Text/WrappedText.h"
#include "Views/Workspace/WindowFixture.h"

namespace {

class EmptyStateTest : public WindowFixture {
protected:
    // Reduces the starters to their titles, so that one comparison checks their number, wording
    // and order together.
    static QStringList titles(const std::vector<Starter>& list)
    {
        QStringList out;
        for (const Starter& s : list)
            out << s.title;
        return out;
    }
};

TEST_F(EmptyStateTest, AHarmonyWindowOffersTwoWaysAndTheBuilderFour)
{
    // The hints name the default hot key, whatever an earlier test chose.
    const HotKeyCombo kept = Preferences::shared().hotKeyCombo();
    // The guard also runs when a failed ASSERT returns early, so the combo set below does not stay
    // behind for later tests. It holds the old value by copy.
    const auto restore = qScopeGuard([kept] { Preferences::shared().setHotKeyCombo(kept); });
    Preferences::shared().setHotKeyCombo(HotKeyCombo::optionCommandP);
    AppState& state = make();
    state.setMode(HarmonyMode::triadic);
    EmptyState panel(state);
    // An ASSERT, because the indexing below would read past the end of a shorter list.
    ASSERT_EQ(panel.rows().size(), 2u);
    const Starter& sample = panel.rows()[0]->starter();
    EXPECT_EQ(sample.title, QStringLiteral("Sample from screen"));
    EXPECT_EQ(sample.detail, QStringLiteral("Pick the first seed colour"));
    // The hint is the hot key's glyphs, two spaces and the click that does the same. The click
    // depends on the mode: ⌘-click here for the first seed, ⇧-click in the builder, where a pick
    // is added to the palette.
    EXPECT_EQ(sample.hint, QStringLiteral("⌥⌘P  ⌘-click"));
    EXPECT_EQ(panel.rows()[1]->starter().title, QStringLiteral("Type or paste values"));
    EXPECT_EQ(panel.rows()[1]->starter().detail, QStringLiteral("Hex, rgb(), oklch() — one per line"));

    state.setMode(HarmonyMode::paletteBuilder);
    settle();
    ASSERT_EQ(panel.rows().size(), 4u);
    // The static function builds the list from the state alone, so the wording can be checked
    // without going through the rows.
    const auto list = EmptyState::starters(state);
    EXPECT_EQ(
        titles(list),
        (QStringList{QStringLiteral("Sample from screen"), QStringLiteral("Type or paste values"),
                     QStringLiteral("Extract from an image"), QStringLiteral("Open from the Library")}));
    EXPECT_EQ(list[0].detail, QStringLiteral("Pick as many as you like"));
    EXPECT_EQ(list[0].hint, QStringLiteral("⌥⌘P  ⇧-click"));
    EXPECT_EQ(list[2].detail, QStringLiteral("Drop a file anywhere, or choose one"));
    EXPECT_EQ(list[0].symbol, QStringLiteral("eyedropper"));
    EXPECT_EQ(list[3].symbol, QStringLiteral("books.vertical"));
}

TEST_F(EmptyStateTest, TheHintFollowsTheHotKeyAndIsDrawnAsLinuxKeys)
{
    Preferences::shared().setHotKeyCombo(HotKeyCombo::controlOptionCommandC);
    AppState& state = builder(0);
    EmptyState panel(state);
    EXPECT_EQ(panel.rows()[0]->starter().hint, QStringLiteral("⌃⌥⌘C  ⇧-click"));
    ASSERT_TRUE(panel.rows()[0]->keyCaps());
    EXPECT_EQ(panel.rows()[0]->keyCaps()->text(), QStringLiteral("⌃⌥⌘C  ⇧-click"));
    // A row can be without key caps, so callers of keyCaps() must allow for null.
    EXPECT_FALSE(panel.rows()[1]->keyCaps());
    Preferences::shared().setHotKeyCombo(HotKeyCombo::optionCommandK);
    settle();
    EXPECT_EQ(panel.rows()[0]->starter().hint, QStringLiteral("⌥⌘K  ⇧-click"));
}

TEST_F(EmptyStateTest, TheLibrarySummaryCountsPalettesAndLocations)
{
    auto& p = Preferences::shared();
    PaletteStore::Entry entry;
    entry.name = QStringLiteral("Greys");
    // The listing is set last: changing the locations or the system lists lists the library anew.
    p.setPaletteLocations({});
    p.setIncludeSystemPalettes(true);
    p.setAvailablePalettes({entry});
    // With no folder set, the system palettes alone make up 1 location. One entry in one location
    // gives the singular for both nouns.
    EXPECT_EQ(EmptyState::librarySummary(), QStringLiteral("1 palette across 1 location"));
    p.setIncludeSystemPalettes(false);
    p.setAvailablePalettes({});
    // Zero takes the plural in both places.
    EXPECT_EQ(EmptyState::librarySummary(), QStringLiteral("0 palettes across 0 locations"));
    // The same entry twelve times over: the summary counts entries and does not merge those with
    // equal names.
    QList<PaletteStore::Entry> twelve(12, entry);
    p.setIncludeSystemPalettes(true);
    PaletteLocation folder;
    folder.id = QUuid::createUuid();
    folder.path = TestSupport::homeDir();
    // The copy keeps the path and differs only in its id, yet both folders count: 2 folders plus
    // the system palettes give 3 locations.
    PaletteLocation other = folder;
    other.id = QUuid::createUuid();
    p.setPaletteLocations({folder, other});
    p.setAvailablePalettes(twelve);
    EXPECT_EQ(EmptyState::librarySummary(), QStringLiteral("12 palettes across 3 locations"));

    AppState& state = builder(0);
    EmptyState panel(state);
    EXPECT_EQ(panel.rows()[3]->starter().detail, QStringLiteral("12 palettes across 3 locations"));
    // Keeps the row pointers themselves, so the comparison below is about identity: rebuilt rows
    // would fail it even if they showed the same text.
    const std::vector<StarterRow*> rows = panel.rows();
    p.setAvailablePalettes({entry});
    settle();
    EXPECT_EQ(panel.rows()[3]->starter().detail, QStringLiteral("1 palette across 3 locations"))
        << "a new listing updates the summary at once";
    EXPECT_EQ(panel.rows(), rows) << "only the summary's line changes: the rows stay";
    // Changing the locations lists the library anew, so the number of palettes is no longer the
    // one set above. The full text is therefore compared with librarySummary(), and just the
    // ending is spelled out: 1 folder plus the system palettes is 2 locations.
    p.setPaletteLocations({folder});
    settle();
    EXPECT_EQ(panel.rows()[3]->starter().detail, EmptyState::librarySummary());
    EXPECT_TRUE(panel.rows()[3]->starter().detail.endsWith(QStringLiteral("across 2 locations")));
}

TEST_F(EmptyStateTest, EachStarterStartsItsWay)
{
    // This picker answers before it returns, so the palette can be checked right after the click.
    WorkspaceServices::shared().pickColour = [](std::function<void(std::optional<TvColor>)> done) {
        done(blue);
    };
    AppState& state = builder(0);
    {
        // This panel lives in its own block so that it is gone before the paste, picture and
        // library handlers are installed. It shows how the rows behave without them.
        EmptyState panel(state);
        EXPECT_FALSE(panel.rows()[1]->isEnabled()) << "no paste dialog yet";
        EXPECT_TRUE(panel.rows()[2]->isEnabled()) << "the workspace's own picture chooser";
        EXPECT_TRUE(panel.rows()[3]->isEnabled());
        panel.rows()[3]->click(); // no library opener installed: nothing
        panel.rows()[0]->click();
        EXPECT_EQ(state.customPalette(), std::vector<TvColor>{blue});
    }
    int pasted = 0, chosen = 0, library = 0;
    WindowParts::shared().pasteColours = [&](AppState&) { ++pasted; };
    // Returning no path means that no picture is chosen: the click is counted and nothing is
    // loaded.
    WorkspaceDialogs::shared().choosePicture = [&](const WorkspaceDialogs::OpenPanel&) {
        ++chosen;
        return std::optional<QString>();
    };
    Preferences::shared().openLibraryWindow = [&] { ++library; };
    AppState& other = builder(0);
    EmptyState panel(other);
    for (StarterRow* row : panel.rows())
        row->click();
    EXPECT_EQ(pasted, 1);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(library, 1);

    AppState& seeds = make();
    seeds.setMode(HarmonyMode::ramp);
    EmptyState seedPanel(seeds);
    seedPanel.rows()[0]->click();
    EXPECT_EQ(seeds.first(), blue) << "outside the builder a pick is the first seed";
}

TEST_F(EmptyStateTest, HairlinesLieBetweenRowsInset20)
{
    AppState& state = builder(0);
    EmptyState panel(state);
    // The panel's height depends on its width, because the quotation wraps, so the height is asked
    // for at the width about to be used.
    panel.resize(464, panel.heightForWidth(464));
    panel.show();
    settle();
    const auto lines = panel.separators();
    ASSERT_EQ(lines.size(), 3u) << "none above the first row";
    for (const QRect& line : lines) {
        EXPECT_EQ(line.height(), 1);
        EXPECT_EQ(line.left(), 20);
        // 20 is left free on either side: 464 - 40 = 424.
        EXPECT_EQ(line.width(), 464 - 40);
    }
    // QRect::bottom() is the last row of pixels inside the rectangle, so the row below starts at
    // bottom() + 1, with no gap after the hairline.
    EXPECT_EQ(lines[0].bottom() + 1, panel.rows()[1]->y());
    const StarterRow* row = panel.rows()[0];
    EXPECT_GE(row->height(), 30 + 22) << "the 30 pt icon square and 11 above and below";
}

TEST_F(EmptyStateTest, ALongQuotationWrapsAndPushesTheRowsDown)
{
    AppState& state = builder(0);
    EmptyState panel(state);
    WrappedText* quote = panel.quoteText();
    const int before = panel.heightForWidth(464);
    // Twenty times 17 characters plus the two quotation marks makes 342 characters, far more than
    // fits on three lines.
    quote->setText(QStringLiteral("“") + QString(QStringLiteral("colour and light ")).repeated(20) +
                   QStringLiteral("”"));
    // 464 - 68 = 396 is the width left for the text with 34 free on both sides, which agrees with
    // the x of 34 checked below.
    EXPECT_GT(quote->lineCount(464 - 68), 3);
    EXPECT_GT(panel.heightForWidth(464), before);
    panel.resize(464, panel.heightForWidth(464));
    panel.show();
    settle();
    EXPECT_GE(panel.rows()[0]->y(), quote->geometry().bottom()) << "never cut";
    EXPECT_EQ(quote->x(), 34);
    EXPECT_EQ(quote->y(), 26);
    // The static function gives the text with U+FF5E whatever the fonts can draw; a replacement
    // character appears in the label alone.
    EXPECT_EQ(EmptyState::attribution(state.quote()), QStringLiteral("\uFF5E") + state.quote().author);
    EXPECT_TRUE(panel.attribution()->text().endsWith(state.quote().author));
    // The tilde where a font can draw it, else the wave dash that looks the same.
    QFont author = Typeface::sans(11, QFont::Normal);
    author.setFamilies({author.family(), Typeface::mincho(11, QFont::Normal).family()});
    const bool drawable = QFontMetricsF(author).inFontUcs4(0xFF5E);
    EXPECT_EQ(panel.attribution()->text().front(), drawable ? QChar(0xFF5E) : QChar(0x301C));
}

TEST_F(EmptyStateTest, HoveringTintsARow)
{
    AppState& state = builder(0);
    EmptyState panel(state);
    StarterRow* row = panel.rows()[0];
    // The events are sent straight to the row, so the test needs neither a shown window nor a real
    // pointer. sendEvent() returns after delivery, and hover() can be read at once.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(row, &enter);
    EXPECT_DOUBLE_EQ(row->hover(), 1.0) << "with reduce motion the tint lands at once";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);
    EXPECT_DOUBLE_EQ(row->hover(), 0.0);

    // A disabled row (the paste dialog is not there) takes no tint.
    StarterRow* disabled = panel.rows()[1];
    ASSERT_FALSE(disabled->isEnabled());
    QCoreApplication::sendEvent(disabled, &enter);
    EXPECT_DOUBLE_EQ(disabled->hover(), 0.0);
}

TEST(QuoteTest, SevenShortQuotationsEachWithItsAuthor)
{
    const auto& quotes = Quote::all();
    ASSERT_EQ(quotes.size(), 7u);
    for (const Quote& q : quotes) {
        EXPECT_FALSE(q.author.isEmpty());
        // QString::size() counts UTF-16 units, so the limit of 120 includes spaces and
        // punctuation.
        EXPECT_LE(q.text.size(), 120) << q.text.toStdString();
    }
}

} // namespace
