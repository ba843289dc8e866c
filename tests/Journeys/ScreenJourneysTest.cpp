// Every kind of window opened low on a 1920 × 1200 and on a 1366 × 768
// screen, grown (a long palette, the largest type, CMYK), restored, and
// found whole on its screen; new windows cascade from the front-most one
// whether or not the program is active, and never onto another.
//
// The two screens stand side by side on the offscreen platform given
// tests/data/screens/two-screens.json (ctest runs these journeys so); on any
// other screens the journeys are skipped.
#include "LayoutJourney.h"

#include "Bench/Bench.h"
#include "Model/TypeSize.h"
#include "Views/Bench/BenchEditor.h"
#include "Views/Bench/BenchFooter.h"
#include "Views/Bench/BenchView.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Kit/Seams/TearOff.h"
#include "Views/Workspace/Frame/Footer.h"

#include <QCursor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// One screen a journey runs on: `geometry` is handed to screenWith to get the live screen, and
// `name` labels failures.
struct ScreenCase {
    const char* name;
    QRect geometry;
};
// The journeys for one screen pick it by index, [0] for the large and [1] for the small, so the
// order matters. The second starts at x 1920, where the first ends, so positions on it are global:
// its left edge is x 1920, not 0.
const ScreenCase screens[] = {
    {"1920 x 1200", QRect(0, 0, 1920, 1200)},
    {"1366 x 768", QRect(1920, 0, 1366, 768)},
};

// `part` (a child of `window`) is shown whole inside the window.
void expectShown(const QWidget* window, const QWidget* part, const char* what)
{
    // A fatal assertion leaves this helper alone and the calling test carries on, so the check
    // guards just the uses of `part` below.
    ASSERT_NE(part, nullptr) << what;
    EXPECT_TRUE(part->isVisible()) << what;
    // isVisible stays true for a widget that the window's edge cuts off, so its rectangle is also
    // mapped into the window and compared. mapTo needs `window` to be an ancestor of `part`.
    const QRect at(part->mapTo(window, QPoint(0, 0)), part->size());
    EXPECT_TRUE(window->rect().contains(at))
        << what << " is cut: " << text(at) << " in " << text(window->rect());
}

// The journeys work on shared objects (Bench, ContrastBoard, Preferences), so what one leaves
// there would reach the next unless it is put back here or in the journey itself.
class ScreenJourney : public TwoScreenJourney {
protected:
    void TearDown() override
    {
        // GoogleTest runs TearDown even after SetUp has skipped the test, so the shared objects
        // are touched only if the program was started.
        if (started()) {
            Bench::shared().restoreColumnsAndWells({}, {});
            ContrastBoard::shared().clear();
            Preferences::shared().setEditorSpace(EditorSpace::rgb);
        }
        // The base comes last, so that the boards above are cleared before its own teardown runs.
        TwoScreenJourney::TearDown();
    }

    // The pointer on `screen`: new windows open there.
    static QRect lookAt(QScreen* screen)
    {
        // Moving the pointer is a lasting side effect that later openings depend on. The area
        // returned is the available one, which can be smaller than the screen's geometry, and it
        // is what the journeys measure windows against.
        QCursor::setPos(screen->geometry().center());
        return screen->availableGeometry();
    }

    static void expectWhole(const QWidget* window, const QRect& area, const char* when)
    {
        // frameGeometry takes in the title bar and borders, so a window whose content fits but
        // whose frame sticks out fails here.
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << when << ": " << text(window->frameGeometry()) << " is not whole on " << text(area);
    }

    // A GIMP palette of `count` swatches, written for this journey.
    QUrl paletteFile(int count)
    {
        // The count is part of the name, so palettes of 5 and 7 swatches can exist together in one
        // journey. Asking for the same count again overwrites the same file with the same bytes.
        const QString path = m_files.filePath(QStringLiteral("long-%1.gpl").arg(count));
        QFile file(path);
        // An ASSERT needs a function returning void, so a failed open is recorded and the function
        // still returns a URL.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray text = "GIMP Palette\nName: Long\n#\n";
        // The remainders keep the components within 0 to 255: i = 0 gives "0 0 255" named Swatch
        // 1, and i = 7 gives "42 3 220" named Swatch 8, as 7 * 37 = 259 wraps to 3. Up to 40
        // swatches the first component alone tells them apart, its last value being 39 * 6 = 234.
        for (int i = 0; i < count; ++i)
            text += QByteArray::number(i * 6 % 256) + ' ' + QByteArray::number(i * 37 % 256) + ' ' +
                    QByteArray::number(255 - i * 5 % 256) + "\tSwatch " + QByteArray::number(i + 1) + '\n';
        file.write(text);
        // The QFile is closed as the function returns, which writes out its buffered bytes before
        // the caller opens the URL.
        return QUrl::fromLocalFile(path);
    }

