// A library row's ribbon kept as an image draws the very pixels that drawing
// it anew does, wherever the row stands, and is drawn anew when what it
// shows changes.
#include "Views/Library/LibraryRowArt.h"

#include "Views/Library/Ribbon.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QList<TvColor> rowArtColours(int count, int seed)
{
    QList<TvColor> colours;
    for (int i = 0; i < count; ++i) {
        const quint32 v = quint32(seed * 2654435761u + i * 40503u) & 0xFFFFFF;
        colours << TvColor(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, 1.0);
    }
    return colours;
}

struct RowArtCase {
    const char* what;
    double ratio;
    QPointF at;
    bool rightToLeft;
    QImage::Format format;
};

QImage rowArtCanvas(const RowArtCase& c, const Palette& palette)
{
    QImage image(int(300 * c.ratio), int(120 * c.ratio), c.format);
    image.setDevicePixelRatio(c.ratio);
    image.fill(palette.ground);
    return image;
}

} // namespace

TEST(LibraryRowArt, AKeptRibbonDrawsWhatDrawingItAnewDraws)
{
    const RowArtCase cases[] = {
        {"whole place", 1, {0, 30}, false, QImage::Format_RGB32},
        {"a heading's fraction", 1, {0, 30.8}, false, QImage::Format_RGB32},
        {"half a pixel", 1, {0, 31.5}, false, QImage::Format_ARGB32_Premultiplied},
        {"moving", 1, {0, 17.25}, false, QImage::Format_ARGB32_Premultiplied},
        {"off a pixel's edge", 1, {0.3, 17.25}, false, QImage::Format_RGB32},
        {"above the edge", 1, {0, -3.4}, false, QImage::Format_RGB32},
        {"right to left", 1, {0, 12.6}, true, QImage::Format_RGB32},
        {"twice as dense", 2, {0, 30.8}, false, QImage::Format_ARGB32_Premultiplied},
        {"twice as dense, moving", 2, {0, 17.3}, false, QImage::Format_RGB32},
        {"a fifth denser", 1.25, {0, 30.8}, false, QImage::Format_RGB32},
    };
    // Colours near each theme's ground (their edge drawn), few, many, and
    // more than a ribbon draws; one with a see-through colour; a marked one.
    QList<TvColor> nearGround = rowArtColours(6, 1);
    nearGround << Palette::sumi().groundValue() << Palette::washi().groundValue() << TvColor(0.5, 0.5, 0.5, 1.0);
    QList<TvColor> seeThrough = rowArtColours(5, 2);
    seeThrough[2].a = 0.5;
    const struct {
        const char* what;
        QList<TvColor> colours;
        std::optional<qsizetype> marked;
    } ribbons[] = {{"near the ground", nearGround, std::nullopt},
                   {"three", rowArtColours(3, 3), std::nullopt},
                   {"sixty-four", rowArtColours(64, 4), std::nullopt},
                   {"sampled", rowArtColours(300, 5), std::nullopt},
                   {"see-through", seeThrough, std::nullopt},
                   {"marked", rowArtColours(7, 6), qsizetype(3)}};
    // One keeper throughout: a change of theme, density or direction draws anew.
    LibraryRowArt art;
    for (const Palette* palette : {&Palette::sumi(), &Palette::washi()}) {
        for (const RowArtCase& c : cases) {
            for (const auto& ribbon : ribbons) {
                const QRectF rect(c.at, QSizeF(232, 54));
                QImage drawn = rowArtCanvas(c, *palette);
                {
                    QPainter painter(&drawn);
                    painter.setLayoutDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
                    Ribbon::paint(painter, rect, ribbon.colours, ribbon.marked, *palette);
                }
                // Twice: made, then kept.
                for (int round = 0; round < 2; ++round) {
                    QImage kept = rowArtCanvas(c, *palette);
                    {
                        QPainter painter(&kept);
                        painter.setLayoutDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
                        art.beginPaint();
                        art.paintRibbon(painter, QStringLiteral("row"), rect, ribbon.colours, ribbon.marked, *palette);
                    }
                    ASSERT_EQ(kept, drawn) << c.what << ", " << ribbon.what << ", round " << round;
                }
            }
        }
    }
}

TEST(LibraryRowArt, ANameIsSetAgainWhenItsTextFontOrWidthChanges)
{
    LibraryRowArt art;
    const QFont font(QStringLiteral("Sans"), 12);
    const QString key = QStringLiteral("/palettes/a.gpl");
    EXPECT_EQ(art.name(key, QStringLiteral("Café crème"), font, 500).text(), QStringLiteral("Café crème"));
    const Typeset cut = art.name(key, QStringLiteral("Café crème"), font, 30);
    EXPECT_EQ(cut.text(), Typeset(font, QStringLiteral("Café crème")).elided(30).text());
    EXPECT_NE(cut.text(), QStringLiteral("Café crème"));
    EXPECT_EQ(art.name(key, QStringLiteral("Lagoon"), font, 500).text(), QStringLiteral("Lagoon"));
    QFont bigger = font;
    bigger.setPointSizeF(30);
    EXPECT_EQ(art.name(key, QStringLiteral("Lagoon"), bigger, 60).text(),
              Typeset(bigger, QStringLiteral("Lagoon")).elided(60).text());
}
