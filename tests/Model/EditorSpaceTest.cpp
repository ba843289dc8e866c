/*
 * Checks the fixed texts of the four editor colour spaces, the ids of their components and the
 * lookup of a space by its case name.
 */
#include "Model/EditorComponent.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorSpaceTest, TitlesLabelsAndIdentities)
{
    struct Case {
        EditorSpace space;
        const char* title;
        QStringList labels, spoken;
    };
    const Case cases[] = {
        {EditorSpace::rgb, "RGB", {"R", "G", "B"}, {"Red", "Green", "Blue"}},
        {EditorSpace::hsb, "HSB", {"H", "S", "B"}, {"Hue", "Saturation", "Brightness"}},
        {EditorSpace::hsl, "HSL", {"H", "S", "L"}, {"Hue", "Saturation", "Lightness"}},
        {EditorSpace::cmyk, "CMYK", {"C", "M", "Y", "K"}, {"Cyan", "Magenta", "Yellow", "Black"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(title(c.space), c.title);
        EXPECT_EQ(labels(c.space), c.labels);
        EXPECT_EQ(spokenLabels(c.space), c.spoken);
        // The count must follow the labels, so CMYK has four components and the others three.
        EXPECT_EQ(componentCount(c.space), c.labels.size());
    }
    // The id joins the space's case name and the component's index.
    EXPECT_EQ((EditorComponent{EditorSpace::hsb, 0, "H", 0.5, 360}.id()), "hsb-0");
    EXPECT_EQ((EditorComponent{EditorSpace::cmyk, 3, "K", 0, 100}.id()), "cmyk-3");
    // The lookup wants the exact lower-case name, so the title RGB finds nothing.
    EXPECT_FALSE(fromCaseName<EditorSpace>(u"RGB"));
    EXPECT_FALSE(fromCaseName<EditorSpace>(u""));
    EXPECT_EQ(fromCaseName<EditorSpace>(u"hsl"), EditorSpace::hsl);
}

} // namespace
