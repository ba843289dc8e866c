#pragma once

#include "Model/EnumNames.h"

// The pane the Settings window shows. Stored by case name.
enum class SettingsTab { general, library, colour, code, shortcuts };

template <> struct EnumCases<SettingsTab> {
    static constexpr std::array<std::pair<SettingsTab, std::string_view>, 5> cases{{
        {SettingsTab::general, "general"},
        {SettingsTab::library, "library"},
        {SettingsTab::colour, "colour"},
        {SettingsTab::code, "code"},
        {SettingsTab::shortcuts, "shortcuts"},
    }};
};
