#pragma once

#include "Model/EnumNames.h"

// The colour editors' slider space. Stored by case name.
enum class EditorSpace { rgb, hsb, hsl, cmyk };

template <> struct EnumCases<EditorSpace> {
    static constexpr std::array<std::pair<EditorSpace, std::string_view>, 4> cases{{
        {EditorSpace::rgb, "rgb"},
        {EditorSpace::hsb, "hsb"},
        {EditorSpace::hsl, "hsl"},
        {EditorSpace::cmyk, "cmyk"},
    }};
};
