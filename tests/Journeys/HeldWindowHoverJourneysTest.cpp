// Lists on the small screen with the pointer resting on an item: the item
// under a still pointer is the hovered one whatever moved under it.
//
// Runs with the screen journeys, on the two screens of
// tests/data/screens/two-screens.json; skipped on any other screens.
#include "HeldWindowJourneyFixture.h"

namespace HeldWindowJourneys {

// A list of some kind with the pointer resting on one of its items: what
// shows hover, what lies under the pointer, a change that moves what lies
// there, and how a key or click is seen to act on an item.
struct Resting {
    // Stays null when a case cannot open its window. The loop then records a failure and goes on
    // to the next case, as it does when hovered, under or change is unset.
    QWidget* window = nullptr;
    // Does not move with the contents, so each closure maps it afresh into the widget it asks
    // about, and the answer changes as items slide beneath it.
    QPoint rest; // global
    // A list and not a single name, so that two items lit at once fail the comparison with the one
    // item expected.
    std::function<QStringList()> hovered;
    // Found from where the items lie, not from their hover state, and named in the same form as
    // hovered() so the two can be compared. An empty string means that no item lies there.
    std::function<QString()> under;
    std::function<void()> change;
    // Acts on the item under the pointer by a key or a click, and checks
    // that it was `target` that was acted on.
    std::function<void(const QString& target)> acts;
};

// The widget of type T at a point of the screen in `window`, whatever lies above it.
template <typename T> T* ofTypeAt(QWidget* window, QPoint global)
{
    // childAt gives the deepest child at the point, and the climb through its parents finds the
    // item even when a label inside it was hit. The window itself is tested last and ends the
    // climb, so a window that owns this one is not searched.
    for (QWidget* w = window->childAt(window->mapFromGlobal(global)); w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* found = qobject_cast<T*>(w))
            return found;
    return nullptr;
}

// The nearest scroll area around `part`. The search begins at the parent, so a part that is a
// scroll area itself does not count, and null means there is none.
QScrollArea* scrollAround(QWidget* part)
{
    for (QWidget* w = part->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    return nullptr;
}

// The desktop tells `window` that the pointer has come into it at `global`
// (over its edge, or as a window above it closed), and every other window
// that it is not there; a move sent by hand to a window the pointer was
// never in tells none of them.
void pointerEnters(QWindow* window, QPoint global)
{
    // The leaves go out before the enter, so that no other visible window still believes it has
    // the pointer when this one is told.
    for (QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other != window && other->isVisible()) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(other, &leave);
        }
    }
    const QPointF local = window->mapFromGlobal(QPointF(global));
    // The event takes a local, a scene and a global position. For a window the first two are the
    // same point, hence `local` twice.
    QEnterEvent enter(local, local, QPointF(global));
    QCoreApplication::sendEvent(window, &enter);
    RealInput::pump();
}

// C sends the colour under the pointer to Contrast, none other.
void expectCSends(QWidget* window, const TvColor& colour)
{
    // Emptied first, so that what the board holds after the key came from this key press.
    ContrastBoard::shared().clear();
    RealInput::keys(window, Qt::Key_C);
    // Comparing the whole set catches a wrong colour, an extra one and none at all. The hex is
    // lowered to the case that heldHexes() is compared in.
    EXPECT_EQ(ContrastBoard::shared().heldHexes(), QSet<QString>{colour.hexWithAlpha().toLower()})
        << "C sent another colour than the one under the pointer";
    // Leaves nothing held for the case that follows.
    ContrastBoard::shared().clear();
}

