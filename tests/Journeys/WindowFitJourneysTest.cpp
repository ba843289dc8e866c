// A workspace window fits what it shows after every change: each change ends
// with the window at the size of a fresh window opened with the same content
// and state, its last swatch whole or reachable by scrolling, and the
// List/Tiles switch there wherever the content scrolls. And the user's place
// stays: the Library keeps the piece at its top and the open palette in view,
// a key that jumps to a swatch shows it, and a menu takes Return. On a
// 1920 × 1200 and a 1366 × 768 screen, at the default and the largest type.
//
// The two screens stand side by side on the offscreen platform given
// tests/data/screens/two-screens.json (ctest runs these journeys so); on any
// other screens the journeys are skipped.
#include "WindowFitJourney.h"

namespace WindowFit {

TEST_P(WindowFitJourney, APaletteEmptiedByRemovalOrUndoTakesAnEmptyWindowsSize)
{
    for (const auto display : {list, tiles}) {
        SCOPED_TRACE(display == list ? "list" : "tiles");
        const Opened live = open(palette(12, display));
        press(live.window, Qt::Key_Down);
        for (int i = 0; i < 12 && !live.state->customPalette().empty(); ++i)
            press(live.window, Qt::Key_Delete);
        ASSERT_TRUE(live.state->customPalette().empty());
        expectFitted(live, palette(0, display), "emptied by removal");

        // Three colours in one step, then undone and done again.
        live.state->addAllToPalette(colours(3, 20), {std::nullopt, std::nullopt, std::nullopt});
        settle();
        expectFitted(live, [&](AppState& s) { s.setCustomPalette(colours(3, 20)); s.setPaletteDisplay(display); },
                     "three added");
        trigger("edit.undo");
        ASSERT_TRUE(live.state->customPalette().empty());
        expectFitted(live, palette(0, display), "emptied by undo");
        trigger("edit.redo");
        ASSERT_EQ(live.state->customPalette().size(), 3u);
        expectFitted(live, [&](AppState& s) { s.setCustomPalette(colours(3, 20)); s.setPaletteDisplay(display); },
                     "three back by redo");
        live.state->setPaletteIsDirty(false);
        live.window->close();
        settle();
    }
}

TEST_P(WindowFitJourney, AfterAHangAndItsReleaseTheViewSwitchStillRefits)
{
    for (const int count : {6, 42}) {
        SCOPED_TRACE(count);
        const Opened live = open(palette(count, list));
        trigger("view.right");
        ASSERT_TRUE(live.state->isHung());
        waitFitted(*live.state, live.window);
        trigger("view.right");
        ASSERT_FALSE(live.state->isHung());
        expectFitted(live, palette(count, list), "released");
        trigger("view.tiles");
        expectFitted(live, palette(count, tiles), "tiles after the release");
        trigger("view.list");
        expectFitted(live, palette(count, list), "the list again");
        live.state->setPaletteIsDirty(false);
        live.window->close();
        settle();
    }
}

TEST_P(WindowFitJourney, APictureWithItsColoursFitsInTheListAndInTiles)
{
    const Opened live = open({});
    loadPicture(*live.state);
    live.state->addAllToPalette(colours(5, 40), std::vector<std::optional<QString>>(5));
    settle();
    // The picture's own colours and the five added.
    const auto same = [&](AppState::PaletteDisplay display) {
        return [&, display](AppState& s) {
            s.setImageSource(live.state->imageSource());
            s.setCustomPalette(live.state->customPalette());
            s.setPaletteDisplay(display);
        };
    };
    expectFitted(live, same(list), "the picture's colours added");
    trigger("view.tiles");
    expectFitted(live, same(tiles), "tiles");
    trigger("view.list");
    expectFitted(live, same(list), "the list again");
    live.state->setPaletteIsDirty(false);
}

TEST_P(WindowFitJourney, AChangeOfModeFitsTheNewMode)
{
    const Opened live = open(palette(6, list));
    live.state->setMode(HarmonyMode::analogous);
    settle();
    expectFitted(live, [](AppState& s) { s.setCustomPalette(colours(6)); s.setMode(HarmonyMode::analogous); },
                 "analogous");
    live.state->setMode(HarmonyMode::paletteBuilder);
    settle();
    expectFitted(live, palette(6, list), "the palette again");
    live.state->setPaletteIsDirty(false);
}

// At their opening height the last row shows whole or scrolls into view, and
// sixty tiles leave no more ground under them than eight do.
TEST_P(WindowFitJourney, PalettesAtTheirOpeningHeightShowTheirLastRow)
{
    const auto blankUnderTiles = [](QWidget* window) {
        PaddedTiles* tiles = visibleIn<PaddedTiles>(window).value(0);
        Footer* footer = visibleIn<Footer>(window).value(0);
        if (!tiles || !footer)
            return -1000;
        const int bottom = shownPart(tiles, tiles->rect()).bottom();
        return footer->mapTo(window, QPoint(0, 0)).y() - bottom - 1;
    };
    int blank8 = 0;
    for (const auto& [count, display] : {std::pair{6, list}, std::pair{60, list}, std::pair{8, tiles},
                                         std::pair{60, tiles}}) {
        SCOPED_TRACE(QStringLiteral("%1 in %2").arg(count).arg(display == list ? "the list" : "tiles").toStdString());
        const Opened live = open(palette(count, display));
        expectLastSwatchReachable(live);
        if (display == tiles) {
            const int blank = blankUnderTiles(live.window);
            ASSERT_GT(blank, -1000) << "no tiles or no footer";
            if (count == 8)
                blank8 = blank;
            else
                EXPECT_LE(blank, blank8 + 2) << "blank ground under sixty tiles";
        }
        live.state->setPaletteIsDirty(false);
        live.window->close();
        settle();
    }
}

// A new empty window shows its quotation and every starter whole, with no
// scroll bar, whichever quotation it draws, one that wraps to two lines at
// a larger type included.
TEST_P(WindowFitJourney, ANewEmptyWindowShowsEveryStarterWholeWithAnyQuotation)
{
    std::vector<TypeSize> sizes{GetParam().type};
    if (GetParam().type == TypeSize::largest)
        sizes.push_back(TypeSize::larger);
    for (const TypeSize size : sizes) {
        Preferences::shared().setTypeSize(size);
        settle();
        std::vector<Quote> seen;
        for (int attempt = 0; attempt < 200 && seen.size() < Quote::all().size(); ++attempt) {
            const Opened live = open([](AppState& s) { s.setMode(HarmonyMode::paletteBuilder); });
            const Quote quote = live.state->quote();
            if (std::find(seen.begin(), seen.end(), quote) == seen.end()) {
                seen.push_back(quote);
                SCOPED_TRACE(QStringLiteral("%1, type %2").arg(quote.author).arg(int(size)).toStdString());
                EmptyState* empty = visibleIn<EmptyState>(live.window).value(0);
                ASSERT_NE(empty, nullptr);
                ContentScroll* scroll = ContentScroll::around(empty);
                ASSERT_NE(scroll, nullptr);
                EXPECT_FALSE(scroll->scrolls()) << "the empty window scrolls";
                EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "a scroll bar beside the starters";
                for (StarterRow* row : empty->rows()) {
                    EXPECT_EQ(shownPart(row, row->rect()), QRect(row->mapTo(live.window, QPoint(0, 0)), row->size()))
                        << row->starter().title.toStdString() << " cut";
                }
            }
            live.window->close();
            settle();
        }
        EXPECT_EQ(seen.size(), Quote::all().size());
    }
    Preferences::shared().setTypeSize(GetParam().type);
    settle();
}

// Each share of the picture fits the window at once, as a window opened at
// that share is fitted, in the list and in tiles.
TEST_P(WindowFitJourney, AChangeOfThePictureShareRefitsAtOnce)
{
    const Opened live = open({});
    loadPicture(*live.state);
    ASSERT_FALSE(live.state->customPalette().empty());
    const auto same = [&](AppState::PaletteDisplay display) {
        return [&, display](AppState& s) {
            s.setImageSource(live.state->imageSource());
            s.setCustomPalette(live.state->customPalette());
            s.setPaletteDisplay(display);
        };
    };
    for (const auto display : {list, tiles}) {
        SCOPED_TRACE(display == list ? "list" : "tiles");
        live.state->setPaletteDisplay(display);
        settle();
        for (const char* share : {"tenth", "quarter", "half", "tenth"}) {
            Preferences::shared().setPictureShare(QString::fromLatin1(share));
            // No later change may do the fit: the window is measured as the share lands.
            waitFitted(*live.state, live.window);
            expectFitted(live, same(display), share);
        }
        Preferences::shared().setPictureShare(QStringLiteral("half"));
        waitFitted(*live.state, live.window);
    }
    live.state->setPaletteIsDirty(false);
}

// A picture's palette emptied, by removal or by undoing the picture's
// colours, keeps the picture: the window has the size a fresh one with the
// picture and no colours has, and the four starters under the pane each show
// whole, or the wheel over the window (or End) brings them whole into view.
TEST_P(WindowFitJourney, APicturesPaletteEmptiedKeepsThePaneAndTheStartersInReach)
{
    const auto expectStartersInReach = [](QWidget* window) {
        EmptyState* empty = visibleIn<EmptyState>(window).value(0);
        ASSERT_NE(empty, nullptr) << "no empty state";
        ASSERT_EQ(empty->rows().size(), 4u);
        for (StarterRow* row : empty->rows()) {
            SCOPED_TRACE(row->starter().title.toStdString());
            ASSERT_TRUE(row->isVisible());
            const auto whole = [&] {
                return shownPart(row, row->rect()) == QRect(row->mapTo(window, QPoint(0, 0)), row->size());
            };
            // The wheel over what shows of the starters, one notch at a time.
            for (int notch = 0; notch < 40 && !whole(); ++notch) {
                const QRect shown = shownPart(empty, empty->rect());
                ASSERT_FALSE(shown.isEmpty()) << "nothing of the starters shows";
                wheel(empty, empty->mapFrom(window, shown.center()));
            }
            EXPECT_TRUE(whole()) << "cut and out of the wheel's reach: " << text(shownPart(row, row->rect()))
                                 << " of " << text(QRect(row->mapTo(window, QPoint(0, 0)), row->size()));
        }
    };
    for (const bool byUndo : {false, true}) {
        for (const auto display : {list, tiles}) {
            SCOPED_TRACE(std::string(byUndo ? "undone, " : "removed, ") +
                         (display == list ? "list" : "tiles"));
            const Opened live = open([display](AppState& s) { s.setPaletteDisplay(display); });
            loadPicture(*live.state);
            ASSERT_FALSE(live.state->customPalette().empty());
            waitFitted(*live.state, live.window);
            if (byUndo) {
                trigger("edit.undo");
            } else {
                press(live.window, Qt::Key_Down);
                for (int i = 0; i < 40 && !live.state->customPalette().empty(); ++i)
                    press(live.window, Qt::Key_Delete);
            }
            ASSERT_TRUE(live.state->customPalette().empty());
            ASSERT_TRUE(live.state->imageSource().has_value()) << "the picture went with its colours";
            const auto picture = live.state->imageSource();
            expectFitted(
                live,
                [&, display](AppState& s) {
                    s.setImageSource(picture);
                    s.setPaletteDisplay(display);
                },
                "emptied");
            expectStartersInReach(live.window);
            // And the keys: Home goes back to the quotation, End to the last starter.
            press(live.window, Qt::Key_Home);
            if (EmptyState* empty = visibleIn<EmptyState>(live.window).value(0)) {
                const QWidget* quote = empty->quoteText();
                EXPECT_EQ(shownPart(quote, quote->rect()).top(), quote->mapTo(live.window, QPoint(0, 0)).y())
                    << "Home leaves the quotation out of view";
            }
            press(live.window, Qt::Key_End);
            if (EmptyState* empty = visibleIn<EmptyState>(live.window).value(0)) {
                StarterRow* last = empty->rows().back();
                EXPECT_EQ(shownPart(last, last->rect()),
                          QRect(last->mapTo(live.window, QPoint(0, 0)), last->size()))
                    << "End leaves the last starter out of view";
            }
            live.state->setPaletteIsDirty(false);
            live.window->close();
            settle();
        }
    }
}

// A window sized by its content and put away on the other screen, then
// opened again on this one: it fits its content here, as a fresh one does,
// in the list and in tiles.
TEST_P(WindowFitJourney, AWindowOpenedAgainOnAnotherScreenFitsItsContentThere)
{
    const QRect here = GetParam().screen;
    const QRect other = here == wideScreen ? smallScreen : wideScreen;
    for (const auto display : {list, tiles}) {
        SCOPED_TRACE(display == list ? "list" : "tiles");
        // The workspace the next launch opens again, fitted on the other screen.
        QCursor::setPos(screenWith(other)->geometry().center());
        ShellWindow* away = frontWindow();
        ASSERT_NE(away, nullptr);
        away->move(other.topLeft() + QPoint(60, 40));
        settle();
        AppState& first = front();
        first.setCustomPalette(colours(256));
        first.setPaletteDisplay(display);
        waitFitted(first, away);
        // Carried to this screen as it stands, and put away there.
        away->move(here.topLeft() + QPoint(60, 40));
        settle();
        QCursor::setPos(screenWith(here)->geometry().center());
        stop();
        start();
        ShellWindow* window = frontWindow();
        ASSERT_NE(window, nullptr);
        AppState& state = front();
        ASSERT_EQ(state.customPalette().size(), 256u) << "the workspace was not opened again";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        activate(window);
        ASSERT_TRUE(here.contains(window->frameGeometry().center())) << text(window->frameGeometry());
        expectFitted({&state, window}, palette(256, display), "opened again");
        state.setCustomPalette({});
        state.setPaletteIsDirty(false);
        settle();
    }
}

// End and Home show the last and the first tile, also when it was selected
// already and the wheel has scrolled it away.
TEST_P(WindowFitJourney, EndAndHomeShowTheirTileWhenItIsSelectedAlready)
{
    {
        const Opened live = open(palette(256, tiles));
        for (const auto& [key, index] : {std::pair{Qt::Key_End, qint64(255)}, std::pair{Qt::Key_Home, qint64(0)}}) {
            SCOPED_TRACE(index);
            press(live.window, key);
            ASSERT_EQ(live.state->selectedSwatch(), std::optional<qint64>(index));
            waitFitted(*live.state, live.window);
            // The wheel takes the content to its other end.
            QAbstractScrollArea* area = nullptr;
            for (QAbstractScrollArea* each : visibleIn<QAbstractScrollArea>(live.window))
                if (each->verticalScrollBar()->maximum() > 0)
                    area = each;
            // Where every tile shows at once, nothing scrolls them away.
            if (area)
                area->verticalScrollBar()->setValue(index == 0 ? area->verticalScrollBar()->maximum() : 0);
            settle();
            press(live.window, key);
            // A structured binding is copied in: clang refuses to capture one by reference.
            ASSERT_TRUE(QTest::qWaitFor(
                [&, index = index] {
                    settle();
                    return swatchShown(live.window, index);
                },
                2000))
                << "the swatch the key jumped to is out of view";
        }
        live.state->setPaletteIsDirty(false);
        live.window->close();
        settle();
    }
}

// The Library, scrolled to its end, folds a heading there under a still
// pointer; a search then shows what it found from the top, never blank room.
TEST_P(WindowFitJourney, TheLibraryShowsASearchAfterAFoldAtItsEnd)
{
    LibraryList* list = openLibrary(false);
    ASSERT_NE(list, nullptr);
    LibraryView& view = list->view();
    QScrollBar* bar = list->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    // The last heading, shown whole.
    std::optional<qsizetype> heading;
    for (qsizetype i = 0; i < list->items().size(); ++i)
        if (list->items()[i].kind == LibraryList::Item::Kind::heading)
            heading = i;
    ASSERT_TRUE(heading.has_value());
    const QRect piece = list->items()[*heading].rect.toRect().translated(0, -bar->value());
    ASSERT_TRUE(list->viewport()->rect().contains(piece)) << "the heading is not shown whole";
    const QPoint at(list->viewport()->width() / 2, piece.center().y());
    QWidget* window = list->window();
    const QPoint inWindow = RealInput::inWindow(list->viewport(), at);
    QTest::mouseMove(window->windowHandle(), inWindow);
    settle();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow);
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isMoving(); }, 2000));
    ASSERT_FALSE(Preferences::shared().libraryCollapsed().isEmpty()) << "the heading did not fold";
    for (const char* search : {"zzzq", "P1"}) {
        SCOPED_TRACE(search);
        view.setSearch(QString::fromLatin1(search));
        settle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isMoving(); }, 2000));
        const int natural = std::max(0, list->contentHeight() - list->viewport()->height());
        EXPECT_LE(bar->value(), natural) << "scrolled into blank room below the list";
        EXPECT_LE(bar->maximum(), natural) << "blank room is kept below the list";
        bool shown = false;
        for (const LibraryList::Item& item : list->items())
            shown = shown || item.rect.translated(0, -bar->value()).intersects(QRectF(list->viewport()->rect()));
        EXPECT_TRUE(shown) << "the list shows nothing";
        if (QByteArray(search) == "zzzq") {
            TextLine* count = view.searchRow()->count();
            EXPECT_TRUE(count->isVisible() && count->text() == QStringLiteral("0 MATCHES"))
                << "the count reads " << count->text().toStdString();
        }
    }
    view.setSearch({});
    window->close();
    settle();
}

