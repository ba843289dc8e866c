/*
 * Reads and requests window frame sizes by talking to the X server directly over Qt's own xcb
 * connection. Each public function first fetches that connection and gives up without one, then
 * works through helpers that read one property per round trip. `request` sends a message to the
 * root window and polls the property until it appears or time runs out; `announced` reads the same
 * property and scales it to logical pixels.
 */
#include "Platform/WindowFrameExtents.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QVariant>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Dynamic property set on the QWindow itself, so the mark lasts exactly as long as the window.
const char* const askedProperty = "tavelo.frameExtentsAsked";

// The answer to a request the window manager handles at once; a busy one
// answers after the window maps, and the window is placed again then.
constexpr int answerWithinMs = 150;

// xcb hands out replies allocated with malloc, and the caller has to free them.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Null without an application, on a platform other than X11, or once the connection has broken;
// callers treat all three alike.
xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    return c && !xcb_connection_has_error(c) ? c : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // The 0 has the server create a missing atom, so XCB_ATOM_NONE comes back only when the
    // request itself failed.
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Atoms {
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
    xcb_atom_t requestFrameExtents = XCB_ATOM_NONE;
    xcb_atom_t supportingCheck = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
};

// Looking the names up costs a round trip each, so they are kept and fetched again only when the
// connection differs. The statics have no lock, which relies on calls coming from one thread.
const Atoms& atoms(xcb_connection_t* c)
{
    static xcb_connection_t* known = nullptr;
    static Atoms names;
    if (known != c) {
        names.frameExtents = atom(c, "_NET_FRAME_EXTENTS");
        names.requestFrameExtents = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
        names.supportingCheck = atom(c, "_NET_SUPPORTING_WM_CHECK");
        names.supported = atom(c, "_NET_SUPPORTED");
        known = c;
    }
    return names;
}

xcb_window_t rootOf(xcb_connection_t* c)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t on, xcb_atom_t property)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, on, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A property that isn't set still gets a reply, with type none and no data; type, format and
    // length are checked before the value is read.
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// The window manager's check window names itself: one that quit leaves a stale name on the root.
bool managerRuns(xcb_connection_t* c)
{
    const xcb_window_t root = rootOf(c);
    const xcb_atom_t check = atoms(c).supportingCheck;
    if (root == XCB_WINDOW_NONE || check == XCB_ATOM_NONE)
        return false;
    const xcb_window_t named = windowProperty(c, root, check);
    // If the root names window W, W must carry the same property naming W. When W is gone the read
    // fails and yields XCB_WINDOW_NONE, which doesn't match.
    return named != XCB_WINDOW_NONE && windowProperty(c, named, check) == named;
}

bool managerTakesRequests(xcb_connection_t* c)
{
    const Atoms& names = atoms(c);
    const xcb_window_t root = rootOf(c);
    if (!managerRuns(c) || names.requestFrameExtents == XCB_ATOM_NONE)
        return false;
    // The length counts 32-bit units, so up to 4096 atoms are read.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, names.supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* supported = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length comes in bytes, four to an atom.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (supported[i] == names.requestFrameExtents)
            return true;
    }
    return false;
}

std::optional<QMargins> extentsOf(xcb_connection_t* c, xcb_window_t window, qreal ratio)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atoms(c).frameExtents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 16)
        return std::nullopt;
    // Left, right, top, bottom, in device pixels.
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // At ratio 2, 56 device pixels become 28; at 1.5, 37 become 25. The cap at 10000 keeps an
    // absurd value within a sane int, and a ratio of zero or less counts as 1.
    const auto logical = [ratio](std::uint32_t device) {
        return int(std::lround(double(std::min<std::uint32_t>(device, 10000)) / (ratio > 0 ? ratio : 1.0)));
    };
    // QMargins takes left, top, right, bottom, hence the swapped indices: 4, 4, 30, 4 at ratio 1
    // gives a top of 30 and 4 on the other sides.
    return QMargins(logical(v[0]), logical(v[2]), logical(v[1]), logical(v[3]));
}

} // namespace

namespace WindowFrameExtents {

bool windowManagerRuns()
{
    xcb_connection_t* c = connection();
    return c && managerRuns(c);
}

std::optional<QMargins> announced(const QWindow* window)
{
    xcb_connection_t* c = connection();
    // `winId()` would create the native window if there were none, so the handle is tested first.
    if (!c || !window || !window->handle())
        return std::nullopt;
    return extentsOf(c, xcb_window_t(window->winId()), window->devicePixelRatio());
}

void request(QWindow* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window || !window->handle() || window->property(askedProperty).toBool())
        return;
    // Marked before the checks below, so a window that found no willing manager isn't tried again
    // either.
    window->setProperty(askedProperty, true);
    const auto id = xcb_window_t(window->winId());
    // Only the presence of the extents matters here, so the ratio is a plain 1.0.
    if (extentsOf(c, id, 1.0) || !managerTakesRequests(c))
        return;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atoms(c).requestFrameExtents;
    // Sent to the root with the substructure masks, which is where a window manager listens for
    // client messages.
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    // The manager sets the property on the window as it handles the request.
    const QDeadlineTimer deadline(answerWithinMs);
    // Each pass asks the server directly, so this works without the event loop, which stands still
    // meanwhile. Running out of time isn't reported; `announced` then simply returns nothing.
    while (!extentsOf(c, id, 1.0) && !deadline.hasExpired())
        QThread::msleep(2);
}

} // namespace WindowFrameExtents
