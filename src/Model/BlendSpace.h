#pragma once

#include "Model/EnumNames.h"

#include <QHashFunctions>

#include <cstddef>

// The space in which bands are interpolated and hues turned: sRGB mixes the
// encoded components and turns HSB hue; okLab mixes OKLab and turns OKLCH hue.
// Stored by case name ("sRGB", "okLab").
enum class BlendSpace { sRGB, okLab };

template <> struct EnumCases<BlendSpace> {
    static constexpr std::array<std::pair<BlendSpace, std::string_view>, 2> cases{{
        {BlendSpace::sRGB, "sRGB"},
        {BlendSpace::okLab, "okLab"},
    }};
};

inline size_t qHash(BlendSpace space, size_t seed = 0) noexcept
{
    return ::qHash(int(space), seed);
}
