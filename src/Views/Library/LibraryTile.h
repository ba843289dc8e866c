#pragma once

#include "Model/TvColor.h"
#include "Services/Palette.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

// One palette as a square mosaic of its colours in the library's grid, its
// border telling whether it is opened, hovered or the loaded palette.
struct LibraryTile {
    // The cells of n drawn colours in a W × H square: ⌈√n⌉ columns, the rows
    // that takes, the last row spread over the full width.
    [[nodiscard]] static QList<QRectF> cells(qsizetype count, QSizeF size);

    struct Look {
        bool opened = false;
        double hover = 0; // 0 to 1 as the pointer's hover eases in and out
        bool current = false;
    };
    // The mosaic (at most 256 sampled colours), the highlight ring when no
    // sampling took place, the hairline and state borders and the dot of
    // the loaded palette.
    static void paint(QPainter& painter, const QRectF& rect, const QList<TvColor>& colors,
                      std::optional<qsizetype> highlight, const Look& look, const Palette& palette);
};
