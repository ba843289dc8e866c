#pragma once

#include "Model/TvColor.h"
#include "Services/Palette.h"
#include "Services/Typeset.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

// What the library's rows draw that stays as long as they are shown, kept by
// row from one paint to the next: every frame of a motion and every key of a
// search paints the same rows again. Ribbons are kept as images where the
// image holds the very pixels drawing them makes, names set in their font
// and cut to their width. What a paint no longer draws is let go. Main thread.
class LibraryRowArt {
public:
    // A paint begins: what the one before did not draw may be let go.
    void beginPaint();
    // Draws a row's ribbon as Ribbon::paint does.
    void paintRibbon(QPainter& painter, const QString& key, const QRectF& rect, const QList<TvColor>& colors,
                     std::optional<qsizetype> marked, const Palette& palette);
    // `name` set in `font` and cut with "…" to `width`.
    [[nodiscard]] const Typeset& name(const QString& key, const QString& name, const QFont& font, double width);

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
    };
    template <typename Kept>
    void letGo(QHash<QString, Kept>& kept);

    QHash<QString, KeptRibbon> m_ribbons;
    QHash<QString, KeptName> m_names;
    quint64 m_paint = 0;
};
