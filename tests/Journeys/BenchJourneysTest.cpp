// The Bench window as the program opens it, with cards whose content stands
// taller than the row's least height.
#include "JourneyFixture.h"

#include "Bench/Bench.h"
#include "Views/Bench/BenchColumnView.h"
#include "Views/Bench/BenchWellView.h"
#include "Views/Menus/AddToPaletteMenu.h"

#include <QScrollArea>

namespace {

class BenchJourney : public Journey {
protected:
    void TearDown() override
    {
        Bench::shared().restoreColumnsAndWells({}, {});
        Preferences::shared().setTypeSize(TypeSize::regular);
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
    ASSERT_NE(Scenes::windowOf(harbour), first);
    harbour.setMode(HarmonyMode::paletteBuilder);
    harbour.setCustomPalette({TvColor::fromHex(QStringLiteral("#14598C")).value()});
    harbour.resetPaletteSwatchIDs();
    harbour.setCurrentPaletteName(QStringLiteral("Harbour lights at dusk on a long winter evening"));
    ASSERT_EQ(harbour.paletteSwatchIDs().size(), 1u);
    Bench& bench = Bench::shared();
    bench.receive(SwatchDrag::Flight{harbour.customPalette().front(), std::nullopt,
                                     SwatchDrag::Flight::Origin::palette(harbour.id(), harbour.paletteSwatchIDs().front()),
                                     false},
                  std::nullopt);
    bench.reconcileBenchProvenance();
    const QUuid gone = harbour.id();
    harbour.setPaletteIsDirty(false);
    Scenes::windowOf(harbour)->close();
    settle();
    if (Workspaces::shared().existing(gone))
        Workspaces::shared().close(gone);
    settle();
    bench.reconcileBenchProvenance();
    bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#C83232")).value());
    bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#32C832")).value());
    const auto& columns = bench.benchColumns();
    ASSERT_EQ(columns.size(), 3u);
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
        bool wrapped = false;
        for (const BenchColumnView* card : window->findChildren<BenchColumnView*>())
            wrapped |= card->badge().contains(QStringLiteral("HARBOUR"));
        EXPECT_TRUE(wrapped) << "the column shows the palette's name";

        const QScrollArea* row = nullptr;
        for (const QScrollArea* area : window->findChildren<QScrollArea*>())
            if (!area->findChildren<BenchColumnView*>().isEmpty())
                row = area;
        ASSERT_NE(row, nullptr);
        const QRect seen(row->viewport()->mapTo(window, QPoint(0, 0)), row->viewport()->size());
        int icons = 0;
        for (const AddToPaletteIcon* icon : window->findChildren<AddToPaletteIcon*>()) {
            if (!icon->isVisible())
                continue;
            ++icons;
            const QRect g(icon->mapTo(window, QPoint(0, 0)), icon->size());
            const QWidget* card = icon->parentWidget();
            while (card && !qobject_cast<const BenchColumnView*>(card) && !qobject_cast<const BenchWellView*>(card))
                card = card->parentWidget();
            ASSERT_NE(card, nullptr);
            EXPECT_TRUE(QRect(card->mapTo(window, QPoint(0, 0)), card->size()).contains(g))
                << "an icon runs out of its card";
            EXPECT_TRUE(g.top() >= seen.top() && g.bottom() <= seen.bottom()) << "an icon is cut by the row";
        }
        EXPECT_EQ(icons, 4) << "three unlinked columns and the well";
    }
}

} // namespace
