#pragma once
// The two screens side by side that tests/data/screens/two-screens.json gives
// the offscreen platform, and the layouts the sweep journeys run in: each
// screen at the default and at the largest type.
#include "Model/TypeSize.h"

#include <QColor>
#include <QRect>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace TwoScreenLayouts {

inline const QRect wideScreen(0, 0, 1920, 1200);
inline const QRect smallScreen(1920, 0, 1366, 768);

struct Layout {
    const char* name;
    QRect screen;
    TypeSize type;
};

inline void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

inline const Layout layouts[] = {
    {"Wide", wideScreen, TypeSize::regular},
    {"WideLargest", wideScreen, TypeSize::largest},
    {"Small", smallScreen, TypeSize::regular},
    {"SmallLargest", smallScreen, TypeSize::largest},
};

inline std::string layoutName(const ::testing::TestParamInfo<Layout>& info)
{
    return info.param.name;
}

// Swatch `i` of a sweep's palettes: hue, saturation and value differ from one swatch to the next.
inline QColor swatchColour(int i)
{
    return QColor::fromHsv(i * 47 % 360, 60 + i * 13 % 190, 70 + i * 29 % 180);
}

} // namespace TwoScreenLayouts
