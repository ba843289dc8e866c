/*
 * Answers whether a key is held, from the probe when one is set and otherwise from the X server's
 * own key map.
 */
#include "Platform/KeyboardState.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

std::function<bool(const QKeyEvent&)>& probe()
{
    static std::function<bool(const QKeyEvent&)> answer;
    return answer;
}

bool x11KeyDown(quint32 keycode)
{
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = app ? app->connection() : nullptr;
    if (!connection || keycode == 0 || keycode > 255)
        return false;
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!reply)
        return false;
    // The reply holds 32 bytes with one bit per keycode: keycode 38 is byte 4, bit 6. Codes above
    // 255 would read past its end, so they are turned away first.
    const bool down = (reply->keys[keycode / 8] >> (keycode % 8)) & 1;
    std::free(reply);
    return down;
}

} // namespace

bool KeyboardState::stillDown(const QKeyEvent& event)
{
    if (probe())
        return probe()(event);
    return x11KeyDown(event.nativeScanCode());
}

void KeyboardState::setProbe(std::function<bool(const QKeyEvent&)> answer)
{
    probe() = std::move(answer);
}
