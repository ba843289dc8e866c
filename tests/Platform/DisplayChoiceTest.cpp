/*
 * Checks when the xcb platform is asked for: both displays are offered and the user chose no
 * platform, blanks counting as no choice. In the other cases the answer is empty, which leaves the
 * choice to Qt.
 */
#include "Platform/DisplayChoice.h"

#include <gtest/gtest.h>

TEST(DisplayChoice, X11IsAskedForOnlyWhenOfferedBesideWaylandAndNothingWasChosen)
{
    const struct {
        const char* name;
        QByteArray chosen, display, wayland, expected;
    } cases[] = {
        {"both offered", "", ":0", "wayland-0", "xcb"},
        {"X11 alone: Qt's own choice is X11", "", ":0", "", ""},
        {"Wayland alone", "", "", "wayland-0", ""},
        {"the user chose Wayland", "wayland", ":0", "wayland-0", ""},
        {"the user chose offscreen", "offscreen", ":0", "wayland-0", ""},
        {"a blank choice is no choice", "  ", ":0", "wayland-0", "xcb"},
        {"nothing offered", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplayChoice::preferredPlatform(c.chosen, c.display, c.wayland), c.expected);
    }
}
