/*
 * Checks the text readings that ValuesTable gives for a colour, first as plain rows and then
 * through the live view. The numbers depend on process-wide colour profiles, so the fixture sets
 * known ones before and after each test. Rows are computed afresh on each call, while the view
 * must update itself when its colour or the preferred profile changes.
 */
#include "Views/Kit/Controls/ValuesTable.h"

#include "Model/ColorProfiles.h"
#include "Settings/Preferences.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace {

// Returns the first row with this label. A missing row yields a text no reading has, so the
// comparison fails with a clear message.
QString value(const QList<ValuesTable::Row>& rows, const QString& label)
{
    for (const auto& row : rows)
        if (row.label == label)
            return row.value;
    return QStringLiteral("<none>");
}

QStringList labels(const QList<ValuesTable::Row>& rows)
{
    QStringList list;
    for (const auto& row : rows)
        list.append(row.label);
    return list;
}

// The profiles are shared by the whole process. TearDown repeats SetUp so that a profile chosen in
// one test does not reach the next.
class ValuesTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ColorProfiles::shared().selectRGB(ColorProfiles::defaultRGBName);
        ColorProfiles::shared().selectCMYK(ColorProfiles::deviceCMYKName);
        ColorProfiles::shared().setLabIlluminant(LabIlluminant::d50);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(ValuesTableTest, ReadingsOfKnownColours)
{
    // Negative numbers are printed with the true minus sign U+2212, not a hyphen.
    const QString minus(QChar(0x2212));
    struct Case {
        TvColor colour;
        const char* label;
        QString expected;
    };
    // Worked example for (0.2, 0.4, 0.6): lightness is (0.6 + 0.2) / 2 = 40%, saturation 0.4 / 0.8
    // = 50%, and hue 60 * (4 - 0.2 / 0.4) = 210.
    const Case cases[] = {
        {TvColor(1, 0, 0), "HEX", "#FF0000"},
        {TvColor(1, 0, 0), "RGB", "255 0 0"},
        {TvColor(1, 0, 0), "HSL", "0 100% 50%"},
        {TvColor(1, 0, 0), "LAB", "54 81 70"},
        {TvColor(1, 0, 0), "OKLCH", ".63 .258 29"},
        {TvColor(1, 0, 0), "CMYK", "0 100 100 0"},
        {TvColor(0, 0, 1), "LAB", "30 68 " + minus + "112"},
        {TvColor(0, 0, 1), "OKLCH", ".45 .313 264"},
        {TvColor(0.2, 0.4, 0.6), "HSL", "210 50% 40%"},
        {TvColor(0, 0, 0), "OKLCH", ".00 .000 0"},
        {TvColor(1, 1, 1), "OKLCH", "1.00 .000 90"},
    };
    for (const Case& c : cases) {
        const QString got = value(ValuesTable::rows(c.colour, true), QString::fromLatin1(c.label));
        if (QString::fromLatin1(c.label) == u"OKLCH" && c.colour == TvColor(1, 1, 1))
            EXPECT_TRUE(got.startsWith(QStringLiteral("1.00 .000 "))) << got.toStdString(); // white's hue is noise
        else
            EXPECT_EQ(got, c.expected) << c.label;
    }
}

TEST_F(ValuesTableTest, OpacityDecidesHexAndTheRGBARow)
{
    struct Case {
        double alpha;
        bool showsAlpha;
        QString hex, rgbLabel, rgb;
    };
    // An alpha of 0.5 is 127.5 of 255, rounded to 128 or hex 80. The last two rows both round to
    // 255 but fall on either side of the point where a colour counts as opaque. Hiding alpha
    // changes the RGB row only; the hex keeps its last two digits.
    const Case cases[] = {
        {0.5, true, "#FF000080", "RGBA", "255 0 0 128"},
        {0.5, false, "#FF000080", "RGB", "255 0 0"},
        {0.999, true, "#FF0000", "RGB", "255 0 0"},
        {0.9985, true, "#FF0000FF", "RGBA", "255 0 0 255"},
    };
    for (const Case& c : cases) {
        const auto rows = ValuesTable::rows(TvColor(1, 0, 0, c.alpha), c.showsAlpha);
        EXPECT_EQ(rows[0].value, c.hex) << c.alpha;
        EXPECT_EQ(rows[1].label, c.rgbLabel) << c.alpha;
        EXPECT_EQ(rows[1].value, c.rgb) << c.alpha;
        EXPECT_EQ(labels(rows).size(), 6);
    }
}

