#pragma once

#include "Model/EnumNames.h"

#include <QString>

#include <optional>

// The zoom levels of the picture window, from fitting the picture into the
// window to four times its pixel size. View state only, never saved; the case
// names are its text form. `double_` is the level named "double" (a C++ keyword).
enum class PictureZoom { fit, quarter, half, threeQuarters, actual, double_, quadruple };

template<>
struct EnumCases<PictureZoom> {
    static constexpr std::array<std::pair<PictureZoom, std::string_view>, 7> cases{{
        {PictureZoom::fit, "fit"},
        {PictureZoom::quarter, "quarter"},
        {PictureZoom::half, "half"},
        {PictureZoom::threeQuarters, "threeQuarters"},
        {PictureZoom::actual, "actual"},
        {PictureZoom::double_, "double"},
        {PictureZoom::quadruple, "quadruple"},
    }};
};

// The level's text in the zoom menu and on its label: "Fit", "25%" ... "400%".
[[nodiscard]] QString title(PictureZoom zoom);

// Points per picture pixel; none for `fit`, which fits the picture to the area.
[[nodiscard]] std::optional<double> scale(PictureZoom zoom);

// The level n places further in case order (negative n towards `fit`), or
// none when that lies before `fit` or after `quadruple`.
[[nodiscard]] std::optional<PictureZoom> stepped(PictureZoom zoom, int n);
