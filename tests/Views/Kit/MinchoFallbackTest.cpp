// The mincho face we ship holds only some kana and kanji: a run of CJK text
// it holds in part is drawn in one face that holds it all, where one is
// installed, and no character of it vanishes unseen.
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Views/Kit/Text/TextLine.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct RunsDrawn {
    QStringList faces;
    int missing = 0; // glyphs drawn as the face's missing-glyph mark
};

RunsDrawn runsDrawn(const Typeset& set)
{
    QTextLayout layout;
    set.layOut(layout, 1e6, QTextOption(), 0);
    RunsDrawn out;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        if (!out.faces.contains(run.rawFont().familyName()))
            out.faces << run.rawFont().familyName();
        for (const quint32 glyph : run.glyphIndexes())
            out.missing += glyph == 0 ? 1 : 0;
    }
    return out;
}

// How many characters of the line leave ink in their own cell.
int inkedCharacters(TextLine& line)
{
    line.resize(line.sizeHint());
    const QImage image = line.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QTextLayout layout;
    line.typeset().layOut(layout, 1e6, QTextOption(), 0);
    const QTextLine laid = layout.lineAt(0);
    int inked = 0;
    for (int i = 0; i < line.text().size(); ++i) {
        const int from = int(laid.cursorToX(i)) + 1;
        const int to = int(laid.cursorToX(i + 1)) - 1;
        bool any = false;
        for (int x = from; x < to && x < image.width() && !any; ++x)
            for (int y = 0; y < image.height() && !any; ++y)
                any = qAlpha(image.pixel(x, y)) > 96;
        inked += any ? 1 : 0;
    }
    return inked;
}

TextLine* nameLine(const QString& text)
{
    return new TextLine(text, Typeface::mincho(16, QFont::Normal), [](const Palette&) { return QColor(Qt::black); });
}

} // namespace

TEST(MinchoFallback, ACjkRunTheSubsetHoldsInPartIsDrawnInOneFaceWithNothingLost)
{
    Typeface::registerFonts();
    const QFont mincho = Typeface::mincho(16, QFont::Normal);
    ASSERT_TRUE(Typeface::registered().contains(QStringLiteral("ZenOldMincho-Regular")));
    const QString name = QStringLiteral("日没の空"); // の is in the subset, the kanji are not

    // As it is on this machine (with or without a CJK font of its own): each
    // character leaves a mark, a glyph or a box.
    {
        std::unique_ptr<TextLine> line(nameLine(name));
        const RunsDrawn d = runsDrawn(line->typeset());
        EXPECT_EQ(d.missing, 0) << "a character no font holds is marked, never blank";
        EXPECT_EQ(inkedCharacters(*line), 4);
    }

    // With a font that holds the name, as a desktop with a CJK font has: the
    // name is drawn in it whole, kana beside kanji, with no missing glyph.
    ASSERT_GE(QFontDatabase::addApplicationFont(QStringLiteral(TAVELO_TEST_DATA "/fonts/TestKanji.ttf")), 0);
    {
        std::unique_ptr<TextLine> line(nameLine(name));
        const RunsDrawn d = runsDrawn(line->typeset());
        EXPECT_EQ(d.faces.size(), 1) << d.faces.join(u", ").toStdString();
        EXPECT_FALSE(d.faces.contains(QStringLiteral("Zen Old Mincho")));
        EXPECT_EQ(d.missing, 0);
        EXPECT_EQ(inkedCharacters(*line), 4);
        EXPECT_EQ(line->sizeHint().height(), int(std::ceil(QFontMetricsF(mincho).height()))) << "the mincho face's line";
    }
    // What the subset holds whole stays in the face we ship.
    for (const QString& held : {QStringLiteral("タヴェロ"), QStringLiteral("濃淡"), QStringLiteral("Blue Cola")})
        EXPECT_TRUE(Typeset(mincho, held).isPlain()) << held.toStdString();
}
