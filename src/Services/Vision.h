#pragma once

#include "Model/EnumNames.h"
#include "Model/TvColor.h"

#include <QString>

#include <array>
#include <optional>

// A colour-vision simulation: how a swatch is drawn for a person with a
// colour-vision deficiency. Only drawing changes; colour values never do.
// Stored and identified by case name.
enum class Vision { typical, protanopia, deuteranopia, tritanopia, achromatopsia };

template <> struct EnumCases<Vision> {
    static constexpr std::array<std::pair<Vision, std::string_view>, 5> cases{{
        {Vision::typical, "typical"},
        {Vision::protanopia, "protanopia"},
        {Vision::deuteranopia, "deuteranopia"},
        {Vision::tritanopia, "tritanopia"},
        {Vision::achromatopsia, "achromatopsia"},
    }};
};

namespace Visions {

// Rows in output order (red, green, blue), applied to linear-light RGB.
using Matrix = std::array<std::array<double, 3>, 3>;

// "Typical Vision", "Protanopia", ...
[[nodiscard]] QString title(Vision vision);
// One line on the deficiency; empty for typical vision.
[[nodiscard]] QString detail(Vision vision);
// Machado, Oliveira and Fernandes (2009) at severity 1.0 for the three
// dichromacies, BT.709 luminance rows for achromatopsia, none for typical.
[[nodiscard]] std::optional<Matrix> matrix(Vision vision);

// The colour as drawn under the simulation. Typical vision returns it as it is;
// any other decodes the sRGB curve (sign kept, so extended values survive),
// applies the matrix in linear light, encodes again and clamps every channel
// and alpha into 0...1 (not-a-number becomes 0). Allocates nothing.
[[nodiscard]] TvColor simulate(Vision vision, const TvColor& color);

} // namespace Visions
