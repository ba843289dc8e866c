/*
 * Hangs real windows at the right edge of the screen through WindowShaper and asks the X server,
 * not Qt, where they ended up. The fixture owns the AppState of each window and gives the shaper
 * two lookups over that map, from window to state and back. A window has to be in the map, shown
 * and attached before it can be hung. The test hangs three side by side, then releases the
 * outermost and expects the others to close the gap.
 */
#include "Platform/DesktopHints.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowShaper.h"
#include "Workspace/AppState.h"
#include "X11/X11Support.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <map>
#include <memory>

namespace {

// Where the X server itself has the window: its top-left corner on the root.
QPoint serverPosition(QWidget* window)
{
    xcb_connection_t* c = X11::connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Translates the window's own origin into root coordinates. The reply belongs to the caller
    // and is freed below; without one the result is (-1, -1).
    auto* reply = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(window->winId()), root, 0, 0), nullptr);
    if (!reply)
        return {-1, -1};
    const QPoint at(reply->dst_x, reply->dst_y);
    std::free(reply);
    return at;
}

// Real frameless windows on the private server, hung by the shaper.
class ShaperX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        DesktopHints::setShared(&hints);
        auto& shaper = WindowShaper::shared();
        shaper.reset();
        shaper.stateOf = [this](const QWidget* window) -> AppState* {
            const auto it = states.find(window);
            return it == states.end() ? nullptr : it->second.get();
        };
        // The map is keyed by window, so this direction is a linear search by the state's address;
        // a state with no window gives null.
        shaper.windowOf = [this](const AppState& state) -> QWidget* {
            for (auto& [window, s] : states)
                if (s.get() == &state)
                    return const_cast<QWidget*>(window);
            return nullptr;
        };
    }
    void TearDown() override
    {
        // The order matters: the shaper lets go first, then the windows are deleted, and only then
        // the states they were attached to. A window already destroyed reads as null here, and
        // deleting null does nothing.
        WindowShaper::shared().reset();
        for (auto& w : windows)
            delete w.data();
        states.clear();
        DesktopHints::setShared(nullptr);
    }

    // A ready workspace whose window has a size of its own.
    ShellWindow* window(int width)
    {
        auto state = std::make_unique<AppState>(QUuid::createUuid(), false);
        state->setCustomPalette({TvColor(1, 0, 0), TvColor(0, 1, 0), TvColor(0, 0, 1)});
        state->setModeSizes({{QStringLiteral("window"), QSizeF(width, 300)}});
        auto* w = new ShellWindow;
        // Closing must not delete the window, as TearDown does that.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setGeometry(100, 100, width, 300);
        // Stored before the window is shown and attached, so that the shaper's lookups can already
        // find it.
        states[w] = std::move(state);
        windows.push_back(w);
        w->show();
        X11::waitFor([w] { return w->windowHandle() && w->windowHandle()->isExposed(); });
        WindowShaper::shared().attach(w, *states[w], std::nullopt);
        X11::pump(100);
        return w;
    }

    FixedDesktopHints hints{{.reduceMotion = true}};
    std::map<const QWidget*, std::unique_ptr<AppState>> states;
    std::vector<QPointer<QWidget>> windows;
};

TEST_F(ShaperX11Test, HungWindowsStandAtTheEdgeOnTheServerAndCloseUpWhenOneLetsGo)
{
    REQUIRE_X11();
    const QRect v = QGuiApplication::primaryScreen()->availableGeometry();
    ShellWindow* a = window(400);
    ShellWindow* b = window(300);
    ShellWindow* c = window(500);
    auto& shaper = WindowShaper::shared();
    for (ShellWindow* w : {a, b, c}) {
        shaper.toggleHang(w, *states[w], HangSide::right);
        X11::pump(50);
    }
    // One past the last pixel column; QRect::right() would be one less.
    const int right = v.x() + v.width();
    // Windows stack inwards in the order they were hung: a starts 400 from the edge, b 400 + 300 =
    // 700, and c 400 + 300 + 500 = 1200.
    EXPECT_TRUE(X11::waitFor([&] { return serverPosition(c) == QPoint(right - 1200, v.y()); }))
        << serverPosition(c).x();
    EXPECT_EQ(serverPosition(a), QPoint(right - 400, v.y()));
    EXPECT_EQ(serverPosition(b), QPoint(right - 700, v.y()));
    EXPECT_EQ(c->height(), v.height()) << "the visible area's full height";

    // No side means let go. Without a's 400, b starts 300 from the edge and c 300 + 500 = 800.
    shaper.toggleHang(a, *states[a], std::nullopt);
    EXPECT_TRUE(X11::waitFor([&] { return serverPosition(c) == QPoint(right - 800, v.y()); }))
        << serverPosition(c).x();
    EXPECT_EQ(serverPosition(b), QPoint(right - 300, v.y()));
    EXPECT_TRUE(X11::waitFor([&] { return serverPosition(a) == QPoint(100, 100); })) << "back where it hung from";
    // The height is back to the 300 set in window(), after hanging at the full height of the
    // visible area.
    EXPECT_EQ(a->size(), QSize(400, 300));
}

} // namespace
