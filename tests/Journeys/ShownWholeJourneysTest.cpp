// What opens is shown whole: the open row of a workspace's list with its
// inspector after a switch from the tiles, and the Library's opened palette
// with its swatches and buttons after End or ↓, and after a change of type
// size. On a 1920 × 1200 and a 1366 × 768 screen, at the default and the
// largest type.
#include "WindowFitJourney.h"

#include "EveryWindow.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Library/Peek.h"

#include <qpa/qwindowsysteminterface.h>

#include <algorithm>

namespace WindowFit {

namespace {

// Whether `part` shows whole in its window.
bool whole(const QWidget* part)
{
    return part->isVisible() && shownPart(part, part->rect()) == QRect(part->mapTo(part->window(), QPoint()), part->size());
}

// The key held down: the desktop's repeats, then its release.
void hold(QWidget* window, Qt::Key key, int repeats)
{
    QWindow* handle = window->windowHandle();
    for (int i = 0; i <= repeats; ++i) {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            handle, QEvent::KeyPress, key, Qt::NoModifier, QString(), i > 0);
        RealInput::pump();
        QTest::qWait(40);
    }
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(handle, QEvent::KeyRelease, key,
                                                                                         Qt::NoModifier);
    RealInput::pump();
}

} // namespace

// A tile selected, then List: once the window has eased to its list height,
// the open row stands whole with its inspector, not at the list's foot with
// the inspector below the fold.
TEST_P(WindowFitJourney, AfterTilesToListTheOpenRowShowsWhole)
{
    for (const bool last : {true, false}) {
        SCOPED_TRACE(last ? "the last tile, by End" : "a middle tile, clicked");
        const Opened live = open(palette(24, tiles));
        const qint64 index = last ? 23 : 14;
        if (last) {
            press(live.window, Qt::Key_End);
        } else {
            TileSurface* surface = nullptr;
            for (TileSurface* each : visibleIn<TileSurface>(live.window))
                surface = each;
            ASSERT_NE(surface, nullptr);
            RealInput::reveal(surface);
            RealInput::click(surface, surface->tileRect(index).center());
        }
        ASSERT_EQ(live.state->selectedSwatch(), std::optional<qint64>(index));
        waitFitted(*live.state, live.window);
        auto* footer = find<Footer>(live.window);
        ASSERT_TRUE(footer && footer->viewToggle() && footer->viewToggle()->isVisible());
        GlyphButton* toList = footer->viewToggle()->listSegment();
        RealInput::click(toList, QRectF(toList->rect()).center());
        ASSERT_EQ(live.state->paletteDisplay(), list);
        waitFitted(*live.state, live.window);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                return swatchShown(live.window, index);
            },
            2000))
            << "the open row or its inspector is out of view";
        live.state->setPaletteIsDirty(false);
        live.window->close();
        settle();
    }
}

