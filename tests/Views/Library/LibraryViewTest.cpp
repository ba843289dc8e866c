// The library window on the offscreen platform: what the list lays out, the
// caps and folds, the empty states, the keys and their walks, the entry menu,
// the mosaic cells and the peek's rows.
#include "Views/Workspace/WindowFixture.h"

#include "Platform/ManualScheduler.h"
#include "Platform/Scheduler.h"
#include "Services/PaletteCache.h"
#include "Services/PaletteExport.h"
#include "Services/Typeface.h"
#include "Views/Library/LibraryEntryMenu.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibraryMatchRow.h"
#include "Views/Library/LibrarySearchRow.h"
#include "Views/Library/LibraryTile.h"
#include "Views/Library/LibraryTilePane.h"
#include "Views/Library/LibraryView.h"
#include "Views/Library/Peek.h"
#include "Views/Library/Ribbon.h"
#include "App/MenuCommands.h"
#include "App/TaveloApp.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <utility>
#include <QTest>

namespace {

using Kind = LibraryList::Item::Kind;

class LibraryWindow : public WindowFixture {
protected:
    QTemporaryDir dir;
    PaletteLocation folder;
    ManualScheduler scheduler;
    QStringList savedCollapsed;
    QStringList savedExpanded;

    void SetUp() override
    {
        WindowFixture::SetUp();
        Scheduler::setShared(&scheduler);
        PaletteCache::shared().clear();
        folder.nickname = QStringLiteral("Swatches");
        folder.path = dir.path();
        auto& p = Preferences::shared();
        savedCollapsed = p.libraryCollapsed();
        savedExpanded = p.libraryExpanded();
        p.setLibraryCollapsed({});
        p.setLibraryExpanded({});
        p.setLibraryTiles(false);
        p.setLibraryMatch(QStringLiteral("close"));
        p.setLibrarySortByDate(false);
        p.setLibrarySortByName(true);
        p.setLibrarySortAscending(true);
        p.setPaletteLocations({folder});
    }

    void TearDown() override
    {
        Scheduler::setShared(nullptr);
        auto& p = Preferences::shared();
        p.setLibraryCollapsed(savedCollapsed);
        p.setLibraryExpanded(savedExpanded);
        p.setLibraryTiles(false);
        PaletteCache::shared().clear();
        WindowFixture::TearDown();
    }

    PaletteStore::Entry palette(const QString& name, int colours)
    {
        const QString path = dir.path() + u'/' + name + QStringLiteral(".gpl");
        const auto c = distinctColours(colours);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(*PaletteExport::data(ExportFormat::gpl, QList<TvColor>(c.begin(), c.end()), {}, name, {}));
        return {name, folder.id, path, std::nullopt};
    }

    // `n` palettes P01…, listed.
    QList<PaletteStore::Entry> library(int n)
    {
        QList<PaletteStore::Entry> entries;
        for (int i = 1; i <= n; ++i)
            entries << palette(QStringLiteral("P%1").arg(i, 2, 10, QChar(u'0')), 3);
        Preferences::shared().setAvailablePalettes(entries);
        return entries;
    }

    static QList<Kind> kinds(const LibraryView& view)
    {
        QList<Kind> out;
        for (const auto& item : view.list()->items())
            out << item.kind;
        return out;
    }

    static qsizetype count(const LibraryView& view, Kind kind)
    {
        return kinds(view).count(kind);
    }

    // Clicks an item of the list by its index.
    static void click(LibraryView& view, qsizetype index)
    {
        const QRectF r = view.list()->items()[index].rect;
        const QPoint at(int(r.left() + 5), int(r.center().y()) - view.list()->verticalScrollBar()->value());
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, at);
    }

    static void key(QWidget* target, int key, Qt::KeyboardModifiers mods = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(target, &press);
    }
};

} // namespace

