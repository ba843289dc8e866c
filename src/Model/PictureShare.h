#pragma once

#include "Model/EnumNames.h"

#include <QString>

// How much of the window's height the picture panel may give the picture.
// Stored by case name in the settings; a text that names no case counts as `half`.
enum class PictureShare { tenth, quarter, half };

template<>
struct EnumCases<PictureShare> {
    static constexpr std::array<std::pair<PictureShare, std::string_view>, 3> cases{{
        {PictureShare::tenth, "tenth"},
        {PictureShare::quarter, "quarter"},
        {PictureShare::half, "half"},
    }};
};

namespace PictureShares {

// The share a stored text names; `half` for any other text (case counts).
[[nodiscard]] PictureShare fromStored(const QString& text);
// "10%", "25%", "50%".
[[nodiscard]] QString title(PictureShare share);
// 0.1, 0.25, 0.5 of the usable window height.
[[nodiscard]] double fraction(PictureShare share);

} // namespace PictureShares
