// The library window on the offscreen platform: what the list lays out, the
// caps and folds, the empty states, the entry menu, the mosaic cells and the
// peek's rows.
#include "LibraryViewFixture.h"

// While open, the window has its listing read into the palette cache, and
// again for each new listing: a palette added later is read too.
TEST_F(LibraryWindow, TheOpenWindowReadsEachNewListingIntoTheCache)
{
    // The waits below capture this list by reference, so once P04 is added the second wait asks
    // for the old entries and the new one together.
    QList<PaletteStore::Entry> entries = library(3);
    // Folded: no row is drawn, which would read its palette itself.
    Preferences::shared().setLibraryCollapsed({folder.id.toString(QUuid::WithoutBraces).toUpper()});
    // Made after the fold is stored, so its first layout already has the group folded.
    LibraryView view;
    view.resize(452, 640);
    view.show();
    const auto cached = [](const QList<PaletteStore::Entry>& list) {
        return std::all_of(list.begin(), list.end(),
                           [](const PaletteStore::Entry& e) { return PaletteCache::shared().contains(e); });
    };
    // The wait runs the event loop while it polls, for up to 3 seconds, so the reading may finish
    // at some later turn; it returns as soon as each entry is cached.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cached(entries); }, 3000));
    entries << palette(QStringLiteral("P04"), 2);
    // P04 must be absent at this point, or the second wait would pass without the window having
    // read anything.
    ASSERT_FALSE(PaletteCache::shared().contains(entries.back()));
    // Nothing is called on the view: the changed preference alone has to reach it.
    Preferences::shared().setAvailablePalettes(entries);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cached(entries); }, 3000));
}

// A search lists every palette; scrolled anywhere, each row in view is drawn
// (its ribbon's first band in the first colour) and the ground between none.
TEST_F(LibraryWindow, EveryRowInViewIsDrawnWhereverTheListIsScrolled)
{
    library(40);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    // The search lifts the cap on rows as well as filtering, which gives a list long enough to
    // scroll. The lower-case letter finds names written with a capital P.
    view.setSearch(QStringLiteral("p"));
    settle();
    LibraryList& list = *view.list();
    ASSERT_EQ(count(view, Kind::row), 40);
    const TvColor band = distinctColours(3).front();
    const QColor first = QColor::fromRgbF(float(band.r), float(band.g), float(band.b));
    // The maximum is read after the search has laid out its 40 rows, so the last position is the
    // true end of the long list.
    for (const int scrolled : {0, 137, 1000, list.verticalScrollBar()->maximum()}) {
        SCOPED_TRACE(scrolled);
        list.verticalScrollBar()->setValue(scrolled);
        settle();
        // The viewport is grabbed, not the whole view, so y = 0 in the image is the top of the
        // scrolled area.
        const QImage image = list.viewport()->grab().toImage();
        int rows = 0;
        for (const auto& item : list.items()) {
            // Item rectangles are in the coordinates of the whole list, so the scroll value is
            // taken off: at 137, a row centred at 150 is looked for at y = 13.
            const int y = int(item.rect.center().y()) - list.verticalScrollBar()->value();
            // Rows centred outside the image are passed over, as there is no pixel to read for
            // them.
            if (item.kind != Kind::row || y < 0 || y >= image.height())
                continue;
            ++rows;
            EXPECT_EQ(QColor(image.pixel(4, y)).name(), first.name()) << list.entryOf(item).name.toStdString();
        }
        // Without a least number of rows, the loop would also pass if it had found none to look
        // at.
        EXPECT_GE(rows, 8);
    }
}

// Nine palettes leave 9 - 5 = 4 behind the cap, the number the "more" piece carries. Clicking it
// opens the group fully, and "fewer" brings the cap back.
TEST_F(LibraryWindow, CapsShowFiveThenAllThenFewer)
{
    library(9);
    LibraryView view;
    view.resize(452, 640);
    settle();
    EXPECT_EQ(count(view, Kind::row), 5);
    ASSERT_EQ(count(view, Kind::more), 1);
    // A place in the list holds for one layout. It is looked up again before the later click,
    // because unfolding moves the pieces.
    const qsizetype more = kinds(view).indexOf(Kind::more);
    EXPECT_EQ(view.list()->items()[more].hidden, 4);
    click(view, more);
    settle();
    EXPECT_EQ(count(view, Kind::row), 9);
    EXPECT_EQ(count(view, Kind::fewer), 1);
    click(view, kinds(view).indexOf(Kind::fewer));
    settle();
    EXPECT_EQ(count(view, Kind::row), 5);

    // A lone space already counts as a search: it lifts the cap and leaves out none of the nine
    // names.
    view.setSearch(QStringLiteral(" "));
    EXPECT_EQ(count(view, Kind::row), 9) << "a search shows groups whole";
    EXPECT_EQ(count(view, Kind::more) + count(view, Kind::fewer), 0);
}

