/*
 * Drives the drop zones by hand, without a real drag: a test builds a DragInfo from a colour
 * flight or a list of files and passes it to a zone's classify, targeted and perform, or to
 * DropZones::paletteOperation. The expected results say what each zone takes, whether it copies,
 * moves or reorders, and what the palette holds afterwards. The router test puts zones that only
 * write to a log on a scrolled list of rows, to pin down which zone is chosen and in what order it
 * is told. Drag state is shared between tests, so the fixture ends the drag after each one.
 */
#include "Views/Kit/Drops/DropRouter.h"
#include "Views/Kit/Drops/DropZones.h"
#include "Views/Kit/Swatches/SwatchDrag.h"

#include "Bench/Bench.h"
#include "Views/Workspace/WindowFixture.h"
#include "Workspace/PaletteDrag.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

using Kind = DropZone::Kind;
using Flight = SwatchDrag::Flight;
using Origin = Flight::Origin;

class DropZonesTest : public WindowFixture {
protected:
    void TearDown() override
    {
        // Ends a drag a test left under way, while the fixture's windows are still up. Both the
        // recorded flight and the bench's dragged column outlive a test body, and would colour the
        // next test's results.
        SwatchDrag::end();
        WindowFixture::TearDown();
    }

    // By default the drag offers both copy and move, which leaves the choice to the Ctrl key.
    // Passing a single action instead tests what the zone does when the source leaves no choice.
    static DragInfo colour(const Flight& flight, bool ctrl = false, Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction)
    {
        DragInfo info;
        info.flight = flight;
        info.possible = possible;
        info.modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
        return info;
    }

    // A palette file that exists: only files that exist are taken.
    static QString aFile()
    {
        const QString path = TestSupport::homeDir() + QStringLiteral("/a.gpl");
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write("GIMP Palette\n");
        return path;
    }

    DragInfo files(const QStringList& paths)
    {
        // DragInfo gets only a bare pointer, so the fixture keeps the data alive until the test is
        // over. The vector may reallocate as more are added, which moves the unique_ptrs and not
        // the QMimeData they point to. The reference itself is good only until the next
        // emplace_back.
        auto& mime = mimes.emplace_back(std::make_unique<QMimeData>());
        QList<QUrl> urls;
        for (const auto& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime->setUrls(urls);
        DragInfo info;
        info.mime = mime.get();
        return info;
    }

    // A palette whose swatches have identities, as a loaded one has.
    AppState& withIDs(int n)
    {
        AppState& state = builder(n);
        // Tests pair customPalette()[i] with paletteSwatchIDs()[i] to describe a swatch's origin,
        // so the identities must be there before a flight is built.
        state.resetPaletteSwatchIDs();
        return state;
    }

    // Owns the data behind each DragInfo made by files().
    std::vector<std::unique_ptr<QMimeData>> mimes;
};

// Must not be one of the colours builder() makes: the palette refuses a colour it already holds,
// and the copy case below expects this one to be accepted.
const TvColor teal(0, 0.5, 0.5);

} // namespace

TEST_F(DropZonesTest, WorkspaceWindowClassifiesByOriginModeAndFiles)
{
    AppState& palette = withIDs(2);
    AppState& other = withIDs(3);
    AppState& bands = make();
    bands.setFirst(teal);
    bands.setMode(HarmonyMode::triadic);
    // The palette id in the origin is what sets this flight apart from the next: a window has
    // nothing to do with its own swatch, but takes one from another window.
    const Flight mine{palette.customPalette()[0], {}, Origin::palette(palette.id(), palette.paletteSwatchIDs()[0]), false};
    const Flight theirs{teal, {}, Origin::palette(other.id(), other.paletteSwatchIDs()[0]), false};
    const Flight benchColour{teal, {}, Origin::bench(QUuid::createUuid()), false};
    // A single path in this folder turns the whole drop away, although a.gpl beside it is accepted
    // when it comes alone.
    const QString ownFile = PaletteDrag::folderPath() + QStringLiteral("/Sea.gpl");

    struct Case {
        const char* name;
        AppState* state;
        DragInfo info;
        Kind kind;
    };
    // The bands row takes its expectation from seedDropRole(), so it holds whether or not the mode
    // has a role for a dropped colour to fill.
    const std::vector<Case> cases{
        {"own swatch", &palette, colour(mine), Kind::nothing},
        {"another window's swatch", &palette, colour(theirs), Kind::swatch},
        {"bench colour into bands with a drop role", &bands, colour(benchColour),
         bands.seedDropRole() ? Kind::swatch : Kind::nothing},
        {"a file", &palette, files({aFile()}), Kind::file},
        {"one of our dragged palettes among the files", &palette,
         files({aFile(), ownFile}), Kind::nothing},
        {"text from another program", &palette, DragInfo{}, Kind::nothing},
    };
    for (const auto& c : cases) {
        const DropZone zone = DropZones::workspaceWindow(*c.state);
        EXPECT_EQ(zone.classify(c.info), c.kind) << c.name;
    }
    // While this window's palette is dragged out, files are not taken back.
    palette.setDraggingPaletteOut(true);
    // The same file was Kind::file in the table above; only the flag has changed.
    EXPECT_EQ(DropZones::workspaceWindow(palette).classify(files({aFile()})), Kind::nothing);
}