// While open, the window has its listing read into the palette cache, and
// again for each new listing: a palette added later is read too.
TEST_F(LibraryWindow, TheOpenWindowReadsEachNewListingIntoTheCache)
{
    QList<PaletteStore::Entry> entries = library(3);
    // Folded: no row is drawn, which would read its palette itself.
    Preferences::shared().setLibraryCollapsed({folder.id.toString(QUuid::WithoutBraces).toUpper()});
    LibraryView view;
    view.resize(452, 640);
    view.show();
    const auto cached = [](const QList<PaletteStore::Entry>& list) {
        return std::all_of(list.begin(), list.end(),
                           [](const PaletteStore::Entry& e) { return PaletteCache::shared().contains(e); });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return cached(entries); }, 3000));
    entries << palette(QStringLiteral("P04"), 2);
    ASSERT_FALSE(PaletteCache::shared().contains(entries.back()));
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
    view.setSearch(QStringLiteral("p"));
    settle();
    LibraryList& list = *view.list();
    ASSERT_EQ(count(view, Kind::row), 40);
    const TvColor band = distinctColours(3).front();
    const QColor first = QColor::fromRgbF(float(band.r), float(band.g), float(band.b));
    for (const int scrolled : {0, 137, 1000, list.verticalScrollBar()->maximum()}) {
        SCOPED_TRACE(scrolled);
        list.verticalScrollBar()->setValue(scrolled);
        settle();
        const QImage image = list.viewport()->grab().toImage();
        int rows = 0;
        for (const auto& item : list.items()) {
            const int y = int(item.rect.center().y()) - list.verticalScrollBar()->value();
            if (item.kind != Kind::row || y < 0 || y >= image.height())
                continue;
            ++rows;
            EXPECT_EQ(QColor(image.pixel(4, y)).name(), first.name()) << list.entryOf(item).name.toStdString();
        }
        EXPECT_GE(rows, 8);
    }
}

TEST_F(LibraryWindow, CapsShowFiveThenAllThenFewer)
{
    library(9);
    LibraryView view;
    view.resize(452, 640);
    settle();
    EXPECT_EQ(count(view, Kind::row), 5);
    ASSERT_EQ(count(view, Kind::more), 1);
    const qsizetype more = kinds(view).indexOf(Kind::more);
    EXPECT_EQ(view.list()->items()[more].hidden, 4);
    click(view, more);
    settle();
    EXPECT_EQ(count(view, Kind::row), 9);
    EXPECT_EQ(count(view, Kind::fewer), 1);
    click(view, kinds(view).indexOf(Kind::fewer));
    settle();
    EXPECT_EQ(count(view, Kind::row), 5);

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
    ASSERT_EQ(count(view, Kind::row), 5);
    // A heading, the 40 rows and the piece after the groups.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.list()->items().capacity() >= 42; }, 3000));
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
    click(view, 1);
    EXPECT_EQ(view.opened(), entries[0].id());
    EXPECT_TRUE(view.list()->peek()->isVisibleTo(&view));
    EXPECT_EQ(view.frontCapabilities().libraryOpened, entries[0]);
    click(view, 0); // the heading
    settle();
    EXPECT_EQ(kinds(view), QList<Kind>{Kind::heading});
    EXPECT_EQ(view.opened(), std::nullopt);
    EXPECT_TRUE(Preferences::shared().libraryCollapsed().contains(view.groups()[0].id));

    view.setSearch(QStringLiteral("nothing like it"));
    EXPECT_EQ(kinds(view), QList<Kind>{Kind::empty});
    Preferences::shared().setAvailablePalettes({});
    Preferences::shared().setPaletteLocations({});
    view.setSearch(QString());
    settle();
    EXPECT_EQ(kinds(view), QList<Kind>{Kind::empty});
}

TEST_F(LibraryWindow, KeysWalkOpenAndLoad)
{
    const auto entries = library(4);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    view.setFocus();
    ASSERT_FALSE(view.searchField()->hasFocus());
    key(&view, Qt::Key_Down);
    EXPECT_EQ(view.opened(), entries[0].id()) << "nothing opened: the first";
    key(&view, Qt::Key_Down);
    EXPECT_EQ(view.opened(), std::nullopt) << "the previous closes at once";
    key(&view, Qt::Key_Down);
    scheduler.advance(LibraryView::walkDelay);
    EXPECT_EQ(view.opened(), entries[2].id()) << "a walk in the gap goes on from the pending one";
    key(&view, Qt::Key_End);
    scheduler.advance(LibraryView::walkDelay);
    EXPECT_EQ(view.opened(), entries[3].id());
    key(&view, Qt::Key_Down);
    EXPECT_EQ(view.opened(), entries[3].id()) << "the last stays put";
    key(&view, Qt::Key_Left);
    EXPECT_EQ(view.opened(), entries[3].id()) << "no sideways step in the list";

    AppState& front = TaveloApp::frontWorkspace();
    windows[&front] = 9;
    key(&view, Qt::Key_Return);
    EXPECT_EQ(front.currentPaletteName(), QStringLiteral("P04"));

    // Keypad Enter and modified arrows are not the library's.
    EXPECT_FALSE(LibraryView::keyFor(QKeyEvent(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier)));
    EXPECT_FALSE(LibraryView::keyFor(QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier)));
    EXPECT_TRUE(LibraryView::keyFor(QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::KeypadModifier)));
    // D by its place: keycode 40 types another letter on some layouts.
    const QKeyEvent placed(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier, 40, 0, 0);
    ASSERT_TRUE(LibraryView::keyFor(placed));
    EXPECT_EQ(LibraryView::keyFor(placed)->kind, LibraryDerivation::Key::Kind::duplicate);
}

