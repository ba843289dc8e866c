/*
 * Checks how ElidedLines::lines splits a text into at most a given number of lines that fit a
 * width, marking text that was left out with an ellipsis. The first test wraps with the default
 * setting and checks count, width and ending; the second uses Breaks::kept and compares the exact
 * lines. Both run a table of named rows, then measure results with the metrics of the font that
 * was passed in.
 */
#include "Views/Kit/Text/ElidedLines.h"

#include "Services/Typeface.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

// One character, not three full stops, so endsWith tells a real cut from a text that ends in dots.
const QChar ellipsis(0x2026);

TEST(ElidedLines, WrapsOntoAtMostTheLinesAllowedAndMarksTheCut)
{
    // The field most is the limit passed in and lines the count expected back, which may be
    // smaller; cut says whether the last line ends in the ellipsis.
    struct Row {
        const char* name;
        QString text;
        double width;
        int most;
        int lines;
        bool cut;
    };
    const QString longLatin = QStringLiteral("A very long swatch name that goes on and on well past two lines of room");
    // With no lines allowed, no width or no text the result is an empty list, not a lone ellipsis,
    // so cut is false there even for the long name. The single long word has no space to break at,
    // yet must fill two lines of 60 and still be cut.
    const Row rows[] = {
        {"short", QStringLiteral("Teal"), 200, 2, 1, false},
        {"two lines", QStringLiteral("Ærøskøbing harbour at dawn 日没の港"), 150, 2, 2, false},
        {"long Latin", longLatin, 150, 2, 2, true},
        {"one line allowed", longLatin, 150, 1, 1, true},
        {"a word wider than the line", QStringLiteral("Supercalifragilisticexpialidocious"), 60, 2, 2, true},
        {"nothing allowed", longLatin, 150, 0, 0, false},
        {"no room", longLatin, 0, 2, 0, false},
        {"empty", QString(), 150, 2, 0, false},
    };
    const QFont font = Typeface::mincho(14, QFont::Normal);
    const QFontMetricsF metrics(font);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QStringList lines = ElidedLines::lines(row.text, font, row.width, row.most);
        // A wrong count stops the test here, before the checks that depend on the last line.
        ASSERT_EQ(lines.size(), row.lines) << lines.join(u'|').toStdString();
        // Half a pixel is allowed for fractional advances: at width 150 a line may measure 150.5.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), row.width + 0.5) << line.toStdString();
        // last() must not be called on an empty list.
        if (lines.isEmpty())
            continue;
        EXPECT_EQ(lines.last().endsWith(ellipsis), row.cut) << lines.last().toStdString();
        if (!row.cut) {
            // Spaces are taken out of both sides because a wrap swallows the space it breaks at,
            // and may also break where there was none, as in Japanese. What is left compares the
            // characters and their order, wherever the breaks fell.
            EXPECT_EQ(lines.join(u' ').remove(u' '), QString(row.text).remove(u' ')) << "every word is shown";
        }
    }
}

// Kept breaks (a notice's message): every kind of line break starts a line,
// a line keeps its indent and loses only its trailing spaces, and text past
// the last line allowed joins it, cut to fit.
TEST(ElidedLines, KeptBreaksStartLinesAndKeepTheirIndent)
{
    struct Row {
        const char* name;
        QString text;
        int most;
        QStringList lines;
    };
    // With two lines allowed, one, two and three give "one" and "two three": the surplus break
    // becomes a single space. A break at the very end adds neither an empty line nor a space.
    const Row rows[] = {
        {"newline", QStringLiteral("one\ntwo"), 2, {QStringLiteral("one"), QStringLiteral("two")}},
        {"carriage return and newline", QStringLiteral("one\r\ntwo"), 2, {QStringLiteral("one"), QStringLiteral("two")}},
        {"paragraph separator", QStringLiteral("one\u2029two"), 2, {QStringLiteral("one"), QStringLiteral("two")}},
        {"indent and trailing spaces", QStringLiteral("  one  \n  two  "), 2,
         {QStringLiteral("  one"), QStringLiteral("  two")}},
        {"trailing break", QStringLiteral("one\ntwo\n"), 2, {QStringLiteral("one"), QStringLiteral("two")}},
        {"more lines than allowed", QStringLiteral("one\ntwo\nthree"), 2,
         {QStringLiteral("one"), QStringLiteral("two three")}},
        {"one line allowed", QStringLiteral("one\ntwo"), 1, {QStringLiteral("one two")}},
        {"empty", QString(), 2, {}},
    };
    const QFont font = Typeface::sans(11.5, QFont::Normal);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A width of 400 leaves these short texts ample room, so only their own breaks and the
        // limit shape the result.
        EXPECT_EQ(ElidedLines::lines(row.text, font, 400, row.most, ElidedLines::Breaks::kept), row.lines);
    }
    // A long last line is cut with "…" within the width; the first keeps its words.
    const QString longText = QStringLiteral("Could not read the palette file\nbecause its swatch table ends before the "
                                            "number of swatches its header promises");
    const QStringList lines = ElidedLines::lines(longText, font, 300, 2, ElidedLines::Breaks::kept);
    // Asserted because both lines are indexed next.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Could not read the palette file"));
    EXPECT_TRUE(lines[1].endsWith(ellipsis)) << lines[1].toStdString();
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(lines[1]), 300.5);
}

} // namespace
