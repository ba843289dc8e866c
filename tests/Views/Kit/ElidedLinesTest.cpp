#include "Views/Kit/ElidedLines.h"

#include "Services/Typeface.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

const QChar ellipsis(0x2026);

TEST(ElidedLines, WrapsOntoAtMostTheLinesAllowedAndMarksTheCut)
{
    struct Row {
        const char* name;
        QString text;
        double width;
        int most;
        int lines;
        bool cut;
    };
    const QString longLatin = QStringLiteral("A very long swatch name that goes on and on well past two lines of room");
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
        ASSERT_EQ(lines.size(), row.lines) << lines.join(u'|').toStdString();
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), row.width + 0.5) << line.toStdString();
        if (lines.isEmpty())
            continue;
        EXPECT_EQ(lines.last().endsWith(ellipsis), row.cut) << lines.last().toStdString();
        if (!row.cut) {
            EXPECT_EQ(lines.join(u' ').remove(u' '), QString(row.text).remove(u' ')) << "every word is shown";
        }
    }
}

} // namespace
