/*
 * Runs an X server for tests, with a window manager if wanted, and asks the server itself how Qt's
 * windows are placed, stacked and focused. Starting puts the display's name in a member and in
 * DISPLAY; the manager and a Qt application made afterwards find the server through the latter.
 * The queries travel over Qt's own X connection, so they need a running application on the xcb
 * platform and give an empty result without one. Stopping ends both processes and also happens on
 * destruction.
 */
#include "PrivateXServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Reads a property that holds one window id. An absent property, another type or a window that is
// gone all give XCB_WINDOW_NONE, so a caller needs only one test.
xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t on, xcb_atom_t property)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, on, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t named = XCB_WINDOW_NONE;
    // The value is read as a 32-bit id only once type, format and length show that a whole one is
    // there.
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
        xcb_get_property_value_length(reply) >= 4)
        named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

// A window manager that runs names its check window on the root, and the
// window names itself.
bool managerNamed(xcb_connection_t* c)
{
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // The 0 has the server create the atom if it is unknown, so this also works before a manager
    // has run.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t check = atom->atom;
    std::free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t named = windowProperty(c, root, check);
    // The root's property can outlive a manager that ended. Asking the named window as well proves
    // that it still exists and names itself.
    return named != XCB_WINDOW_NONE && windowProperty(c, named, check) == named;
}

} // namespace

QRect PrivateXServer::frameOnScreen(const QWindow* window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    // The handle is checked before winId(), which would otherwise create the native window as a
    // side effect of asking.
    if (!c || !window || !window->handle())
        return {};
    // Up from the window to the one just below the root: the manager's frame.
    xcb_window_t frame = xcb_window_t(window->winId());
    xcb_window_t root = XCB_WINDOW_NONE;
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr);
        if (!tree)
            return {};
        root = tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        // The loop ends with the window whose parent is the root; a parent of none means the root
        // itself was reached.
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        frame = parent;
    }
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
    if (!geometry)
        return {};
    const int border = geometry->border_width;
    // X gives the position of the border's outer corner but a size without the border, so both
    // sides are added: a width of 100 with a border of 2 makes 104.
    const QRect device(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
    std::free(geometry);
    // X counts device pixels and Qt logical ones: at a ratio of 2, a frame 800 wide is returned as
    // 400.
    const qreal ratio = window->devicePixelRatio() > 0 ? window->devicePixelRatio() : 1.0;
    return QRect(QPoint(qRound(device.x() / ratio), qRound(device.y() / ratio)),
                 QSize(qRound(device.width() / ratio), qRound(device.height() / ratio)));
}

namespace {

// The window just below the root that holds `window`: its manager's frame, or
// itself without a manager.
xcb_window_t topOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t* rootOut)
{
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t root = tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        *rootOut = root;
        if (parent == root || parent == XCB_WINDOW_NONE)
            return window;
        window = parent;
    }
    // Sixteen levels without meeting the root count as a failure, as a lost window does.
    return XCB_WINDOW_NONE;
}

} // namespace

// Compares the top-level frames, since under a manager the windows themselves are not siblings. No
// value means that the order could not be learned, which is different from false.
std::optional<bool> PrivateXServer::stackedAbove(const QWindow* window, const QWindow* other)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window || !other || !window->handle() || !other->handle())
        return std::nullopt;
    xcb_window_t root = XCB_WINDOW_NONE;
    const xcb_window_t a = topOf(c, xcb_window_t(window->winId()), &root);
    const xcb_window_t b = topOf(c, xcb_window_t(other->winId()), &root);
    if (a == XCB_WINDOW_NONE || b == XCB_WINDOW_NONE || root == XCB_WINDOW_NONE)
        return std::nullopt;
    // The root's children come bottom first.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    int at = -1;
    int otherAt = -1;
    for (int i = 0; i < count; ++i) {
        if (children[i] == a)
            at = i;
        if (children[i] == b)
            otherAt = i;
    }
    std::free(tree);
    // A frame destroyed or reparented since topOf found it is no longer among the root's children.
    if (at < 0 || otherAt < 0)
        return std::nullopt;
    return at > otherAt;
}

// Matches the server's focus by exact window id against this application's visible windows. Focus
// on a manager's frame, another program's window or nothing gives null.
QWindow* PrivateXServer::keyboardFocus()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return nullptr;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply)
        return nullptr;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() && window->isVisible() && xcb_window_t(window->winId()) == focus)
            return window;
    }
    return nullptr;
}

