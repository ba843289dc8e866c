/*
 * Works out which sides of a row's block carry the ground edge, and finds the ancestor widget that
 * drags are routed through.
 */
#include "Views/Workspace/RowParts.h"

#include "Views/Workspace/MainView.h"

QPainterPath RowParts::groundEdgeSides(const QRectF& block, qint64 index, qint64 count)
{
    QPainterPath sides;
    sides.moveTo(block.topRight());
    sides.lineTo(block.bottomRight());
    if (index == 0) {
        sides.moveTo(block.topLeft());
        sides.lineTo(block.topRight());
    }
    // Not an else: a single row (index 0, count 1) gets top, bottom and trailing side.
    if (index == count - 1) {
        sides.moveTo(block.bottomLeft());
        sides.lineTo(block.bottomRight());
    }
    return sides;
}

QWidget* RowParts::dropRoot(QWidget* row)
{
    for (QWidget* up = row; up; up = up->parentWidget())
        if (qobject_cast<MainView*>(up))
            return up;
    return row->window();
}
