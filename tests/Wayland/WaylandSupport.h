#pragma once

#include <QString>

// The Wayland test program's own compositor (weston, headless) and session bus.
namespace Wayland {

bool available();
QString unavailableReason();

} // namespace Wayland

#define REQUIRE_WAYLAND()                                                                                           \
    do {                                                                                                            \
        if (!Wayland::available())                                                                                  \
            GTEST_SKIP() << Wayland::unavailableReason().toStdString();                                             \
    } while (false)
