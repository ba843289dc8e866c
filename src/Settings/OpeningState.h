#pragma once

#include "Model/EnumNames.h"

// What a launch opens: the windows of the last session, or a clean start. Kept by
// case name in the settings' opensWith text.
enum class OpeningState { resume, clean };

template <> struct EnumCases<OpeningState> {
    static constexpr std::array<std::pair<OpeningState, std::string_view>, 2> cases{{
        {OpeningState::resume, "resume"},
        {OpeningState::clean, "clean"},
    }};
};