    // The directory and its files go with the fixture, so each journey starts with an empty one
    // and nothing may read the files after it ends.
    QTemporaryDir m_files;

private:
};

// Two ways to outgrow a screen are tried on each: an open window whose content and type grow, and
// a window opened from a saved frame that cannot fit.
TEST_F(ScreenJourney, AWorkspaceWindowLowOnTheScreenGrowsAndRestoresWhole)
{
    for (const ScreenCase& c : screens) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(screenWith(c.geometry));
        ShellWindow* home = frontWindow();
        ASSERT_TRUE(newWindowFrom(home));
        ShellWindow* window = frontWindow();
        ASSERT_NE(window, home);
        AppState& state = front();
        // An empty window low on the screen takes a long palette handed over.
        window->move(area.x() + 200, area.bottom() - 320);
        settle();
        app->openFiles({paletteFile(40)});
        // The palette must arrive in the window already open: `state` belongs to the empty window,
        // so a file opened in another window would time out here. Loading may finish after
        // openFiles returns, hence the wait.
        ASSERT_TRUE(QTest::qWaitFor([&state] { return state.customPalette().size() == 40u; }, 3000));
        settle(8);
        expectWhole(window, area, "a long palette");
        // The same footer is measured again after the type grows, so this pointer relies on the
        // footer outliving that change.
        const Footer* footer = window->findChild<Footer*>();
        ASSERT_NE(footer, nullptr);
        expectShown(window, footer->exportMenu(), "the export button");

        Preferences::shared().setTypeSize(TypeSize::largest);
        settle(8);
        expectWhole(window, area, "the largest type");
        expectShown(window, footer->exportMenu(), "the export button at the largest type");
        // Type size is a shared preference: left at the largest, it would change the restored
        // window below and the next screen's pass.
        Preferences::shared().setTypeSize(TypeSize::regular);
        settle();
        // Closing a window with unsaved changes asks a question, which would hold up the journey
        // here.
        state.setPaletteIsDirty(false);
        window->close();
        settle();

        // A frame saved taller than this screen and low on it comes back whole.
        const QUuid id = QUuid::createUuid();
        AppState& restored = Workspaces::shared().stateFor(id);
        // The frame has to be in the state before openWindow is called with the same id. On the
        // small screen, if its whole area is available, it would run from y 567 to 1867, so it
        // must be both moved and shortened; 1300 is more than the large screen's 1200 as well.
        restored.setPendingFrame(QRectF(area.x() + 300, area.bottom() - 200, 464, 1300));
        auto* again = static_cast<ShellWindow*>(app->openWindow(Scenes::main, id));
        ASSERT_NE(again, nullptr);
        settle(8);
        expectWhole(again, area, "a restored frame");
        again->close();
        settle();
    }
}

