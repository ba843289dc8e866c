// A library row's ribbon kept as an image, and its name and lines kept
// shaped, draw the very pixels that drawing them anew does, wherever the row
// stands, and are drawn anew when what they show changes.
#include "Views/Library/LibraryRowArt.h"

#include "Services/Typeface.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Library/Ribbon.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Gives the same opaque colours for the same count and seed, so a failure can be repeated. The
// unsigned product wraps and its low 24 bits become red, green and blue: seed 1 at index 0 gives
// 3779B1. A shorter list is the start of a longer one with the same seed, so the tables use
// different seeds.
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
    // Device pixels to one logical unit; the places and sizes in these tests are logical.
    double ratio;
    QPointF at;
    bool rightToLeft;
    QImage::Format format;
    double opacity = 1;
};

// The canvas is 300 by 120 logical units, so a ratio of 1.25 makes it 375 by 150 pixels. Setting
// the ratio on the image lets the painter work in logical units. Both pictures of a comparison
// start from this same ground, which matters wherever a ribbon is see-through or fading.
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
    // The places are picked for where they fall in device pixels: 30.8 at ratio 1.25 is 38.5, a
    // half pixel, and at ratio 2 it is 61.6. Negative places have the canvas cut off the ribbon's
    // top.
    const RowArtCase cases[] = {
        {"whole place", 1, {0, 30}, false, QImage::Format_RGB32},
        {"a heading's fraction", 1, {0, 30.8}, false, QImage::Format_RGB32},
        {"half a pixel", 1, {0, 31.5}, false, QImage::Format_ARGB32_Premultiplied},
        {"moving", 1, {0, 17.25}, false, QImage::Format_ARGB32_Premultiplied},
        {"off a pixel's edge", 1, {0.3, 17.25}, false, QImage::Format_RGB32},
        {"above the edge", 1, {0, -3.4}, false, QImage::Format_RGB32},
        {"above the edge by a half", 1, {0, -2.5}, false, QImage::Format_RGB32},
        {"right to left", 1, {0, 12.6}, true, QImage::Format_RGB32},
        {"twice as dense", 2, {0, 30.8}, false, QImage::Format_ARGB32_Premultiplied},
        {"twice as dense, moving", 2, {0, 17.3}, false, QImage::Format_RGB32},
        {"a fifth denser", 1.25, {0, 30.8}, false, QImage::Format_RGB32},
        {"fading in", 1, {0, 30}, false, QImage::Format_RGB32, 0.6},
    };
    // Colours near each theme's ground (their edge drawn), few, many, and
    // more than a ribbon draws; one with a see-through colour; a marked one.
    QList<TvColor> nearGround = rowArtColours(6, 1);
    nearGround << Palette::sumi().groundValue() << Palette::washi().groundValue() << TvColor(0.5, 0.5, 0.5, 1.0);
    QList<TvColor> seeThrough = rowArtColours(5, 2);
    // Half transparent in the middle of the ribbon, so the ground under it takes part in the
    // result.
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
            // The ribbon changes in the innermost table, so what was kept from the step before is
            // stale each time round 0 begins.
            for (const auto& ribbon : ribbons) {
                const QRectF rect(c.at, QSizeF(232, 54));
                QImage drawn = rowArtCanvas(c, *palette);
                {
                    // The painter lives in its own block so that it has finished with the image
                    // before the image is compared.
                    QPainter painter(&drawn);
                    painter.setLayoutDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
                    painter.setOpacity(c.opacity);
                    Ribbon::paint(painter, rect, ribbon.colours, ribbon.marked, *palette);
                }
                // Twice: made, then kept.
                for (int round = 0; round < 2; ++round) {
                    // A fresh canvas for each round; drawing over the last one would blend
                    // see-through and fading ribbons twice.
                    QImage kept = rowArtCanvas(c, *palette);
                    {
                        QPainter painter(&kept);
                        painter.setLayoutDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
                        painter.setOpacity(c.opacity);
                        // Each round counts as a paint of its own, so round 1 meets a ribbon kept
                        // from an earlier paint.
                        art.beginPaint();
                        // The key stays the same for every ribbon, theme and density. The keeper
                        // therefore has to tell from the other arguments and the painter that its
                        // image no longer fits.
                        art.paintRibbon(painter, QStringLiteral("row"), rect, ribbon.colours, ribbon.marked, *palette);
                    }
                    // The comparison is exact, with no allowance for rounding, and the first
                    // difference ends the test.
                    ASSERT_EQ(kept, drawn) << c.what << ", " << ribbon.what << ", round " << round;
                }
            }
        }
    }
}

