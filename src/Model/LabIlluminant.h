#pragma once

#include "Model/EnumNames.h"

// White point of CIE Lab values. Stored by case name ("d50", "d65").
enum class LabIlluminant { d50, d65 };

template<>
struct EnumCases<LabIlluminant> {
    static constexpr std::array<std::pair<LabIlluminant, std::string_view>, 2> cases{{
        {LabIlluminant::d50, "d50"},
        {LabIlluminant::d65, "d65"},
    }};
};