// The Library's List/Tiles switch and a new type size keep the user's place,
// as the workspace window keeps its selection: the open palette, or with none
// open the first piece that starts in view, stays where it stood.
TEST_P(WindowFitJourney, TheLibraryKeepsTheUsersPlaceThroughASwitchAndATypeSize)
{
    for (const bool opened : {false, true}) {
        for (const bool tilesFirst : {false, true}) {
            SCOPED_TRACE(std::string(opened ? "a palette open, from " : "none open, from ") +
                         (tilesFirst ? "tiles" : "the list"));
            LibraryList* list = openLibrary(tilesFirst);
            ASSERT_NE(list, nullptr);
            LibraryView& view = list->view();
            QScrollBar* bar = list->verticalScrollBar();
            // A palette a third of the way down at the top of the view: in
            // tiles with none open, the first of its row, which starts the
            // view there; else one beside others in its row, which a switch
            // there and back shows where it stood.
            std::vector<qsizetype> palettes;
            for (qsizetype i = 0; i < list->items().size(); ++i)
                if (list->items()[i].kind == LibraryList::Item::Kind::row ||
                    list->items()[i].kind == LibraryList::Item::Kind::tile)
                    palettes.push_back(i);
            ASSERT_GT(palettes.size(), 30u);
            std::optional<LibraryList::Item> first;
            for (std::size_t at = palettes.size() / 3; at < palettes.size() && !first; ++at)
                if ((list->items()[palettes[at]].index % 4 == 0) == (tilesFirst && !opened))
                    first = list->items()[palettes[at]];
            ASSERT_TRUE(first.has_value());
            const LibraryList::Item chosen = *first;
            const QString key = list->keyOf(chosen);
            if (opened) {
                view.setOpened(list->entryOf(chosen).id());
                settle();
                ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isMoving(); }, 2000));
            }
            const auto itemOf = [&]() -> std::optional<LibraryList::Item> {
                for (const LibraryList::Item& item : list->items())
                    if (list->keyOf(item) == key)
                        return item;
                return std::nullopt;
            };
            bar->setValue(int(std::lround(itemOf()->rect.top())) - 10);
            settle();
            const auto standing = [&] { return int(std::lround(itemOf()->rect.top())) - bar->value(); };
            ASSERT_EQ(standing(), 10);
            const auto expectPlace = [&](const char* after) {
                SCOPED_TRACE(after);
                settle();
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        settle();
                        return !list->isMoving();
                    },
                    2000));
                const auto item = itemOf();
                ASSERT_TRUE(item.has_value());
                const QRectF shown = item->rect.translated(0, -bar->value());
                EXPECT_TRUE(QRectF(list->viewport()->rect()).contains(shown))
                    << "out of view: " << shown.top() << " in " << list->viewport()->height();
                EXPECT_LE(std::abs(standing() - 10), 1) << "the palette moved from where the user had it";
            };
            Preferences::shared().setLibraryTiles(!tilesFirst);
            expectPlace("the switch");
            Preferences::shared().setLibraryTiles(tilesFirst);
            expectPlace("the switch back");
            const TypeSize other = GetParam().type == TypeSize::regular ? TypeSize::largest : TypeSize::regular;
            Preferences::shared().setTypeSize(other);
            expectPlace("another type size");
            Preferences::shared().setTypeSize(GetParam().type);
            expectPlace("the type size back");
            view.setOpened(std::nullopt);
            list->window()->close();
            settle();
        }
    }
}