// Once the list is still after the window opens, it holds the room a search
// of every palette lays out in: that search, typed first, writes its pieces
// into the memory taken then, not into new memory.
TEST_F(LibraryWindow, OnceStillTheListHoldsTheRoomOfASearchShowingEveryPalette)
{
    library(40);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    // The capped layout needs far fewer than 42 pieces, so the capacity awaited below can't come
    // from laying out these rows.
    ASSERT_EQ(count(view, Kind::row), 5);
    // A heading, the 40 rows and the piece after the groups.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.list()->items().capacity() >= 42; }, 3000));
    // Taken after the wait, since growing the list may move its storage. A bare pointer is kept
    // because a copied QList would share the data and make the next write detach into new memory.
    const LibraryList::Item* room = view.list()->items().constData();
    view.setSearch(QStringLiteral("P"));
    EXPECT_EQ(count(view, Kind::row), 40);
    EXPECT_EQ(view.list()->items().constData(), room);
}

TEST_F(LibraryWindow, FoldingClosesTheOpenedEntryAndEmptyStatesTellWhy)
{
    const auto entries = library(3);
    LibraryView view;
    view.resize(452, 640);
    settle();
    // Piece 0 is the heading, so piece 1 is the row of the first entry.
    click(view, 1);
    EXPECT_EQ(view.opened(), entries[0].id());
    // This view is never shown, so isVisible() would be false. isVisibleTo() tells whether the
    // peek would appear if the view did.
    EXPECT_TRUE(view.list()->peek()->isVisibleTo(&view));
    EXPECT_EQ(view.frontCapabilities().libraryOpened, entries[0]);
    click(view, 0); // the heading
    settle();
    EXPECT_EQ(kinds(view), QList<Kind>{Kind::heading});
    EXPECT_EQ(view.opened(), std::nullopt);
    // The fold is kept in the preferences under the group's id, the same setting that can fold a
    // group before a view is made.
    EXPECT_TRUE(Preferences::shared().libraryCollapsed().contains(view.groups()[0].id));

    // A search without a match leaves one empty piece and no heading, even though the folded group
    // still exists.
    view.setSearch(QStringLiteral("nothing like it"));
    EXPECT_EQ(kinds(view), QList<Kind>{Kind::empty});
    // The other empty state needs three things gone: the palettes, the folders and the search
    // text.
    Preferences::shared().setAvailablePalettes({});
    Preferences::shared().setPaletteLocations({});
    view.setSearch(QString());
    settle();
    EXPECT_EQ(kinds(view), QList<Kind>{Kind::empty});
}

TEST_F(LibraryWindow, TilesShowThePaneOfTheOpenedEntry)
{
    const auto entries = library(5);
    // Set before the view is made, so that its first layout is already in tiles.
    Preferences::shared().setLibraryTiles(true);
    LibraryView view;
    view.resize(452, 640);
    settle();
    EXPECT_EQ(count(view, Kind::tile), 5);
    EXPECT_FALSE(view.tilePane()->isVisibleTo(&view));
    // Tiles stand in the order of the entries, so the one after the first belongs to entries[1].
    click(view, kinds(view).indexOf(Kind::tile) + 1);
    settle();
    EXPECT_EQ(view.opened(), entries[1].id());
    ASSERT_TRUE(view.tilePane()->isVisibleTo(&view));
    EXPECT_EQ(view.tilePane()->sizeText(), QStringLiteral("3 COLOURS · GPL"));
    view.setFocus();
    key(&view, Qt::Key_Right);
    // Advancing the fixture's scheduler gives the delayed opening its time without a real wait.
    scheduler.advance(LibraryView::walkDelay);
    EXPECT_EQ(view.opened(), entries[2].id());
}

