#pragma once

#include "Model/EnumNames.h"

// The screen edge a workspace window hangs on; stored by case name.
enum class HangSide { left, right };

template <> struct EnumCases<HangSide> {
    static constexpr std::array<std::pair<HangSide, std::string_view>, 2> cases{{
        {HangSide::left, "left"},
        {HangSide::right, "right"},
    }};
};
