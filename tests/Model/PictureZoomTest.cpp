/*
 * Pins the zoom levels in their order, with the name, title and scale of each, and the stepping
 * between them. Stepping moves along that same order, so adding or moving a level changes where a
 * step lands.
 */
#include "Model/PictureZoom.h"

#include <gtest/gtest.h>

#include <climits>

TEST(PictureZoom, LevelsTitlesAndScales)
{
    struct Case {
        PictureZoom zoom;
        const char* name;
        const char* title;
        // No value for fit, which has no fixed scale; callers must handle that before they
        // multiply.
        std::optional<double> scale;
    };
    const Case cases[] = {
        {PictureZoom::fit, "fit", "Fit", std::nullopt},
        {PictureZoom::quarter, "quarter", "25%", 0.25},
        {PictureZoom::half, "half", "50%", 0.5},
        {PictureZoom::threeQuarters, "threeQuarters", "75%", 0.75},
        {PictureZoom::actual, "actual", "100%", 1.0},
        {PictureZoom::double_, "double", "200%", 2.0},
        {PictureZoom::quadruple, "quadruple", "400%", 4.0},
    };
    const auto all = allCases<PictureZoom>();
    // Stops the test here if the sizes differ, since the loop uses one index for both lists.
    ASSERT_EQ(all.size(), std::size(cases));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(all[i], c.zoom) << "case order";
        EXPECT_EQ(caseName(c.zoom), QLatin1String(c.name));
        EXPECT_EQ(fromCaseName<PictureZoom>(QString::fromLatin1(c.name)), c.zoom);
        EXPECT_EQ(title(c.zoom), QString::fromUtf8(c.title));
        EXPECT_EQ(scale(c.zoom), c.scale);
    }
    // Near misses: the empty name, a title, the C++ spelling with its underscore, and a trailing
    // space. The stored name is "double", which C++ keeps as a keyword.
    for (const char* other : {"", "Fit", "double_", "100%", "quadruple "})
        EXPECT_FALSE(fromCaseName<PictureZoom>(QString::fromLatin1(other))) << other;
}

TEST(PictureZoom, Stepping)
{
    struct Case {
        const char* name;
        PictureZoom from;
        int n;
        std::optional<PictureZoom> to;
    };
    // A step past either end gives no value instead of stopping at the end: actual is at index 4,
    // so -4 lands on fit at 0, while 3 would be 7, beyond the last index of 6. For INT_MAX the sum
    // of index and step does not fit an int, and the answer must still be no value.
    const Case cases[] = {
        {"fit up one", PictureZoom::fit, 1, PictureZoom::quarter},
        {"actual down to fit", PictureZoom::actual, -4, PictureZoom::fit},
        {"actual past the top", PictureZoom::actual, 3, std::nullopt},
        {"actual to the top", PictureZoom::actual, 2, PictureZoom::quadruple},
        {"below fit", PictureZoom::fit, -1, std::nullopt},
        {"above quadruple", PictureZoom::quadruple, 1, std::nullopt},
        {"no step", PictureZoom::half, 0, PictureZoom::half},
        {"far below", PictureZoom::double_, INT_MIN, std::nullopt},
        {"far above", PictureZoom::double_, INT_MAX, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stepped(c.from, c.n), c.to);
    }
}