TEST_F(ScreenJourney, TheContrastWindowRestoredLowGrowsWithItsColoursAndTypeAndStaysWhole)
{
    ContrastBoard& board = ContrastBoard::shared();
    for (const ScreenCase& c : screens) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(screenWith(c.geometry));
        // The board is shared, so the colours sent in the first screen's pass would still be there
        // in the second, and the window would not open small.
        board.clear();
        // Saved small and low, before its colours came.
        UserDefaults::shared().setString(
            QStringLiteral("NSWindow Frame contrast"),
            QStringLiteral("%1 %2 620 300").arg(area.x() + 400).arg(area.bottom() - 330));
        // The opener is a callable held by the preferences; checking that it is set gives a plain
        // failure instead of a call to an empty one.
        ASSERT_TRUE(Preferences::shared().openContrastWindow);
        Preferences::shared().openContrastWindow();
        settle(8);
        QWidget* window = WindowRegistry::shared().find(Scenes::contrast);
        ASSERT_NE(window, nullptr);
        expectWhole(window, area, "opened");

        // Every colour of a palette sent over: the pair, its grades and Reach.
        for (const char* hex : {"#1A1A2E", "#F5F0E1", "#C83232", "#14598C", "#32C832", "#8E44AD"})
            board.send(TvColor::fromHex(QString::fromLatin1(hex)).value());
        settle(8);
        expectWhole(window, area, "the colours sent");
        const auto* view = window->findChild<ContrastView*>();
        ASSERT_NE(view, nullptr);
        // A window can lie whole on its screen because its content was squeezed, so the footer is
        // checked apart from the frame.
        expectShown(window, view->footer(), "the footer");

        Preferences::shared().setTypeSize(TypeSize::largest);
        settle(8);
        expectWhole(window, area, "the largest type");
        expectShown(window, view->footer(), "the footer at the largest type");

        // Closed at the largest type, opened again: its saved frame comes back whole.
        window->close();
        settle();
        Preferences::shared().openContrastWindow();
        settle(8);
        // The window is looked up again, and its view found anew below, because the pointers from
        // before the close may no longer be valid.
        window = WindowRegistry::shared().find(Scenes::contrast);
        ASSERT_NE(window, nullptr);
        expectWhole(window, area, "restored at the largest type");
        expectShown(window, window->findChild<ContrastView*>()->footer(), "the restored footer");
        // The type shrinks while the window is open, so this tests the way back as well as
        // resetting the preference for the next screen.
        Preferences::shared().setTypeSize(TypeSize::regular);
        settle(8);
        expectWhole(window, area, "back at the regular type");
        window->close();
        settle();
    }
}

TEST_F(ScreenJourney, TheBenchKeepsItsHeightAsItsContentChangesAndStaysWhole)
{
    Bench& bench = Bench::shared();
    for (const ScreenCase& c : screens) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(screenWith(c.geometry));
        bench.restoreColumnsAndWells({}, {});
        // Colours in no open palette: the footer tags them.
        for (const char* hex : {"#C83232", "#32C832", "#3232C8"})
            bench.addStagedToBench(TvColor::fromHex(QString::fromLatin1(hex)).value());
        // This is a copy, so the ids stay usable below whatever happens to the Bench's own list.
        // The count of three holds because the Bench was emptied at the start of the pass.
        const auto columns = bench.benchColumns();
        ASSERT_EQ(columns.size(), 3u);
        bench.toggleWell(columns[0].id, columns[1].id);
        ASSERT_EQ(bench.benchWells().size(), 1u);
        // Set before opening, and too low on purpose: on the small screen with its whole area
        // available, y 517 plus 576 ends at 1093, past 768.
        bench.setPendingFrame(QRectF(area.x() + 100, area.bottom() - 250, 700, 576));
        ASSERT_TRUE(Preferences::shared().openBenchWindow);
        Preferences::shared().openBenchWindow();
        settle(8);
        QWidget* window = WindowRegistry::shared().find(Scenes::bench);
        ASSERT_NE(window, nullptr);
        expectWhole(window, area, "opened low");
        const auto* view = window->findChild<BenchView*>();
        ASSERT_NE(view, nullptr);

        // The active item moves between a CMYK column and the well: the height stays.
        Preferences::shared().setEditorSpace(EditorSpace::cmyk);
        bench.setBenchActive(BenchSelection::column(columns[0].id));
        settle(8);
        // The baseline is taken with a CMYK column active and the layout settled. Measured
        // earlier, it could include the change to CMYK itself.
        const int height = window->height();
        // Starting from the first column, the steps go column to well, well to the second column,
        // and back to the well, so both directions are covered. The list owns its selections for
        // as long as `steps` is in scope.
        const auto steps = {BenchSelection::well(bench.benchWells().front().id),
                            BenchSelection::column(columns[1].id),
                            BenchSelection::well(bench.benchWells().front().id)};
        for (const BenchSelection& active : steps) {
            bench.setBenchActive(active);
            settle(8);
            EXPECT_EQ(window->height(), height) << "the active item moved";
        }
        // resize holds the size to the widget's minimum, so a width of 1 gives the narrowest
        // window allowed.
        window->resize(1, window->height());
        settle(8);
        expectShown(window, view->footer()->clearButton(), "CLEAR");
        expectWhole(window, area, "narrow");

        Preferences::shared().setTypeSize(TypeSize::largest);
        settle(8);
        expectWhole(window, area, "the largest type");
        expectShown(window, view->footer()->clearButton(), "CLEAR at the largest type");
        expectShown(window, view->editor(), "the editor at the largest type");
        Preferences::shared().setTypeSize(TypeSize::regular);
        settle(8);
        expectWhole(window, area, "back at the regular type");
        window->close();
        settle();
    }
}

