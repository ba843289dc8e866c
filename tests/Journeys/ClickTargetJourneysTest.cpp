// A click acts on what the user aimed it at, though the click before it
// moved things: a library double click loads what its first click hit, a
// run of quick clicks on the Contrast window's "+" stays on it while the
// text grows, and the tray panel is still open after a cancelled quit.
#include "JourneyFixture.h"

#include "App/MenuBarPanel.h"
#include "App/TrayPanel.h"
#include "Model/TypeSize.h"
#include "Services/PaletteLocation.h"
#include "Services/PaletteStore.h"
#include "Views/Contrast/TypeControls.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibraryView.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>

#include <cmath>
#include <optional>

namespace {

// Two clicks at `at` (window coordinates) as a hand makes them: press and
// release, a short pause in which the program answers the first, then the
// second, all within the double-click time.
void doubleClick(QWindow* window, QPoint at)
{
    const QPointF global = window->mapToGlobal(QPointF(at));
    int t = QTest::lastMouseTimestamp + 1000;
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held, int after) {
        t += after;
        qt_handleMouseEvent(window, QPointF(at), global, held, Qt::LeftButton, type, {}, t);
        RealInput::pump();
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, 0);
    send(QEvent::MouseButtonRelease, Qt::NoButton, 70);
    QTest::qWait(60);
    RealInput::pump();
    send(QEvent::MouseButtonPress, Qt::LeftButton, 110);
    send(QEvent::MouseButtonRelease, Qt::NoButton, 70);
    QTest::lastMouseTimestamp = t + 1000;
}

class ClickTargetJourney : public Journey {
protected:
    void TearDown() override
    {
        Preferences::shared().setLibraryCollapsed({});
        Preferences::shared().setTypeSize(TypeSize::regular);
        Preferences::shared().setLibraryTiles(false);
        Preferences::shared().setLibraryExpanded({});
        Preferences::shared().setPaletteLocations({});
        Preferences::shared().setAvailablePalettes({});
        Journey::TearDown();
    }

    // A watched folder of `count` palettes of twelve colours, shown in full.
    void watchPalettes(int count)
    {
        ASSERT_TRUE(folder.isValid());
        PaletteLocation location;
        location.nickname = QStringLiteral("Shelf");
        location.path = folder.path();
        for (int p = 0; p < count; ++p) {
            QList<QColor> colours;
            for (int i = 0; i < 12; ++i)
                colours.append(QColor::fromHsv((p * 23 + i * 29) % 360, 180, 80 + i * 12));
            writePalette(folder.filePath(QStringLiteral("P%1.gpl").arg(p + 10)), colours);
        }
        Preferences::shared().setPaletteLocations({location});
        Preferences::shared().setLibraryExpanded({location.id.toString(QUuid::WithoutBraces).toUpper()});
        Preferences::shared().rescanPalettes();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Preferences::shared().availablePalettes().size() == count; }, 5000));
    }

    QTemporaryDir folder;
};

// With text on the clipboard, a double click on a palette in the lower half
// of the list loads it and copies nothing: in rows, where the first click
// opens its peek below it, and in tiles at the largest type, where it opens
// the tile pane under the list.
TEST_F(ClickTargetJourney, ALibraryDoubleClickLoadsThePaletteItsFirstClickHit)
{
    struct Case {
        const char* name;
        bool tiles;
        TypeSize size;
    };
    const Case cases[] = {{"rows", false, TypeSize::regular}, {"tiles at largest", true, TypeSize::largest}};
    watchPalettes(16);
    if (HasFatalFailure())
        return;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::shared().setTypeSize(c.size);
        Preferences::shared().setLibraryTiles(c.tiles);
        AppState& target = front();
        target.setCustomPalette({});
        settle();
        Preferences::shared().openLibraryWindow();
        settle();
        QWidget* window = WindowRegistry::shared().find(Scenes::library);
        ASSERT_NE(window, nullptr);
        window->resize(window->width(), 520);
        activate(window);
        auto* view = window->findChild<LibraryView*>();
        ASSERT_NE(view, nullptr);
        LibraryList* list = view->list();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->contentHeight() > list->viewport()->height(); }, 3000));

        // Scrolled to the end, the last palette shown whole in the lower half.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        settle();
        const int top = list->verticalScrollBar()->value();
        const int height = list->viewport()->height();
        std::optional<QRect> aimed;
        QString name;
        for (const LibraryList::Item& item : list->items()) {
            const QRect r = item.rect.toRect().translated(0, -top);
            if ((item.kind == LibraryList::Item::Kind::row || item.kind == LibraryList::Item::Kind::tile) &&
                r.top() >= height / 2 && r.bottom() < height) {
                aimed = r;
                name = list->entryOf(item).name;
            }
        }
        ASSERT_TRUE(aimed.has_value());
        // On the name of a row (its "Load" button stands at the right), near
        // the foot of a tile, where the pane comes up.
        const QPoint at = c.tiles ? QPoint(aimed->center().x(), aimed->bottom() - 6)
                                  : QPoint(int(LibraryList::ribbonWidth) + 40, aimed->center().y());
        QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));
        QTest::mouseMove(window->windowHandle(), RealInput::inWindow(list->viewport(), at));
        settle();

        doubleClick(window->windowHandle(), RealInput::inWindow(list->viewport(), at));
        settle();
        EXPECT_EQ(target.currentPaletteName(), std::optional<QString>(name));
        EXPECT_EQ(target.customPalette().size(), 12u);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
        window->close();
        settle();
    }
}

