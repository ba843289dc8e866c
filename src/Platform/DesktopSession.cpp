/*
 * The two answers are independent and can both be true: a Wayland session in which Qt runs through
 * XWayland.
 */
#include "Platform/DesktopSession.h"

#include <QGuiApplication>

bool DesktopSession::isWayland()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE").compare(u"wayland", Qt::CaseInsensitive) == 0;
}

bool DesktopSession::qtOnX11()
{
    // Before the application object exists the answer is false.
    if (!qGuiApp || QGuiApplication::platformName() != u"xcb")
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection();
}