// Colours in no open palette come to the Bench one by one: the footer's tag
// grows and cuts its words rather than taking a second line, so the window
// keeps its height and stays whole low on the small screen.
TEST_F(ScreenJourney, TheBenchKeepsItsHeightAsLooseColoursComeAndStaysWhole)
{
    const ScreenCase& small = screens[1];
    const QRect area = lookAt(screenWith(small.geometry));
    Bench& bench = Bench::shared();
    bench.restoreColumnsAndWells({}, {});
    // Two colours that the open palette holds: on the Bench, but not loose.
    const std::vector<TvColor> held{TvColor::fromHex(QStringLiteral("#C83232")).value(),
                                    TvColor::fromHex(QStringLiteral("#3232C8")).value()};
    AppState& palette = front();
    // The palette is filled so that colours equal to its own do not count as loose on the Bench.
    palette.setMode(HarmonyMode::paletteBuilder);
    palette.setCustomPalette(held);
    palette.resetPaletteSwatchIDs();
    for (const TvColor& colour : held)
        bench.addStagedToBench(colour);
    settle();
    // The loop below expects exactly `loose` loose colours after that many additions, which holds
    // only if the count starts from none.
    ASSERT_TRUE(BenchView::loose(bench).empty());
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        SCOPED_TRACE(QStringLiteral("type size %1").arg(int(size)).toStdString());
        Preferences::shared().setTypeSize(size);
        // Narrow and low: the tag has no room for its words beside the count.
        bench.setPendingFrame(QRectF(area.x() + 200, area.bottom() - 640, 470, 576));
        ASSERT_TRUE(Preferences::shared().openBenchWindow);
        Preferences::shared().openBenchWindow();
        settle(8);
        QWidget* window = WindowRegistry::shared().find(Scenes::bench);
        ASSERT_NE(window, nullptr);
        const auto* view = window->findChild<BenchView*>();
        ASSERT_NE(view, nullptr);
        expectWhole(window, area, "opened low");
        // Height and top edge are both kept: a window could stay whole by moving up as it grows,
        // and the area check alone would let that pass.
        const int height = window->height();
        const QRect frame = window->frameGeometry();
        for (int loose = 1; loose <= 12; ++loose) {
            // The first component runs from 0.05 to 0.6 in steps of 0.05, so the twelve colours
            // differ and each should raise the loose count by one.
            bench.addStagedToBench(TvColor(0.05 * loose, 0.6, 0.3, 1));
            settle(8);
            SCOPED_TRACE(QStringLiteral("%1 loose").arg(loose).toStdString());
            ASSERT_EQ(int(BenchView::loose(bench).size()), loose);
            EXPECT_EQ(window->height(), height) << "the window keeps its height";
            EXPECT_EQ(window->frameGeometry().top(), frame.top()) << "and its place";
            expectWhole(window, area, "loose colours added");
            const BenchFooter* footer = view->footer();
            expectShown(window, footer->looseTag(), "the loose tag");
            expectShown(window, footer->clearButton(), "CLEAR");
            // geometry() is in the parent's coordinates, so comparing the two centres relies on
            // the tag and the button having the same parent.
            EXPECT_EQ(footer->looseTag()->geometry().center().y(), footer->clearButton()->geometry().center().y())
                << "the tag stands on CLEAR's line";
        }
        window->close();
        settle();
        // This drops the twelve loose colours, and the loop after it puts the held ones back, so
        // the largest type starts from the same Bench. The palette itself was not changed.
        bench.restoreColumnsAndWells({}, {});
        for (const TvColor& colour : held)
            bench.addStagedToBench(colour);
        settle();
    }
}

