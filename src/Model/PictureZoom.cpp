/*
 * Gives each zoom level its label and scale, and steps between levels by their position in the
 * case list. The order of that list therefore decides where a step leads.
 */
#include "Model/PictureZoom.h"

#include <algorithm>

QString title(PictureZoom zoom)
{
    switch (zoom) {
    case PictureZoom::fit:
        return QStringLiteral("Fit");
    case PictureZoom::quarter:
        return QStringLiteral("25%");
    case PictureZoom::half:
        return QStringLiteral("50%");
    case PictureZoom::threeQuarters:
        return QStringLiteral("75%");
    case PictureZoom::actual:
        return QStringLiteral("100%");
    case PictureZoom::double_:
        return QStringLiteral("200%");
    case PictureZoom::quadruple:
        return QStringLiteral("400%");
    }
    return {};
}

std::optional<double> scale(PictureZoom zoom)
{
    switch (zoom) {
    case PictureZoom::fit:
        return std::nullopt;
    case PictureZoom::quarter:
        return 0.25;
    case PictureZoom::half:
        return 0.5;
    case PictureZoom::threeQuarters:
        return 0.75;
    case PictureZoom::actual:
        return 1.0;
    case PictureZoom::double_:
        return 2.0;
    case PictureZoom::quadruple:
        return 4.0;
    }
    return std::nullopt;
}

std::optional<PictureZoom> stepped(PictureZoom zoom, int n)
{
    constexpr auto levels = allCases<PictureZoom>();
    const auto at = std::find(levels.begin(), levels.end(), zoom) - levels.begin();
    // The sum is formed in long long, so even an extreme n cannot overflow before the range test.
    // From `quarter` at position 1, n = -1 gives 0, which is `fit`; n = -2 gives -1 and so none.
    const long long target = at + static_cast<long long>(n);
    if (target < 0 || target >= static_cast<long long>(levels.size()))
        return std::nullopt;
    return levels[static_cast<std::size_t>(target)];
}
