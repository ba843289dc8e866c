/*
 * Checks how contrast figures turn into grades and into the words shown for them. WCAG grades
 * depend on the ratio and on whether the board's size and weight count as large text, while APCA
 * grades depend on the magnitude of Lc alone. The written figures, verdicts and titles are tested
 * beside the grades because they must tell the same story at the thresholds.
 */
#include "Contrast/ContrastBoard.h"
#include "Platform/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using Grade = Contrast::Grade;
using Target = ContrastBoard::Target;

namespace {

class ContrastGrading : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("d.ini"))};
    ContrastBoard board{&defaults};

    // Sets size and weight together, because the large text rule reads both and a value left from
    // an earlier case would change the grade.
    void type(double size, int weight)
    {
        board.setSize(size);
        board.setWeight(weight);
    }
};

} // namespace

TEST_F(ContrastGrading, LargeTextRule)
{
    struct Case {
        double size;
        int weight;
        bool large;
    };
    // Text is large from 24 px at any weight, or from 18.66 px when the weight is at least 700. So
    // 18.66 at 600 fails on weight, and 16 at 900 fails on size.
    const Case cases[] = {
        {18.66, 700, true}, {18.65, 700, false}, {18.66, 600, false}, {24, 100, true},
        {23.9, 400, false}, {16, 900, false},    {18.66, 900, true},
    };
    for (const Case& c : cases) {
        type(c.size, c.weight);
        EXPECT_EQ(board.isLargeText(), c.large) << c.size << " px at " << c.weight;
    }
}

TEST_F(ContrastGrading, WcagGradesAtTheThresholds)
{
    struct Case {
        const char* name;
        bool large;
        double ratio;
        Grade grade;
    };
    // Normal text steps at 7, 4.5 and 3; large text at 4.5 and 3, without the middle grade for
    // large text. A tiny tolerance absorbs floating-point error: 4.4999999995 is 5e-10 short and
    // still passes, while 4.499999998 is 2e-9 short and does not. NaN must land in the lowest
    // grade.
    const Case cases[] = {
        {"normal 7", false, 7, Grade::enhanced},
        {"normal 6.99", false, 6.99, Grade::body},
        {"normal 4.5", false, 4.5, Grade::body},
        {"normal 4.4999999995 within tolerance", false, 4.4999999995, Grade::body},
        {"normal 4.499999998", false, 4.499999998, Grade::large},
        {"normal 3", false, 3, Grade::large},
        {"normal 2.99", false, 2.99, Grade::below},
        {"normal NaN", false, std::nan(""), Grade::below},
        {"large 4.5", true, 4.5, Grade::enhanced},
        {"large 4.49", true, 4.49, Grade::body},
        {"large 3", true, 3, Grade::body},
        {"large 2.99", true, 2.99, Grade::below},
        {"large 1", true, 1, Grade::below},
    };
    for (const Case& c : cases) {
        type(c.large ? 24 : 16, 400);
        EXPECT_EQ(board.mark(c.ratio), c.grade) << c.name;
    }
}

TEST(ContrastApcaGrading, ThresholdsIgnoreSignAndType)
{
    struct Case {
        double lc;
        Grade grade;
    };
    // The steps are 75, 60 and 45, applied to the absolute value, so -60.3 grades like 60.3. No
    // tolerance shows at this scale: 74.99 drops a grade.
    const Case cases[] = {
        {75, Grade::enhanced}, {-75, Grade::enhanced},  {74.99, Grade::body}, {60, Grade::body},
        {-60.3, Grade::body},  {60.3, Grade::body},     {45, Grade::large},   {44.99, Grade::below},
        {0, Grade::below},     {-106, Grade::enhanced},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContrastBoard::apcaMark(c.lc), c.grade) << c.lc;
}

TEST_F(ContrastGrading, Verdicts)
{
    type(16, 400);
    EXPECT_EQ(
        board.verdict(5.2),
        u"Normal text under WCAG 2.2: passes AA at 4.5:1, fails AAA at 7:1; interface parts: passes at 3:1");
    EXPECT_EQ(
        board.verdict(2.5),
        u"Normal text under WCAG 2.2: fails AA at 4.5:1, fails AAA at 7:1; interface parts: fails at 3:1");
    EXPECT_EQ(board.verdict(7), u"Normal text under WCAG 2.2: passes AA at 4.5:1, passes AAA at 7:1; "
                                u"interface parts: passes at 3:1");
    // At 24 px the AA limit falls to 3 and AAA to 4.5, so 3.2 passes AA here although it would
    // fail as normal text.
    type(24, 400);
    EXPECT_EQ(
        board.verdict(3.2),
        u"Large text under WCAG 2.2: passes AA at 3:1, fails AAA at 4.5:1; interface parts: passes at 3:1");
}

