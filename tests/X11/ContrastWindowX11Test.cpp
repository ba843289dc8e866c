#include "Contrast/ContrastBoard.h"
#include "Views/Contrast/ContrastParts.h"
#include "App/ContrastScene.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Contrast/TypeControls.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Shell/ShellWindow.h"
#include "X11/X11Support.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Where the X server itself has the window: its frame on the root.
QRect serverFrame(QWidget* window)
{
    xcb_connection_t* c = X11::connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t id = xcb_window_t(window->winId());
    auto* at = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr);
    auto* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    QRect frame(-1, -1, 0, 0);
    if (at && size)
        frame = QRect(at->dst_x, at->dst_y, size->width, size->height);
    std::free(at);
    std::free(size);
    return frame;
}

} // namespace

// The Contrast window on a real X server, clicked as a user clicks: "+"
// grows it at the top, so the button stays under the pointer and every click
// counts.
TEST(ContrastWindowX11Test, LargerClicksGrowTheWindowUpwardsUnderAStillPointer)
{
    REQUIRE_X11();
    ContrastScene::wireParts();
    // Without the two tallest panels the pair leaves room to grow on the screen.
    ContrastParts::shared().grades = {};
    ContrastParts::shared().reach = {};
    ContrastBoard& board = ContrastBoard::shared();
    board.clear();
    board.setSize(16);
    board.setTextID(board.hold(TvColor(0.1, 0.1, 0.1)).id);
    board.setGroundID(board.hold(TvColor(0.95, 0.95, 0.9)).id);

    QPointer<ShellWindow> window = ContrastScene::make();
    window->show();
    X11::waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); });
    window->move(60, 300);
    X11::waitFor([&] { return serverFrame(window).topLeft() == QPoint(60, 300); });
    X11::pump(200);
    auto* view = static_cast<ContrastView*>(window->content());
    GlyphButton* larger = view->typeControls()->larger();
    const QPoint target = larger->mapToGlobal(larger->rect().center());
    const int bottom = serverFrame(window).bottom();
    const int height = serverFrame(window).height();

    X11::moveTo(target.x(), target.y());
    X11::pump(100);
    for (int i = 0; i < 6; ++i) {
        X11::button(1, true);
        X11::button(1, false);
        X11::pump(150);
    }
    EXPECT_TRUE(X11::waitFor([&] { return board.size() == 22; })) << board.size();
    X11::pump(300);
    const QRect frame = serverFrame(window);
    EXPECT_GT(frame.height(), height);
    EXPECT_EQ(frame.bottom(), bottom);
    EXPECT_EQ(frame.x(), 60);
    EXPECT_EQ(larger->mapToGlobal(larger->rect().center()), target); // the button never moved

    delete window.data();
    board.clear();
    board.setSize(16);
    ContrastParts::resetToDefaults();
}
