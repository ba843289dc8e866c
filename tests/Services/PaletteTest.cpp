/*
 * Checks the two fixed colour sets channel by channel, then the ground as a plain colour value,
 * then which set is current. A table pairs a pointer to each colour member with its expected value
 * in both sets, so one loop covers them. The last test replaces the process-wide desktop hints and
 * scheme provider and must put both back.
 */
#include "Services/Palette.h"
#include "Platform/DesktopHints.h"

#include <gtest/gtest.h>

namespace {

struct Expected {
    const char* field;
    QColor Palette::*member;
    QColor sumi;
    QColor washi;
};

QColor rgba(int r, int g, int b, double a = 1.0)
{
    QColor c = QColor::fromRgb(r, g, b);
    c.setAlphaF(float(a));
    return c;
}

void expectColour(const QColor& actual, const QColor& expected, const char* what)
{
    // Held as plain RGB: a colour of another kind differs from its RGB copy.
    EXPECT_TRUE(actual.isValid()) << what;
    EXPECT_EQ(actual, actual.toRgb()) << what;
    EXPECT_EQ(actual.red(), expected.red()) << what;
    EXPECT_EQ(actual.green(), expected.green()) << what;
    EXPECT_EQ(actual.blue(), expected.blue()) << what;
    // QColor keeps alpha in 16 bits, so 0.7 comes back as the nearest multiple of 1/65535 and not
    // exactly.
    EXPECT_NEAR(actual.alphaF(), expected.alphaF(), 1.0 / 65535) << what;
}

} // namespace

TEST(Palette, BothSetsHoldTheirColours)
{
    const QColor sumiInk = rgba(242, 238, 230);
    const QColor washiInk = rgba(26, 24, 21);
    // Takes the colour by value and changes only its alpha: the softer inks share the RGB of their
    // set's ink.
    const auto ink = [](QColor c, double a) {
        c.setAlphaF(float(a));
        return c;
    };
    // A colour member without a row here goes unchecked. The shadow radius is no QColor, so it is
    // compared separately below.
    const Expected table[] = {
        {"ground", &Palette::ground, rgba(25, 23, 19), rgba(250, 247, 240)},
        {"raised", &Palette::raised, rgba(31, 28, 24), rgba(242, 238, 230)},
        {"ink", &Palette::ink, sumiInk, washiInk},
        {"inkSecondary", &Palette::inkSecondary, ink(sumiInk, 0.7), ink(washiInk, 0.7)},
        {"inkTertiary", &Palette::inkTertiary, ink(sumiInk, 0.63), ink(washiInk, 0.63)},
        {"inkIcon", &Palette::inkIcon, ink(sumiInk, 0.5), ink(washiInk, 0.5)},
        {"inkFaint", &Palette::inkFaint, ink(sumiInk, 0.3), ink(washiInk, 0.3)},
        {"hairline", &Palette::hairline, ink(sumiInk, 0.1), ink(washiInk, 0.13)},
        {"seal", &Palette::seal, rgba(194, 80, 44), rgba(142, 43, 18)},
        {"sealInk", &Palette::sealInk, rgba(217, 105, 74), rgba(122, 36, 16)},
        {"shadow", &Palette::shadow, rgba(0, 0, 0, 0.42), rgba(70, 58, 40, 0.22)},
    };
    for (const Expected& row : table) {
        expectColour(Palette::sumi().*row.member, row.sumi, row.field);
        expectColour(Palette::washi().*row.member, row.washi, row.field);
    }
    EXPECT_EQ(Palette::sumi().shadowRadius, 30);
    EXPECT_EQ(Palette::washi().shadowRadius, 24);
}

TEST(Palette, GroundValueIsDarkOnlyForSumiItself)
{
    EXPECT_EQ(Palette::sumi().groundValue(), TvColor(25 / 255.0, 23 / 255.0, 19 / 255.0, 1));
    EXPECT_EQ(Palette::washi().groundValue(), TvColor(250 / 255.0, 247 / 255.0, 240 / 255.0, 1));
    Palette changed = Palette::sumi();
    // The ground colour itself is untouched, but groundValue() depends on the whole palette
    // equalling sumi. A radius of 29 instead of 30 is enough to get washi's light ground.
    changed.shadowRadius = 29;
    EXPECT_NE(changed, Palette::sumi());
    EXPECT_EQ(changed.groundValue(), Palette::washi().groundValue());
}

TEST(Palette, SchemeFollowsProviderElseDesktop)
{
    FixedDesktopHints hints;
    DesktopHints::setShared(&hints);
    EXPECT_EQ(Palette::currentScheme(), ColorScheme::light);
    // Comparing addresses shows that current() returns one of the two shared sets and not a copy.
    EXPECT_EQ(&Palette::current(), &Palette::washi());
    hints.setValues({true});
    EXPECT_EQ(Palette::currentScheme(), ColorScheme::dark);
    EXPECT_EQ(&Palette::current(), &Palette::sumi());

    // An appearance forced light wins over a dark desktop.
    Palette::setSchemeProvider([] { return ColorScheme::light; });
    EXPECT_EQ(&Palette::current(), &Palette::washi());
    Palette::setSchemeProvider(nullptr);
    EXPECT_EQ(&Palette::current(), &Palette::sumi());
    // The hints object is local, so the shared pointer must be cleared before it goes out of
    // scope. The checks above are EXPECTs, which let the test reach this line after a failure.
    DesktopHints::setShared(nullptr);
}
