#pragma once

#include "Model/TvColor.h"

#include <QColor>

#include <functional>

// Dark or light: the colour scheme a window is drawn in.
enum class ColorScheme { light, dark };

// The interface theme: the colours every window is drawn in (not a user's
// colour palette). Two fixed sets: `sumi` for dark windows, `washi` for light
// ones. Colours are sRGB; equality compares all twelve fields.
struct Palette {
    QColor ground;           // the window ground
    QColor raised;           // raised surfaces laid on the ground
    QColor ink;              // primary text and marks
    QColor inkSecondary;     // secondary text
    QColor inkTertiary;      // tertiary text
    QColor inkIcon;          // icons
    QColor inkFaint;         // faint marks
    QColor hairline;         // hairlines and separators
    QColor seal;             // the seal accent (seal mark, notices)
    QColor sealInk;          // the seal's second tone
    QColor shadow;           // window and card shadows
    double shadowRadius = 0; // blur radius of that shadow, in points

    friend bool operator==(const Palette&, const Palette&) = default;

    static const Palette& sumi();
    static const Palette& washi();
    // `sumi` for a dark scheme, `washi` for any other.
    static const Palette& forScheme(ColorScheme scheme);

    // The ground as a colour value: sumi's ground when this palette equals
    // `sumi` in every field, otherwise washi's (a changed copy of sumi too).
    [[nodiscard]] TvColor groundValue() const;

    // The scheme windows are drawn in now. The appearance setting decides it
    // through the provider (installed by the settings: "system" answers
    // systemScheme(), "light" and "dark" force theirs); until one is
    // installed windows follow the desktop, as the default appearance does.
    static ColorScheme currentScheme();
    static void setSchemeProvider(std::function<ColorScheme()> provider);
    // The desktop's own choice (DesktopHints).
    static ColorScheme systemScheme();
    // forScheme(currentScheme()).
    static const Palette& current();
};