TEST(LibraryEntryMenuTest, ItemsFollowTheEntryKind)
{
    struct Row {
        const char* name;
        PaletteStore::Entry entry;
        QStringList items;
    };
    const QStringList base{QStringLiteral("Load"), QStringLiteral("Open in New Window"), QStringLiteral("Duplicate")};
    // The fields are name, folder id and file. A file offers Reveal, but one that belongs to a
    // folder has no Move to Trash. The last two rows differ in their name alone, so the name has
    // to decide whether a list can be trashed.
    const std::vector<Row> rows = {
        {"folder file",
         {QStringLiteral("Sea"), QUuid::createUuid(), QStringLiteral("/p/Sea.ase"), std::nullopt},
         base + QStringList{QStringLiteral("Reveal in File Manager")}},
        {"list with a file",
         {QStringLiteral("Mine"), std::nullopt, QStringLiteral("/c/Mine.clr"), std::nullopt},
         base + QStringList{QStringLiteral("Reveal in File Manager"), QStringLiteral("Move to Trash")}},
        {"built-in list", {QStringLiteral("Apple"), std::nullopt, std::nullopt, std::nullopt}, base},
        {"editable list", {QStringLiteral("Dune"), std::nullopt, std::nullopt, std::nullopt},
         base + QStringList{QStringLiteral("Move to Trash")}},
    };
    for (const Row& row : rows) {
        const auto menu = LibraryEntryMenu::build(row.entry, []() -> AppState& { return TaveloApp::frontWorkspace(); });
        QStringList shown;
        for (QAction* action : menu->actions()) {
            // Separators are passed over: the texts and their order are compared, not the
            // grouping.
            if (!action->isSeparator())
                shown << action->text();
        }
        EXPECT_EQ(shown, row.items) << row.name;
    }
}

TEST(LibraryTileCells, MosaicsSpreadTheLastRow)
{
    struct Row {
        qsizetype count;
        int columns;
        int rows;
        double lastWidth;
    };
    const QSizeF size(120, 120);
    // The columns are the square root of the count rounded up, and the rows follow. For 17 colours
    // that is 5 columns and 4 rows: three full rows hold 15, and the 2 left share the width at 60
    // each. For 5 colours, 3 columns leave 2 cells in the second row, again 60 wide.
    const std::vector<Row> rows = {{1, 1, 1, 120}, {3, 2, 2, 120}, {5, 3, 2, 60}, {17, 5, 4, 60}, {256, 16, 16, 7.5}};
    for (const Row& row : rows) {
        const QList<QRectF> cells = LibraryTile::cells(row.count, size);
        ASSERT_EQ(cells.size(), row.count);
        EXPECT_DOUBLE_EQ(cells.front().width(), row.count == 1 ? 120 : 120.0 / row.columns) << row.count;
        EXPECT_DOUBLE_EQ(cells.front().height(), 120.0 / row.rows) << row.count;
        EXPECT_DOUBLE_EQ(cells.back().width(), row.lastWidth) << row.count;
        EXPECT_DOUBLE_EQ(cells.back().right(), 120) << "the last row spans the width: " << row.count;
    }
    // 300 colours draw 256 samples.
    EXPECT_EQ(Ribbon::sampled(QList<TvColor>(300, TvColor(0, 0, 0))).size(), 256);
    EXPECT_TRUE(LibraryTile::cells(0, size).isEmpty());
}

TEST(LibraryPeek, ShownIndicesKeepTheHighlight)
{
    struct Row {
        qsizetype count;
        std::optional<qsizetype> highlight;
        qsizetype last;
        qsizetype size;
    };
    // At most 12 indices are shown. With 30 colours, a highlight at 20 lies past the first 12 and
    // takes the last place; one at 5 is shown already, and one at 40 is past the end, so both
    // leave 11 last. The -1 for no colours is never compared.
    const std::vector<Row> rows = {{0, std::nullopt, -1, 0}, {12, std::nullopt, 11, 12}, {13, std::nullopt, 11, 12},
                                   {30, 20, 20, 12},         {30, 5, 11, 12},            {30, 40, 11, 12}};
    for (const Row& row : rows) {
        const QList<qsizetype> shown = Peek::shownIndices(row.count, row.highlight);
        ASSERT_EQ(shown.size(), row.size) << row.count;
        // back() must not be called on an empty list, which is what no colours give.
        if (row.size > 0) {
            EXPECT_EQ(shown.back(), row.last) << row.count;
        }
    }
    // Half of 255 is 127.5, rounded to 128, hence 80 at the end. An alpha of 0.9995 rounds to 255,
    // which counts as opaque, so the next code has no alpha digits.
    EXPECT_EQ(Peek::codeText(TvColor(1, 0, 0, 0.5)), QStringLiteral("#FF000080"));
    EXPECT_EQ(Peek::codeText(TvColor(1, 0, 0, 0.9995)), QStringLiteral("#FF0000"));
}

