/*
 * Draws one palette as a rounded square of colour cells with its state borders on top. paint()
 * thins the colours through Ribbon::sampled(), asks cells() for one rectangle per remaining
 * colour, and fills them under a rounded clip. The clip is then lifted for the hairline, the
 * resting and hover borders and the dot. Cells are laid out from the origin, so paint() moves each
 * to the tile's corner.
 */
#include "Views/Library/LibraryTile.h"

#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Library/Ribbon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

QList<QRectF> LibraryTile::cells(qsizetype count, QSizeF size)
{
    QList<QRectF> out;
    if (count <= 0)
        return out;
    // Five colours in a 60 by 60 square give 3 columns and 2 rows. The first row holds three cells
    // 20 wide, the last two cells 30 wide, all 30 high. A count of 0 has returned already, so no
    // division by zero can follow.
    const qsizetype columns = qsizetype(std::ceil(std::sqrt(double(count))));
    const qsizetype rows = (count + columns - 1) / columns;
    const double cellHeight = size.height() / double(rows);
    const double cellWidth = size.width() / double(columns);
    const qsizetype lastRowCells = count - (rows - 1) * columns;
    const double lastWidth = size.width() / double(lastRowCells);
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype row = i / columns;
        const qsizetype column = i % columns;
        const double w = row == rows - 1 ? lastWidth : cellWidth;
        out << QRectF(double(column) * w, double(row) * cellHeight, w, cellHeight);
    }
    return out;
}

void LibraryTile::paint(QPainter& painter, const QRectF& rect, const QList<TvColor>& colors,
                        std::optional<qsizetype> highlight, const Look& look, const Palette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(rect, 6, 6);
    painter.setClipPath(square);
    const QList<TvColor> drawn = Ribbon::sampled(colors);
    if (drawn.isEmpty()) {
        painter.fillRect(rect, QColor(128, 128, 128, 38));
    } else {
        const QList<QRectF> cells = LibraryTile::cells(drawn.size(), rect.size());
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            const TvColor& c = drawn[i];
            auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
            // Each cell overlaps its neighbours by half a point: no seams.
            const QRectF cell = cells[i].translated(rect.topLeft()).adjusted(0, 0, 0.5, 0.5);
            painter.fillRect(cell, QColor::fromRgbF(float(unit(c.r)), float(unit(c.g)), float(unit(c.b)),
                                                    float(unit(c.a))));
        }
        painter.setRenderHint(QPainter::Antialiasing);
        // The index counts in the full list, so it fits the cells only while sampling has left the
        // number of colours unchanged.
        if (highlight && drawn.size() == colors.size() && *highlight >= 0 && *highlight < drawn.size()) {
            const QRectF ring = cells[*highlight].translated(rect.topLeft()).adjusted(2, 2, -2, -2);
            painter.setBrush(Qt::NoBrush);
            // The dark line is 4 wide and the white one 1.5, which leaves 1.25 of dark on either
            // side, so the ring shows on light and dark cells alike.
            painter.setPen(QPen(QColor(0, 0, 0, 115), 4));
            painter.drawRect(ring);
            painter.setPen(QPen(Qt::white, 1.5));
            painter.drawRect(ring);
        }
    }
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.hairline, 0.5));
    painter.drawRoundedRect(rect.adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    // The hover border and the dot ease in over the resting border.
    std::optional<QColor> resting;
    if (look.opened)
        resting = ViewEnvironment::faded(palette.ink, 0.9);
    else if (look.current)
        resting = palette.seal;
    // An opened tile ignores hover and keeps its border. Otherwise the two borders cross-fade: at
    // hover 0.25 the loaded palette's border is at 0.75, the hover border at 0.1 and the dot at
    // 0.25.
    const double hover = look.opened ? 0.0 : std::clamp(look.hover, 0.0, 1.0);
    const QRectF edge = rect.adjusted(1, 1, -1, -1);
    if (resting && hover < 1) {
        painter.setPen(QPen(ViewEnvironment::faded(*resting, 1 - hover), 2));
        painter.drawRoundedRect(edge, 5, 5);
    }
    if (hover > 0) {
        painter.setPen(QPen(ViewEnvironment::faded(palette.ink, 0.4 * hover), 2));
        painter.drawRoundedRect(edge, 5, 5);
    }
    const double dot = look.current ? (look.opened ? 1.0 : hover) : 0.0;
    if (dot > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewEnvironment::faded(palette.seal, dot));
        // Seven across and 6 in from the top and right edges: with the right edge at 100 it spans
        // 87 to 94.
        painter.drawEllipse(QRectF(rect.right() - 6 - 7, rect.top() + 6, 7, 7));
    }
    painter.restore();
}
