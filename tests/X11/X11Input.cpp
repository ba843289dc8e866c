/*
 * Sends synthetic keyboard and mouse input through XTEST on the test's own connection, so the
 * application receives it from the server like a user's. Each event goes through one helper that
 * waits for a reply before returning, which keeps a sequence of calls in order.
 */
#include "X11/X11Support.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace {

xcb_window_t rootWindow()
{
    return xcb_setup_roots_iterator(xcb_get_setup(X11::connection())).data->root;
}

void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0)
{
    xcb_connection_t* c = X11::connection();
    // Only motion names a window: the root its coordinates are measured from, with detail 0 for an
    // absolute position.
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? rootWindow() : XCB_NONE, x, y,
                        0);
    // A round trip, so the server has taken the input before the test goes on.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace

std::uint8_t X11::keycode(std::uint32_t keysym)
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection());
    std::uint8_t code = 0;
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym)) {
        // The list ends in XCB_NO_SYMBOL and its first key is taken; a symbol on no key gives 0.
        // No modifier is reported.
        code = codes[0] == XCB_NO_SYMBOL ? 0 : codes[0];
        std::free(codes);
    }
    xcb_key_symbols_free(symbols);
    return code;
}

void X11::key(std::uint32_t keysym, bool down)
{
    fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode(keysym));
}

void X11::tap(std::uint32_t keysym)
{
    key(keysym, true);
    key(keysym, false);
}

void X11::moveTo(int x, int y)
{
    fake(XCB_MOTION_NOTIFY, 0, std::int16_t(x), std::int16_t(y));
}

void X11::button(int number, bool down)
{
    fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, std::uint8_t(number));
}