TEST_F(LibraryWindow, PeekChipsShowTheBackdropAndAnEdgeNearTheGround)
{
    Peek peek([]() -> AppState& { return TaveloApp::frontWorkspace(); });
    // The theme is asked of the peek itself, so that the ground colour used for the chips is the
    // one the peek compares them with.
    const Palette& theme = ViewEnvironment::palette(&peek);
    const TvColor ground = theme.groundValue();
    // The order matters to the pixels read below: row r starts at y = r * h, and the ground colour
    // stands in the first and the last row because their lines lie on different sides.
    const QList<TvColor> colours{ground, TvColor(0, 0, 0, 0.3), TvColor(1, 0, 0), ground};
    peek.setEntry(PaletteStore::Entry{QStringLiteral("Edges"), std::nullopt, std::nullopt, std::nullopt}, colours,
                  std::nullopt);
    peek.resize(LibraryView::fixedWidth, peek.heightFor(colours.size()));
    const QImage image = peek.grab().toImage();
    const int h = int(Peek::rowHeight);
    const int w = int(Peek::chipWidth);
    // A chip like the ground gets its line on the trailing side and on top (first row).
    EXPECT_NE(image.pixel(w - 1, h / 2), image.pixel(w / 2, h / 2));
    EXPECT_NE(image.pixel(w / 2, 0), image.pixel(w / 2, h / 2));
    // A translucent chip shows the backdrop's cells through it.
    EXPECT_NE(image.pixel(2, h + 14), image.pixel(8, h + 14));
    // A vivid chip needs no line; the last row's gets it below, not on top.
    EXPECT_EQ(image.pixel(w - 1, 2 * h + h / 2), image.pixel(w / 2, 2 * h + h / 2));
    // 4 * h - 1 is the bottom pixel line of the fourth chip, and 3 * h its top one.
    EXPECT_NE(image.pixel(w / 2, 4 * h - 1), image.pixel(w / 2, 3 * h + h / 2));
    EXPECT_EQ(image.pixel(w / 2, 3 * h), image.pixel(w / 2, 3 * h + h / 2));

    // Ribbon bands carry the line on their outer sides too.
    QImage strip(100, 20, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before anything is painted on it.
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    Ribbon::paint(painter, QRectF(0, 0, 100, 20), {ground, TvColor(1, 0, 0)}, std::nullopt, theme);
    painter.end();
    // Each of the two bands is 50 wide, so x = 25 and x = 75 are their middles. The ground band is
    // lined at the top and on the left; the red one has no line at its right edge.
    EXPECT_NE(strip.pixel(25, 0), strip.pixel(25, 10));
    EXPECT_NE(strip.pixel(0, 10), strip.pixel(25, 10));
    EXPECT_EQ(strip.pixel(99, 10), strip.pixel(75, 10));
}

TEST_F(LibraryWindow, TheMenuCommandsReadTheKeyLibraryWindow)
{
    const auto entries = library(2);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    QApplication::setActiveWindow(&view);
    settle();
    // The focus has to be away from the search field here, since typing there changes what the
    // commands see.
    view.list()->setFocus();
    view.setOpened(entries[1].id());
    const auto front = MenuCommands::front();
    ASSERT_TRUE(front);
    EXPECT_TRUE(front->isLibrary);
    EXPECT_EQ(front->libraryOpened, entries[1]);
    EXPECT_EQ(MenuCommands::openedLibraryEntry(), entries[1]);
    // The entry stays opened in the view; moving the focus to the field is enough for the commands
    // to stop seeing it.
    view.searchField()->setFocus();
    EXPECT_TRUE(MenuCommands::front()->libraryTyping);
    EXPECT_EQ(MenuCommands::openedLibraryEntry(), std::nullopt) << "Return in the field loads nothing";
    // The active window belongs to the whole application, so it is cleared for the tests that
    // follow.
    QApplication::setActiveWindow(nullptr);
}
