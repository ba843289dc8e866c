#include "Views/Kit/Text/TextLine.h"

#include "Services/Typeface.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

int measured(const QString& text, const QFont& font)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace

// The natural width is kept between layout passes; every change that moves it
// must be seen by the next size hint.
TEST(TextLineTest, TheSizeHintFollowsEveryChangeOfTextFontAndTracking)
{
    Typeface::registerFonts();
    TextLine line(QStringLiteral("Sample"), Typeface::sans(12, QFont::Normal), {});
    ASSERT_EQ(line.sizeHint().width(), measured(QStringLiteral("Sample"), line.textFont()));

    struct Row {
        const char* name;
        std::function<void(TextLine&)> change;
    };
    const Row rows[] = {
        {"longer text", [](TextLine& l) { l.setText(QStringLiteral("A much longer sample")); }},
        {"larger font", [](TextLine& l) { l.setTextFont(Typeface::sans(20, QFont::Normal)); }},
        {"tracking", [](TextLine& l) { l.setTracking(3); }},
        {"shorter text", [](TextLine& l) { l.setText(QStringLiteral("Ab")); }},
        {"mono font", [](TextLine& l) { l.setTextFont(Typeface::mono(9, QFont::Medium)); }},
    };
    for (const Row& row : rows) {
        const int before = line.sizeHint().width();
        row.change(line);
        const int after = line.sizeHint().width();
        EXPECT_EQ(after, measured(line.text(), line.textFont())) << row.name;
        EXPECT_NE(after, before) << row.name;
        EXPECT_DOUBLE_EQ(line.naturalWidth(), QFontMetricsF(line.textFont()).horizontalAdvance(line.text()))
            << row.name;
    }
}

TEST(TextLineTest, AnElidingLineCutsItsTextToItsWidth)
{
    Typeface::registerFonts();
    TextLine line(QStringLiteral("A line far too long for its place"), Typeface::sans(12, QFont::Normal), {});
    line.setElides(true);
    line.resize(line.sizeHint());
    EXPECT_EQ(line.shownText(), line.text());
    line.resize(60, line.height());
    const QString shown = line.shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(QFontMetricsF(line.textFont()).horizontalAdvance(shown), 60.0);
    // A new text is measured afresh, not cut by the old width.
    line.setText(QStringLiteral("Ok"));
    EXPECT_EQ(line.shownText(), QStringLiteral("Ok"));
}
