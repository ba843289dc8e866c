// The Bench window as the program opens it, with cards whose content stands
// taller than the row's least height.
#include "JourneyFixture.h"

#include "Bench/Bench.h"
#include "Views/Bench/BenchColumnView.h"
#include "Views/Bench/BenchWellView.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Controls/ValuesTable.h"
#include "Model/Appearance.h"
#include "Views/Menus/AddToPaletteMenu.h"

#include <QLabel>
#include <QScrollArea>

namespace {

// Drives the Bench window through the shared Bench and Preferences objects, then measures the
// widgets that result. One test shrinks the window as far as it goes and checks that the
// add-to-palette icons stay inside their cards and the visible row. The other changes theme and
// type size while colours arrive, and compares the cards through the ValuesLook that valuesOf
// gathers. Layout follows a change only after settle(), so measurements come after it. The shared
// state outlives a single test, so TearDown puts columns, wells, type size and appearance back.
class BenchJourney : public Journey {
protected:
    void TearDown() override
    {
        Bench::shared().restoreColumnsAndWells({}, {});
        Preferences::shared().setTypeSize(TypeSize::regular);
        Preferences::shared().setAppearance(Appearance::system);
        Journey::TearDown();
    }
};

// A column whose palette swatch went away keeps the palette's long name in
// its badge, which wraps in a narrow card: the window never gets so short
// that a card's add-to-palette icon is cut.
TEST_F(BenchJourney, AShortNarrowBenchWindowShowsEveryCardsAddToPaletteIconWhole)
{
    // A second window's palette sends its swatch to the Bench, then the window closes.
    ShellWindow* first = frontWindow();
    ASSERT_TRUE(newWindowFrom(first));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    settle();
    AppState& harbour = front();
    // From here on, front() has to be the second window's workspace; otherwise the first window
    // would be closed below.
    ASSERT_NE(Scenes::windowOf(harbour), first);
    harbour.setMode(HarmonyMode::paletteBuilder);
    harbour.setCustomPalette({TvColor::fromHex(QStringLiteral("#14598C")).value()});
    harbour.resetPaletteSwatchIDs();
    harbour.setCurrentPaletteName(QStringLiteral("Harbour lights at dusk on a long winter evening"));
    ASSERT_EQ(harbour.paletteSwatchIDs().size(), 1u);
    Bench& bench = Bench::shared();
    // The flight carries the workspace id and the swatch id as its origin, which ties the new
    // column to that one palette swatch.
    bench.receive(SwatchDrag::Flight{harbour.customPalette().front(), std::nullopt,
                                     SwatchDrag::Flight::Origin::palette(harbour.id(), harbour.paletteSwatchIDs().front()),
                                     false},
                  std::nullopt);
    bench.reconcileBenchProvenance();
    // The id is copied while the workspace still exists; harbour must not be used once its window
    // has closed.
    const QUuid gone = harbour.id();
    harbour.setPaletteIsDirty(false);
    Scenes::windowOf(harbour)->close();
    settle();
    if (Workspaces::shared().existing(gone))
        Workspaces::shared().close(gone);
    settle();
    // The first reconcile ran with the swatch still present; this one runs after its workspace is
    // gone.
    bench.reconcileBenchProvenance();
    bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#C83232")).value());
    bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#32C832")).value());
    const auto& columns = bench.benchColumns();
    ASSERT_EQ(columns.size(), 3u);
    // The well joins the two staged colours and leaves the column that came from the palette out
    // of it.
    bench.toggleWell(columns[1].id, columns[2].id);

    ASSERT_TRUE(Preferences::shared().openBenchWindow);
    Preferences::shared().openBenchWindow();
    settle();
    QWidget* window = WindowRegistry::shared().find(Scenes::bench);
    ASSERT_NE(window, nullptr);
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        Preferences::shared().setTypeSize(size);
        settle();
        // As narrow and as short as the window goes.
        window->resize(1, 1);
        settle();
        SCOPED_TRACE(QStringLiteral("type size %1, %2 x %3")
                         .arg(int(size))
                         .arg(window->width())
                         .arg(window->height())
                         .toStdString());
        // Guards the premise: without the long name in a badge, the icon checks would pass on
        // cards of ordinary height.
        bool wrapped = false;
        for (const BenchColumnView* card : window->findChildren<BenchColumnView*>())
            wrapped |= card->badge().contains(QStringLiteral("HARBOUR"));
        EXPECT_TRUE(wrapped) << "the column shows the palette's name";

        // The row is recognised by its content, as the scroll area that has Bench columns inside
        // it.
        const QScrollArea* row = nullptr;
        for (const QScrollArea* area : window->findChildren<QScrollArea*>())
            if (!area->findChildren<BenchColumnView*>().isEmpty())
                row = area;
        ASSERT_NE(row, nullptr);
        // The viewport and the icons are both mapped to window coordinates, so their edges can be
        // compared directly.
        const QRect seen(row->viewport()->mapTo(window, QPoint(0, 0)), row->viewport()->size());
        int icons = 0;
        for (const AddToPaletteIcon* icon : window->findChildren<AddToPaletteIcon*>()) {
            if (!icon->isVisible())
                continue;
            ++icons;
            const QRect g(icon->mapTo(window, QPoint(0, 0)), icon->size());
            const QWidget* card = icon->parentWidget();
            // Climbs from the icon to the column or well around it; null means the icon sits
            // outside both.
            while (card && !qobject_cast<const BenchColumnView*>(card) && !qobject_cast<const BenchWellView*>(card))
                card = card->parentWidget();
            ASSERT_NE(card, nullptr);
            EXPECT_TRUE(QRect(card->mapTo(window, QPoint(0, 0)), card->size()).contains(g))
                << "an icon runs out of its card";
            // Only top and bottom are compared, so an icon scrolled out sideways still passes.
            EXPECT_TRUE(g.top() >= seen.top() && g.bottom() <= seen.bottom()) << "an icon is cut by the row";
        }
        // The count keeps the loop from passing with no visible icons: 3 columns + 1 well = 4.
        EXPECT_EQ(icons, 4) << "three unlinked columns and the well";
    }
}