// Lists of every kind on the small screen, the pointer resting on an item
// while something moves what lies under it: the list's scroll bar, the
// wheel, or Page Down scrolling the page of a window held within the
// screen. The item then under the pointer is the one hovered, no other,
// and a key or a click acts on it.
TEST_F(HeldWindowJourney, TheItemUnderAStillPointerIsTheHoveredOneWhateverMovedUnderIt)
{
    lookAtSmallScreen();
    // Red takes 16 steps and green rises one step after each 16 colours, so up to 256 colours are
    // all different: number 17 has red and green 1/15, number 255 has both at 1. The check of what
    // C sent needs this, since two swatches of one colour could not be told apart.
    const auto colours = [](int count) {
        std::vector<TvColor> out;
        for (int i = 0; i < count; ++i)
            out.push_back(TvColor((i % 16) / 15.0, (i / 16) / 15.0, 0.5, 1));
        return out;
    };
    // Declared outside the library builder so that the list case and the tiles case share one set
    // of files. The folder is removed when the test ends.
    QTemporaryDir shelf;
    ASSERT_TRUE(shelf.isValid());
    const auto workspace = [&](int swatches, AppState::PaletteDisplay display) {
        ShellWindow* window = frontWindow();
        AppState& state = front();
        state.setMode(HarmonyMode::paletteBuilder);
        // One name for each colour, all unset, so both lists have the same length.
        state.replacePalette(colours(swatches), std::vector<std::optional<QString>>(std::size_t(swatches)));
        state.setPaletteDisplay(display);
        // A selection left by an earlier case must not decide which swatch C acts on.
        state.setSelectedSwatch(std::nullopt);
        // Kept short so that the palette is longer than its view and the scroll bar has somewhere
        // to go.
        window->resize(464, 600);
        activate(window);
        settle();
        return window;
    };
    // Enough palettes that the tiles too are taller than the window.
    static constexpr int palettes = 48;
    const auto library = [&](bool tiles) -> QWidget* {
        // The first library case writes and scans the files. The second finds the 48 palettes
        // already listed and goes straight on to choosing the layout.
        if (Preferences::shared().availablePalettes().size() < palettes) {
            PaletteLocation location;
            location.nickname = QStringLiteral("Shelf");
            location.path = shelf.path();
            for (int p = 0; p < palettes; ++p) {
                QList<QColor> swatches;
                // Hues step by 23 from palette to palette and by 29 within one, wrapping at 360:
                // palette 10, swatch 7 gives 230 + 203 = 433, so hue 73. The brightness runs from
                // 80 to 164.
                for (int i = 0; i < 8; ++i)
                    swatches.append(QColor::fromHsv((p * 23 + i * 29) % 360, 180, 80 + i * 12));
                // Counting from 10 gives P10 to P57, names of equal length, so their order as text
                // is also their order as numbers.
                writePalette(shelf.filePath(QStringLiteral("P%1.gpl").arg(p + 10)), swatches);
            }
            Preferences::shared().setPaletteLocations({location});
            // The set holds ids as text in capitals without braces, so the new location's id is
            // put in that form. It is set before the rescan, ahead of the palettes being listed.
            Preferences::shared().setLibraryExpanded({location.id.toString(QUuid::WithoutBraces).toUpper()});
            Preferences::shared().rescanPalettes();
            // The palettes may be listed some time after the call returns, hence the wait. EXPECT
            // is used because ASSERT can return only from a function without a result, and this
            // one returns the window.
            EXPECT_TRUE(QTest::qWaitFor(
                [] { return Preferences::shared().availablePalettes().size() == palettes; }, 5000));
        }
        Preferences::shared().setLibraryTiles(tiles);
        Preferences::shared().openLibraryWindow();
        settle();
        QWidget* window = WindowRegistry::shared().find(Scenes::library);
        if (window) {
            // The height is fixed so that 48 palettes overflow it in either layout; the width is
            // left as it opened.
            window->resize(window->width(), 520);
            activate(window);
        }
        return window;
    };
    const auto libraryResting = [&](bool tiles) {
        Resting r;
        r.window = library(tiles);
        if (!r.window)
            return r;
        LibraryList* list = r.window->findChild<LibraryView*>()->list();
        // Waits for the layout to be at least 200 pixels taller than the view. The change scrolls
        // by 90 from the top, and with less room the bar could stop short and leave the same
        // palette under the pointer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->contentHeight() > list->viewport()->height() + 200; }, 3000));
        list->verticalScrollBar()->setValue(0);
        settle();
        // On the palette nearest the middle of the list, at its own middle
        // (tiles stand apart).
        const QPointF middle(list->viewport()->width() / 2.0, list->viewport()->height() / 2.0);
        // Starts at the middle itself, which is at distance 0 and would beat any item. The test
        // for rest == middle below lets the first palette in: with the middle at y 150, a row
        // centred at 40 is taken first, then one at 140 replaces it, being 10 away and not 110.
        QPointF rest = middle;
        for (const LibraryList::Item& item : list->items()) {
            // Other kinds of item, such as headings, stand for no palette that a click could open.
            if (item.kind != LibraryList::Item::Kind::row && item.kind != LibraryList::Item::Kind::tile)
                continue;
            // Item rectangles are in the coordinates of the whole content, so the scrolled
            // distance is taken off to reach those of the viewport.
            const QPointF centre = item.rect.center() - QPointF(0, list->verticalScrollBar()->value());
            if (QLineF(centre, middle).length() < QLineF(rest, middle).length() || rest == middle)
                rest = centre;
        }
        r.rest = list->viewport()->mapToGlobal(rest.toPoint());
        // Looks the item up at the moment of the call, so the same point gives another key once
        // the list has scrolled.
        const auto keyAt = [list](QPoint global) {
            const auto at = list->itemAt(list->viewport()->mapFromGlobal(global));
            return at ? list->keyOf(list->items()[*at]) : QString();
        };
        // Copies `r` as it is now, so window and rest have to be set before this line. The other
        // builders that capture `r` depend on the same order.
        r.under = [keyAt, r] { return keyAt(r.rest); };
        r.hovered = [list] {
            const auto at = list->hovered();
            return at ? QStringList{list->keyOf(list->items()[*at])} : QStringList();
        };
        r.change = [list] { list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + 90); };
        r.acts = [list, r](const QString& target) {
            LibraryView& view = list->view();
            // Looked up again, because the list has scrolled since the resting place was chosen.
            // The id is read before the click, which may change the layout by opening the palette.
            const auto at = list->itemAt(list->viewport()->mapFromGlobal(r.rest));
            ASSERT_TRUE(at.has_value());
            const QString id = list->entryOf(list->items()[*at]).id();
            EXPECT_EQ(list->keyOf(list->items()[*at]), target);
            // Sent to the native window and not to the list, so that Qt finds the receiving widget
            // by position, as it does for a real click.
            QTest::mouseClick(r.window->windowHandle(), Qt::LeftButton, {}, r.window->mapFromGlobal(r.rest));
            settle();
            EXPECT_EQ(view.opened(), std::optional<QString>(id)) << "the click opened another palette";
            // Closes what the click opened, so that the next library case starts with no palette
            // open.
            view.setOpened(std::nullopt);
        };
        return r;
    };

    struct Case {
        const char* name;
        std::function<Resting()> make;
    };
    // Each builder runs only when the loop reaches it, after the windows of the case before have
    // been closed. They may therefore share the front window, the preferences and the boards.
    const Case cases[] = {
        {"palette rows, scrolled by their bar",
         [&] {
             Resting r;
             r.window = workspace(60, AppState::PaletteDisplay::columns);
             QList<PaletteRow*> rows = visibleIn<PaletteRow>(r.window);
             PaletteRow* row = nullptr;
             for (PaletteRow* each : rows)
                 if (each->index() == 3)
                     row = each;
             // Returning here leaves the functions unset, which the loop reports as a case that
             // could not be set up. The other builders give up in the same way.
             if (!row)
                 return r;
             // Past the colour by 40 pixels and halfway down the row, so that the pointer rests on
             // the row's own area and not on its swatch.
             r.rest = row->mapToGlobal(QPoint(int(row->colourWidth()) + 40, row->height() / 2));
             QScrollArea* area = scrollAround(row);
             r.under = [r] {
                 PaletteRow* at = ofTypeAt<PaletteRow>(r.window, r.rest);
                 return at ? QString::number(at->index()) : QString();
             };
             // Asks each visible row, so a row that kept its hover after being scrolled away from
             // the pointer shows up as a second entry.
             r.hovered = [window = r.window] {
                 QStringList out;
                 for (PaletteRow* each : visibleIn<PaletteRow>(window))
                     if (each->isHovered())
                         out << QString::number(each->index());
                 return out;
             };
             // Three row heights take the row from under the pointer completely, so another index
             // must be found there.
             r.change = [area, row] {
                 area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + 3 * row->height());
             };
             // The target is the row's index as text, turned back into a number to find the colour
             // that C should send.
             r.acts = [window = r.window](const QString& target) {
                 expectCSends(window, front().customPalette()[std::size_t(target.toLongLong())]);
             };
             return r;
         }},
        {"tiles, scrolled by their bar",
         [&] {
             Resting r;
             // 256 is as many colours as the builder above can make without a repeat.
             r.window = workspace(256, AppState::PaletteDisplay::tiles);
             auto* grid = r.window->findChild<TileGrid*>();
             if (!grid)
                 return r;
             r.rest = r.window->mapToGlobal(QPoint(r.window->width() / 2, r.window->height() / 2));
             QScrollArea* area = scrollAround(grid);
             r.under = [grid, r] {
                 const auto at = grid->tileAt(grid->mapFromGlobal(QPointF(r.rest)));
                 return at ? QString::number(*at) : QString();
             };
             r.hovered = [grid] {
                 // The grid keeps one optional tile for the pointer, so this list has one entry or
                 // none.
                 return grid->pointerTile() ? QStringList{QString::number(*grid->pointerTile())} : QStringList();
             };
             r.change = [area] { area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + 130); };
             r.acts = [window = r.window](const QString& target) {
                 expectCSends(window, front().customPalette()[std::size_t(target.toLongLong())]);
             };
             return r;
         }},
        {"Library list, scrolled by its bar", [&] { return libraryResting(false); }},
        {"Library tiles, scrolled by their bar", [&] { return libraryResting(true); }},
        {"Bench cards, scrolled sideways by their bar",
         [&] {
             Resting r;
             EveryWindow::Options options;
             options.kinds = {EveryWindow::Kind::bench};
             options.benchCards = 20;
             EveryWindow::Windows windows = EveryWindow::open(*app, options);
             r.window = windows.window(EveryWindow::Kind::bench);
             if (!r.window)
                 return r;
             activate(r.window);
             settle(8);
             QScrollArea* row = r.window->findChild<BenchView*>()->row();
             // A card shown whole, the second from the left.
             QList<BenchColumnView*> shown;
             // A card cut off by the edge could have its centre outside the view, where the
             // pointer could not rest on it.
             for (BenchColumnView* each : visibleIn<BenchColumnView>(r.window))
                 if (showsWhole(each, each->rect()))
                     shown.append(each);
             // Ordered by place on the screen, since the order in which the widgets are found need
             // not run from left to right.
             std::sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) {
                 return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
             });
             if (shown.size() < 2)
                 return r;
             BenchColumnView* card = shown[1];
             r.rest = card->mapToGlobal(card->rect().center());
             r.under = [r] {
                 BenchColumnView* at = ofTypeAt<BenchColumnView>(r.window, r.rest);
                 return at ? at->column().id.toString() : QString();
             };
             r.hovered = [] {
                 // Hover on the bench is kept in the shared Bench and not asked of the cards, so
                 // this reads what the rest of the program would see.
                 const auto& hovered = Bench::shared().hoveredColumn();
                 return hovered ? QStringList{hovered->toString()} : QStringList();
             };
             // A card's width and 10 pixels more, worked out now and kept as a number, so the
             // second card is moved fully aside.
             r.change = [row, step = card->width() + 10] {
                 row->horizontalScrollBar()->setValue(row->horizontalScrollBar()->value() + step);
             };
             // Hover and target name a column by its id, so the column is looked up again to learn
             // the colour it has at this moment.
             r.acts = [window = r.window](const QString& target) {
                 for (const BenchColumn& column : Bench::shared().benchColumns())
                     if (column.id.toString() == target)
                         expectCSends(window, Bench::shared().currentColor(column));
             };
             return r;
         }},
        {"tray panel, scrolled by the wheel",
         [&] {
             Resting r;
             // The largest type makes the panel's rows taller, which gives the wheel something to
             // scroll. The loop puts the regular size back after the case.
             Preferences::shared().setTypeSize(TypeSize::largest);
             QList<TvColor> recents;
             // Red climbs from 0 to 0.88 while blue falls from 1 to 0.23, so the twelve colours
             // stay in range and differ, and the copied text can tell them apart.
             for (int i = 0; i < 12; ++i)
                 recents.append(TvColor(0.08 * i, 0.5, 1 - 0.07 * i, 1));
             Preferences::shared().setRecents(recents);
             settle();
             // Shared because the tray must outlive this builder. The copies held by `change` and
             // `acts` keep it alive until the case ends, and the plain panel pointer in the other
             // closures relies on that.
             auto tray = std::make_shared<TrayPanel>();
             tray->toggle();
             settle(8);
             QWidget* popup = tray->popup();
             MenuBarPanel* panel = tray->panel();
             r.window = popup;
             // A recent row shown whole in the middle of the panel.
             QWidget* middle = nullptr;
             // Takes the first recent colour that is whole and lies below the top third of the
             // popup, leaving rows on both sides of it for the wheel to bring under the pointer.
             for (const QString& id : panel->rowIDs()) {
                 QWidget* row = panel->row(id);
                 if (!middle && id.startsWith(QStringLiteral("recent-")) && row && showsWhole(row, row->rect()) &&
                     row->mapTo(popup, QPoint(0, 0)).y() > popup->height() / 3)
                     middle = row;
             }
             if (!middle)
                 return r;
             r.rest = middle->mapToGlobal(middle->rect().center());
             r.under = [panel, r] {
                 // Tests each row's rectangle against the point instead of asking which widget
                 // lies there, so the answer is a row id like the one hovered() gives.
                 for (const QString& id : panel->rowIDs())
                     if (QWidget* row = panel->row(id); row && row->rect().contains(row->mapFromGlobal(r.rest)))
                         return id;
                 return QString();
             };
             r.hovered = [panel] { return panel->hovered() ? QStringList{*panel->hovered()} : QStringList(); };
             r.change = [middle, tray] { wheel(middle, middle->rect().center()); };
             r.acts = [r, recents, tray](const QString& target) {
                 // Text left from before could otherwise pass for what this click copied.
                 QGuiApplication::clipboard()->clear();
                 QTest::mouseClick(r.window->windowHandle(), Qt::LeftButton, {}, r.window->mapFromGlobal(r.rest));
                 settle();
                 const QString copied = QGuiApplication::clipboard()->text();
                 for (const TvColor& colour : recents) {
                     // The target is a row id, so each recent colour is turned into its id to find
                     // the one meant. The hex is then compared without its leading # and without
                     // regard to case, so for #3366CC any text containing 3366cc will do.
                     if (MenuBarPanel::recentID(colour) == target) {
                         EXPECT_TRUE(copied.contains(colour.hex().mid(1), Qt::CaseInsensitive))
                             << "the click copied " << copied.toStdString();
                     }
                 }
                 tray->closePanel();
             };
             return r;
         }},
        {"Contrast matrix, Page Down in a window held within the screen",
         [&] {
             Resting r;
             Preferences::shared().setTypeSize(TypeSize::largest);
             EveryWindow::Options options;
             options.kinds = {EveryWindow::Kind::contrast};
             options.contrastColours = 12;
             EveryWindow::Windows windows = EveryWindow::open(*app, options);
             EveryWindow::showContrast(ContrastBoard::Mode::matrix);
             r.window = windows.window(EveryWindow::Kind::contrast);
             if (!r.window)
                 return r;
             activate(r.window);
             settle(8);
             // A row label shown whole a little above the window's middle.
             MatrixRowLabel* label = nullptr;
             for (MatrixRowLabel* each : visibleIn<MatrixRowLabel>(r.window)) {
                 const QRect at(each->mapTo(r.window, QPoint(0, 0)), each->size());
                 // The first label that is whole and below the top third. There must be rows
                 // further down for Page Down to bring up.
                 if (!label && showsWhole(each, each->rect()) && at.top() > r.window->height() / 3)
                     label = each;
             }
             if (!label)
                 return r;
             r.rest = label->mapToGlobal(label->rect().center());
             r.under = [r] {
                 MatrixRowLabel* at = ofTypeAt<MatrixRowLabel>(r.window, r.rest);
                 return at ? at->entry().id.toString() : QString();
             };
             r.hovered = [window = r.window] {
                 QStringList out;
                 // hover() is a number and not a flag, and more than half counts as hovered. The
                 // loop's wait after the change gives a value that moves gradually time to cross
                 // that mark.
                 for (MatrixRowLabel* each : visibleIn<MatrixRowLabel>(window))
                     if (each->hover() > 0.5)
                         out << each->entry().id.toString();
                 return out;
             };
             r.change = [window = r.window] { RealInput::keys(window, Qt::Key_PageDown); };
             // No `acts` is set here, so the loop checks the hover for this case and skips the key
             // or click.
             return r;
         }},
        {"Contrast ladder, scrolled by its bar",
         [&] {
             Resting r;
             Preferences::shared().setTypeSize(TypeSize::largest);
             EveryWindow::Options options;
             options.kinds = {EveryWindow::Kind::contrast};
             options.contrastColours = 16;
             EveryWindow::Windows windows = EveryWindow::open(*app, options);
             EveryWindow::showContrast(ContrastBoard::Mode::ladder);
             r.window = windows.window(EveryWindow::Kind::contrast);
             if (!r.window)
                 return r;
             activate(r.window);
             settle(8);
             ContrastLadder* ladder = nullptr;
             for (ContrastLadder* each : visibleIn<ContrastLadder>(r.window))
                 ladder = each;
             if (!ladder)
                 return r;
             // A rung shown whole a little above the middle of its list.
             const QWidget* view = ladder->list()->viewport();
             QAbstractButton* rung = nullptr;
             for (QAbstractButton* each : ladder->rungButtons()) {
                 // Measured within the list's viewport and not the window, so whatever stands
                 // above the list does not count towards the quarter.
                 const int y = each->mapTo(view, QPoint(0, 0)).y();
                 if (!rung && showsWhole(each, each->rect()) && y > view->height() / 4)
                     rung = each;
             }
             if (!rung)
                 return r;
             r.rest = rung->mapToGlobal(rung->rect().center());
             // The nearest button at the point counts only if it is one of the ladder's rungs;
             // some other button there gives null, and so an empty name.
             const auto rungAt = [ladder](QWidget* window, QPoint global) -> QAbstractButton* {
                 auto* at = ofTypeAt<QAbstractButton>(window, global);
                 return ladder->rungButtons().contains(at) ? at : nullptr;
             };
             r.under = [r, rungAt] {
                 QAbstractButton* at = rungAt(r.window, r.rest);
                 return at ? at->accessibleName() : QString();
             };
             r.hovered = [ladder] {
                 QStringList out;
                 // underMouse() is Qt's own record of the pointer, set and cleared by enter and
                 // leave events, so a rung that was never told of the pointer leaving is listed
                 // too.
                 for (QAbstractButton* each : ladder->rungButtons())
                     if (each->underMouse())
                         out << each->accessibleName();
                 return out;
             };
             QScrollArea* list = ladder->list();
             // Two rungs and 9 pixels: for a rung 40 high the list moves by 89, well past the rung
             // that was under the pointer.
             r.change = [list, step = rung->height() * 2 + 9] {
                 list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + step);
             };
             // A click opens the pair of the rung under the pointer.
             r.acts = [r](const QString& target) {
                 ContrastBoard& board = ContrastBoard::shared();
                 // Found before the click, because the click changes the board's mode and its
                 // chosen pair. The target is a rung's accessible name, matched here against the
                 // text made for each rung.
                 std::optional<std::pair<QUuid, QUuid>> pair;
                 for (const ContrastBoard::Entry& rung : ContrastLadder::rungs(board))
                     if (ContrastLadder::pairText(board, rung) == target) {
                         const auto [text, ground] = ContrastLadder::pairOf(board, rung);
                         pair = std::make_pair(text.id, ground.id);
                     }
                 ASSERT_TRUE(pair.has_value());
                 // A rung that came under the still pointer takes a click once the pointer moves onto it.
                 QWindow* handle = r.window->windowHandle();
                 // One pixel to the right stays on the same rung but is a new position, so the
                 // window gets a real move before the click.
                 const QPoint at = handle->mapFromGlobal(r.rest) + QPoint(1, 0);
                 QTest::mouseMove(handle, at);
                 settle();
                 QTest::mouseClick(handle, Qt::LeftButton, {}, at);
                 settle();
                 EXPECT_EQ(board.mode(), ContrastBoard::Mode::pair);
                 EXPECT_EQ(std::make_pair(board.textID(), board.groundID()),
                           std::make_pair(std::optional<QUuid>(pair->first), std::optional<QUuid>(pair->second)))
                     << "the click opened another pair";
             };
             return r;
         }},
        {"a compacted card closed over the band list",
         [&] {
             Resting r;
             ShellWindow* window = frontWindow();
             AppState& state = front();
             state.setMode(HarmonyMode::ramp);
             state.setStepCount(12);
             state.setFirst(TvColor(0.85, 0.3, 0.2));
             state.setLast(TvColor(0.15, 0.25, 0.7));
             // With no band expanded, the list starts from the same layout whatever was open
             // before.
             state.setExpandedBands({});
             window->resize(464, 600);
             activate(window);
             settle(8);
             BandRow* band = nullptr;
             for (BandRow* each : visibleIn<BandRow>(window))
                 if (each->index() == 3 && showsWhole(each, each->rect()))
                     band = each;
             if (!band)
                 return r;
             TearOff::open()(TearOff::Request{TvColor::fromHex(QStringLiteral("#3366CC")).value(), {}, {}, {}});
             settle(8);
             // The card's window may be deleted when it closes, and a QPointer then turns null
             // instead of dangling. The closures below test it before each use.
             QPointer<QWidget> cardWindow = WindowRegistry::shared().windows(Scenes::card).value(0);
             if (!cardWindow)
                 return r;
             auto* card = cardWindow->findChild<ColourCard*>();
             RealInput::click(card->compactButton(), card->compactButton()->rect().center());
             // The card may shrink over some time, and its dot can be placed over the band only
             // once the size has settled; a height under 200 is taken as compacted.
             if (!QTest::qWaitFor([cardWindow] { return cardWindow->height() < 200; }, 2000))
                 return r;
             settle();
             // The card's close dot over the band, as a drag leaves it.
             r.rest = band->mapToGlobal(band->rect().center());
             CloseDot* dot = card->closeDot();
             // Moves the window by the distance between the two points: with the dot centred at
             // (500, 300) and the rest at (420, 360), it goes 80 to the left and 60 down.
             cardWindow->move(cardWindow->pos() + r.rest - dot->mapToGlobal(dot->rect().center()));
             settle();
             activate(cardWindow);
             // The pointer first rests in the card, so the loop enters that window. The closures
             // hold the workspace window separately, since it is the one left once the card has
             // closed.
             r.window = cardWindow;
             QPointer<CloseDot> guardedDot(dot);
             // While the card is shown it covers the bands, so the answer is the dot or nothing.
             // Once it is gone, the same point is looked up among the bands.
             r.under = [window, cardWindow, guardedDot, rest = r.rest] {
                 if (cardWindow && cardWindow->isVisible())
                     return guardedDot && guardedDot->rect().contains(guardedDot->mapFromGlobal(rest))
                                ? QStringLiteral("close dot")
                                : QString();
                 BandRow* at = ofTypeAt<BandRow>(window, rest);
                 return at ? QString::number(at->index()) : QString();
             };
             // Bands are asked even while the card is open, so a band lit beneath it would appear
             // beside the dot and fail the first comparison.
             r.hovered = [window, cardWindow, guardedDot] {
                 QStringList out;
                 if (cardWindow && cardWindow->isVisible() && guardedDot && guardedDot->underMouse())
                     out << QStringLiteral("close dot");
                 for (BandRow* each : visibleIn<BandRow>(window))
                     if (each->isHovered())
                         out << QString::number(each->index());
                 return out;
             };
             // The dot clicked, the card closes; the desktop tells the
             // window it uncovers that the pointer is over it now.
             r.change = [window, cardWindow, rest = r.rest] {
                 QWindow* handle = cardWindow->windowHandle();
                 QTest::mouseClick(handle, Qt::LeftButton, {}, handle->mapFromGlobal(rest));
                 settle();
                 // The card may be hidden or deleted by closing, and either will do. The enter has
                 // to come after that, as the desktop sends it when the covering window has gone.
                 ASSERT_TRUE(QTest::qWaitFor([cardWindow] { return !cardWindow || !cardWindow->isVisible(); }, 2000));
                 pointerEnters(window->windowHandle(), rest);
             };
             // The key goes to the workspace window and not to r.window, which was the card and is
             // closed by now.
             r.acts = [window](const QString& target) {
                 expectCSends(window, front().currentBands()->swatches[std::size_t(target.toLongLong())]);
             };
             return r;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resting r = c.make();
        if (!r.window || !r.hovered || !r.under || !r.change) {
            ADD_FAILURE() << "not opened, or no item to rest on";
            continue;
        }
        // The pointer comes to rest on the item from elsewhere in the window.
        QWindow* handle = r.window->windowHandle();
        // Enters 7 pixels below the resting place and then moves onto it, so the last step is a
        // true change of position and not a repeat that could be ignored.
        pointerEnters(handle, r.rest + QPoint(0, 7));
        QTest::mouseMove(handle, handle->mapFromGlobal(r.rest) + QPoint(0, 7));
        settle();
        QTest::mouseMove(handle, handle->mapFromGlobal(r.rest));
        settle();
        const QString before = r.under();
        EXPECT_FALSE(before.isEmpty()) << "nothing under the pointer";
        // Hover has to be right before anything moves; otherwise a match afterwards would not show
        // that it followed the change.
        EXPECT_EQ(r.hovered(), QStringList{before});

        // The loop sends no mouse move from here until the hover has been checked, so hover has to
        // follow from the change itself.
        r.change();
        settle();
        QTest::qWait(50);
        settle();
        const QString now = r.under();
        // If the same item were still there, a hover that never updated would pass the next check.
        EXPECT_NE(now, before) << "the change left the same item under the pointer";
        // Allows up to two seconds for hover to catch up, and asks for exactly one item, so the
        // old one must have let go as well.
        EXPECT_TRUE(QTest::qWaitFor([&] { return r.hovered() == QStringList{now}; }, 2000))
            << "hovered: " << r.hovered().join(u',').toStdString() << "; under the pointer: " << now.toStdString();
        // Skipped when nothing lies under the point, since the actions look the item up by its
        // name or turn it into an index.
        if (r.acts && !now.isEmpty())
            r.acts(now);
        // Closes what the case opened but keeps the front window, which the workspace cases use
        // again.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != frontWindow())
                top->close();
        Preferences::shared().setTypeSize(TypeSize::regular);
        // The builders replace the palette, and the next case should not start from one marked as
        // having unsaved changes.
        front().setPaletteIsDirty(false);
        settle();
    }
}

} // namespace HeldWindowJourneys