TEST_F(DropZonesTest, PaletteOperationByGestureAndOrigin)
{
    AppState& palette = withIDs(2);
    AppState& other = withIDs(3);
    // The other palette's third colour is not in this one.
    const Flight swatch{other.customPalette()[2], {}, Origin::palette(other.id(), other.paletteSwatchIDs()[2]), false};
    // These two flights share the loose origin and differ in colour alone, so the refusal of the
    // second can only come from the palette already holding it.
    const Flight loose{teal, {}, Origin::loose(), false};
    const Flight already{palette.customPalette()[0], {}, Origin::loose(), false};
    struct Case {
        const char* name;
        DragInfo info;
        Qt::DropAction action;
    };
    // Ctrl asks for a move, which needs a palette to move the swatch out of; a loose colour has
    // none, so the move is refused and not turned into a copy.
    const std::vector<Case> cases{
        {"copy", colour(loose), Qt::CopyAction},
        {"Ctrl moves a palette swatch", colour(swatch, true), Qt::MoveAction},
        {"a move-only drag moves", colour(swatch, false, Qt::MoveAction), Qt::MoveAction},
        {"Ctrl with a loose colour is refused", colour(loose, true), Qt::IgnoreAction},
        {"a colour already there is refused", colour(already), Qt::IgnoreAction},
        {"no flight", DragInfo{}, Qt::IgnoreAction},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DropZones::paletteOperation(c.info, palette), c.action) << c.name;
    // The move refusal is explained once per window per drag.
    int explained = 0;
    // The loop above made one impossible move, the loose colour with Ctrl. The other two refusals,
    // a colour already there and no flight, must not raise this message.
    for (const auto& n : notices)
        explained += n.message.startsWith(u"Only a palette") ? 1 : 0;
    EXPECT_EQ(explained, 1);
}

TEST_F(DropZonesTest, PaletteRowsReorderTheirOwnListAndInsertOthers)
{
    AppState& palette = withIDs(5);
    const auto before = palette.customPalette();
    int lit = 0;
    qint64 rowIndex = 4;
    // The index comes through a callback and is read when needed, so one zone serves a row whose
    // position changes: below, rowIndex goes from 4 to 2 without the zone being rebuilt. The other
    // callback counts highlights, up for on and down for off.
    const DropZone row = DropZones::paletteRow([&] { return rowIndex; }, palette, [&](bool on) { lit += on ? 1 : -1; });
    palette.setDraggingSwatch(1);
    const DragInfo reorder = colour(SwatchDrag::flight(1, palette));
    ASSERT_EQ(row.classify(reorder), Kind::reorder);
    row.targeted(Kind::reorder, true);
    EXPECT_EQ(lit, 1);
    EXPECT_TRUE(row.perform(Kind::reorder, reorder));
    // Of swatches 0 1 2 3 4, number 1 dropped on row 4 gives 0 2 3 4 1: moved downwards, it ends
    // at the row's own index. The drop also has to clear the mark set by setDraggingSwatch.
    EXPECT_EQ(palette.customPalette()[4], before[1]);
    EXPECT_FALSE(palette.draggingSwatch());

    // A colour from elsewhere goes in before the row.
    rowIndex = 2;
    EXPECT_TRUE(row.perform(Kind::swatch, colour(Flight{teal, {}, Origin::loose(), false})));
    EXPECT_EQ(palette.customPalette()[2], teal);
    EXPECT_FALSE(row.perform(Kind::swatch, DragInfo{})); // no flight: refused
}