// On the small screen the picture window opens beside its workspace, on the
// side with room for it, never at the cascade's wrap to the screen's edge.
// Cards come to an empty Bench one by one: one tied to a palette swatch, one
// loose with its add-to-palette icon, a well with its icons. The window's
// height is pinned: it does not grow as they come.
TEST_F(ScreenJourney, TheBenchKeepsItsHeightAsCardsWithTheirIconsCome)
{
    const QRect area = lookAt(screenWith(screens[1].geometry));
    Bench& bench = Bench::shared();
    const TvColor held = TvColor::fromHex(QStringLiteral("#C83232")).value();
    AppState& palette = front();
    palette.setMode(HarmonyMode::paletteBuilder);
    palette.setCustomPalette({held});
    palette.resetPaletteSwatchIDs();
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        SCOPED_TRACE(QStringLiteral("type size %1").arg(int(size)).toStdString());
        Preferences::shared().setTypeSize(size);
        bench.restoreColumnsAndWells({}, {});
        settle();
        // The window opens high here: 40 plus 576 ends at 616 of 768, so if it grew, the screen's
        // edge would not at once hold it back and hide the growth.
        bench.setPendingFrame(QRectF(area.x() + 200, area.y() + 40, 500, 576));
        ASSERT_TRUE(Preferences::shared().openBenchWindow);
        Preferences::shared().openBenchWindow();
        settle(8);
        QWidget* window = WindowRegistry::shared().find(Scenes::bench);
        ASSERT_NE(window, nullptr);
        expectWhole(window, area, "opened empty");
        const int height = window->height();
        // The order matters: the well joins the columns at indexes 1 and 2, which exist only after
        // the three cards have come. The lambdas read the Bench when called, not when the table is
        // built.
        const std::pair<const char*, std::function<void()>> arrivals[] = {
            {"a card tied to a swatch", [&] { bench.addStagedToBench(held); }},
            {"a loose card with its icon", [&] { bench.addStagedToBench(TvColor(0.1, 0.6, 0.3, 1)); }},
            {"a second loose card", [&] { bench.addStagedToBench(TvColor(0.2, 0.3, 0.7, 1)); }},
            {"a well with its icons",
             [&] { bench.toggleWell(bench.benchColumns()[1].id, bench.benchColumns()[2].id); }},
        };
        for (const auto& [what, arrive] : arrivals) {
            SCOPED_TRACE(what);
            arrive();
            settle(8);
            EXPECT_EQ(window->height(), height) << "the window keeps its height";
            expectWhole(window, area, what);
        }
        // Without this, a toggle that made no well would leave the height unchanged and the last
        // arrival would pass for nothing.
        ASSERT_EQ(bench.benchWells().size(), 1u);
        window->close();
        settle();
    }
}