// Return chooses the menu item the pointer highlights, in the folded strip's
// menu, whatever the window under the menu takes Return for; and in the
// swatch menu the first Return chooses the first item.
TEST_P(WindowFitJourney, ReturnChoosesTheHighlightedOrTheFirstMenuItem)
{
    // What is still to come goes with each part: a check left over from the
    // swatch menu would close the strip's.
    auto timers = std::make_unique<QObject>();
    const Opened live = open(palette(12, tiles));
    // Selected, the swatch is renamed by Return in its window.
    live.state->setSelectedSwatch(0);
    settle();

    // The swatch menu at a tile; Return at once copies the swatch's code.
    TileSurface* surface = visibleIn<TileSurface>(live.window).value(0);
    ASSERT_NE(surface, nullptr);
    const QPoint tile = surface->tileRect(3).toAlignedRect().center();
    QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));
    bool closedByHand = false;
    QTimer::singleShot(100, timers.get(), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // To the window under the menu, as the window system gives it.
        QTest::keyClick(live.window->windowHandle(), Qt::Key_Return);
        QTimer::singleShot(100, timers.get(), [&] {
            if (auto* still = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                closedByHand = true;
                still->close();
            }
        });
    });
    QContextMenuEvent opening(QContextMenuEvent::Keyboard, tile, surface->mapToGlobal(tile));
    QApplication::sendEvent(surface, &opening);
    settle();
    EXPECT_FALSE(closedByHand) << "Return left the menu open";
    EXPECT_NE(QGuiApplication::clipboard()->text(), QStringLiteral("keep me")) << "the first item was not chosen";
    EXPECT_FALSE(live.state->renamingSwatch().has_value()) << "Return reached the window";
    timers = std::make_unique<QObject>();

    // Folded, the strip's menu; the pointer on "Expand Window", then Return.
    live.state->toggleCollapsed();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            settle();
            return live.state->isCollapsed() && !live.state->foldTransition();
        },
        3000));
    CollapsedStrip* strip = visibleIn<CollapsedStrip>(live.window).value(0);
    ASSERT_NE(strip, nullptr);
    activate(live.window);
    closedByHand = false;
    QTimer::singleShot(100, timers.get(), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* expand = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Expand Window"))
                expand = action;
        if (!expand)
            return;
        const QPoint on = menu->actionGeometry(expand).center();
        QTest::mouseMove(menu->windowHandle(), on - QPoint(8, 0));
        QTest::mouseMove(menu->windowHandle(), on);
        QTimer::singleShot(50, timers.get(), [&, menu] {
            if (menu->activeAction() == nullptr)
                return; // the pointer highlighted nothing: closed below
            QTest::keyClick(live.window->windowHandle(), Qt::Key_Return);
        });
        QTimer::singleShot(250, timers.get(), [&] {
            if (auto* still = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                closedByHand = true;
                still->close();
            }
        });
    });
    QContextMenuEvent strips(QContextMenuEvent::Mouse, strip->rect().center(), strip->mapToGlobal(strip->rect().center()));
    QApplication::sendEvent(strip, &strips);
    settle();
    EXPECT_FALSE(closedByHand) << "Return left the menu open";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            settle();
            return !live.state->isCollapsed();
        },
        3000))
        << "the highlighted item was not chosen";
    EXPECT_FALSE(live.state->renamingSwatch().has_value()) << "Return reached the window";
    live.state->setPaletteIsDirty(false);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowFitJourney, ::testing::ValuesIn(layouts), layoutName);

} // namespace WindowFit
