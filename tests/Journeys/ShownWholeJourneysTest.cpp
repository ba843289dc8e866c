// What opens is shown whole: the open row of a workspace's list with its
// inspector after a switch from the tiles, and the Library's opened palette
// with its swatches and buttons after End or a held ↓. On a 1920 × 1200 and a
// 1366 × 768 screen, at the default and the largest type.
#include "WindowFitJourney.h"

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

} // namespace WindowFit
