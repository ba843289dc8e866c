// Hover is worked out from where a still pointer rests: rows and tiles that
// move under it, by a change to the list or a key that scrolls.
#include "PointerJourneyFixture.h"

namespace pointerTargets {

// Hover is worked out from where the pointer rests after the list changes
// under it. The pointer moves, acts and keeps still: the tint is on the row
// it rests over, no other, and C sends that row to Contrast.
TEST_F(PointerJourney, TheRowUnderAStillPointerIsTheHoveredOne)
{
    AppState& state = front();
    ShellWindow* window = frontWindow();
    // The pointer itself goes there, as the desktop moves it: a menu opens
    // where it is.
    const auto pointTo = [window](QPoint at) {
        QCursor::setPos(window->mapToGlobal(at));
        settle();
    };
    // Presses and releases where the pointer rests.
    const auto clickAt = [window, pointTo](QPoint at) {
        pointTo(at);
        RealInput::click(window, at);
        QTest::qWait(200);
        settle();
    };
    const auto moveThrough = [pointTo](QPoint from, QPoint to) {
        for (int i = 1; i <= 6; ++i)
            pointTo(from + (to - from) * i / 6);
    };
    // The list at the top of the screen, whole on it: the window first opens
    // centred at its content's height, which the fonts decide, and grows down
    // from there, where a row's menu could find no room below and open upwards.
    const auto palette = [&](int count) {
        showPalette(count);
        window->resize(464, 700);
        window->move(window->x(), window->screen()->availableGeometry().top());
        activate(window);
        settle();
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
    };
    struct Case {
        const char* name;
        // Sets the list up, acts, and gives where the pointer then rests.
        std::function<QPoint()> act;
        // Whether C sends the hovered row: not while a row stays chosen.
        bool cSendsHovered = true;
    };
    const Case cases[] = {
        {"a band's details closed by a click inside them",
         [&] {
             state.setMode(HarmonyMode::ramp);
             state.setFirst(TvColor::fromHex(QStringLiteral("#203040")).value());
             state.setLast(TvColor::fromHex(QStringLiteral("#E0C080")).value());
             state.setStepCount(5);
             window->resize(464, 760);
             activate(window);
             settle();
             BandRow* first = shownWithIndex<BandRow>(window, 0);
             BandRow* third = shownWithIndex<BandRow>(window, 2);
             EXPECT_TRUE(first && third);
             if (!first || !third)
                 return QPoint();
             // Where the third band lies while every band is closed.
             const QPoint rest = third->mapTo(window, QPoint(third->width() * 2 / 3, third->height() / 2));
             const QPoint margin = first->mapTo(window, QPoint(int(first->colourWidth()) + 30, first->height() / 2));
             clickAt(margin);
             EXPECT_TRUE(first->isOpen());
             EXPECT_EQ(rowAt<BandRow>(window, rest), first) << "the details do not reach the third band's place";
             moveThrough(margin, rest);
             EXPECT_EQ(hoveredIn<BandRow>(window), QList<qint64>{0});
             clickAt(rest);
             EXPECT_FALSE(first->isOpen());
             return rest;
         }},
        {"Remove from Palette chosen over an open row",
         [&] {
             palette(12);
             PaletteRow* first = shownWithIndex<PaletteRow>(window, 0);
             PaletteRow* second = shownWithIndex<PaletteRow>(window, 1);
             PaletteRow* third = shownWithIndex<PaletteRow>(window, 2);
             EXPECT_TRUE(first && second && third);
             if (!first || !second || !third)
                 return QPoint();
             clickAt(third->mapTo(window, QPoint(int(third->colourWidth()) + 40, third->height() / 2)));
             EXPECT_TRUE(third->isOpen());
             // Opens a row's menu with the right button where the pointer
             // rests, and hands it, once it is up, with its item.
             const auto openMenuAt = [&](QPoint at, const std::function<void(QMenu*, QAction*)>& up) {
                 pointTo(at);
                 const QPoint pressed = window->mapToGlobal(at);
                 QTimer poll;
                 poll.setInterval(5);
                 QObject::connect(&poll, &QTimer::timeout, [&poll, &up, pressed] {
                     auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                     if (!menu || !menu->isVisible() || !menu->windowHandle() || !menu->windowHandle()->isExposed())
                         return;
                     poll.stop();
                     // The right button that opened the menu comes up over it.
                     QTest::mouseRelease(menu->windowHandle(), Qt::RightButton, {}, menu->mapFromGlobal(pressed));
                     for (QAction* action : menu->actions()) {
                         if (action->text() == QStringLiteral("Remove from Palette")) {
                             up(menu, action);
                             return;
                         }
                     }
                     menu->close();
                 });
                 poll.start();
                 QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, at);
                 EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000));
                 poll.stop();
                 settle();
             };
             // How far below the pointer the item lies depends on the menu's
             // font: a first opening from the second row measures it.
             std::optional<int> below;
             openMenuAt(second->mapTo(window, QPoint(int(second->colourWidth()) + 40, second->height() - 4)),
                        [&below](QMenu* menu, QAction* item) {
                            below = menu->mapToGlobal(menu->actionGeometry(item).center()).y() - QCursor::pos().y();
                            menu->close();
                        });
             EXPECT_TRUE(below) << "the row's menu holds no Remove from Palette";
             EXPECT_EQ(state.customPalette().size(), 12u) << "closing the menu removed a swatch";
             EXPECT_TRUE(third->isOpen());
             if (!below)
                 return QPoint();
             // The menu opens at the first or second row, where its item then
             // lies over the middle of the open third.
             const int top = first->mapTo(window, QPoint()).y() + 2;
             const int bottom = third->mapTo(window, QPoint()).y() - 4;
             const int y = std::clamp(third->mapTo(window, third->rect().center()).y() - *below, top, bottom);
             const QPoint at(second->mapTo(window, QPoint(int(second->colourWidth()) + 40, 0)).x(), y);
             QPoint chosen;
             bool overOpenRow = false;
             openMenuAt(at, [&chosen, &overOpenRow, third](QMenu* menu, QAction* action) {
                 const QPoint item = menu->actionGeometry(action).center();
                 chosen = menu->mapToGlobal(item);
                 QCursor::setPos(chosen - QPoint(0, 30));
                 QCoreApplication::processEvents();
                 QCursor::setPos(chosen);
                 QCoreApplication::processEvents();
                 overOpenRow = third->rect().contains(third->mapFromGlobal(chosen));
                 QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, item);
             });
             EXPECT_TRUE(QTest::qWaitFor([&] { return state.customPalette().size() == 11u; }, 5000));
             settle();
             EXPECT_EQ(state.customPalette().size(), 11u) << "the menu's item was not chosen";
             EXPECT_TRUE(overOpenRow) << "the menu's item did not lie over the open row";
             return window->mapFromGlobal(chosen);
         },
         false},
        {"the palette list scrolled by the wheel",
         [&] {
             palette(40);
             PaletteRow* third = shownWithIndex<PaletteRow>(window, 2);
             EXPECT_NE(third, nullptr);
             if (!third)
                 return QPoint();
             const QPoint rest = third->mapTo(window, QPoint(int(third->colourWidth()) + 40, third->height() / 2));
             moveThrough(rest + QPoint(0, 30), rest);
             EXPECT_EQ(hoveredIn<PaletteRow>(window), QList<qint64>{2});
             const QPoint global = window->mapToGlobal(rest);
             // Each notch goes to the widget under the pointer, then up to
             // its parents until one takes it, as the desktop's wheel does.
             for (int notch = 0; notch < 3; ++notch) {
                 QWidget* under = window->childAt(rest);
                 for (QWidget* w = under ? under : window; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
                     QWheelEvent wheel(w->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, -120),
                                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                     QCoreApplication::sendEvent(w, &wheel);
                     if (wheel.isAccepted())
                         break;
                 }
                 settle();
             }
             QTest::qWait(400);
             settle();
             EXPECT_NE(rowAt<PaletteRow>(window, rest), shownWithIndex<PaletteRow>(window, 2)) << "the wheel scrolled nothing";
             return rest;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContrastBoard::shared().clear();
        const QPoint rest = c.act();
        if (HasFailure())
            return;
        // The pointer keeps still while what was set in motion lands.
        QTest::qWait(300);
        settle();
        qint64 under = -1;
        std::optional<TvColor> colour;
        if (BandRow* band = rowAt<BandRow>(window, rest)) {
            under = band->index();
            colour = band->color();
        } else if (PaletteRow* row = rowAt<PaletteRow>(window, rest)) {
            under = row->index();
            colour = row->color();
        }
        ASSERT_GE(under, 0) << "no row lies under the pointer";
        EXPECT_EQ(hoveredIn<BandRow>(window) + hoveredIn<PaletteRow>(window), QList<qint64>{under});
        EXPECT_EQ(state.hoveredSwatch(), std::optional<qint64>(under));
        if (c.cSendsHovered) {
            RealInput::keys(window, Qt::Key_C);
            EXPECT_EQ(ContrastBoard::shared().heldHexes(), QSet<QString>{colour->hexWithAlpha().toLower()})
                << "C sent another row than the one under the pointer";
        }
        ContrastBoard::shared().clear();
        // The pointer leaves for the next case.
        pointTo(QPoint(window->width() / 2, 4));
        state.setSelectedSwatch(std::nullopt);
        state.setPaletteIsDirty(false);
        settle();
    }
}