// The values of every card, column or well, at the type size in force: the
// fonts of its labels and values and the height of its rows.
struct ValuesLook {
    // Point sizes in a fixed order: remove buttons first, then the labels of the rows. Equality
    // depends on order and number too.
    QList<double> fonts;
    // The height of each value, followed by the height of the whole table as the last entry.
    QList<int> heights;
    friend bool operator==(const ValuesLook&, const ValuesLook&) = default;
};

// Lets GoogleTest print both looks in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& out, const ValuesLook& look)
{
    for (double f : look.fonts)
        out << f << ' ';
    out << "| ";
    for (int h : look.heights)
        out << h << ' ';
    return out;
}

ValuesLook valuesOf(const QWidget* card)
{
    ValuesLook look;
    // The card may hold other glyph buttons; the ✕ picks out the remove button.
    for (const GlyphButton* remove : card->findChildren<GlyphButton*>())
        if (remove->glyphText() == QStringLiteral("✕"))
            look.fonts.append(remove->glyphFont().pointSizeF());
    // A card without a values table yields only its remove button's font, with no heights.
    const auto* rows = card->findChild<ValuesTableRows*>();
    if (!rows)
        return look;
    for (const TextLine* label : rows->findChildren<TextLine*>())
        look.fonts.append(label->textFont().pointSizeF());
    for (const QLabel* value : rows->findChildren<QLabel*>())
        look.heights.append(value->height());
    look.heights.append(rows->height());
    return look;
}

// Colours put on the Bench at one type size, the size changed, one more
// colour sampled: every card shows its values as the newest card does, and
// back at the first size as they did at first.
TEST_F(BenchJourney, EveryCardTakesANewTypeSizeAsItIsChosen)
{
    Bench& bench = Bench::shared();
    bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#C83232")).value());
    bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#32C832")).value());
    bench.toggleWell(bench.benchColumns()[0].id, bench.benchColumns()[1].id);
    ASSERT_TRUE(Preferences::shared().openBenchWindow);
    Preferences::shared().openBenchWindow();
    settle();
    QWidget* window = WindowRegistry::shared().find(Scenes::bench);
    ASSERT_NE(window, nullptr);
    window->resize(1200, 700);
    settle();
    // Searches the window anew on each call, so no widget pointer is kept across a change that may
    // rebuild the cards. Columns come before wells.
    const auto cards = [window] {
        settle();
        QList<QWidget*> out;
        for (BenchColumnView* card : window->findChildren<BenchColumnView*>())
            out.append(card);
        for (BenchWellView* well : window->findChildren<BenchWellView*>())
            out.append(well);
        return out;
    };
    ASSERT_EQ(cards().size(), 3);
    // Taken before any size change, this is the look every return to the regular size must match.
    const ValuesLook atFirst = valuesOf(cards().front());
    int added = 0;
    for (const Appearance theme : {Appearance::dark, Appearance::light}) {
        Preferences::shared().setAppearance(theme);
        // Largest comes first, so each theme makes a real change away from the regular size and
        // back.
        for (const TypeSize size : {TypeSize::largest, TypeSize::regular}) {
            SCOPED_TRACE(std::string(theme == Appearance::dark ? "dark" : "light") + ", type size " +
                         std::to_string(int(size)));
            Preferences::shared().setTypeSize(size);
            settle();
            ++added;
            // Over the four rounds red runs 0.35, 0.5, 0.65, 0.8 and blue 0.75, 0.6, 0.45, 0.3:
            // inside 0 to 1 and different each time, so the search by hex below finds the new
            // card.
            bench.addStagedToBench(TvColor(0.2 + 0.15 * added, 0.6, 0.9 - 0.15 * added));
            settle();
            const QList<QWidget*> shown = cards();
            // Wells fail the cast and are passed over; the newest column is the one whose code
            // matches the last Bench column's colour.
            const auto newest = std::find_if(shown.begin(), shown.end(), [&](QWidget* card) {
                const auto* column = qobject_cast<BenchColumnView*>(card);
                return column && column->code() == bench.currentColor(bench.benchColumns().back()).hex();
            });
            ASSERT_NE(newest, shown.end());
            const ValuesLook wanted = valuesOf(*newest);
            // Two empty looks would compare equal, so the reference must hold something.
            ASSERT_FALSE(wanted.fonts.isEmpty());
            if (size == TypeSize::regular) {
                EXPECT_EQ(wanted, atFirst);
            } else {
                EXPECT_NE(wanted, atFirst);
            }
            // The newest card was made at the size in force, so older cards and the well must have
            // followed the change to equal it.
            for (QWidget* card : shown)
                EXPECT_EQ(valuesOf(card), wanted) << card->metaObject()->className() << " "
                                                  << card->accessibleName().toStdString();
        }
    }
}

} // namespace