// A click on a palette while another's peek is open above it: the peek
// above closes and the clicked row's opens, and the row stays under the
// pointer, scrolled by what closed, whether the list was at its end or not.
// A second click at once, as to close it again, closes it: it neither lands
// on a button of the new peek nor moves anything to the Trash.
TEST_F(ClickTargetJourney, APaletteClickedBelowAClosingPeekStaysUnderThePointer)
{
    struct Case {
        const char* name;
        // Where the list is scrolled to before the click, from the end up.
        int upFromEnd;
    };
    const Case cases[] = {{"scrolled to the end", 0}, {"scrolled partway", 60}};
    watchPalettes(16);
    if (HasFatalFailure())
        return;
    front().setCustomPalette({});
    Preferences::shared().openLibraryWindow();
    settle();
    QWidget* window = WindowRegistry::shared().find(Scenes::library);
    ASSERT_NE(window, nullptr);
    window->resize(window->width(), 520);
    activate(window);
    auto* view = window->findChild<LibraryView*>();
    ASSERT_NE(view, nullptr);
    LibraryList* list = view->list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->contentHeight() > list->viewport()->height(); }, 3000));
    QScrollBar* bar = list->verticalScrollBar();
    const auto files = [&] { return QDir(folder.path()).entryList(QDir::Files).size(); };
    const qsizetype filesBefore = files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first palette's peek open, far above.
        const LibraryList::Item* first = nullptr;
        for (const LibraryList::Item& item : list->items())
            if (!first && item.kind == LibraryList::Item::Kind::row)
                first = &item;
        ASSERT_NE(first, nullptr);
        view->setOpened(list->entryOf(*first).id());
        settle();
        bar->setValue(bar->maximum() - c.upFromEnd);
        settle();
        // A row shown whole in the lower half, aimed at on its name.
        const int top = bar->value();
        const int height = list->viewport()->height();
        std::optional<QRect> aimed;
        QString id;
        for (const LibraryList::Item& item : list->items()) {
            const QRect r = item.rect.toRect().translated(0, -top);
            if (item.kind == LibraryList::Item::Kind::row && r.top() >= height / 2 && r.bottom() < height &&
                !aimed) {
                aimed = r;
                id = list->entryOf(item).id();
            }
        }
        ASSERT_TRUE(aimed.has_value());
        ASSERT_NE(std::optional<QString>(id), view->opened());
        const QPoint at(int(LibraryList::ribbonWidth) + 40, aimed->center().y());
        QWindow* handle = window->windowHandle();
        const QPoint inWindow = RealInput::inWindow(list->viewport(), at);
        QTest::mouseMove(handle, inWindow);
        settle();

        QTest::mouseClick(handle, Qt::LeftButton, {}, inWindow);
        settle();
        ASSERT_EQ(view->opened(), std::optional<QString>(id));
        const auto under = list->itemAt(at);
        ASSERT_TRUE(under.has_value());
        EXPECT_EQ(list->entryOf(list->items()[*under]).id(), id) << "the clicked row moved from under the pointer";
        EXPECT_EQ(int(std::lround(list->items()[*under].rect.top())) - bar->value(), aimed->top());

        QTest::mouseClick(handle, Qt::LeftButton, {}, inWindow);
        settle();
        EXPECT_EQ(view->opened(), std::nullopt) << "the second click did not close the row";
        EXPECT_EQ(files(), filesBefore) << "a palette was moved to the Trash or duplicated";
        EXPECT_EQ(front().customPalette().size(), 0u) << "a palette was loaded";
    }
    window->close();
    settle();
}