// A key that scrolls the tile grid under a resting pointer moves the ring to
// the tile now under it; once the selection is cleared, C sends that tile.
TEST_F(PointerJourney, AKeyScrollMovesTheRingToTheTileUnderAStillPointer)
{
    AppState& state = front();
    ShellWindow* window = showPalette(256);
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    window->resize(464, 600);
    activate(window);
    settle();
    auto* grid = window->findChild<TileGrid*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    struct Case {
        const char* name;
        // The tile scrolled into view before the pointer comes to rest.
        qint64 startAt;
        Qt::Key key;
    };
    const Case cases[] = {
        {"Home", 255, Qt::Key_Home},
        {"End", 0, Qt::Key_End},
        {"Page Down", 0, Qt::Key_PageDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContrastBoard::shared().clear();
        activate(window);
        state.setSelectedSwatch(c.startAt);
        settle();
        state.setSelectedSwatch(std::nullopt);
        moveTo(window, QPoint(window->width() / 2, 4));
        // The pointer rests on a tile in the middle of the window.
        const QPoint rest(window->width() / 2, window->height() / 2);
        moveTo(window, rest);
        const QPoint globalRest = window->mapToGlobal(rest);
        const auto under = [&] { return grid->tileAt(grid->mapFromGlobal(QPointF(globalRest))); };
        const std::optional<qint64> before = under();
        ASSERT_TRUE(before.has_value()) << "no tile under the pointer";
        ASSERT_EQ(grid->pointerTile(), before);

        RealInput::keys(window, c.key);
        ASSERT_TRUE(QTest::qWaitFor([&] { return under() != before; }, 5000)) << "the key scrolled nothing";
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid->pointerTile() == under(); }, 5000))
            << "the ring stayed on " << grid->pointerTile().value_or(-1) << ", the pointer is over "
            << under().value_or(-1);
        EXPECT_EQ(state.hoveredSwatch(), under());
        if (state.selectedSwatch())
            RealInput::keys(window, Qt::Key_Escape);
        ASSERT_FALSE(state.selectedSwatch().has_value());
        EXPECT_EQ(grid->pointerTile(), under());
        const std::optional<qint64> target = under();
        ASSERT_TRUE(target.has_value());
        press(window, Qt::Key_C);
        EXPECT_EQ(ContrastBoard::shared().heldHexes(),
                  QSet<QString>{state.customPalette()[std::size_t(*target)].hexWithAlpha().toLower()})
            << "C sent another tile than the one under the pointer";
    }
    ContrastBoard::shared().clear();
    state.setPaletteIsDirty(false);
}

