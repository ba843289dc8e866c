#include "Views/Kit/Text/ElidedLine.h"

#include "Services/Typeface.h"
#include "Services/Typeset.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct Drawn {
    QImage plain;
    QImage kept;
};

// The same line drawn by drawText and by a kept line, each on its own copy of a ground.
Drawn drawBoth(ElidedLine& kept, const QString& text, const QFont& font, const QRectF& box, double dpr,
               const QColor& ink, const QColor& ground, Qt::LayoutDirection direction)
{
    QImage image(QSize(320, 64) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(ground);
    Drawn out{image, image.copy()};
    const QFontMetricsF metrics(font);
    {
        QPainter p(&out.plain);
        p.setLayoutDirection(direction);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(text, Qt::ElideRight, box.width()));
    }
    {
        QPainter p(&out.kept);
        p.setLayoutDirection(direction);
        p.setFont(font);
        p.setPen(ink);
        kept.draw(p, box, text, font, metrics);
    }
    return out;
}

} // namespace

// A kept line draws what drawText draws, pixel for pixel: cut or whole, in
// the two faces of the rows, at fractional places, on clear and solid grounds,
// at two resolutions, for a widget's painter (left to right) and an image's
// (direction from the text) and one set right to left, and after its text or
// width changed.
TEST(ElidedLineTest, DrawsAsDrawTextDoes)
{
    Typeface::registerFonts();
    struct Case {
        const char* text;
        bool mono;
        double size;
        double x;
        double y;
        double width;
    };
    const Case cases[] = {
        {"#A1B2C3", true, 12, 80.4, 7.3, 180},
        {"#00FF7F80", true, 11.5, 64.91, 3.86, 200},
        // The larger type sizes, where a line's height is not whole.
        {"#0A0B0C", true, 13.8, 71.3, 2.2, 200},
        {"Harbour", false, 14.4, 68.8, 10.2, 200},
        {"Deep Koamaru", false, 10.5, 77.1, 7.9, 200},
        {"Cerulean Frost", false, 12, 81.25, 22.5, 160},
        {"Very long colour name that needs an ellipsis here", false, 12, 70.7, 12.1, 120},
        {"  spaces kept at both ends  ", false, 12, 66.3, 5.5, 220},
        {"Ampersand & Co", false, 12, 90, 9.01, 200},
        {"שלום and أزرق", false, 12, 72.2, 4.4, 230},
        {"日本の色", true, 12, 75.6, 11.9, 140},
        // Drawn by drawText itself: it turns breaks and tabs into others.
        {"Tab\there", false, 12, 70, 6.6, 200},
        {"Two\nlines", false, 12, 70, 6.6, 200},
        {"", false, 12, 70, 6.6, 200},
    };
    const Qt::LayoutDirection directions[] = {Qt::LeftToRight, Qt::LayoutDirectionAuto, Qt::RightToLeft};
    for (const double dpr : {1.0, 2.0}) {
        for (const Qt::LayoutDirection direction : directions) {
            for (const Case& c : cases) {
                const QFont font =
                    c.mono ? Typeface::mono(c.size, QFont::Normal) : Typeface::mincho(c.size, QFont::Normal);
                const QRectF box(c.x, c.y, c.width, QFontMetricsF(font).height());
                ElidedLine kept;
                // The baseline falls on every side of a pixel's rounding.
                for (int step = 0; step < 8; ++step) {
                    const QRectF at = box.translated(step * 0.37, step * 0.13);
                    for (const auto& [ink, ground] :
                         {std::pair{QColor(20, 30, 40), QColor(240, 232, 220)},
                          std::pair{QColor(60, 40, 20, 150), QColor(Qt::transparent)}}) {
                        const Drawn drawn =
                            drawBoth(kept, QString::fromUtf8(c.text), font, at, dpr, ink, ground, direction);
                        EXPECT_EQ(drawn.kept, drawn.plain)
                            << c.text << " at " << dpr << " step " << step << " direction " << int(direction);
                    }
                }
                // The same line kept, then a narrower box and another text.
                const Drawn narrower =
                    drawBoth(kept, QString::fromUtf8(c.text), font, box.adjusted(0, 0, -40, 0), dpr,
                             Qt::black, Qt::white, direction);
                EXPECT_EQ(narrower.kept, narrower.plain) << c.text << " narrower at " << dpr;
                const Drawn other = drawBoth(kept, QStringLiteral("#123456"), font, box, dpr, Qt::black,
                                             Qt::white, direction);
                EXPECT_EQ(other.kept, other.plain) << c.text << " then another text at " << dpr;
                EXPECT_EQ(kept.shown(), QStringLiteral("#123456"));
            }
        }
    }
}

// A line set in its faces keeps them between paints, and draws what a
// Typeset made afresh for each paint draws, after its text changes, its font
// changes, and between names the font's own face holds and names it does not.
TEST(ElidedLineTest, KeepsTheFacesOfItsTextUntilTheTextOrTheFontChanges)
{
    Typeface::registerFonts();
    const QFont serif = Typeface::mincho(12, QFont::Normal);
    const QFont larger = Typeface::mincho(15, QFont::Normal);
    const QRectF box(10.5, 4.2, 150, 30);
    const int flags = int(Qt::AlignLeft | Qt::AlignVCenter);
    const auto ground = [] {
        QImage image(QSize(200, 40), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    };
    struct Step {
        const char* text;
        QFont font;
    };
    ElidedLine kept;
    for (const Step& step :
         {Step{"夕焼け Закат 3", serif}, Step{"夕焼け Закат 3", serif}, Step{"Θάλασσα Sand 12", serif},
          Step{"Θάλασσα Sand 12", larger}, Step{"Plain Latin", larger},
          Step{"日没 Coral and a name too long for the box", serif}}) {
        const QString text = QString::fromUtf8(step.text);
        QImage fresh = ground();
        {
            QPainter p(&fresh);
            p.setPen(Qt::black);
            p.setFont(step.font);
            const Typeset set(step.font, text);
            if (set.isPlain())
                p.drawText(box, flags,
                           QFontMetricsF(step.font).elidedText(text, Qt::ElideRight, box.width()));
            else
                set.elided(box.width()).draw(p, box, flags);
        }
        QImage drawn = ground();
        {
            QPainter p(&drawn);
            p.setPen(Qt::black);
            p.setFont(step.font);
            kept.draw(p, box, step.font, text);
        }
        EXPECT_EQ(drawn, fresh) << step.text;
    }
}
