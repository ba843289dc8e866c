#pragma once

#include "Model/EnumNames.h"

// The global pick hot key's combination: Alt+Ctrl+P (the default), Meta+Alt+Ctrl+P,
// Alt+Ctrl+K or Meta+Alt+Ctrl+C. Stored by case name.
enum class HotKeyCombo { optionCommandP, controlOptionCommandP, optionCommandK, controlOptionCommandC };

template <> struct EnumCases<HotKeyCombo> {
    static constexpr std::array<std::pair<HotKeyCombo, std::string_view>, 4> cases{{
        {HotKeyCombo::optionCommandP, "optionCommandP"},
        {HotKeyCombo::controlOptionCommandP, "controlOptionCommandP"},
        {HotKeyCombo::optionCommandK, "optionCommandK"},
        {HotKeyCombo::controlOptionCommandC, "controlOptionCommandC"},
    }};
};