// The folded strip works its hover out from where the pointer rests: a tile
// that comes to lie under a still pointer is the hovered one, and one that
// moves away from it no longer is.
TEST_F(PointerJourney, TheStripsTileUnderAStillPointerIsTheHoveredOne)
{
    using Orientation = WorkspaceSeam::CompactOrientation;
    AppState& state = front();
    ShellWindow* window = frontWindow();
    const auto colours = [](int count) {
        std::vector<TvColor> out;
        for (int i = 0; i < count; ++i)
            out.push_back(TvColor(i / double(count), 0.4, 0.6, 1));
        return out;
    };
    struct Case {
        const char* name;
        int swatches;
        qint64 restOver;
        // Changes the strip under the resting pointer.
        std::function<void()> change;
    };
    const Case cases[] = {
        {"tiles added under the pointer", 3, 5, [&] { state.replacePalette(colours(8), std::vector<std::optional<QString>>(8)); }},
        {"the strip turned under the pointer", 8, 5, [&] { state.setCompactOrientation(Orientation::vertical); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Toasts::shared().dismiss();
        state.setMode(HarmonyMode::paletteBuilder);
        state.setCompactOrientation(Orientation::horizontal);
        state.replacePalette(colours(c.swatches), std::vector<std::optional<QString>>(std::size_t(c.swatches)));
        if (!state.isCollapsed())
            state.toggleCollapsed();
        QTest::qWait(400);
        settle();
        activate(window);
        settle();
        auto* strip = window->findChild<CollapsedStrip*>();
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(strip->isVisible());
        QWidget* track = strip->track();
        const QPoint rest = track->mapTo(window, strip->slotRect(c.restOver).center().toPoint());
        const QPoint globalRest = window->mapToGlobal(rest);
        // From elsewhere in the window (a point outside it reaches no widget):
        // a move to where the pointer already is moves nothing.
        moveTo(window, QPoint(1, 1));
        moveTo(window, rest);
        const std::optional<qint64> before =
            c.restOver < c.swatches ? std::optional<qint64>(c.restOver) : std::nullopt;
        ASSERT_EQ(strip->hovered(), before);

        c.change();
        QTest::qWait(50);
        settle();
        // The tile now under the resting pointer, if any; the pill is none.
        std::optional<qint64> under = strip->slotAt(track->mapFromGlobal(globalRest));
        if (under && *under >= state.compactShown().tiles)
            under.reset();
        EXPECT_NE(under, before) << "the change left the same tile under the pointer";
        EXPECT_EQ(strip->hovered(), under);
        EXPECT_EQ(state.hoveredSwatch(), under);
    }
    state.setCompactOrientation(Orientation::horizontal);
    state.toggleCollapsed();
    QTest::qWait(400);
    settle();
    state.setPaletteIsDirty(false);
}

} // namespace pointerTargets