TEST_F(LibraryWindow, TheSearchFieldKeepsItsKeysAndDownLeavesIt)
{
    const auto entries = library(2);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    settle();
    view.searchField()->setFocus();
    ASSERT_TRUE(view.searchField()->hasFocus());
    EXPECT_TRUE(view.frontCapabilities().libraryTyping);
    key(view.searchField(), Qt::Key_Return);
    EXPECT_EQ(view.opened(), std::nullopt);
    key(view.searchField(), Qt::Key_Down);
    EXPECT_FALSE(view.searchField()->hasFocus());
    EXPECT_EQ(view.opened(), entries[0].id());

    // A key in another window never reaches the library.
    QWidget workspace;
    workspace.show();
    key(&workspace, Qt::Key_Down);
    EXPECT_EQ(view.opened(), entries[0].id());
}

TEST_F(LibraryWindow, TheSearchLineCountsSortsAndTakesDroppedText)
{
    library(3);
    LibraryView view;
    view.resize(452, 640);
    settle();
    auto* row = view.searchRow();
    EXPECT_EQ(view.searchField()->placeholderText(), QStringLiteral("Search 3 palettes, a swatch name, or a colour"));
    EXPECT_TRUE(row->sortKey()->isVisibleTo(&view));
    EXPECT_EQ(row->sortKey()->glyphText(), QStringLiteral("A–Z"));
    row->sortKey()->click();
    settle();
    EXPECT_EQ(row->sortKey()->glyphText(), QStringLiteral("BY SIZE"));
    EXPECT_EQ(row->direction()->symbol(), QStringLiteral("chevron.down"));

    QMimeData dropped;
    dropped.setText(QStringLiteral("  P0\n\n 2 "));
    EXPECT_TRUE(view.takeDroppedSearch(&dropped));
    EXPECT_EQ(view.search(), QStringLiteral("P0 2"));
    EXPECT_FALSE(row->sortKey()->isVisibleTo(&view));
    EXPECT_EQ(row->count()->text(), QStringLiteral("0 MATCHES"));
    QMimeData nothing;
    EXPECT_FALSE(view.takeDroppedSearch(&nothing));
    EXPECT_EQ(view.search(), QStringLiteral("P0 2")) << "a refused drop keeps the search";

    view.setSearch(QStringLiteral("#FF0000"));
    EXPECT_TRUE(view.matchRow()->isVisibleTo(&view));
    EXPECT_TRUE(row->swatch()->isVisibleTo(&view));
    EXPECT_TRUE(row->count()->text().endsWith(QStringLiteral("CLOSE TO IT")));
    EXPECT_TRUE(view.matchRow()->segments()[1]->isOn());
    view.matchRow()->segments()[2]->click();
    settle();
    EXPECT_EQ(Preferences::shared().libraryMatch(), QStringLiteral("hue"));
    EXPECT_EQ(view.matchRow()->explanation()->text(), QStringLiteral("within 10° on the wheel, at any lightness"));
}

