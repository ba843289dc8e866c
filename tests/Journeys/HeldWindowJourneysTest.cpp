// Windows held within a 1366 × 768 screen, at the regular and the largest
// type: whatever they hold that is taller than the room scrolls (the wheel,
// Page Down, End), the selection is scrolled into view, the last item can be
// reached, and no line of text is cut without "…".
//
// Runs with the screen journeys, on the two screens of
// tests/data/screens/two-screens.json; skipped on any other screens.
#include "HeldWindowJourneyFixture.h"

namespace HeldWindowJourneys {

// A 256-swatch palette in Tiles fills a window held to the small screen: the
// wheel and Page Down scroll the grid, End selects the last swatch and
// brings it into view, the readout strip under the grid can be reached.
TEST_F(HeldWindowJourney, APaletteOfManyTilesScrollsWithinTheScreenAndKeepsTheSelectionInView)
{
    for (const auto& [size, name] : typeSizes) {
        SCOPED_TRACE(name);
        const QRect area = lookAtSmallScreen();
        Preferences::shared().setTypeSize(size);
        ShellWindow* home = frontWindow();
        ASSERT_TRUE(newWindowFrom(home));
        ShellWindow* window = frontWindow();
        AppState& state = front();
        app->openFiles({paletteFile(256)});
        ASSERT_TRUE(QTest::qWaitFor([&state] { return state.customPalette().size() == 256u; }, 3000));
        settle(8);
        QTest::qWait(600); // the window eases to its size
        settle(8);
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << text(window->frameGeometry()) << " is not whole on " << text(area);
        auto* tiles = window->findChild<PaletteTiles*>();
        ASSERT_NE(tiles, nullptr);
        TileGrid* grid = tiles->grid();
        const QRect first = grid->tileRect(0).toAlignedRect();
        const QRect last = grid->tileRect(255).toAlignedRect().adjusted(1, 1, -1, -1);
        ASSERT_TRUE(showsWhole(grid, first.adjusted(1, 1, -1, -1))) << "the first tile shows";
        ASSERT_FALSE(showsWhole(grid, last)) << "a palette taller than the room";

        // The wheel over the grid scrolls it, down to the last tile and the readout.
        const QRect before = shownPart(grid, first);
        wheel(grid, shownPart(grid, first).center() - grid->mapTo(window, QPoint(0, 0)));
        EXPECT_NE(shownPart(grid, first), before) << "the wheel scrolls the tiles";
        for (int notch = 0; notch < 40 && !showsWhole(tiles->readout(), tiles->readout()->rect()); ++notch)
            wheel(grid, QPoint(grid->width() / 2, grid->mapFrom(window, QPoint(0, window->height() / 2)).y()));
        EXPECT_TRUE(showsWhole(grid, last)) << "the last tile is reached";
        EXPECT_TRUE(showsWhole(tiles->readout(), tiles->readout()->rect())) << "the readout is reached";

        // Back to the top, then Page Down from the keyboard.
        for (int notch = 0; notch < 40 && !showsWhole(grid, first); ++notch)
            wheel(grid, QPoint(grid->width() / 2, grid->mapFrom(window, QPoint(0, window->height() / 2)).y()),
                  false);
        ASSERT_TRUE(showsWhole(grid, first));
        activate(window);
        RealInput::keys(window, Qt::Key_PageDown);
        EXPECT_FALSE(showsWhole(grid, first)) << "Page Down scrolls";

        // End selects the last swatch and shows it; Home the first.
        RealInput::keys(window, Qt::Key_End);
        EXPECT_EQ(state.selectedSwatch(), std::optional<qint64>(255));
        EXPECT_TRUE(showsWhole(grid, last)) << "the selected swatch is scrolled into view";
        RealInput::keys(window, Qt::Key_Home);
        EXPECT_EQ(state.selectedSwatch(), std::optional<qint64>(0));
        EXPECT_TRUE(showsWhole(grid, first.adjusted(1, 1, -1, -1))) << "and the first again";
        // A key walk down from the top keeps the selection in view all the way.
        RealInput::keys(window, Qt::Key_Down, 40);
        ASSERT_TRUE(state.selectedSwatch());
        EXPECT_TRUE(showsWhole(grid, grid->tileRect(*state.selectedSwatch()).toAlignedRect().adjusted(1, 1, -1, -1)));
        expectNoLineCut(window, "the palette window");

        state.setPaletteIsDirty(false);
        window->close();
        settle();
    }
}

// The list settles: no row animator moves it, nor holds it where it put it.
bool listSettles(AppState& state)
{
    return QTest::qWaitFor(
        [&state] {
            auto* timeline = dynamic_cast<ListTimeline*>(state.listTimeline());
            return !timeline || (!timeline->isRunning() && !timeline->tracker()->motionOwnsOffset());
        },
        3000);
}

// Return names the selected swatch in a window held to the small screen at
// the largest type, where its open row is taller than the list: the name's
// field is scrolled into view as it opens and stays there while the row
// settles (the inline editor open, whose lower edge the list would show),
// and what is typed goes into it in sight.
TEST_F(HeldWindowJourney, AFieldOpenedForEditingShowsWholeAndTakesWhatIsTyped)
{
    struct Case {
        const char* name;
        AppState::PaletteDisplay display;
        bool editorOpen;
    };
    const Case cases[] = {
        {"the list, the swatch's editor open", AppState::PaletteDisplay::columns, true},
        {"the list", AppState::PaletteDisplay::columns, false},
        {"tiles, which give way to the list", AppState::PaletteDisplay::tiles, false},
    };
    lookAtSmallScreen();
    Preferences::shared().setTypeSize(TypeSize::largest);
    ShellWindow* home = frontWindow();
    ASSERT_TRUE(newWindowFrom(home));
    ShellWindow* window = frontWindow();
    AppState& state = front();
    app->openFiles({paletteFile(42)});
    ASSERT_TRUE(QTest::qWaitFor([&state] { return state.customPalette().size() == 42u; }, 3000));
    settle(8);
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 index = 20 + round;
        const QString typed = QStringLiteral("Meer%1").arg(++round);
        state.setSelectedSwatch(std::nullopt);
        state.setPaletteDisplay(c.display);
        settle(8);
        state.setSelectedSwatch(index);
        settle(8);
        activate(window);
        if (c.editorOpen) {
            RealInput::keys(window, Qt::Key_A);
            ASSERT_TRUE(state.editingBands().count(index));
            ASSERT_TRUE(listSettles(state));
            // A click on the title row's empty part: the keyboard goes back to the window.
            TitleRow* title = window->findChild<TitleRow*>();
            ASSERT_NE(title, nullptr);
            RealInput::click(title->dragHandle(), title->dragHandle()->rect().center());
            ASSERT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        }
        RealInput::keys(window, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }, 2000))
            << "no field opened";
        ASSERT_TRUE(listSettles(state));
        settle(8);
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(showsWhole(field, field->rect()))
            << "the name's field " << text(QRect(field->mapTo(window, QPoint(0, 0)), field->size())) << " shows "
            << text(shownPart(field, field->rect()));
        RealInput::type(window, typed);
        EXPECT_EQ(field->text(), typed);
        EXPECT_TRUE(showsWhole(field, field->rect())) << "typed out of sight";
        RealInput::keys(window, Qt::Key_Return);
        EXPECT_EQ(state.ownName(index), std::optional<QString>(typed));
        if (c.editorOpen)
            RealInput::keys(window, Qt::Key_A);
    }
    state.setPaletteIsDirty(false);
    window->close();
    settle();
}

