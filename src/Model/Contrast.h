#pragma once

#include "Model/TvColor.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Contrast arithmetic: WCAG 2 ratio, APCA-W3 Lc, and lightness searches in
// OKLCH that keep hue and (as far as sRGB allows) chroma. Pure functions.
// Wherever a component is clamped to 0...1, a value not >= 0 (NaN too) becomes 0.
namespace Contrast {

// How far a reading reaches, in this order. Which reading earns which grade
// is the contrast board's business.
enum class Grade { below = 0, large = 1, body = 2, enhanced = 3 };
// 0...3; nothing for any other number.
[[nodiscard]] std::optional<Grade> gradeFromRawValue(int raw);
// The grade in words, for tooltips and accessibility ("under 3 to 1", ...).
[[nodiscard]] QString spoken(Grade grade);

// The opaque colour seen where the text covers the ground: both colours
// clamped, the text's alpha taken as it is, the ground counted opaque.
[[nodiscard]] TvColor composited(const TvColor& text, const TvColor& ground);
// WCAG 2 relative luminance of r, g, b, unclamped.
[[nodiscard]] double wcagY(const TvColor& color);
// WCAG 2 contrast ratio of the composited text on the clamped ground, 1...21
// for a text alpha within 0...1; symmetric for opaque colours.
[[nodiscard]] double wcagRatio(const TvColor& text, const TvColor& ground);
// APCA-W3 Lc: positive for darker text on a lighter ground, negative for
// lighter text on a darker ground, 0 when too small to count.
[[nodiscard]] double apcaLc(const TvColor& text, const TvColor& ground);
// The magnitude of Lc truncated to a whole number (after a 1e-9 tolerance),
// with "−" (U+2212) in front when negative and not 0.
[[nodiscard]] QString lcText(double lc);

// --- Lightness searches ------------------------------------------------------

// OKLab lightness (0 black...1 white), chroma (>= 0), hue in radians (atan2).
struct OKLCH {
    double l = 0;
    double c = 0;
    double h = 0;
    friend bool operator==(const OKLCH&, const OKLCH&) = default;
};

// The colour's OKLCH, its r, g, b linearised unclamped by the sign-preserving
// sRGB rule (the curve applied to the magnitude, the sign put back).
[[nodiscard]] OKLCH oklch(const TvColor& color);

struct Fitted {
    TvColor color;
    bool eased = false; // chroma lowered by more than 0.004 to stay in gamut
    friend bool operator==(const Fitted&, const Fitted&) = default;
};
// The colour at an OKLCH point: outside sRGB (linear channels beyond
// -0.0005...1.0005) the chroma is lowered by 24 halvings; components end as
// multiples of 1/255 (halves away from zero); alpha clamped to 0...1.
[[nodiscard]] Fitted colour(double l, double c, double h, double alpha);

struct Reached {
    TvColor color;        // components multiples of 1/255, alpha 0...1
    bool lighter = false; // found by raising the lightness
    bool eased = false;   // chroma reduced by more than 0.004
    friend bool operator==(const Reached&, const Reached&) = default;
};
using Test = std::function<bool(const TvColor&)>;
// Walks the clamped colour's lightness up, then down, in steps of 0.001 (by
// repeated addition; the start itself is never tested) until a candidate made
// as colour() makes it passes or the lightness leaves 0...1. The nearer pass
// wins, upward on a tie; nothing when neither walk passes. About 1,000
// candidates at most, in both walks together.
[[nodiscard]] std::optional<Reached> reach(const TvColor& moving, const Test& passes);

// The lightnesses at which the WCAG ratio against the other colour crosses
// each threshold, sampled every 0.005 from 0 to 1 with the moving colour's
// chroma and hue (opaque samples): midpoints of the crossing steps, by
// increasing lightness and within a step in threshold order.
[[nodiscard]] std::vector<double> thresholdLightnesses(const TvColor& moving, const TvColor& against,
                                                       bool asText, const std::vector<double>& thresholds);

// The available weight that the CSS Fonts weight matching picks for the
// desired one; nothing when none is available.
[[nodiscard]] std::optional<int> cssMatch(int desired, const std::vector<int>& among);

} // namespace Contrast