TEST_F(ScreenJourney, ThePictureWindowOpensBesideItsWorkspace)
{
    QScreen* small = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().size() == QSize(1366, 768))
            small = screen;
    ASSERT_NE(small, nullptr);
    const QRect area = lookAt(small);
    ShellWindow* window = frontWindow();
    press(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    AppState& state = front();
    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 150, 200, Qt::darkBlue);
    painter.fillRect(150, 0, 150, 200, Qt::yellow);
    // Painting is ended before the image is saved, so the file holds both halves.
    painter.end();
    const QString file = m_files.filePath(QStringLiteral("harbour.png"));
    ASSERT_TRUE(image.save(file, "PNG"));
    state.loadImage(QUrl::fromLocalFile(file));
    // The picture may load after loadImage returns, and the picture window needs it, so the
    // journey waits for the source to be set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.imageSource().has_value(); }, 3000));
    settle();

    for (const bool onTheLeft : {true, false}) {
        SCOPED_TRACE(onTheLeft ? "workspace on the left" : "workspace on the right");
        // The width is read afresh in each pass. Since QRect::right() is the last pixel inside,
        // the right-hand case adds 1 before subtracting: with the whole screen available, 3285 + 1
        // - 100 puts the frame's end at x 3186.
        const QRect ws = window->frameGeometry();
        window->move(onTheLeft ? area.left() + 100 : area.right() + 1 - ws.width() - 100, area.top() + 60);
        settle();
        // The frame is read back after settling, so the picture is compared with where the
        // workspace really is and not with where it was asked to go.
        const QRect at = window->frameGeometry();
        Preferences::shared().openPictureWindow(state.id());
        settle(10);
        QWidget* picture = WindowRegistry::shared().find(Scenes::picture, state.id());
        ASSERT_TRUE(picture && picture->isVisible());
        const QRect frame = picture->frameGeometry();
        expectWhole(picture, area, "the picture window");
        // The windows touch with no gap and no overlap: a workspace from x 2020 that is 464 wide
        // has its last pixel at 2483, so the picture must start at 2484. On the other side its
        // last pixel comes just before the workspace's first.
        if (onTheLeft)
            EXPECT_EQ(frame.left(), at.right() + 1) << text(frame) << " beside " << text(at);
        else
            EXPECT_EQ(frame.right(), at.left() - 1) << text(frame) << " beside " << text(at);
        EXPECT_EQ(frame.top(), at.top());
        Preferences::shared().closePictureWindow(state.id());
        settle(10);
    }

    // With room on neither side the window goes over part of the workspace,
    // which stays where it was.
    const QRect ws = window->frameGeometry();
    window->move(area.left() + (area.width() - ws.width()) / 2, area.top() + 60);
    settle();
    const QRect at = window->frameGeometry();
    // These two check the premise of the case before the window opens. A centred workspace 464
    // wide on the 1366 screen leaves (1366 - 464) / 2 = 451 on either side.
    ASSERT_LT(at.left() - area.left(), 780);
    ASSERT_LT(area.right() - at.right(), 780);
    Preferences::shared().openPictureWindow(state.id());
    settle(10);
    QWidget* picture = WindowRegistry::shared().find(Scenes::picture, state.id());
    ASSERT_TRUE(picture && picture->isVisible());
    expectWhole(picture, area, "the picture window");
    // Without its picture pane it takes its fitted size, its top edge where it was.
    EXPECT_EQ(window->frameGeometry().topLeft(), at.topLeft()) << "the workspace stays where it was";
    EXPECT_LT(window->frameGeometry().height(), at.height()) << "the pane went to the picture window";
    // The overlap must be narrower than the workspace, so a strip of it stays uncovered; no
    // overlap at all would pass too, with a width of 0.
    EXPECT_LT(picture->frameGeometry().intersected(at).width(), at.width())
        << text(picture->frameGeometry()) << " over " << text(at);
    Preferences::shared().closePictureWindow(state.id());
    settle(10);
}

TEST_F(ScreenJourney, EveryOtherWindowMovedLowStaysWholeAtTheLargestType)
{
    auto& preferences = Preferences::shared();
    // The openers are copied from the preferences once, before the loops, whereas the card's is
    // fetched through TearOff::open() at each call.
    const std::pair<QString, std::function<void()>> kinds[] = {
        {Scenes::library, preferences.openLibraryWindow},
        {Scenes::settings, preferences.openSettingsWindow},
        {Scenes::shortcuts, preferences.openShortcutsWindow},
        {Scenes::about, preferences.openAboutWindow},
        {Scenes::acknowledgements, preferences.openAcknowledgementsWindow},
        {Scenes::card,
         [] {
             TearOff::open()(
                 TearOff::Request{TvColor::fromHex(QStringLiteral("#3366CC")).value(), {}, {}, {}});
         }},
    };
    for (const ScreenCase& c : screens) {
        const QRect area = lookAt(screenWith(c.geometry));
        for (const auto& [scene, open] : kinds) {
            SCOPED_TRACE(std::string(c.name) + " " + scene.toStdString());
            ASSERT_TRUE(open);
            open();
            settle(8);
            // value(0) gives a null pointer for an empty list, so a window that did not open fails
            // the next check instead of reading past the end.
            QWidget* window = WindowRegistry::shared().windows(scene).value(0);
            ASSERT_NE(window, nullptr);
            // A window may open on the other screen, so this first check measures it against the
            // screen under its centre; the later ones use `area`, after the move.
            const QScreen* opened = QGuiApplication::screenAt(window->frameGeometry().center());
            ASSERT_NE(opened, nullptr);
            expectWhole(window, opened->availableGeometry(), "opened");
            // A window put back at its saved frame is held there for a moment.
            if (scene == Scenes::library)
                QTest::qWait(1300);
            // On this screen, as low as it goes whole: its bottom on the screen's.
            window->move(area.x() + 40,
                         area.bottom() + 1 - std::min(window->frameGeometry().height(), area.height()));
            settle();
            expectWhole(window, area, "moved low");
            // With its bottom on the screen's last row the window has no room below, so growing
            // with the type means moving up or being held to the screen's height.
            preferences.setTypeSize(TypeSize::largest);
            settle(8);
            expectWhole(window, area, "the largest type");
            preferences.setTypeSize(TypeSize::regular);
            settle(8);
            window->close();
            settle();
        }
    }
}