// The search field draws no ground of its own: the window's shows through
// it, in either scheme, and its placeholder is drawn on it; it is as tall
// as its line.
TEST_F(LibraryWindow, TheSearchFieldShowsTheWindowsGroundUnderItsPlaceholder)
{
    library(3);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        LibraryView view;
        ViewEnvironment::setScheme(&view, dark ? ColorScheme::dark : ColorScheme::light);
        view.resize(452, 640);
        settle();
        const QImage image = view.grab().toImage();
        QLineEdit* field = view.searchField();
        const QRect at(field->mapTo(&view, QPoint(0, 0)), field->size());
        ASSERT_GT(at.width(), 40);
        // Beside the field, in its row: the window's ground.
        const QColor ground = image.pixelColor(view.searchRow()->mapTo(&view, QPoint(2, at.center().y() - view.searchRow()->y())));
        // The field's trailing end, past its placeholder.
        EXPECT_EQ(image.pixelColor(at.right() - 2, at.center().y()), ground);
        EXPECT_EQ(image.pixelColor(at.right() - 2, at.top() + 1), ground);
        bool drawn = false;
        for (int x = at.left(); x < at.left() + at.width() / 2 && !drawn; ++x)
            for (int y = at.top(); y <= at.bottom() && !drawn; ++y)
                drawn = image.pixelColor(x, y) != ground;
        EXPECT_TRUE(drawn) << "the placeholder is drawn";
        // No taller than its line: no room is kept for a frame it does not draw.
        const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_EQ(caret.height(), field->height());
    }
}

TEST_F(LibraryWindow, TheCountIsSetInTheTrackedMonoFaceAtTheTypeSizeInForce)
{
    // The row sets the count's font only when it differs, so that typing
    // does not shape the count twice: it must still be set, tracked, and
    // follow each type size.
    library(3);
    auto& p = Preferences::shared();
    const TypeSize saved = p.typeSize();
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    TextLine* count = view.searchRow()->count();
    const auto tracked = [] {
        QFont font = Typeface::mono(9.5, QFont::Normal);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
        return font;
    };
    QString search = QStringLiteral("P");
    view.setSearch(search);
    settle();
    for (const TypeSize size : allCases<TypeSize>()) {
        p.setTypeSize(size);
        settle();
        search += u'0';
        view.setSearch(search); // typed on at that size
        settle();
        const std::string trace = caseName(size).toStdString();
        EXPECT_EQ(count->textFont(), tracked()) << trace;
        EXPECT_NEAR(count->textFont().letterSpacing(), 1.3, 0.01) << trace;
        EXPECT_EQ(count->textFont().letterSpacingType(), QFont::AbsoluteSpacing) << trace;
        EXPECT_EQ(count->textFont().pointSizeF(), tracked().pointSizeF()) << trace;
    }
    p.setTypeSize(saved);
}

TEST_F(LibraryWindow, DroppedSwatchesAndColoursBecomeTheSearch)
{
    library(2);
    LibraryView view;
    settle();
    AppState& state = make();
    state.setCustomPalette({TvColor(1, 0, 0)});
    const SwatchDrag::Flight flight{TvColor(0, 0.5, 1), QStringLiteral("ignored"),
                                    SwatchDrag::Flight::Origin::palette(state.id(), QUuid::createUuid()), false};
    SwatchDrag::begin(flight);
    QMimeData carried;
    carried.setText(QStringLiteral("not read"));
    // Ours only when the drag started here: else its text is taken.
    EXPECT_TRUE(view.takeDroppedSearch(&carried, false));
    EXPECT_EQ(view.search(), QStringLiteral("not read"));
    EXPECT_TRUE(view.takeDroppedSearch(&carried, true));
    EXPECT_TRUE(view.search().contains(QStringLiteral("0080FF"), Qt::CaseInsensitive)) << view.search().toStdString();
    SwatchDrag::end();

    QMimeData colourOnly;
    colourOnly.setColorData(QColor::fromRgbF(1, 0, 0, 0.5));
    EXPECT_TRUE(view.takeDroppedSearch(&colourOnly, false));
    settle();
    EXPECT_EQ(view.search(), QStringLiteral("#FF000080"));
}

