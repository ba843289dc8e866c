/*
 * Checks the gutter between two columns: its figures first, through static functions that need no
 * Bench, then its chips. The chip tests stage columns through the fixture, build a BenchGutter
 * directly and click at positions it reports, then read the result from the shared contrast board
 * or from the Bench's wells.
 */
#include "BenchViewFixture.h"

#include "Views/Bench/BenchGutter.h"

#include <QTest>

namespace {

class BenchGutterTest : public BenchViewFixture {};

TEST(BenchGutterFigures, TheRatioTruncatesAndTheGradeTakesTheUnroundedRatio)
{
    struct Case {
        double ratio;
        const char* text;
        Contrast::Grade grade;
    };
    // Digits are cut, not rounded: 9.996 gives 9.99, and one decimal is shown from 10 up. A tiny
    // tolerance absorbs floating-point error: 1e-10 under 4.5 still reads 4.50 and grades as body,
    // while 1e-8 under does neither.
    const Case cases[] = {
        {1, "1.00", Contrast::Grade::below},
        {4.4999, "4.49", Contrast::Grade::large},
        {4.5 - 1e-10, "4.50", Contrast::Grade::body},
        {4.5 - 1e-8, "4.49", Contrast::Grade::large},
        {9.996, "9.99", Contrast::Grade::enhanced},
        {10, "10.0", Contrast::Grade::enhanced},
        {21, "21.0", Contrast::Grade::enhanced},
        {3, "3.00", Contrast::Grade::large},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BenchGutter::ratioText(c.ratio), QString::fromLatin1(c.text)) << c.ratio;
        EXPECT_EQ(BenchGutter::grade(c.ratio), c.grade) << c.ratio;
    }
    EXPECT_EQ(BenchGutter::contrastHelp(1),
              QStringLiteral("WCAG contrast ratio, 1.00 to 1, under 3 to 1. Click to open this pair in Contrast"));
}

TEST(BenchGutterFigures, ReadingsGoTheShortWayRoundAndIgnoreOrder)
{
    const auto hsv = [](double degrees) {
        QColor c = QColor::fromHsvF(float(degrees / 360), 1, 1);
        return TvColor(c.redF(), c.greenF(), c.blueF(), 1);
    };
    // 350° and 10° are 340° apart by subtraction but 20° across zero; 180° is the largest distance
    // there can be.
    EXPECT_EQ(BenchGutter::delta(hsv(350), hsv(10), LabIlluminant::d50).h, QStringLiteral("20°"));
    EXPECT_EQ(BenchGutter::delta(hsv(0), hsv(180), LabIlluminant::d50).h, QStringLiteral("180°"));
    const TvColor grey(0.5, 0.5, 0.5, 1);
    EXPECT_EQ(BenchGutter::delta(grey, grey, LabIlluminant::d65),
              (BenchGutter::Delta{QStringLiteral("0°"), QStringLiteral("0"), QStringLiteral("0.0")}));
    const TvColor a(0.9, 0.2, 0.1, 1), b(0.1, 0.3, 0.8, 1);
    EXPECT_EQ(BenchGutter::delta(a, b, LabIlluminant::d50), BenchGutter::delta(b, a, LabIlluminant::d50));
}

TEST_F(BenchGutterTest, TheContrastChipSendsThePairAndTheMixChipOpensAWell)
{
    int opened = 0;
    Preferences::shared().openContrastWindow = [&] { ++opened; };
    const auto ids = stagedColumns({rgb(0, 0, 0), rgb(255, 255, 255)});
    BenchGutter gutter(*bench, columnAt(0), columnAt(1));
    gutter.resize(58, 400);
    EXPECT_EQ(BenchGutter::ratioText(gutter.ratio()), QStringLiteral("21.0"));
    QTest::mouseClick(&gutter, Qt::LeftButton, {}, gutter.contrastChip().center().toPoint());
    auto& board = ContrastBoard::shared();
    ASSERT_EQ(board.entries().size(), 2);
    // The left column's colour, entered first, becomes the text and the right one's the ground.
    EXPECT_EQ(board.textID(), board.entries()[0].id);
    EXPECT_EQ(board.groundID(), board.entries()[1].id);
    EXPECT_EQ(opened, 1);

    const QRectF mix = gutter.mixChip();
    // 29 is the middle of the 58-wide gutter; the height is measured from the chip's own top, so
    // the click follows the chip if it moves.
    QTest::mouseClick(&gutter, Qt::LeftButton, {}, QPoint(29, int(mix.top() + 12 + 10)));
    ASSERT_EQ(bench->benchWells().size(), 1u);
    EXPECT_EQ(bench->benchWells()[0].ratio, 0.5);
    EXPECT_EQ(bench->benchActive(), BenchSelection::well(bench->benchWells()[0].id));
    (void)ids;
}

TEST_F(BenchGutterTest, OneColourSentTwiceIsBothTextAndGround)
{
    stagedColumns({rgb(10, 10, 10)});
    BenchGutter::sendToContrast(rgb(10, 10, 10), rgb(10, 10, 10));
    auto& board = ContrastBoard::shared();
    // The board holds a colour once, so both roles must point at the same entry.
    ASSERT_EQ(board.entries().size(), 1);
    EXPECT_EQ(board.textID(), board.groundID());
}

} // namespace
