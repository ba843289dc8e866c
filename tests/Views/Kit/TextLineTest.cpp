#include "Views/Kit/Text/TextLine.h"

#include "Services/Typeface.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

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

// Lines of one text are shaped once for every text alive set in the same
// faces; each set in other faces, while the first is alive, is shaped in its own.
TEST(TextLineTest, OneTextInOtherFacesIsEachShapedInItsOwn)
{
    Typeface::registerFonts();
    const QString text = QStringLiteral("Sample 0123");
    QFont spaced = Typeface::sans(12, QFont::Normal);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    const QFont fonts[] = {Typeface::sans(12, QFont::Normal), Typeface::sans(12, QFont::Bold),
                           Typeface::sans(14, QFont::Normal), Typeface::mono(12, QFont::Normal), spaced};
    std::vector<std::unique_ptr<TextLine>> first;
    for (const QFont& font : fonts)
        first.push_back(std::make_unique<TextLine>(text, font, TextLine::Colour()));
    std::set<double> widths;
    for (const auto& line : first) {
        EXPECT_DOUBLE_EQ(line->naturalWidth(), QFontMetricsF(line->textFont()).horizontalAdvance(text));
        widths.insert(line->naturalWidth());
    }
    EXPECT_EQ(widths.size(), std::size(fonts));
    // Set again, the other way round, while the first lines are alive.
    for (auto font = std::rbegin(fonts); font != std::rend(fonts); ++font) {
        const TextLine again(text, *font, TextLine::Colour());
        EXPECT_DOUBLE_EQ(again.naturalWidth(), QFontMetricsF(again.textFont()).horizontalAdvance(text))
            << font->toString().toStdString();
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

namespace {

QImage drawn(const TextLine& line)
{
    QImage image(line.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const_cast<TextLine&>(line).render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

// A cut line keeps its cut between paints; each change of width, mode, text
// or font must give what a line made afresh with it shows and draws.
TEST(TextLineTest, AKeptCutFollowsEveryChangeOfWidthModeTextAndFont)
{
    Typeface::registerFonts();
    const TextLine::Colour ink = [](const Palette& p) { return p.ink; };
    TextLine line(QStringLiteral("Burnt sienna over a wash of ultramarine"), Typeface::sans(12, QFont::Normal), ink);
    line.setElides(true);
    line.resize(120, line.sizeHint().height());
    Qt::TextElideMode mode = Qt::ElideRight;
    struct Row {
        const char* name;
        std::function<void(TextLine&)> change;
    };
    const Row rows[] = {
        {"first paint", [](TextLine&) {}},
        {"narrower", [](TextLine& l) { l.resize(70, l.height()); }},
        {"mode",
         [&mode](TextLine& l) {
             mode = Qt::ElideMiddle;
             l.setElideMode(mode);
         }},
        {"text", [](TextLine& l) { l.setText(QStringLiteral("Verdigris and Naples yellow, glazed")); }},
        {"font", [](TextLine& l) { l.setTextFont(Typeface::mono(11, QFont::Normal)); }},
        {"tracking", [](TextLine& l) { l.setTracking(2); }},
        {"wide enough", [](TextLine& l) { l.resize(l.sizeHint().width() + 4, l.height()); }},
        {"narrow again", [](TextLine& l) { l.resize(90, l.height()); }},
    };
    for (const Row& row : rows) {
        row.change(line);
        const QString kept = line.shownText();
        const QImage keptImage = drawn(line);
        TextLine fresh(line.text(), line.textFont(), ink);
        fresh.setElides(true);
        fresh.setElideMode(mode);
        fresh.resize(line.size());
        EXPECT_EQ(kept, fresh.shownText()) << row.name;
        EXPECT_EQ(keptImage, drawn(fresh)) << row.name;
        // Drawn twice at one width, the kept cut draws the same.
        EXPECT_EQ(drawn(line), keptImage) << row.name;
    }
}
