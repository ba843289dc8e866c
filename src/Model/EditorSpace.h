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

#include <QStringList>

// The text space menus show: "RGB", "HSB", "HSL", "CMYK".
[[nodiscard]] QString title(EditorSpace space);
// The one-letter labels beside the sliders, in component order.
[[nodiscard]] QStringList labels(EditorSpace space);
// The sliders' accessibility names, translated afresh on every call.
[[nodiscard]] QStringList spokenLabels(EditorSpace space);
// 3, or 4 for CMYK.
[[nodiscard]] int componentCount(EditorSpace space);
