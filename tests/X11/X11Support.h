#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdint>

struct xcb_connection_t;

// The private X server of the X11 test program and the test's own client
// connection to it (another program, as far as the application knows).
namespace X11 {

bool available();
xcb_connection_t* connection();

// Runs events until `done` holds or `ms` pass.
template <typename Done> bool waitFor(Done done, int ms = 3000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline void pump(int ms)
{
    waitFor([] { return false; }, ms);
}

// Synthetic input through XTEST, as a user's keyboard and mouse.
std::uint8_t keycode(std::uint32_t keysym);
void key(std::uint32_t keysym, bool down);
void tap(std::uint32_t keysym);
void moveTo(int x, int y);
void button(int number, bool down);

} // namespace X11

#define REQUIRE_X11()                                                                                               \
    do {                                                                                                            \
        if (!X11::available())                                                                                      \
            GTEST_SKIP() << "no private X server (Xvfb) could start";                                               \
    } while (false)