TEST_F(DropZonesTest, BenchZonesTakeOtherColoursAndReorderColumns)
{
    Bench& bench = Bench::shared();
    const DropZone window = DropZones::benchWindow(bench);
    // The id belongs to no real column, so the bench origin alone is enough for the window to
    // refuse the colour.
    EXPECT_EQ(window.classify(colour(Flight{teal, {}, Origin::bench(QUuid::createUuid()), false})), Kind::nothing);
    EXPECT_EQ(window.classify(colour(Flight{teal, {}, Origin::loose(), false})), Kind::swatch);
    EXPECT_EQ(window.classify(files({QStringLiteral("/tmp/a.gpl")})), Kind::nothing);
    const DropZone column = DropZones::benchColumn(QUuid::createUuid(), bench, {});
    EXPECT_EQ(column.classify(DragInfo{}), Kind::nothing);
    // The drag info is the same empty one as before. The reorder is recognised from the bench's
    // own record of a dragged column, whose id differs from this column's.
    bench.setDraggingBenchColumn(QUuid::createUuid());
    EXPECT_EQ(column.classify(DragInfo{}), Kind::reorder);
    // Ending the drag must clear the bench's record as well, which TearDown relies on.
    SwatchDrag::end();
    EXPECT_FALSE(bench.draggingBenchColumn());
}

TEST_F(DropZonesTest, RouterPrefersVisibleRowsAndTellsZonesWhenLeft)
{
    QWidget root;
    root.resize(300, 300);
    auto* scroll = new QScrollArea(&root);
    // The scroll area covers the top 200 of 300 pixels, while the eight rows need 400. That leaves
    // rows out of sight, and a strip below where only the root can be hit.
    scroll->setGeometry(0, 0, 300, 200);
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    std::vector<QWidget*> rowWidgets;
    for (int i = 0; i < 8; ++i) {
        auto* w = new QWidget;
        w->setFixedHeight(50);
        rows->addWidget(w);
        rowWidgets.push_back(w);
    }
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    root.show();
    // Lets the layout run, since the router can find a row only once it has its geometry.
    settle();

    std::vector<std::string> log;
    const auto zone = [&](std::string name, DropZone::Role role, Kind kind) {
        DropZone z;
        z.role = role;
        z.classify = [kind, &log, name](const DragInfo&) {
            log.push_back("classify " + name);
            return kind;
        };
        // Rows refuse and the window would accept, so a router that passed a row's refusal on to
        // the window would return CopyAction below.
        z.operation = [kind](const DragInfo&) { return kind == Kind::swatch ? Qt::IgnoreAction : Qt::CopyAction; };
        z.targeted = [&log, name](Kind, bool on) { log.push_back((on ? "on " : "off ") + name); };
        z.perform = [&log, name](Kind, const DragInfo&) {
            log.push_back("drop " + name);
            return true;
        };
        return z;
    };
    auto& router = DropRouter::on(&root);
    router.add(&root, zone("window", DropZone::Role::window, Kind::file));
    for (int i = 0; i < 8; ++i)
        router.add(rowWidgets[std::size_t(i)], zone("row" + std::to_string(i), DropZone::Role::row, Kind::swatch));

    const DragInfo info;
    // Over row 1: the row handles it, and its refusal is not passed on.
    EXPECT_EQ(router.move(QPoint(20, 75), info), Qt::IgnoreAction);
    // Rows are 50 high, so y = 75 falls in row 1. It stays current even though its operation was
    // refused.
    EXPECT_EQ(router.current(), rowWidgets[1]);
    // Row 5 lies scrolled out of sight, below the viewport: the window takes it.
    EXPECT_EQ(router.destination(QPoint(20, 260)), &root);
    router.move(QPoint(20, 260), info);
    // The old zone is switched off before the new one is asked, and the new one lights up only
    // after it has classified the drag. The destination() call in between leaves no entry, so it
    // only looks.
    EXPECT_EQ(log, (std::vector<std::string>{"classify row1", "on row1", "off row1", "classify window", "on window"}));
    log.clear();
    EXPECT_TRUE(router.drop(QPoint(20, 260), info));
    // The drop uses the zone already found, with no second classify, and takes the highlight off
    // before performing.
    EXPECT_EQ(log, (std::vector<std::string>{"off window", "drop window"}));

    // Scrolled, the lower rows come into reach; hidden rows never count.
    scroll->verticalScrollBar()->setValue(200);
    settle();
    // 25 pixels down plus 200 scrolled is 225 in the content, which is row 4, from 200 to 249.
    EXPECT_EQ(router.destination(QPoint(20, 25)), rowWidgets[4]);
    rowWidgets[4]->hide();
    settle();
    EXPECT_NE(router.destination(QPoint(20, 25)), rowWidgets[4]);

    // A synthetic drag event has no source: a recorded flight is not offered.
    SwatchDrag::begin(Flight{teal, {}, Origin::loose(), false});
    QMimeData text;
    text.setText(QStringLiteral("#008080"));
    QDragMoveEvent event(QPoint(20, 260), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(DropRouter::infoOf(event).flight);
}
