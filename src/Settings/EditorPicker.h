#pragma once

#include "Model/EnumNames.h"

// The colour editors' picking surface. Stored by case name.
enum class EditorPicker { plane, wheel };

template <> struct EnumCases<EditorPicker> {
    static constexpr std::array<std::pair<EditorPicker, std::string_view>, 2> cases{{
        {EditorPicker::plane, "plane"},
        {EditorPicker::wheel, "wheel"},
    }};
};