TEST_F(ValuesTableTest, NegativeZeroLeadingZerosAndTheLocale)
{
    // A Lab component just below zero prints as minus zero.
    const auto lab = value(ValuesTable::rows(TvColor(0.5, 0.5, 0.5015), true), "LAB");
    EXPECT_TRUE(lab.contains(QString(QChar(0x2212)) + QLatin1Char('0'))) << lab.toStdString();

    // Only a zero integer part loses its zero: an extended grey of OKLab
    // lightness 10.25 keeps "10.25" (replacing every "0." would give "1.25").
    double lo = 1, hi = 40;
    // Halves the range until hi is the smallest grey found whose lightness reaches 10.25. Eighty
    // halvings of a span of 39 go beyond the precision of a double.
    for (int i = 0; i < 80; ++i) {
        const double mid = (lo + hi) / 2;
        (TvColor(mid, mid, mid).oklab().L < 10.25 ? lo : hi) = mid;
    }
    const auto bright = value(ValuesTable::rows(TvColor(hi, hi, hi), true), "OKLCH");
    EXPECT_TRUE(bright.startsWith(QLatin1String("10.25 "))) << bright.toStdString();

    // A comma-decimal locale changes nothing.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // A default-constructed QLocale takes the current default, so this remembers it for restoring
    // below.
    const QLocale oldLocale;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(value(ValuesTable::rows(TvColor(1, 0, 0), true), "OKLCH"), ".63 .258 29");
    QLocale::setDefault(oldLocale);
    std::setlocale(LC_ALL, old.c_str());
}

TEST_F(ValuesTableTest, AFailedCMYKConversionReadsAsADash)
{
    auto& profiles = ColorProfiles::shared();
    profiles.loadIfNeeded();
    QString iccName;
    // A profile with a path comes from a file. The last one found is used, and the test is skipped
    // when there is none.
    for (const auto& profile : profiles.cmykProfiles())
        if (profile.path)
            iccName = profile.name;
    if (iccName.isEmpty())
        GTEST_SKIP() << "no ICC CMYK profile installed";
    profiles.selectCMYK(iccName);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(value(ValuesTable::rows(TvColor(nan, 0, 0), true), "CMYK"), ValuesTable::unavailable);
    // An ordinary colour still converts with the same profile, so the dash above is due to the NaN
    // component.
    EXPECT_NE(value(ValuesTable::rows(TvColor(1, 0, 0), true), "CMYK"), ValuesTable::unavailable);
}

TEST_F(ValuesTableTest, TheViewFollowsTheColourAndTheProfiles)
{
    ValuesTableRows view(TvColor(1, 0, 0), true);
    EXPECT_EQ(view.shownValues().value(0), "#FF0000");
    view.setColor(TvColor(0, 0, 1, 0.5));
    EXPECT_EQ(view.shownValues().value(0), "#0000FF80");
    EXPECT_EQ(view.shownValues().value(1), "0 0 255 128");

    auto& preferences = Preferences::shared();
    // Kept because Preferences is shared and outlives this test.
    const QString oldProfile = preferences.rgbProfile();
    view.setColor(TvColor(1, 0, 0));
    // The colour is not set again after this, so the changed reading shows that the view listens
    // to the profile itself.
    preferences.setRgbProfile(QStringLiteral("Display P3"));
    EXPECT_NE(view.shownValues().value(1), "255 0 0");
    preferences.setRgbProfile(oldProfile);
    EXPECT_EQ(view.shownValues().value(1), "255 0 0");
}

} // namespace
