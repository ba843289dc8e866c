#pragma once

namespace FontConfiguration {

// Whether any font the system or the application has covers `character`.
// When none does, no face or fallback can draw it; asking a QFont instead
// has it sort every installed font into its fallback order first.
[[nodiscard]] bool anyFontHas(char32_t character);

} // namespace FontConfiguration