TEST_F(LibraryWindow, TilesShowThePaneOfTheOpenedEntry)
{
    const auto entries = library(5);
    Preferences::shared().setLibraryTiles(true);
    LibraryView view;
    view.resize(452, 640);
    settle();
    EXPECT_EQ(count(view, Kind::tile), 5);
    EXPECT_FALSE(view.tilePane()->isVisibleTo(&view));
    click(view, kinds(view).indexOf(Kind::tile) + 1);
    settle();
    EXPECT_EQ(view.opened(), entries[1].id());
    ASSERT_TRUE(view.tilePane()->isVisibleTo(&view));
    EXPECT_EQ(view.tilePane()->sizeText(), QStringLiteral("3 COLOURS · GPL"));
    view.setFocus();
    key(&view, Qt::Key_Right);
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
    const std::vector<Row> rows = {{0, std::nullopt, -1, 0}, {12, std::nullopt, 11, 12}, {13, std::nullopt, 11, 12},
                                   {30, 20, 20, 12},         {30, 5, 11, 12},            {30, 40, 11, 12}};
    for (const Row& row : rows) {
        const QList<qsizetype> shown = Peek::shownIndices(row.count, row.highlight);
        ASSERT_EQ(shown.size(), row.size) << row.count;
        if (row.size > 0) {
            EXPECT_EQ(shown.back(), row.last) << row.count;
        }
    }
    EXPECT_EQ(Peek::codeText(TvColor(1, 0, 0, 0.5)), QStringLiteral("#FF000080"));
    EXPECT_EQ(Peek::codeText(TvColor(1, 0, 0, 0.9995)), QStringLiteral("#FF0000"));
}

TEST_F(LibraryWindow, PeekChipsShowTheBackdropAndAnEdgeNearTheGround)
{
    Peek peek([]() -> AppState& { return TaveloApp::frontWorkspace(); });
    const Palette& theme = ViewEnvironment::palette(&peek);
    const TvColor ground = theme.groundValue();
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
    EXPECT_NE(image.pixel(w / 2, 4 * h - 1), image.pixel(w / 2, 3 * h + h / 2));
    EXPECT_EQ(image.pixel(w / 2, 3 * h), image.pixel(w / 2, 3 * h + h / 2));

    // Ribbon bands carry the line on their outer sides too.
    QImage strip(100, 20, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    Ribbon::paint(painter, QRectF(0, 0, 100, 20), {ground, TvColor(1, 0, 0)}, std::nullopt, theme);
    painter.end();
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
    view.list()->setFocus();
    view.setOpened(entries[1].id());
    const auto front = MenuCommands::front();
    ASSERT_TRUE(front);
    EXPECT_TRUE(front->isLibrary);
    EXPECT_EQ(front->libraryOpened, entries[1]);
    EXPECT_EQ(MenuCommands::openedLibraryEntry(), entries[1]);
    view.searchField()->setFocus();
    EXPECT_TRUE(MenuCommands::front()->libraryTyping);
    EXPECT_EQ(MenuCommands::openedLibraryEntry(), std::nullopt) << "Return in the field loads nothing";
    QApplication::setActiveWindow(nullptr);
}

TEST_F(LibraryWindow, OpeningFoldingAndTheTilePaneEaseUnlessMotionIsReduced)
{
    library(3);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    hints.setValues({}); // motion allowed
    LibraryList& list = *view.list();
    ASSERT_EQ(kinds(view), (QList<Kind>{Kind::heading, Kind::row, Kind::row, Kind::row}));
    const double third = list.items()[3].rect.top();
    const auto done = [&] { return !list.isMoving(); };

    click(view, 1);
    EXPECT_TRUE(list.isMoving());
    EXPECT_GT(list.items()[3].rect.top(), third) << "clicks and keys already meet the new layout";
    const QWidget* clip = list.peek()->parentWidget();
    EXPECT_LT(clip->height(), list.peek()->height()) << "the peek slides down from under its row";
    EXPECT_TRUE(QTest::qWaitFor(done, 2000));
    EXPECT_EQ(clip->height(), list.peek()->height());

    click(view, 0); // the heading folds, easing
    EXPECT_TRUE(list.isMoving());
    EXPECT_EQ(kinds(view), QList<Kind>{Kind::heading});
    EXPECT_TRUE(QTest::qWaitFor(done, 2000));

    click(view, 0);
    EXPECT_TRUE(QTest::qWaitFor(done, 2000));
    Preferences::shared().setLibraryTiles(true);
    settle();
    const QWidget* host = view.tilePane()->parentWidget();
    view.setFocus();
    key(&view, Qt::Key_Down); // a walk opens the first tile: the pane rises
    ASSERT_TRUE(view.tilePane()->isVisibleTo(&view));
    EXPECT_LT(host->height(), view.tilePane()->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return host->height() == view.tilePane()->height(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor(done, 2000));

    hints.setValues({.reduceMotion = true});
    view.setOpened(std::nullopt, LibraryView::Motion::eased);
    EXPECT_FALSE(view.tilePane()->isVisibleTo(&view)) << "with reduce motion the pane goes at once";
    Preferences::shared().setLibraryTiles(false);
    settle();
    click(view, 1);
    EXPECT_FALSE(list.isMoving());
    EXPECT_EQ(list.peek()->parentWidget()->height(), list.peek()->height());
}

// A hover fades in and out by redrawing its rows alone: whatever the pointer
// did, with the list scrolled part of a row, the window then shows what a
// paint of the whole of it shows.
TEST_F(LibraryWindow, AHoverFadeLeavesTheWindowAsAWholePaintDrawsIt)
{
    library(40);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    view.setSearch(QStringLiteral("p"));
    settle();
    hints.setValues({}); // motion allowed
    LibraryList& list = *view.list();
    list.verticalScrollBar()->setValue(137);
    settle();
    const auto shown = [&] { return view.screen()->grabWindow(view.winId()).toImage(); };
    const auto rowAt = [&](qsizetype nth) {
        qsizetype seen = 0;
        for (const auto& item : list.items()) {
            const int y = int(item.rect.center().y()) - list.verticalScrollBar()->value();
            if (item.kind == Kind::row && y > 0 && seen++ == nth)
                return QPoint(40, y);
        }
        return QPoint();
    };
    const auto fadedOut = [&] {
        QTest::qWait(int(LibraryList::hoverSeconds * 1000) + 200);
        // And the window still: a fade held back by a stall of the event loop
        // (a write to disk beside it) ends later.
        QImage before = shown();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QTest::qWait(50);
                QImage now = shown();
                return std::exchange(before, now) == now;
            },
            3000))
            << "the window settles";
    };
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        fadedOut();
        const QImage partly = shown();
        view.repaint();
        const QImage whole = shown();
        ASSERT_FALSE(whole.isNull());
        EXPECT_EQ(partly, whole);
    };
    QTest::mouseMove(list.viewport(), rowAt(2));
    check("into a row");
    QTest::mouseMove(list.viewport(), rowAt(3));
    QTest::qWait(40);
    QTest::mouseMove(list.viewport(), rowAt(5));
    check("over the next row and on, before the fades end");
    QTest::mouseMove(list.viewport(), rowAt(4));
    QTest::qWait(30);
    QTest::mouseMove(list.viewport(), rowAt(5));
    check("back into the row fading out");
    view.setSearch(QStringLiteral("p1"));
    check("other rows under the pointer");
    QTest::mouseMove(&view, QPoint(10, 10));
    check("out of the list");
}

