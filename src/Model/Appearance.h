#pragma once

#include "Model/EnumNames.h"

// The interface appearance: follow the desktop's dark or light choice, or a fixed
// one. Stored by case name.
enum class Appearance { system, light, dark };

template <> struct EnumCases<Appearance> {
    static constexpr std::array<std::pair<Appearance, std::string_view>, 3> cases{{
        {Appearance::system, "system"},
        {Appearance::light, "light"},
        {Appearance::dark, "dark"},
    }};
};
