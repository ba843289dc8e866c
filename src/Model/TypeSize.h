#pragma once

#include "Model/EnumNames.h"

// The interface type size. Stored by case name.
enum class TypeSize { regular, larger, largest };

template <> struct EnumCases<TypeSize> {
    static constexpr std::array<std::pair<TypeSize, std::string_view>, 3> cases{{
        {TypeSize::regular, "regular"},
        {TypeSize::larger, "larger"},
        {TypeSize::largest, "largest"},
    }};
};
