/*
 * Decides whether windows can be see-through. An answer given through `setAnswer` comes first,
 * then the environment variable, then on X11 whether a compositing manager owns its selection;
 * elsewhere the answer is yes. What is found out isn't stored, so each call without an override
 * looks again and notices a manager that started or quit.
 */
#include "Platform/WindowTranslucency.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

std::optional<bool>& translucencyAnswer()
{
    static std::optional<bool> answer;
    return answer;
}

// The screen number of DISPLAY (":0.1" is screen 1), 0 when it names none.
int x11ScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const int colon = display.lastIndexOf(':');
    // Searching from the last colon skips dots in a host name: "my.host:0" has none after it and
    // gives screen 0.
    const int dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (dot < 0)
        return 0;
    bool ok = false;
    const int number = display.mid(dot + 1).toInt(&ok);
    return ok && number >= 0 ? number : 0;
}

// A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs.
bool x11Compositing(xcb_connection_t* connection)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(x11ScreenNumber());
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()),
                              nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

} // namespace

bool WindowTranslucency::available()
{
    if (translucencyAnswer())
        return *translucencyAnswer();
    const QByteArray forced = qgetenv("TAVELO_TRANSLUCENT_WINDOWS");
    // Any other value is ignored and detection goes on.
    if (forced == "0" || forced == "1")
        return forced == "1";
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        return x11Compositing(connection);
    return true;
}

void WindowTranslucency::setAnswer(std::optional<bool> answer)
{
    // An empty optional lifts the override, and `available` detects again.
    translucencyAnswer() = answer;
}