TEST_F(ContrastGrading, TargetTitles)
{
    type(16, 400);
    EXPECT_EQ(board.title(Target::aa), u"AA · normal text, 4.5");
    EXPECT_EQ(board.title(Target::aaa), u"AAA · normal text, 7.0");
    EXPECT_EQ(board.title(Target::parts), u"AA · interface parts, 3.0");
    // Larger type lowers the figures for AA and AAA, but interface parts stay at 3.0 because that
    // limit has nothing to do with type.
    type(18.66, 700);
    EXPECT_EQ(board.title(Target::aa), u"AA · large text, 3.0");
    EXPECT_EQ(board.title(Target::aaa), u"AAA · large text, 4.5");
    EXPECT_EQ(board.title(Target::parts), u"AA · interface parts, 3.0");
}

TEST_F(ContrastGrading, TypeDescription)
{
    type(16, 400);
    EXPECT_EQ(board.typeDescription(), u"16 px, weight 400, in the system face");
    type(18.5, 700);
    board.setFamily(QStringLiteral("IBM Plex Sans"));
    EXPECT_EQ(board.typeDescription(), u"18.5 px, weight 700, in IBM Plex Sans");
    type(12.0, 400);
    EXPECT_EQ(board.typeDescription(), u"12 px, weight 400, in IBM Plex Sans");
    type(12.5, 400);
    EXPECT_EQ(board.typeDescription(), u"12.5 px, weight 400, in IBM Plex Sans");
}

TEST(ContrastFigures, RatioIsCutDownNotRounded)
{
    struct Case {
        double ratio;
        const char16_t* written;
    };
    // Rounding 4.499 would show 4.50 for a ratio that fails that limit, so digits are cut off.
    // 4.4999999999 does become 4.50, in line with the grading tolerance. From 10 up one decimal is
    // kept, and 9.996 stays at 9.99 rather than crossing over.
    const Case cases[] = {
        {4.499, u"4.49"}, {4.4999999999, u"4.50"}, {9.996, u"9.99"},
        {10.04, u"10.0"}, {21, u"21.0"},           {1, u"1.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContrastBoard::ratioFigure(c.ratio), QString::fromUtf16(c.written)) << c.ratio;
}

TEST_F(ContrastGrading, ReadingsFollowTheMeasure)
{
    const TvColor black(0, 0, 0, 1);
    const TvColor white(1, 1, 1, 1);
    type(16, 400);
    EXPECT_EQ(board.reading(black, white), (ContrastBoard::Reading{QStringLiteral("21.0"), Grade::enhanced}));

    board.setMeasure(ContrastBoard::Measure::apca);
    const auto darkOnLight = board.reading(black, white);
    const auto lightOnDark = board.reading(white, black);
    // Light text on a dark ground has a negative Lc. The reading drops the sign, here U+2212 and
    // not a plain hyphen.
    EXPECT_FALSE(lightOnDark.written.contains(QChar(0x2212)));
    EXPECT_EQ(darkOnLight.grade, Grade::enhanced);
    EXPECT_EQ(lightOnDark.grade, Grade::enhanced);
    EXPECT_EQ(darkOnLight.written, Contrast::lcText(std::fabs(Contrast::apcaLc(black, white)) + 1e-9));
    EXPECT_EQ(board.reading(white, white), (ContrastBoard::Reading{QStringLiteral("0"), Grade::below}));

    // APCA grades do not change with the type; WCAG grades do.
    const TvColor grey = TvColor(0.55, 0.55, 0.55, 1);
    const auto apcaSmall = board.reading(grey, white);
    type(30, 700);
    EXPECT_EQ(board.reading(grey, white), apcaSmall);
    board.setMeasure(ContrastBoard::Measure::wcag);
    const double r = Contrast::wcagRatio(grey, white);
    // Grey on white is about 3.35, and the grade depends on the type just between 3 and 4.5.
    // Outside that span the two checks below would prove nothing.
    ASSERT_GE(r, 3);
    ASSERT_LT(r, 4.5);
    EXPECT_EQ(board.reading(grey, white).grade, Grade::body);
    type(16, 400);
    EXPECT_EQ(board.reading(grey, white).grade, Grade::large);
}