// A folder's heading, its "Show fewer" and its "N more…" clicked at the end
// of the list, with a palette's peek open in the folder above: the heading
// and "Show fewer" stay under the still pointer, "N more…" keeps what stands
// above it, and a double click acts once: its second click copies no colour
// of the peek, opens no palette and folds nothing back.
TEST_F(ClickTargetJourney, AFoldOrCapClickedAtTheListsEndStaysUnderThePointer)
{
    using Kind = LibraryList::Item::Kind;
    struct Case {
        const char* name;
        Kind kind;
        bool twice;
    };
    const Case cases[] = {{"a heading", Kind::heading, false},      {"a heading, twice", Kind::heading, true},
                          {"Show fewer", Kind::fewer, false},       {"Show fewer, twice", Kind::fewer, true},
                          {"N more", Kind::more, false},            {"N more, twice", Kind::more, true}};
    QTemporaryDir near;
    ASSERT_TRUE(near.isValid());
    ASSERT_TRUE(folder.isValid());
    QList<QColor> night;
    for (int i = 0; i < 12; ++i)
        night.append(i == 3 ? QColor(0x4C, 0x3F, 0x7F) : QColor::fromHsv(i * 29, 160, 90 + i * 10));
    writePalette(near.filePath(QStringLiteral("Ночная Ωmega.gpl")), night);
    writePalette(near.filePath(QStringLiteral("Second.gpl")), night.mid(0, 4));
    for (int p = 0; p < 9; ++p)
        writePalette(folder.filePath(QStringLiteral("P%1.gpl").arg(p + 10)), night.mid(p % 4, 6));
    PaletteLocation first;
    first.nickname = QStringLiteral("Near");
    first.path = near.path();
    PaletteLocation big;
    big.nickname = QStringLiteral("Shelf");
    big.path = folder.path();
    const QString bigId = big.id.toString(QUuid::WithoutBraces).toUpper();
    Preferences::shared().setPaletteLocations({first, big});
    Preferences::shared().rescanPalettes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Preferences::shared().availablePalettes().size() == 11; }, 5000));
    front().setCustomPalette({});
    Preferences::shared().openLibraryWindow();
    settle();
    QWidget* window = WindowRegistry::shared().find(Scenes::library);
    ASSERT_NE(window, nullptr);
    window->resize(window->width(), 900);
    activate(window);
    auto* view = window->findChild<LibraryView*>();
    ASSERT_NE(view, nullptr);
    LibraryList* list = view->list();
    QScrollBar* bar = list->verticalScrollBar();
    QWindow* handle = window->windowHandle();
    const auto pieceOf = [&](Kind kind) -> std::optional<qsizetype> {
        for (qsizetype i = 0; i < list->items().size(); ++i) {
            const LibraryList::Item& item = list->items()[i];
            if (item.kind == kind && item.group >= 0 && view->groups()[item.group].id == bigId)
                return i;
        }
        return std::nullopt;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The big folder unfolded, shown in full but where "N more…" is clicked.
        Preferences::shared().setLibraryCollapsed({});
        Preferences::shared().setLibraryExpanded(c.kind == Kind::more ? QStringList() : QStringList{bigId});
        settle();
        std::optional<QString> peeked;
        for (const LibraryList::Item& item : list->items())
            if (!peeked && item.kind == Kind::row && list->entryOf(item).name == QStringLiteral("Ночная Ωmega"))
                peeked = list->entryOf(item).id();
        ASSERT_TRUE(peeked.has_value());
        view->setOpened(peeked);
        settle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isMoving(); }, 2000));
        ASSERT_GT(list->contentHeight(), list->viewport()->height());
        bar->setValue(bar->maximum());
        settle();
        const auto clicked = pieceOf(c.kind);
        ASSERT_TRUE(clicked.has_value());
        // "N more…" holds the piece above it in place.
        const qsizetype held = c.kind == Kind::more ? *clicked - 1 : *clicked;
        const QString heldKey = list->keyOf(list->items()[held]);
        const int heldTop = int(std::lround(list->items()[held].rect.top())) - bar->value();
        const QRect piece = list->items()[*clicked].rect.toRect().translated(0, -bar->value());
        ASSERT_TRUE(list->viewport()->rect().contains(piece)) << "the piece is not shown whole";
        const QPoint at(list->viewport()->width() / 2, piece.center().y());
        const QPoint inWindow = RealInput::inWindow(list->viewport(), at);
        QTest::mouseMove(handle, inWindow);
        settle();
        QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));

        if (c.twice)
            doubleClick(handle, inWindow);
        else
            QTest::mouseClick(handle, Qt::LeftButton, {}, inWindow);
        settle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isMoving(); }, 2000));
        settle();
        std::optional<qsizetype> now;
        for (qsizetype i = 0; i < list->items().size(); ++i)
            if (list->keyOf(list->items()[i]) == heldKey)
                now = i;
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(int(std::lround(list->items()[*now].rect.top())) - bar->value(), heldTop)
            << "the clicked piece moved from under the pointer";
        if (c.kind != Kind::more) {
            const auto under = list->itemAt(at);
            ASSERT_TRUE(under.has_value());
            EXPECT_EQ(list->keyOf(list->items()[*under]), heldKey);
        }
        const bool folded = Preferences::shared().libraryCollapsed().contains(bigId);
        const bool inFull = Preferences::shared().libraryExpanded().contains(bigId);
        EXPECT_EQ(folded, c.kind == Kind::heading) << "the heading acted once";
        EXPECT_EQ(inFull, c.kind != Kind::fewer) << "the cap row acted once";
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("keep me")) << "a colour was copied";
        EXPECT_EQ(view->opened(), peeked) << "another palette was opened";
        EXPECT_EQ(front().customPalette().size(), 0u) << "a palette was loaded";
    }
    window->close();
    settle();
}