// A palette of every length shown in Tiles in a window held to the small
// screen, its last swatch selected by End, then shown as the list by A (its
// editor opens), by Return (its name's field opens) or by the List toggle:
// the list shows the selected row as far as the view holds it, the field is
// whole and takes what is typed, and the keys then walk the list again.
TEST_F(HeldWindowJourney, ASwitchToTheListShowsTheSelectionAtEveryLength)
{
    enum class Way { editorKey, renameKey, toggle };
    const std::pair<Way, const char*> ways[] = {
        {Way::editorKey, "A"}, {Way::renameKey, "Return"}, {Way::toggle, "the List toggle"}};
    // A copy: the rename is never saved, but the file stays out of reach all the same.
    QTemporaryDir copies;
    const QString shipped = copies.filePath(QStringLiteral("inkscape_palettes_svg.gpl"));
    ASSERT_TRUE(QFile::copy(TestSupport::dataPath(QStringLiteral("shipped/inkscape_palettes_svg.gpl")), shipped));
    const std::pair<QUrl, int> palettes[] = {
        {paletteFile(13), 13}, {QUrl::fromLocalFile(shipped), 139}, {paletteFile(256), 256}};
    lookAtSmallScreen();
    for (const auto& [url, count] : palettes) {
        SCOPED_TRACE(count);
        ShellWindow* home = frontWindow();
        ASSERT_TRUE(newWindowFrom(home));
        ShellWindow* window = frontWindow();
        AppState& state = front();
        app->openFiles({url});
        ASSERT_TRUE(QTest::qWaitFor([&state, n = count] { return state.customPalette().size() == std::size_t(n); },
                                    3000));
        settle(8);
        const qint64 last = count - 1;
        int round = 0;
        for (const auto& [way, name] : ways) {
            SCOPED_TRACE(name);
            state.setSelectedSwatch(std::nullopt);
            state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
            settle(8);
            activate(window);
            RealInput::keys(window, Qt::Key_End);
            ASSERT_EQ(state.selectedSwatch(), std::optional<qint64>(last));
            switch (way) {
            case Way::editorKey:
                RealInput::keys(window, Qt::Key_A);
                ASSERT_TRUE(state.editingBands().count(last));
                break;
            case Way::renameKey:
                RealInput::keys(window, Qt::Key_Return);
                break;
            case Way::toggle: {
                auto* toggle = window->findChild<ViewToggle*>();
                ASSERT_NE(toggle, nullptr);
                RealInput::click(toggle->listSegment(), toggle->listSegment()->rect().center());
                break;
            }
            }
            ASSERT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::columns);
            ASSERT_TRUE(listSettles(state));
            settle(8);
            auto* columns = window->findChild<PaletteColumns*>();
            ASSERT_NE(columns, nullptr);
            RowList* list = columns->list(0);
            ASSERT_NE(list, nullptr);
            QWidget* row = list->row(last - list->first());
            ASSERT_NE(row, nullptr) << "the selected row is not built";
            const QRect view = shownPart(columns->columnArea(0)->viewport(), columns->columnArea(0)->viewport()->rect());
            const QRect shown = shownPart(row, row->rect());
            EXPECT_GE(shown.height(), std::min(row->height(), view.height()) - 1)
                << "the selected row " << text(QRect(row->mapTo(window, QPoint(0, 0)), row->size())) << " shows as "
                << text(shown) << " in " << text(view);
            if (way == Way::renameKey) {
                auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                ASSERT_NE(field, nullptr) << "the name's field has not the keyboard";
                EXPECT_TRUE(showsWhole(field, field->rect()))
                    << "the name's field " << text(QRect(field->mapTo(window, QPoint(0, 0)), field->size()))
                    << " shows " << text(shownPart(field, field->rect()));
                const QString typed = QStringLiteral("Neu%1").arg(++round);
                RealInput::type(window, typed);
                RealInput::keys(window, Qt::Key_Return);
                EXPECT_EQ(state.ownName(last), std::optional<QString>(typed));
            }
            if (way == Way::editorKey)
                RealInput::keys(window, Qt::Key_A);
            // The keys walk the list from the selection.
            RealInput::keys(window, Qt::Key_Up);
            EXPECT_EQ(state.selectedSwatch(), std::optional<qint64>(last - 1));
        }
        state.setPaletteIsDirty(false);
        window->close();
        settle();
    }
}

