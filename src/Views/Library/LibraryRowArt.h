#pragma once

#include "Model/TvColor.h"
#include "Services/Palette.h"
#include "Services/Typeset.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QRectF;
class QTextLayout;

// What the library's rows draw that stays as long as they are shown, kept by
// row from one paint to the next: every frame of a motion and every key of a
// search paints the same rows again. Ribbons are kept as images where the
// image holds the very pixels drawing them makes; names set in their font,
// cut to their width and shaped, and the lines under them shaped, each drawn
// where drawing it anew would put it. What a paint no longer draws is let go.
// Main thread.
class LibraryRowArt {
public:
    // A paint begins: what the one before did not draw may be let go.
    void beginPaint();
    // Draws a row's ribbon as Ribbon::paint does.
    void paintRibbon(QPainter& painter, const QString& key, const QRectF& rect, const QList<TvColor>& colors,
                     std::optional<qsizetype> marked, const Palette& palette);
    // Fills `row` with `fill` and draws the ribbon at `rect`, at the row's
    // start, over it, as painter.fillRect(row, fill) and then paintRibbon
    // do. Beneath a ribbon whose opaque pixels cover the very pixels the
    // fill would, the fill is left out: a hover's fade fills its rows at
    // every frame.
    void paintRibbonOnFill(QPainter& painter, const QString& key, const QRectF& row, const QColor& fill,
                           const QRectF& rect, const QList<TvColor>& colors, std::optional<qsizetype> marked,
                           const Palette& palette);
    // `name` set in `font` and cut with "…" to `width`.
    [[nodiscard]] const Typeset& name(const QString& key, const QString& name, const QFont& font, double width);
    // Draws `name` as name(key, name, font, box.width()).draw(painter, box,
    // Qt::AlignLeft | Qt::AlignVCenter) does.
    void drawName(QPainter& painter, const QString& key, const QString& name, const QFont& font, const QRectF& box);

    // The lines under a row's name, and a heading's title.
    enum class Line { first, second, title, button };
    // The face a line is set in. `own`: a text the font's own face holds
    // whole is set in that face alone, as the font with merging sets it,
    // without loading that font. `merged`: the font as given, for a caller
    // that loads it anyway; asking the own face whether it holds the text
    // would load a second face beside it.
    enum class Face { own, merged };
    // QFontMetricsF(font).horizontalAdvance(text), kept with the line.
    double advance(const QString& key, Line line, const QString& text, const QFont& font, Face face);
    // Sets `font` on the painter and draws `text` as painter.drawText(box,
    // horizontal | Qt::AlignVCenter, text) then does, in the painter's pen,
    // where `horizontal` is Qt::AlignLeft or Qt::AlignHCenter; returns
    // advance(key, line, text, font, face).
    double drawLine(QPainter& painter, const QString& key, Line line, const QString& text, const QFont& font,
                    Face face, const QRectF& box, Qt::Alignment horizontal = Qt::AlignLeft);
    // `font` without merging: its own face, which measures a line as the font does.
    [[nodiscard]] static QFont ownFace(QFont font);
    // Whether a length in device pixels (or a pixel ratio) is a whole number.
    [[nodiscard]] static bool isWhole(double v);
    // Whether a ribbon of these colours has bands and every one is opaque.
    [[nodiscard]] static bool opaqueBands(const QList<TvColor>& colors);

    // How far a row's text may reach out of the box it was last drawn in,
    // above and below: accents stacked on a letter can reach into the next
    // row. Measured on the whole text (a cut one reaches no further), with a
    // pixel or two for smoothing, once per text; none where the text was
    // not drawn since it was last set.
    struct Reach {
        double above = 0;
        double below = 0;
        double box = 0; // the height of the box it was drawn in
    };
    [[nodiscard]] std::optional<Reach> nameReach(const QString& key);
    [[nodiscard]] std::optional<Reach> lineReach(const QString& key, Line line);

    // Ribbons kept as images: at most this many beyond those the last paint drew.
    static constexpr qsizetype spareRibbons = 32;

private:
    struct KeptRibbon {
        QList<TvColor> colors;
        QColor ground;
        QColor ink;
        QSizeF size;
        double ratio = 1;
        bool rightToLeft = false;
        QImage image;
        quint64 drawn = 0;
    };
    struct KeptName {
        QString text;
        QFont font;
        double width = 0;
        Typeset set;
        quint64 drawn = 0;
        double boxHeight = -1; // the box it was last drawn in
        std::optional<Reach> reach;
    };
    struct KeptLine {
        bool made = false;
        QString text;
        QFont font;
        Face face = Face::own;
        bool ownFace = false; // set in the font's own face, which holds every character
        double advance = 0;
        // Laid out at its first drawing, for the painter's font (resolved for
        // its device); none where drawText is left to draw it.
        QFont drawnFont;
        std::shared_ptr<QTextLayout> shaped;
        double width = 0;
        double height = 0;
        double lineAdvance = 0;
        double boxHeight = -1; // the box it was last drawn in
        std::optional<Reach> reach;
    };
    struct KeptLines {
        KeptLine lines[4];
        quint64 drawn = 0;
    };
    template <typename Kept>
    void letGo(QHash<QString, Kept>& kept);
    // Where a ribbon kept as an image is drawn, in device pixels: the
    // rounded top left of `rect`; none where the ribbon is drawn anew.
    [[nodiscard]] static std::optional<QPointF> keptAt(const QPainter& painter, const QRectF& rect,
                                                       const QList<TvColor>& colors, std::optional<qsizetype> marked);
    // paintRibbon with keptAt(painter, rect, colors, marked) worked out.
    void paintRibbon(QPainter& painter, const QString& key, const QRectF& rect, const QList<TvColor>& colors,
                     std::optional<qsizetype> marked, const Palette& palette, std::optional<QPointF> kept);
    KeptLine& keptLine(const QString& key, Line line, const QString& text, const QFont& font, Face face);

    QHash<QString, KeptRibbon> m_ribbons;
    QHash<QString, KeptName> m_names;
    QHash<QString, KeptLines> m_lines;
    quint64 m_paint = 0;
};