// Twelve quick clicks on "+" at one point of the screen, with the Contrast
// window at the screen's top, where it cannot grow upwards: the text grows
// by twelve steps, no menu opens and the text colour stays.
TEST_F(ClickTargetJourney, QuickClicksOnLargerAtTheScreensTopEachTakeOneStep)
{
    QWidget* contrast = nullptr;
    TypeControls* type = nullptr;
    ASSERT_NO_FATAL_FAILURE(openContrastTypeRow(16, contrast, type));
    ContrastBoard& board = ContrastBoard::shared();
    const QRect area = contrast->screen()->availableGeometry();
    contrast->move(contrast->x(), area.top());
    activate(contrast);
    GlyphButton* larger = type->larger();
    RealInput::reveal(larger);
    const QPoint point = larger->mapToGlobal(larger->rect().center());
    const QString text = board.text()->color.hex();

    for (int i = 0; i < 12; ++i) {
        QWindow* window = contrast->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(point));
        QTest::qWait(40);
        RealInput::pump();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    settle();
    EXPECT_EQ(board.size(), 28.0);
    EXPECT_EQ(board.text()->color.hex(), text);
    EXPECT_EQ(QApplication::widgetAt(point), larger);
    EXPECT_EQ(contrast->geometry().top(), area.top());
    contrast->close();
    settle();
}

// "Quit Tavelo" in the tray panel, cancelled at the question about an
// unsaved palette: the panel stays open while the question is asked, the
// program goes on and the panel is open as it was.
TEST_F(ClickTargetJourney, ACancelledQuitFromTheTrayPanelLeavesThePanelOpen)
{
    // A launch that opens clean asks about an unsaved palette at a quit.
    Preferences::shared().setOpensWith(QStringLiteral("clean"));
    const auto resume = qScopeGuard([] { Preferences::shared().setOpensWith(QStringLiteral("resume")); });
    AppState& state = front();
    state.setCustomPalette({TvColor::fromHex(QStringLiteral("#AA3300")).value()});
    state.setPaletteIsDirty(true);
    TrayPanel tray;
    tray.toggle();
    settle(8);
    QWidget* popup = tray.popup();
    ASSERT_TRUE(popup->isVisible());
    QWidget* quit = tray.panel()->row(QStringLiteral("quit"));
    ASSERT_NE(quit, nullptr);
    RealInput::reveal(quit);
    const QRect frame = popup->geometry();

    // The question is answered with a click on its Cancel button.
    bool asked = false;
    bool shownWhileAsked = false;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shownWhileAsked = popup->isVisible() && popup->geometry() == frame;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("Cancel")) {
                answer.stop();
                asked = true;
                QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                                  RealInput::inWindow(button, QPointF(button->rect().center())));
                return;
            }
        }
    });
    answer.start();
    RealInput::click(quit, QPointF(quit->rect().center()));
    settle(8);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(shownWhileAsked) << "the panel closed while the question was open";
    EXPECT_TRUE(state.paletteIsDirty());
    EXPECT_TRUE(frontWindow() && frontWindow()->isVisible());
    EXPECT_TRUE(popup->isVisible()) << "the panel closed";
    EXPECT_EQ(popup->geometry(), frame);
    state.setPaletteIsDirty(false);
}

} // namespace
