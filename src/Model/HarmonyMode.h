#pragma once

#include "Model/EnumNames.h"

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// How a workspace makes its palette from its seeds. Stored by case name.
enum class HarmonyMode {
    ramp,
    complementary,
    splitComplementary,
    analogous,
    triadic,
    tetradic,
    square,
    monochromatic,
    paletteBuilder, // the hand-built palette: no generated bands
};

template <> struct EnumCases<HarmonyMode> {
    static constexpr std::array<std::pair<HarmonyMode, std::string_view>, 9> cases{{
        {HarmonyMode::ramp, "ramp"},
        {HarmonyMode::complementary, "complementary"},
        {HarmonyMode::splitComplementary, "splitComplementary"},
        {HarmonyMode::analogous, "analogous"},
        {HarmonyMode::triadic, "triadic"},
        {HarmonyMode::tetradic, "tetradic"},
        {HarmonyMode::square, "square"},
        {HarmonyMode::monochromatic, "monochromatic"},
        {HarmonyMode::paletteBuilder, "paletteBuilder"},
    }};
};

inline size_t qHash(HarmonyMode mode, size_t seed = 0) noexcept
{
    return ::qHash(int(mode), seed);
}

namespace HarmonyModes {

// The display title ("Colour Ramp" is translatable).
[[nodiscard]] QString title(HarmonyMode mode);

// Hue offsets in degrees of the mode's anchors; nothing for ramp,
// monochromatic and paletteBuilder. Analogous spreads max(count, 3) anchors
// at most 30 degrees apart, one more above the base than below when even.
[[nodiscard]] std::optional<std::vector<double>> offsets(HarmonyMode mode, int count);

} // namespace HarmonyModes