PrivateXServer::~PrivateXServer()
{
    stop();
}

// Takes a size such as "1280x800". "1280" fails because the missing part does not convert,
// "1280x800x24" because it has three parts, and anything under 320 by 240 is refused.
std::optional<QSize> PrivateXServer::screenAsked()
{
    const char* asked = std::getenv("TAVELO_TEST_X_SCREEN");
    if (!asked)
        return std::nullopt;
    const QStringList parts = QString::fromLatin1(asked).split(u'x');
    bool wide = false;
    bool high = false;
    const QSize size(parts.value(0).toInt(&wide), parts.value(1).toInt(&high));
    if (parts.size() != 2 || !wide || !high || size.width() < 320 || size.height() < 240)
        return std::nullopt;
    return size;
}

// Only the exact word "openbox" selects the manager; unset or any other value means none.
PrivateXServer::Manager PrivateXServer::managerAsked()
{
    const char* asked = std::getenv("TAVELO_TEST_WINDOW_MANAGER");
    return asked && std::strcmp(asked, "openbox") == 0 ? Manager::openbox : Manager::none;
}

bool PrivateXServer::start(QSize screen, Manager manager)
{
    if (!startServer(screen))
        return false;
    // A manager that does not come up takes the server down too, so a failed start does not leave
    // the test on a bare server.
    if (manager == Manager::openbox && !startManager()) {
        stop();
        return false;
    }
    return true;
}

bool PrivateXServer::startServer(QSize screen)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty())
        return false;
    // A display no one holds; Xvfb refuses a taken one, so a race costs a retry.
    for (int attempt = 0; attempt < 40; ++attempt) {
        // Displays run from 460 to 859, beginning at a place set by the process id so that
        // parallel runs spread out. Process 1000 tries 660, then 667; forty steps of 7 stay below
        // 400, so no display is tried twice.
        const int display = 460 + int((::getpid() + attempt * 7) % 400);
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
            continue;
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(program,
                       {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(3000))
            return false;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
        // Ours once its lock names it: a server started on the same display a
        // moment before holds the socket while this one is still refused.
        const auto ownsLock = [&] {
            QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(display));
            // The lock file holds the server's process id padded with blanks, hence the trim. A
            // lock that can't be opened yet counts as not ours, and the loop asks again.
            return lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == m_server.processId();
        };
        // Waits up to about five seconds, but stops at once when Xvfb exits, as it does on a taken
        // display.
        for (int i = 0; i < 100 && m_server.state() == QProcess::Running; ++i) {
            if (QFileInfo::exists(socket) && ownsLock()) {
                m_display = QStringLiteral(":%1").arg(display);
                ::setenv("DISPLAY", m_display.toLatin1().constData(), 1);
                return true;
            }
            QThread::msleep(50);
        }
        // The same QProcess is started again on the next attempt, so this one has to have ended
        // first.
        m_server.kill();
        m_server.waitForFinished(1000);
    }
    return false;
}

bool PrivateXServer::startManager()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (program.isEmpty())
        return false;
    m_manager.setStandardOutputFile(QProcess::nullDevice());
    m_manager.setStandardErrorFile(QProcess::nullDevice());
    // No display is passed: openbox inherits the DISPLAY that startServer set, so the server must
    // be up first.
    m_manager.start(program, {QStringLiteral("--sm-disable")});
    if (!m_manager.waitForStarted(3000))
        return false;
    // A connection of its own, as there may be no Qt application yet to borrow one from.
    xcb_connection_t* c = xcb_connect(m_display.toLatin1().constData(), nullptr);
    bool up = false;
    if (c && !xcb_connection_has_error(c)) {
        const QDeadlineTimer deadline(10000);
        // The manager is asked before the deadline is looked at, so there is at least one check,
        // and a manager that exits ends the wait early.
        while (!(up = managerNamed(c)) && !deadline.hasExpired() && m_manager.state() == QProcess::Running)
            QThread::msleep(20);
    }
    // A connection in error is still an allocated object and has to be disconnected too.
    if (c)
        xcb_disconnect(c);
    return up;
}

void PrivateXServer::stop()
{
    // The manager goes first, while the server it is a client of still runs.
    for (QProcess* process : {&m_manager, &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        // Three seconds to end by itself, then it is killed; waiting after the kill lets QProcess
        // collect the ended process.
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(1000);
        }
    }
}