namespace {

// Calls `seen` with each event `watched` receives.
class EventWatch : public QObject {
public:
    EventWatch(QObject* watched, std::function<void(QEvent*)> seen) : m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_seen(event);
        return false;
    }

private:
    std::function<void(QEvent*)> m_seen;
};

} // namespace

// A hover's fade redraws only what its tint changes: at each step every
// pixel that changes lies in what the list asked to redraw, and painting only
// that over the window as it stood gives what painting the whole of it gives.
// Run at ratio 1 and, as its own test, at ratio 2.
TEST_F(LibraryWindow, AHoverStepRedrawsEveryPixelItChangesAndPaintsThemAsAWholePaintDoes)
{
    // Marks stacked above and below reach into the rows beside theirs; a
    // long name is cut again when the Load button comes and goes; an empty
    // palette's ribbon lets the tint through.
    const QString above = QString(10, QChar(0x0301));
    const QString below = QString(10, QChar(0x0323));
    QList<PaletteStore::Entry> entries;
    entries << palette(QStringLiteral("A first plain one"), 3)
            << palette(QStringLiteral("Ba") + above + QStringLiteral("ked e") + below + QStringLiteral("arth"), 4)
            << palette(QStringLiteral("Calm"), 5)
            << palette(QStringLiteral("Dusk over the long water meadows at evening"), 6)
            << palette(QStringLiteral("Empty"), 0)
            << palette(QStringLiteral("Fo") + below + QStringLiteral("g"), 3)
            << palette(QStringLiteral("Gl") + above + QStringLiteral("ow"), 3)
            << palette(QStringLiteral("Last of all, and long enough to be cut"), 7);
    Preferences::shared().setAvailablePalettes(entries);
    auto& p = Preferences::shared();
    const Appearance saved = p.appearance();

    struct Step {
        const char* what;
        int from; // the row the pointer leaves (-1: none)
        int to;   // the row it enters
        double inA, outA, inB, outB;
    };
    const Step steps[] = {
        {"the first row fades in", -1, 0, 0.25, 0, 0.5, 0},
        {"its Load button comes", -1, 0, 0, 0, 0.2, 0},
        {"two rows at once, one with stacked marks", 0, 1, 0.3, 0.7, 0.55, 0.45},
        {"the row beside stacked marks", 1, 2, 0.4, 0.6, 0.6, 0.4},
        {"a long name cut again as the button goes", 3, 2, 0.8, 0.2, 0.9, 0},
        {"a long name cut again as the button comes", 2, 3, 0, 1, 0.1, 1},
        {"an empty palette's ribbon", 3, 4, 0.3, 0.7, 0.6, 0.4},
        {"marks below, then above", 5, 6, 0.5, 0.5, 0.75, 0.25},
        {"the last row", 6, 7, 0.2, 0.8, 1, 0},
    };
    for (const Appearance scheme : {Appearance::light, Appearance::dark}) {
        p.setAppearance(scheme);
        LibraryView view;
        view.resize(452, 640);
        view.show();
        settle();
        LibraryList& list = *view.list();
        list.setFocus();
        settle();
        const QList<Fade*> fades = list.viewport()->findChildren<Fade*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(fades.size(), 2);
        Fade& in = *fades[0];
        Fade& out = *fades[1];
        const double ratio = view.devicePixelRatioF();
        const QPoint corner = list.viewport()->mapTo(&view, QPoint());
        const QRect shownList(corner, list.viewport()->size());
        const auto whole = [&] {
            QImage image((QSizeF(view.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::black);
            view.render(&image);
            return image;
        };
        // A point of the row, a new one at each move: a move to where the
        // pointer stands is no move.
        int moves = 0;
        const auto rowAt = [&](int nth) {
            int seen = 0;
            for (const auto& item : list.items()) {
                if (item.kind == Kind::row && seen++ == nth)
                    return QPoint(250 + moves++ % 100, int(item.rect.center().y()) - list.verticalScrollBar()->value());
            }
            ADD_FAILURE() << "no row " << nth;
            return QPoint();
        };
        QRegion asked;
        EventWatch watch(list.viewport(), [&](QEvent* event) {
            if (event->type() == QEvent::Paint)
                asked += static_cast<QPaintEvent*>(event)->region();
        });
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.what) + (scheme == Appearance::dark ? ", dark" : ", light"));
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(list.viewport(), &leave);
            settle();
            if (step.from >= 0) {
                QTest::mouseMove(list.viewport(), rowAt(step.from));
                settle();
            }
            const QPoint to = rowAt(step.to);
            QTest::mouseMove(list.viewport(), to);
            settle();
            ASSERT_TRUE(list.hovered());
            ASSERT_EQ(list.itemAt(to), list.hovered());
            ASSERT_EQ(in.target(), 1.0);
            in.jump(step.inA);
            out.jump(step.outA);
            settle();
            const QImage before = whole();
            asked = QRegion();
            in.jump(step.inB);
            out.jump(step.outB);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            const QRegion redrawn = asked.translated(corner);
            ASSERT_FALSE(redrawn.isEmpty());
            const QImage after = whole();
            // Every pixel the step changes is one it asked to redraw.
            qsizetype changed = 0;
            qsizetype outside = 0;
            for (int y = 0; y < after.height(); ++y) {
                for (int x = 0; x < after.width(); ++x) {
                    const QPoint at(int(x / ratio), int(y / ratio));
                    if (!shownList.contains(at) || before.pixel(x, y) == after.pixel(x, y))
                        continue;
                    ++changed;
                    if (!redrawn.contains(at))
                        ++outside;
                }
            }
            EXPECT_GT(changed, 0);
            EXPECT_EQ(outside, 0) << "of " << changed << " changed pixels";
            // Painting only that over the window as it stood gives the whole paint.
            QImage partly = before;
            // (render() puts the region's corner at the offset it is given.)
            view.render(&partly, redrawn.boundingRect().topLeft(), redrawn);
            qsizetype wrong = 0;
            QRect where;
            for (int y = 0; y < after.height(); ++y) {
                for (int x = 0; x < after.width(); ++x) {
                    const QPoint at(int(x / ratio), int(y / ratio));
                    if (shownList.contains(at) && partly.pixel(x, y) != after.pixel(x, y)) {
                        ++wrong;
                        where |= QRect(at, QSize(1, 1));
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "pixels, within " << where.x() << ',' << where.y() << ' ' << where.width() << 'x'
                                << where.height();
        }
    }
    p.setAppearance(saved);
}

// The Load button's ground is drawn from a kept picture: wherever the row
// stands within a device pixel, and in either scheme, its rounded ends are
// what drawing the button there gives.
TEST_F(LibraryWindow, ALoadButtonsEndsAreTheButtonDrawnWhereverItsRowStands)
{
    library(3);
    auto& p = Preferences::shared();
    const Appearance saved = p.appearance();
    p.setAppearance(Appearance::light);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    LibraryList& list = *view.list();
    // The scheme changes with the window open: the button takes the new one.
    for (const Appearance scheme : {Appearance::light, Appearance::dark}) {
        p.setAppearance(scheme);
        settle();
        const auto row = std::find_if(list.items().begin(), list.items().end(),
                                      [](const LibraryList::Item& item) { return item.kind == Kind::row; });
        ASSERT_NE(row, list.items().end());
        const QPoint corner = list.viewport()->mapTo(&view, QPoint(0, -list.verticalScrollBar()->value()));
        // A new place in each scheme: a move to where the pointer stands is no move.
        const int pointerX = scheme == Appearance::dark ? 260 : 250;
        QTest::mouseMove(list.viewport(),
                         QPoint(pointerX, int(row->rect.center().y()) - list.verticalScrollBar()->value()));
        settle();
        for (Fade* fade : list.viewport()->findChildren<Fade*>(Qt::FindDirectChildrenOnly))
            fade->jump(fade->target());
        settle();
        const QColor seal = ViewEnvironment::palette(&list).seal;
        const QRectF button = LibraryList::loadButton(row->rect).translated(corner);
        // The ends beside the word, where only the ground is drawn.
        const double word = QFontMetricsF(Typeface::sans(9.5, QFont::Normal)).horizontalAdvance(QStringLiteral("Load"));
        const double end = (button.width() - word) / 2 - 1;
        // At each density, the same place twice: the second draws from what
        // the first kept.
        for (const double ratio : {1.0, 2.0}) {
            for (const double shift : {0.0, 0.25, 0.5, 0.25}) {
                SCOPED_TRACE(std::to_string(ratio) + "x, " + std::to_string(shift) +
                             (scheme == Appearance::dark ? ", dark" : ", light"));
                QImage shown((QSizeF(view.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                shown.setDevicePixelRatio(ratio);
                shown.fill(Qt::black);
                {
                    QPainter painter(&shown);
                    painter.translate(0, shift);
                    view.render(&painter);
                }
                const QRectF placed = button.translated(0, shift);
                // The row's tint beside the button, then the button drawn on it.
                QImage drawn = shown;
                {
                    const QColor tint =
                        shown.pixelColor(int((placed.right() + 7) * ratio), int(placed.center().y() * ratio));
                    QPainter painter(&drawn);
                    painter.fillRect(placed.adjusted(-2, -2, 2, 2), tint);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(seal);
                    painter.drawRoundedRect(placed, 7, 7);
                }
                qsizetype compared = 0;
                const QRect box =
                    QRectF(placed.topLeft() * ratio, placed.size() * ratio).adjusted(-1, -1, 1, 1).toAlignedRect();
                for (int y = box.top(); y <= box.bottom(); ++y) {
                    for (int x = box.left(); x <= box.right(); ++x) {
                        if ((x + 1) / ratio > placed.left() + end && x / ratio < placed.right() - end)
                            continue;
                        ++compared;
                        ASSERT_EQ(shown.pixel(x, y), drawn.pixel(x, y)) << "at " << x << ',' << y;
                    }
                }
                EXPECT_GT(compared, 200 * ratio * ratio);
            }
        }
    }
    p.setAppearance(saved);
}