// End, ↓ pressed five times to the last palette and ↓ held there open the
// last entry with its swatches and its Load and Duplicate buttons inside the
// list; a change of type size and back keeps them there.
TEST_P(WindowFitJourney, TheLibrarysLastEntryOpensWhole)
{
    LibraryList* list = openLibrary(false);
    ASSERT_NE(list, nullptr);
    LibraryView& view = list->view();
    QWidget* window = list->window();
    std::optional<QString> last;
    for (const LibraryList::Item& item : list->items())
        if (item.kind == LibraryList::Item::Kind::row)
            last = list->entryOf(item).id();
    ASSERT_TRUE(last.has_value());
    const auto opensWhole = [&](const char* what) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.opened() == last; }, 3000))
            << what << ": the last entry did not open, "
            << view.opened().value_or(QStringLiteral("none")).toStdString() << " did";
        Peek* peek = list->peek();
        const auto shown = [&] {
            if (!whole(peek))
                return false;
            const QList<GlyphButton*> buttons = peek->footerButtons();
            return !buttons.isEmpty() && std::all_of(buttons.begin(), buttons.end(), [](GlyphButton* b) {
                return b->isHidden() || whole(b);
            });
        };
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                return !list->isMoving() && shown();
            },
            2000))
            << what << ": the opened entry's swatches or buttons are below the list's edge";
    };
    // From the top of the list with nothing open, five entries above the last one opened.
    const auto fromFiveAbove = [&] {
        view.setOpened(std::nullopt);
        list->verticalScrollBar()->setValue(0);
        settle();
        press(window, Qt::Key_End);
        for (int i = 0; i < 5; ++i)
            press(window, Qt::Key_Up);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return view.opened().has_value() && view.opened() != last; }, 2000));
        QTest::qWait(300);
        settle();
    };

    // The window opens typing into its search: ↓ leaves it for the list,
    // opening the first entry, and the walk keys take over.
    press(window, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.opened().has_value(); }, 2000)) << "↓ opened nothing";
    press(window, Qt::Key_End);
    opensWhole("End");

    fromFiveAbove();
    for (int i = 0; i < 5; ++i) {
        press(window, Qt::Key_Down);
        QTest::qWait(250); // each walk opens its entry before the next press
    }
    opensWhole("↓ pressed five times");

    fromFiveAbove();
    hold(window, Qt::Key_Down, 8);
    opensWhole("↓ held");

    // Another type size and back: the entry the user opened stays whole.
    const TypeSize was = GetParam().type;
    for (const TypeSize size : {was == TypeSize::largest ? TypeSize::regular : TypeSize::largest, was}) {
        Preferences::shared().setTypeSize(size);
        QTest::qWait(50);
        settle(10);
        opensWhole(size == TypeSize::largest ? "then Largest" : "then Default");
    }
    view.setOpened(std::nullopt);
    window->close();
    settle();
}

// The last entry opened from the keys, then another type size and back: at
// each size the Library shows what one opened at that size and walked to its
// last entry shows.
TEST_P(WindowFitJourney, TheLibrarysLastEntryTakesANewTypeSizeAsIfOpenedAtIt)
{
    const TypeSize was = GetParam().type;
    const TypeSize other = was == TypeSize::largest ? TypeSize::regular : TypeSize::largest;
    // The Library opened now, ↓ from its search and End: its look once still.
    const auto openAtEnd = [&]() -> LibraryList* {
        LibraryList* list = openLibrary(false);
        if (!list)
            return nullptr;
        press(list->window(), Qt::Key_Down);
        press(list->window(), Qt::Key_End);
        QTest::qWait(300);
        settle();
        return list;
    };
    const auto setTypeSize = [](TypeSize size) {
        Preferences::shared().setTypeSize(size);
        QTest::qWait(300);
        settle(10);
    };

    LibraryList* live = openAtEnd();
    ASSERT_NE(live, nullptr);
    QWidget* window = live->window();
    setTypeSize(other);
    const EveryWindow::Look liveOther = EveryWindow::lookOf(window);
    setTypeSize(was);
    const EveryWindow::Look liveBack = EveryWindow::lookOf(window);
    window->close();
    settle();

    for (const TypeSize size : {other, was}) {
        SCOPED_TRACE(size == TypeSize::largest ? "at Largest" : "at Default");
        setTypeSize(size);
        LibraryList* fresh = openAtEnd();
        ASSERT_NE(fresh, nullptr);
        const EveryWindow::Look look = EveryWindow::lookOf(fresh->window());
        const EveryWindow::Look& seen = size == was ? liveBack : liveOther;
        EXPECT_EQ(seen.size, look.size) << "window size";
        EXPECT_EQ(seen.items, look.items)
            << "shown live, not fresh:\n    "
            << EveryWindow::missingFrom(seen, look).join(QStringLiteral("\n    ")).toStdString()
            << "\nshown fresh, not live:\n    "
            << EveryWindow::missingFrom(look, seen).join(QStringLiteral("\n    ")).toStdString();
        fresh->window()->close();
        settle();
    }
}

} // namespace WindowFit
