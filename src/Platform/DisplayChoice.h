#pragma once

#include <QByteArray>

// Which windowing system to ask Qt for. Window placement, edge hanging,
// staying on top, the global hot key and the screen sampler need X11, so
// when a desktop offers both X11 (through XWayland) and Wayland, the program
// asks for xcb. A platform the user chose (QT_QPA_PLATFORM) stands.
namespace DisplayChoice {

// The platform plugin to ask for, or empty to leave Qt's own choice, from the
// values of QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY.
[[nodiscard]] QByteArray preferredPlatform(const QByteArray& chosen, const QByteArray& display,
                                           const QByteArray& waylandDisplay);

// Sets QT_QPA_PLATFORM from the environment by that rule; call before the
// application object is made.
void applyToEnvironment();

} // namespace DisplayChoice