// With twelve recent colours the tray panel fits the small screen beside
// the pointer that opened it, never under it; its list scrolls to the last
// row.
TEST_F(HeldWindowJourney, TheTrayPanelFitsTheScreenBesideThePointerAndScrollsToItsLastRow)
{
    QList<TvColor> recents;
    for (int i = 0; i < 12; ++i)
        recents.append(TvColor(0.08 * i, 0.5, 1 - 0.07 * i, 1));
    Preferences::shared().setRecents(recents);
    for (const auto& [size, name] : typeSizes) {
        SCOPED_TRACE(name);
        Preferences::shared().setTypeSize(size);
        settle();
        const QRect area = m_screen->availableGeometry();
        // Clicked near the screen's top, where a tray stands.
        for (const QPoint pointer : {area.topLeft() + QPoint(900, 10), area.bottomLeft() + QPoint(900, -10)}) {
            SCOPED_TRACE(pointer.y());
            QCursor::setPos(pointer);
            TrayPanel tray;
            tray.toggle();
            settle(8);
            QWidget* popup = tray.popup();
            ASSERT_TRUE(popup->isVisible());
            EXPECT_TRUE(area.contains(popup->frameGeometry()))
                << text(popup->frameGeometry()) << " is not whole on " << text(area);
            EXPECT_FALSE(popup->frameGeometry().contains(pointer)) << "the release would land on a row";
            MenuBarPanel* panel = tray.panel();
            QWidget* pick = panel->row(QStringLiteral("pick"));
            QWidget* quit = panel->row(QStringLiteral("quit"));
            ASSERT_NE(pick, nullptr);
            ASSERT_NE(quit, nullptr);
            EXPECT_TRUE(showsWhole(pick, pick->rect()))
                << "the first row shows: " << text(shownPart(pick, pick->rect())) << " of "
                << text(QRect(pick->mapTo(popup, QPoint(0, 0)), pick->size())) << " in " << text(popup->geometry());
            for (int notch = 0; notch < 40 && !showsWhole(quit, quit->rect()); ++notch)
                wheel(pick, pick->rect().center());
            EXPECT_TRUE(showsWhole(quit, quit->rect()))
                << "Quit is reached: " << text(shownPart(quit, quit->rect())) << " of "
                << text(QRect(quit->mapTo(popup, QPoint(0, 0)), quit->size())) << " in " << text(popup->geometry());
            expectNoLineCut(popup, "the tray panel");
            tray.closePanel();
            settle();
        }
    }
}