TEST_F(ScreenJourney, FilesHandedOverWhileInactiveCascadeFromTheFrontmostWindowOntoNoOther)
{
    const QRect area = lookAt(screenWith(screens[0].geometry));
    ShellWindow* home = frontWindow();
    // Both windows are given a colour because an empty one would take a palette handed over, and
    // then fewer than four windows would be open below.
    AppState& homeState = front();
    homeState.setMode(HarmonyMode::paletteBuilder);
    homeState.setCustomPalette({TvColor::fromHex(QStringLiteral("#112233")).value()});
    home->move(area.topLeft() + QPoint(200, 100));
    ASSERT_TRUE(newWindowFrom(home));
    ShellWindow* second = frontWindow();
    ASSERT_NE(second, home);
    front().setMode(HarmonyMode::paletteBuilder);
    front().setCustomPalette({TvColor::fromHex(QStringLiteral("#445566")).value()});
    // Far from the first window, so the corners found later show which of the two the cascade
    // started from.
    second->move(area.topLeft() + QPoint(900, 300));
    settle();
    // The first window is brought forward, then the user clicks the desktop.
    activate(home);
    // No window is active now, though the first was the last brought forward; the cascade has to
    // follow that and not the window opened most recently.
    QApplication::setActiveWindow(nullptr);
    settle();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);

    const int step = WindowRegistry::titleBarHeight();
    const QPoint from = home->frameGeometry().topLeft();
    app->openFiles({paletteFile(5), paletteFile(7)});
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 4; }, 3000));
    settle(8);
    QList<QPoint> corners;
    for (QWidget* window : workspaceWindows()) {
        EXPECT_FALSE(corners.contains(window->frameGeometry().topLeft()))
            << "two windows at " << text(window->frameGeometry().topLeft());
        corners.append(window->frameGeometry().topLeft());
        expectWhole(window, area, "a new window");
    }
    // With a step of 30, for example, the first window at (200, 100) gives files at (230, 130) and
    // (260, 160); a cascade from the second would start near (930, 330).
    EXPECT_TRUE(corners.contains(from + QPoint(step, step)))
        << "the first file cascades from the front-most window";
    EXPECT_TRUE(corners.contains(from + QPoint(2 * step, 2 * step))) << "and the second from the first";

    // A window already where the next one would go is passed by.
    for (AppState* state : Workspaces::shared().registeredInOrder())
        state->setPaletteIsDirty(false);
    for (QWidget* window : workspaceWindows())
        window->close();
    settle();
    // The second part needs an empty start, as it counts windows from one. With none left to open
    // from, the preferences' opener is used.
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().isEmpty(); }, 3000));
    ASSERT_TRUE(Preferences::shared().openNewWindow);
    Preferences::shared().openNewWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 1; }, 3000));
    QWidget* first = workspaceWindows().front();
    first->move(area.topLeft() + QPoint(300, 200));
    settle();
    Preferences::shared().openNewWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 3000));
    settle();
    QWidget* secondNew = frontWindow();
    ASSERT_NE(secondNew, first);
    // This window is put exactly where a cascade from the first would place the next, and the
    // first is then activated so that the cascade starts there.
    secondNew->move(first->pos() + QPoint(step, step));
    activate(first);
    settle();
    Preferences::shared().openNewWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 3; }, 3000));
    settle();
    QWidget* third = frontWindow();
    EXPECT_NE(third->pos(), secondNew->pos()) << "the new window hides another";
    // One place is skipped: with a step of 30, the first is at (300, 200), the second holds (330,
    // 230), and the third goes to (360, 260).
    EXPECT_EQ(third->pos(), first->pos() + QPoint(2 * step, 2 * step));
}

} // namespace