// A tinted row's fill is left out beneath an opaque kept ribbon: the row
// shows what filling it whole and drawing the ribbon over it shows, at any
// place, density and tint, and where the ribbon lets the fill show through.
TEST(LibraryRowArt, ARibbonOnAFillDrawsWhatFillingTheRowAndDrawingItDraws)
{
    // The fractions 0.6875, 0.5 and 0.25 are exact in binary, so those places bring in no rounding
    // of their own. A place of -1.25 at ratio 2 lands on device pixel -2.5, the same negative half
    // as the case before it.
    const struct {
        RowArtCase place;
        // The opacity the painter gets in this test; the one inside place keeps its default and
        // isn't read. At 0.6 even an opaque ribbon lets the fill show through, so the fill beneath
        // it can't be left out.
        double opacity;
        // With antialiasing on, a fill at a fractional place gets soft edges; with it off, the
        // edges snap to whole pixels. The kept drawing has to follow either.
        bool smooth;
    } cases[] = {
        {{"whole place", 1, {0, 30}, false, QImage::Format_RGB32}, 1, false},
        {{"a heading's fraction", 1, {0, 30.6875}, false, QImage::Format_RGB32}, 1, false},
        {{"half a pixel", 1, {0, 31.5}, false, QImage::Format_ARGB32_Premultiplied}, 1, false},
        {{"a negative half", 1, {0, -2.5}, false, QImage::Format_RGB32}, 1, false},
        {{"twice as dense, a negative half", 2, {0, -1.25}, false, QImage::Format_RGB32}, 1, false},
        {{"off a pixel's edge", 1, {0.3, 17.25}, false, QImage::Format_RGB32}, 1, false},
        {{"right to left", 1, {0, 12.6}, true, QImage::Format_RGB32}, 1, false},
        {{"twice as dense", 2, {0, 30.8}, false, QImage::Format_ARGB32_Premultiplied}, 1, false},
        {{"a fifth denser", 1.25, {0, 30.8}, false, QImage::Format_RGB32}, 1, false},
        {{"fading in", 1, {0, 30.6875}, false, QImage::Format_RGB32}, 0.6, false},
        {{"smoothed", 1, {0, 30.6875}, false, QImage::Format_RGB32}, 1, true},
    };
    QList<TvColor> seeThrough = rowArtColours(5, 2);
    seeThrough[2].a = 0.5;
    const struct {
        const char* what;
        QList<TvColor> colours;
        std::optional<qsizetype> marked;
    } ribbons[] = {{"opaque", rowArtColours(9, 7), std::nullopt},
                   {"see-through", seeThrough, std::nullopt},
                   {"marked", rowArtColours(7, 6), qsizetype(3)}};
    LibraryRowArt art;
    for (const Palette* palette : {&Palette::sumi(), &Palette::washi()}) {
        // The tints come to 0.05, 0.023 and 0.00017. The last is far below one step of an 8-bit
        // channel, about 0.0039, so a fill that has all but vanished must round the same way in
        // both pictures.
        for (const double tint : {0.05, 0.05 * 0.46, 0.05 * 0.0034}) {
            const QColor fill = ViewEnvironment::faded(palette->ink, tint);
            for (const auto& c : cases) {
                for (const auto& ribbon : ribbons) {
                    // The row is 48 units wider than the ribbon and starts at the same place, so
                    // part of the fill always lies bare beside the ribbon. The seam between the
                    // two is where a missed pixel or one tinted twice would show.
                    const QRectF row(c.place.at, QSizeF(280, 54));
                    const QRectF rect(c.place.at, QSizeF(232, 54));
                    // Both painters are set up here, so the two pictures can differ only in how
                    // the row is drawn.
                    const auto begin = [&](QPainter& painter) {
                        painter.setLayoutDirection(c.place.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
                        painter.setOpacity(c.opacity);
                        painter.setRenderHint(QPainter::Antialiasing, c.smooth);
                    };
                    QImage drawn = rowArtCanvas(c.place, *palette);
                    {
                        QPainter painter(&drawn);
                        begin(painter);
                        // The reference takes the plain order: the whole row filled first, then
                        // the ribbon over it.
                        painter.fillRect(row, fill);
                        Ribbon::paint(painter, rect, ribbon.colours, ribbon.marked, *palette);
                    }
                    for (int round = 0; round < 2; ++round) {
                        QImage kept = rowArtCanvas(c.place, *palette);
                        {
                            QPainter painter(&kept);
                            begin(painter);
                            art.beginPaint();
                            // Row, fill and ribbon go in with one call, as the keeper must know
                            // the ribbon's place and whether it is opaque before it decides where
                            // to fill.
                            art.paintRibbonOnFill(painter, QStringLiteral("row"), row, fill, rect, ribbon.colours,
                                                  ribbon.marked, *palette);
                        }
                        ASSERT_EQ(kept, drawn) << c.place.what << ", " << ribbon.what << ", tint " << tint
                                               << ", round " << round;
                    }
                }
            }
        }
    }
}

TEST(LibraryRowArt, ANameIsSetAgainWhenItsTextFontOrWidthChanges)
{
    LibraryRowArt art;
    // The expected texts are cut with this same font, so it doesn't matter which face the system
    // finds for the name.
    const QFont font(QStringLiteral("Sans"), 12);
    const QString key = QStringLiteral("/palettes/a.gpl");
    EXPECT_EQ(art.name(key, QStringLiteral("Café crème"), font, 500).text(), QStringLiteral("Café crème"));
    // Only the width differs from the call before, under the same key, so an answer kept by text
    // and font alone would come back uncut.
    const Typeset cut = art.name(key, QStringLiteral("Café crème"), font, 30);
    EXPECT_EQ(cut.text(), Typeset(font, QStringLiteral("Café crème")).elided(30).text());
    // Makes sure 30 is narrow enough to cut the name; otherwise the check above could pass with
    // both texts whole.
    EXPECT_NE(cut.text(), QStringLiteral("Café crème"));
    EXPECT_EQ(art.name(key, QStringLiteral("Lagoon"), font, 500).text(), QStringLiteral("Lagoon"));
    QFont bigger = font;
    bigger.setPointSizeF(30);
    // At 30 points the word needs about two and a half times the room it needs at 12, so measuring
    // it with the kept font would cut it in another place or not at all.
    EXPECT_EQ(art.name(key, QStringLiteral("Lagoon"), bigger, 60).text(),
              Typeset(bigger, QStringLiteral("Lagoon")).elided(60).text());
}

namespace {

// Where a row's text may stand: whole and fractional places, above the
// list's edge, denser screens, and a fading row.
struct TextCase {
    const char* what;
    double ratio;
    // The top left corner of the text's box, in logical units.
    QPointF at;
    double opacity;
};

const TextCase textCases[] = {
    {"whole place", 1, {248, 30}, 1},
    {"a heading's fraction", 1, {248, 30.8}, 1},
    {"half a pixel", 1, {248.5, 31.5}, 1},
    {"moving", 1, {248.3, 17.25}, 1},
    {"above the edge", 1, {248, -3.4}, 1},
    {"fading", 1, {248, 17.25}, 0.4},
    {"twice as dense", 2, {248, 30.8}, 1},
    {"a fifth denser, moving", 1.25, {248.2, 17.3}, 1},
};

// The canvas is 460 by 80 logical units. A line's box of 200 at x 248.5 ends at 448.5, inside it;
// a name's box of 300 runs past the right edge and is cut there in both pictures.
QImage textCanvas(double ratio)
{
    QImage image(int(460 * ratio), int(80 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Palette::washi().ground);
    return image;
}

// The font is taken by value, so the caller's stays untracked. Absolute spacing is in pixels and
// doesn't grow with the font's size.
QFont trackedBy(QFont font, double spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

} // namespace

TEST(LibraryRowArt, AKeptNameDrawsWhatItsSetDraws)
{
    // Registered before the fonts below are made and measured, so that they can find the
    // application's own faces.
    Typeface::registerFonts();
    const QFont fonts[] = {Typeface::sans(12.5, QFont::Normal), Typeface::mincho(16, QFont::Normal)};
    const struct {
        const char* what;
        QString name;
        double width;
    } names[] = {{"plain", QStringLiteral("Lagoon"), 300},
                 {"accented", QStringLiteral("Café crème 10"), 300},
                 {"in another face", QStringLiteral("日没の海と Закат"), 300},
                 {"cut", QStringLiteral("A very long palette name that runs past the row's end"), 140},
                 {"two lines", QStringLiteral("First\nsecond"), 300},
                 {"none", QString(), 300}};
    LibraryRowArt art;
    for (const QFont& font : fonts) {
        for (const TextCase& c : textCases) {
            for (const auto& n : names) {
                // The reference is cut to the width beforehand, while the keeper is given the
                // whole name and has to cut it to the box itself.
                const Typeset set = Typeset(font, n.name).elided(n.width);
                // The row's block is measured by the set, as by the font with merging.
                ASSERT_EQ(set.height(), QFontMetricsF(font).height()) << n.what;
                // The box is just as tall as the set, so centring leaves nothing over above or
                // below. This holds for the name with a line break too.
                const QRectF box(c.at, QSizeF(n.width, set.height()));
                QImage drawn = textCanvas(c.ratio);
                {
                    QPainter painter(&drawn);
                    painter.setOpacity(c.opacity);
                    painter.setPen(Palette::washi().ink);
                    set.draw(painter, box, Qt::AlignLeft | Qt::AlignVCenter);
                }
                // Twice: shaped, then kept.
                for (int round = 0; round < 2; ++round) {
                    QImage kept = textCanvas(c.ratio);
                    {
                        QPainter painter(&kept);
                        painter.setOpacity(c.opacity);
                        painter.setPen(Palette::washi().ink);
                        art.beginPaint();
                        // One key serves both fonts and all names, so each first round has to
                        // replace what the key held.
                        art.drawName(painter, QStringLiteral("row"), n.name, font, box);
                    }
                    ASSERT_EQ(kept, drawn) << c.what << ", " << n.what << ", " << font.family().toStdString()
                                           << ", round " << round;
                }
            }
        }
    }
}

namespace {

// Either face: a line the own face does not hold whole, and any line in the
// font with merging, draws in the font's fallbacks. One run for each way a
// line is drawn: the table is large, and slow under the sanitizers.
struct KeptLineWay {
    // Also the end of the test's name, so it must be unique and use only letters, digits and
    // underscores, as gtest requires.
    const char* name;
    LibraryRowArt::Face face;
    // Only the horizontal part; the reference adds vertical centring itself.
    Qt::Alignment horizontal;
};
// Both faces with both alignments, so a failing run names the pair at fault.
const KeptLineWay keptLineWays[] = {{"OwnFaceLeft", LibraryRowArt::Face::own, Qt::AlignLeft},
                                    {"OwnFaceCentred", LibraryRowArt::Face::own, Qt::AlignHCenter},
                                    {"MergedLeft", LibraryRowArt::Face::merged, Qt::AlignLeft},
                                    {"MergedCentred", LibraryRowArt::Face::merged, Qt::AlignHCenter}};

// Named in a test's listing by its name, not its bytes.
void PrintTo(const KeptLineWay& way, std::ostream* out)
{
    *out << way.name;
}

// Holds nothing but the parameter. Each way runs as a test of its own with its own keeper, so
// nothing kept in one way reaches another.
class AKeptLine : public ::testing::TestWithParam<KeptLineWay> {};

} // namespace

// Two directions, four fonts, eight places, four boxes and eleven lines make 2816 reference
// pictures for each way, each compared with two kept ones.
TEST_P(AKeptLine, DrawsWhatDrawingItsTextDraws)
{
    Typeface::registerFonts();
    const QFont mono = Typeface::mono(9.5, QFont::Normal);
    // The first two fonts differ only in letter spacing, so a keeper that looked at family and
    // size alone would draw the second with the first one's spacing.
    const QFont fonts[] = {mono, trackedBy(mono, 1), trackedBy(Typeface::mono(9, QFont::Normal), 1.8),
                           Typeface::sans(11.5, QFont::Normal)};
    // In the font's own face, partly in others, and what drawText changes.
    const QString lines[] = {QStringLiteral("37"),
                             QStringLiteral("Load"),
                             QStringLiteral("a space after "),
                             QStringLiteral("GPL"),
                             QStringLiteral("CAFÉ CRÈME 10"),
                             QStringLiteral("#3A7BD5 · ΔE 2.4"),
                             QStringLiteral("#3A7BD580 · 7° off"),
                             QStringLiteral("日没 FOLDER"),
                             QStringLiteral("tab\there"),
                             QStringLiteral("R&D"),
                             QString()};
    // The rows' boxes are as tall as their font; others centre the line on a
    // rounded place; a narrow one cuts it.
    const struct {
        const char* what;
        double width;
        // Added to the font's height. With 5.3 more, centring leaves 2.65 above the line; with 2.7
        // less, the line begins 1.35 above the box.
        double extraHeight;
    } boxes[] = {
        {"the font's height", 200, 0}, {"taller", 200, 5.3}, {"shorter", 200, -2.7}, {"narrow", 9, 0}};
    const LibraryRowArt::Face face = GetParam().face;
    const Qt::Alignment horizontal = GetParam().horizontal;
    // Kept through all directions, fonts, places and boxes, so a change in any of them has to be
    // noticed under the same key.
    LibraryRowArt art;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const QFont& font : fonts) {
            // Lines are measured by the own face, as by the font with merging.
            ASSERT_EQ(QFontMetricsF(LibraryRowArt::ownFace(font)).height(), QFontMetricsF(font).height());
            for (const TextCase& c : textCases) {
                for (const auto& b : boxes) {
                    for (const QString& line : lines) {
                        const QRectF box(c.at, QSizeF(b.width, QFontMetricsF(font).height() + b.extraHeight));
                        QImage drawn = textCanvas(c.ratio);
                        {
                            QPainter painter(&drawn);
                            painter.setLayoutDirection(direction);
                            painter.setOpacity(c.opacity);
                            painter.setPen(Palette::washi().ink);
                            // Only the reference painter is given the font. The kept one isn't, so
                            // drawLine has to draw with the font it is passed.
                            painter.setFont(font);
                            // Without the flag for mnemonics, drawText shows an ampersand as it
                            // stands, so "R&D" must keep its sign when kept as well.
                            painter.drawText(box, horizontal | Qt::AlignVCenter, line);
                        }
                        for (int round = 0; round < 2; ++round) {
                            QImage kept = textCanvas(c.ratio);
                            {
                                QPainter painter(&kept);
                                painter.setLayoutDirection(direction);
                                painter.setOpacity(c.opacity);
                                painter.setPen(Palette::washi().ink);
                                art.beginPaint();
                                // The width returned is the line's full advance in the font with
                                // merging, whichever face draws it, and even where the box of 9
                                // cuts the line. EXPECT lets the pictures be compared even when
                                // the width is wrong.
                                EXPECT_EQ(art.drawLine(painter, QStringLiteral("row"),
                                                       LibraryRowArt::Line::first, line, font, face, box,
                                                       horizontal),
                                          QFontMetricsF(font).horizontalAdvance(line));
                            }
                            ASSERT_EQ(kept, drawn)
                                << c.what << ", " << b.what << ", \"" << line.toStdString() << "\", round "
                                << round << (horizontal & Qt::AlignHCenter ? ", centred" : "")
                                << (face == LibraryRowArt::Face::own ? ", own face" : "");
                        }
                    }
                }
            }
        }
    }
}

// The last argument names each run by its way, as in
// LibraryRowArt/AKeptLine.DrawsWhatDrawingItsTextDraws/MergedLeft, where gtest would otherwise
// give a bare index.
INSTANTIATE_TEST_SUITE_P(LibraryRowArt, AKeptLine, ::testing::ValuesIn(keptLineWays),
                         [](const auto& info) { return std::string(info.param.name); });

// What a row's text reaches out of its box holds all its ink: a hover's
// fade redraws a row's neighbours only where their ink reaches into it.
TEST(LibraryRowArt, ANameOrLineReachesNoFurtherThanItSays)
{
    Typeface::registerFonts();
    const QFont fonts[] = {Typeface::sans(12.5, QFont::Normal), Typeface::mono(9.5, QFont::Normal),
                           Typeface::mincho(16, QFont::Normal)};
    // The stacked combining marks pile up above and below their letters, well past ordinary ink,
    // so a reach taken from the font's ascent and descent alone could fall short.
    const QString texts[] = {QStringLiteral("Lagoon"), QStringLiteral("ÅÉÎ Çgjpqy"),
                             QStringLiteral("Ba\u0301\u0301\u0301ked e\u0323\u0323\u0323arth"),
                             QStringLiteral("日没の海と Закат"),
                             QStringLiteral("A very long palette name that runs past the row's end")};
    for (const double ratio : {1.0, 2.0}) {
        for (const QFont& font : fonts) {
            for (const QString& text : texts) {
                // Boxes as tall as the line, and short ones it overflows.
                const double height = QFontMetricsF(font).height();
                for (const double boxHeight : {height, height - 8, 4.0}) {
                    for (const bool isName : {true, false}) {
                        SCOPED_TRACE(text.toStdString() + ", " + font.family().toStdString() + ", box " +
                                     std::to_string(boxHeight) + (isName ? ", name" : ", line") + ", ratio " +
                                     std::to_string(ratio));
                        // Placed well inside the canvas of 200 by 120, so that overflowing ink
                        // lands on the image and is counted instead of being cut off at its edge.
                        const QRectF box(10, 40.25, 140, boxHeight);
                        QImage image(int(200 * ratio), int(120 * ratio), QImage::Format_ARGB32_Premultiplied);
                        image.setDevicePixelRatio(ratio);
                        // On a transparent ground any pixel with some alpha is ink, the faint ones
                        // at a glyph's edge included.
                        image.fill(Qt::transparent);
                        // A new keeper for each case, so the reach can only come from the drawing
                        // made here.
                        LibraryRowArt art;
                        std::optional<LibraryRowArt::Reach> reach;
                        {
                            QPainter painter(&image);
                            painter.setPen(Qt::black);
                            art.beginPaint();
                            if (isName) {
                                art.drawName(painter, QStringLiteral("row"), text, font, box);
                                // Asked for after the drawing, under the same key, since the reach
                                // belongs to the text last drawn there.
                                reach = art.nameReach(QStringLiteral("row"));
                            } else {
                                art.drawLine(painter, QStringLiteral("row"), LibraryRowArt::Line::first, text, font,
                                             LibraryRowArt::Face::merged, box);
                                reach = art.lineReach(QStringLiteral("row"), LibraryRowArt::Line::first);
                            }
                        }
                        ASSERT_TRUE(reach);
                        // The reach goes with the height of the box it was measured in, as a
                        // shorter box lets more of the same text out.
                        EXPECT_EQ(reach->box, boxHeight);
                        // These starting values lie outside the image on the wrong sides, so the
                        // first inked pixel replaces both.
                        int top = image.height();
                        int bottom = -1;
                        for (int y = 0; y < image.height(); ++y) {
                            for (int x = 0; x < image.width(); ++x) {
                                if (qAlpha(image.pixel(x, y)) > 0) {
                                    top = std::min(top, y);
                                    bottom = std::max(bottom, y);
                                }
                            }
                        }
                        // Without ink, top would still be the image's height and bottom -1, and
                        // both checks below would pass with nothing to check.
                        ASSERT_GE(bottom, 0) << "nothing drawn";
                        // Rows of pixels are divided by the ratio to compare them with the logical
                        // box. One device pixel is allowed for rounding, which is 0.5 units at
                        // ratio 2. The reach may be larger than the ink, but not smaller by more
                        // than that.
                        EXPECT_GE(top / ratio, box.top() - reach->above - 1 / ratio);
                        // The lower edge of the last inked row is one past its index: row 119 at
                        // ratio 2 ends at 60. QRectF's bottom is the true edge, top plus height,
                        // so it needs no such step.
                        EXPECT_LE((bottom + 1) / ratio, box.bottom() + reach->below + 1 / ratio);
                    }
                }
            }
        }
    }
}
