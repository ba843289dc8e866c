#pragma once

// What kind of desktop session the program runs in. The session decides the
// screen sampler and the hot key, not Qt's platform: under XWayland an X11
// key grab fires only while an X11 window has the focus, and a root grab
// reads Wayland windows as black.
namespace DesktopSession {

// WAYLAND_DISPLAY is set, or XDG_SESSION_TYPE says "wayland".
bool isWayland();
// Qt runs on X11 (the xcb platform) with a connection to reach.
bool qtOnX11();

} // namespace DesktopSession