// A compacted card dragged low on the small screen and expanded again moves
// up to stay whole, as it does anywhere else on the screen.
TEST_F(HeldWindowJourney, ACompactCardExpandedLowOnTheScreenMovesUpToStayWhole)
{
    const QRect area = lookAtSmallScreen();
    for (const auto& [size, name] : typeSizes) {
        SCOPED_TRACE(name);
        Preferences::shared().setTypeSize(size);
        TearOff::open()(TearOff::Request{TvColor::fromHex(QStringLiteral("#3366CC")).value(), {}, {}, {}});
        settle(8);
        QWidget* window = WindowRegistry::shared().windows(Scenes::card).value(0);
        ASSERT_NE(window, nullptr);
        auto* card = window->findChild<ColourCard*>();
        ASSERT_NE(card, nullptr);
        const int full = window->height();
        RealInput::click(card->compactButton(), card->compactButton()->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([window] { return window->height() < 200; }, 2000));
        settle();
        for (const QPoint at : {QPoint(983, 589), QPoint(200, 100)}) {
            SCOPED_TRACE(at.y());
            window->move(area.topLeft() + at);
            settle();
            if (!card->expandButton()->isVisible()) {
                RealInput::click(card->compactButton(), card->compactButton()->rect().center());
                ASSERT_TRUE(QTest::qWaitFor([window] { return window->height() < 200; }, 2000));
                window->move(area.topLeft() + at);
                settle();
            }
            RealInput::click(card->expandButton(), card->expandButton()->rect().center());
            ASSERT_TRUE(QTest::qWaitFor([window, full] { return window->height() == full; }, 2000));
            QTest::qWait(100);
            settle();
            EXPECT_TRUE(area.contains(window->frameGeometry()))
                << text(window->frameGeometry()) << " is not whole on " << text(area);
        }
        window->close();
        settle();
    }
}

// The General pane of Settings scrolls as far as its last control and no
// further, on the large screen where it fits and on the small one at the
// largest type where it does not.
TEST_F(HeldWindowJourney, TheSettingsPaneScrollsToItsEndAndNoFurther)
{
    for (const QRect& screen : {QRect(0, 0, 1920, 1200), smallScreen}) {
        SCOPED_TRACE(text(screen));
        QCursor::setPos(screen.center());
        for (const auto& [size, name] : typeSizes) {
            SCOPED_TRACE(name);
            Preferences::shared().setTypeSize(size);
            Preferences::shared().setSettingsTab(SettingsTab::general);
            ASSERT_TRUE(Preferences::shared().openSettingsWindow);
            Preferences::shared().openSettingsWindow();
            settle(8);
            QTest::qWait(300);
            settle(8);
            QWidget* window = WindowRegistry::shared().find(Scenes::settings);
            ASSERT_NE(window, nullptr);
            auto* view = window->findChild<SettingsView*>();
            ASSERT_NE(view, nullptr);
            QWidget* host = view->pane();
            ASSERT_NE(host, nullptr);
            ASSERT_GT(host->layout()->count(), 0);
            QWidget* content = host->layout()->itemAt(0)->widget();
            ASSERT_NE(content, nullptr);
            QScrollArea* area = view->paneArea();
            // The pane's end: its last control and the margin under it.
            const int end = content->geometry().bottom() + 1 + host->layout()->contentsMargins().bottom();
            const int most = std::max(0, end - area->viewport()->height());
            EXPECT_LE(area->verticalScrollBar()->maximum(), most + 1)
                << "the page is " << host->height() << " tall for a pane ending at " << end;
            // The wheel reaches that end.
            for (int notch = 0; notch < 60; ++notch)
                wheel(content, QPoint(10, 10));
            EXPECT_EQ(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum());
            EXPECT_TRUE(showsWhole(content, QRect(0, content->height() - 8, content->width(), 8)))
                << "the pane's last control is reached";
            window->close();
            settle();
        }
    }
}

} // namespace HeldWindowJourneys
