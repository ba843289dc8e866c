#pragma once

#include "Model/TvColor.h"

#include <QString>

// Text keys that decide when two colours are "the same". Each key is one
// function here, so every place that means a key uses the same rule.
namespace ColorKey {

// The same-swatch key of a palette: the colour's 8-bit red, green and blue in
// the chosen RGB working space and its alpha x 255 (halves away from zero),
// as eight lower-case hex digits, alpha last ("ff8000cc"). Colours that differ
// only below the 8-bit level share a key; a change of working space can change it.
[[nodiscard]] QString swatch(const TvColor& color);

} // namespace ColorKey
