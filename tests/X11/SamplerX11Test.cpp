/*
 * Checks OverlayScreenSampler from end to end: a window paints a known grid over the primary
 * screen, a pick opens the overlay, and the pointer and keys are driven through the X server. Each
 * click must report the colour of the cell under it and the modifiers held at that moment. Each
 * pick waits for an exposed overlay before any input is sent, since input sent earlier would miss
 * it. A last pick is ended with Escape and must report no colour.
 */
#include "Platform/OverlayScreenSampler.h"
#include "X11/X11Support.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

namespace {

constexpr std::uint32_t controlL = 0xffe3, altL = 0xffe9, shiftL = 0xffe1, escape = 0xff1b;

// Red grows with the column and green with the row, so no two cells share a colour. Column 2, row
// 1 gives (160, 100, 130), and the far corner, column 3, row 3, gives (220, 240, 50), still within
// 0 to 255.
QColor cellColor(int column, int row)
{
    return QColor::fromRgb(40 + column * 60, 30 + row * 70, 200 - column * 20 - row * 30);
}

// The known screen image: a 4 × 4 grid of colours over the whole screen.
class GridWindow final : public QRasterWindow {
public:
    GridWindow()
    {
        // Bypassing the window manager keeps it from moving or framing the grid, so cells stay
        // where cellCentre puts them.
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }
    QPoint cellCentre(int column, int row) const
    {
        return {column * width() / 4 + width() / 8, row * height() / 4 + height() / 8};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int row = 0; row < 4; ++row) {
            // The extra pixel closes gaps left by integer division. At width 1003, column 1 starts
            // at 250 and column 2 at 501, but a quarter is only 250 wide, so pixel 500 would stay
            // unpainted.
            for (int column = 0; column < 4; ++column)
                painter.fillRect(QRect(column * width() / 4, row * height() / 4, width() / 4 + 1, height() / 4 + 1),
                                 cellColor(column, row));
        }
    }
};

// Null until an overlay is exposed, so it serves as the condition to wait on; one that exists but
// is not exposed is passed over.
ScreenPickOverlay* shownOverlay()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* overlay = qobject_cast<ScreenPickOverlay*>(window); overlay && overlay->isExposed())
            return overlay;
    }
    return nullptr;
}

struct Picked {
    int calls = 0;
    std::optional<TvColor> color;
    Qt::KeyboardModifiers modifiers;
};

} // namespace

TEST(SamplerX11Test, ClicksOnTheRealScreenGiveTheCellAndTheKeysHeld)
{
    REQUIRE_X11();
    GridWindow grid;
    grid.show();
    ASSERT_TRUE(X11::waitFor([&] { return grid.isExposed(); }));
    X11::pump(200);

    OverlayScreenSampler sampler;
    struct Row {
        int column;
        int row;
        std::optional<std::uint32_t> held;
        Qt::KeyboardModifiers keys;
    };
    for (const Row& row : {Row{0, 0, std::nullopt, Qt::NoModifier}, Row{2, 1, controlL, Qt::ControlModifier},
                           Row{1, 3, altL, Qt::AltModifier}, Row{3, 2, shiftL, Qt::ShiftModifier}}) {
        Picked picked;
        sampler.pick([&](std::optional<TvColor> color, Qt::KeyboardModifiers modifiers) {
            ++picked.calls;
            picked.color = color;
            picked.modifiers = modifiers;
        });
        ASSERT_TRUE(X11::waitFor([] { return shownOverlay() != nullptr; }));
        X11::pump(100);
        // The server counts device pixels (QT_SCALE_FACTOR=2 doubles them).
        const QPointF at = QPointF(grid.cellCentre(row.column, row.row)) * grid.devicePixelRatio();
        X11::moveTo(int(at.x()), int(at.y()));
        // The modifier is held across both press and release of the button, so the click carries
        // it.
        if (row.held)
            X11::key(*row.held, true);
        X11::button(1, true);
        X11::button(1, false);
        if (row.held)
            X11::key(*row.held, false);
        ASSERT_TRUE(X11::waitFor([&] { return picked.calls > 0; })) << row.column << "," << row.row;
        // Leaves time for a second callback to show up before the count is checked.
        X11::pump(50);
        EXPECT_EQ(picked.calls, 1);
        const QColor expected = cellColor(row.column, row.row);
        EXPECT_EQ(picked.color, TvColor(expected.red() / 255.0, expected.green() / 255.0, expected.blue() / 255.0, 1.0))
            << row.column << "," << row.row;
        EXPECT_EQ(picked.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier), row.keys);
    }

    Picked cancelled;
    sampler.pick([&](std::optional<TvColor> color, Qt::KeyboardModifiers) {
        ++cancelled.calls;
        cancelled.color = color;
    });
    ASSERT_TRUE(X11::waitFor([] { return shownOverlay() != nullptr; }));
    X11::pump(100);
    X11::tap(escape);
    ASSERT_TRUE(X11::waitFor([&] { return cancelled.calls > 0; }));
    // The colour starts out empty too, so it is the call count above that proves the cancel was
    // reported.
    EXPECT_FALSE(cancelled.color);
}
