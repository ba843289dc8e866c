/*
 * Works out the Bench window's sizes from a few base lengths and a factor per type size.
 * Everything builds on sizes(), so the minimum and opening widths are sums of lengths already
 * rounded. The overloads without a type size take it from Preferences at each call.
 */
#include "Views/Bench/BenchMetrics.h"

#include "Settings/Preferences.h"

#include <algorithm>
#include <cmath>

namespace BenchMetrics {

namespace {

double factor(TypeSize size)
{
    switch (size) {
    case TypeSize::regular:
        return 1.0;
    case TypeSize::larger:
        return 1.15;
    case TypeSize::largest:
        return 1.3;
    }
    return 1.0;
}

// std::round takes halves away from zero.
double scaled(double points, TypeSize size)
{
    return std::round(points * factor(size));
}

} // namespace

Sizes sizes(TypeSize size)
{
    // The row grows less than the type: 226 pt of it scales.
    const double row = std::round(330 + 226 * (factor(size) - 1));
    // Fills Sizes in the order its fields are declared. The row comes to 330, 364 or 398.
    return {scaled(150, size), scaled(220, size), scaled(58, size), scaled(52, size), row};
}

Sizes current()
{
    return sizes(Preferences::shared().typeSize());
}

double minimumContentWidth(TypeSize size)
{
    const Sizes s = sizes(size);
    return 2 * s.minimumColumnWidth + s.gutterWidth;
}

double minimumContentWidth()
{
    return minimumContentWidth(Preferences::shared().typeSize());
}

QSizeF initialSize(long long columnCount, TypeSize size)
{
    // One column opens as two: 2 * 220 + 58 = 498 at regular size.
    const long long n = std::clamp(columnCount, 2LL, 4LL);
    const Sizes s = sizes(size);
    const double width = double(n) * s.idealColumnWidth + double(n - 1) * s.gutterWidth;
    return {std::max(width, minimumContentWidth(size)), initialHeight};
}

QSizeF initialSize(long long columnCount)
{
    return initialSize(columnCount, Preferences::shared().typeSize());
}

double widthAt(double width, TypeSize from, TypeSize to)
{
    if (from == to)
        return width;
    // Opening widths are matched first because rounding the parts differs from rounding the whole:
    // 776 for three columns becomes 1008 at largest, while 776 * 1.3 would round to 1009.
    for (long long n = 2; n <= 4; ++n) {
        if (std::abs(width - initialSize(n, from).width()) < 0.5)
            return initialSize(n, to).width();
    }
    return std::max(std::round(width * factor(to) / factor(from)), minimumContentWidth(to));
}

} // namespace BenchMetrics
