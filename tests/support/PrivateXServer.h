#pragma once

#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QWindow;

// A private X server for a test program: Xvfb on a display no one holds, one
// screen of the test's size, and a real window manager on it when asked
// (openbox, which the install step installs), started before the application
// so that the program runs on Qt's xcb platform as on a desktop. The test
// main starts one when the environment asks (TAVELO_TEST_X_SCREEN=WxH,
// TAVELO_TEST_WINDOW_MANAGER=openbox|none).
class PrivateXServer {
public:
    enum class Manager { none, openbox };

    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    // Stops the window manager, then the server.
    ~PrivateXServer();

    // Starts the server with one screen of `screen` and, with a manager,
    // waits until the manager names itself on the root window; DISPLAY then
    // names the server. False when either cannot start; nothing is left
    // running then.
    bool start(QSize screen, Manager manager);
    [[nodiscard]] QString display() const { return m_display; }

    // What the environment asks for: the screen size, none when not asked
    // or not of the form WxH; the manager, none unless "openbox".
    [[nodiscard]] static std::optional<QSize> screenAsked();
    [[nodiscard]] static Manager managerAsked();

    // Where `window` shows on the X server with the frame its window manager
    // drew around it (the window the manager put it in), in logical pixels,
    // read from the server itself; an invalid rectangle off X11.
    [[nodiscard]] static QRect frameOnScreen(const QWindow* window);
    // Whether `window` (its window manager's frame) stands above `other` in
    // the X server's stack; none off X11 or when either is not on the server.
    [[nodiscard]] static std::optional<bool> stackedAbove(const QWindow* window, const QWindow* other);
    // The window of this program that holds the X server's keyboard focus,
    // where a key the user types goes; none when no window of ours holds it
    // (or off X11).
    [[nodiscard]] static QWindow* keyboardFocus();

private:
    bool startServer(QSize screen);
    bool startManager();
    void stop();

    QProcess m_server;
    QProcess m_manager;
    QString m_display;
};
