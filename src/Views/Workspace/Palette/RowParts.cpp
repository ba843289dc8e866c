#include "Views/Workspace/Palette/RowParts.h"

#include "Views/Kit/GroundEdge.h"
#include "Views/Kit/ViewEnvironment.h"
#include "Views/Workspace/Frame/MainView.h"

#include <algorithm>
#include <limits>

void RowParts::paintGroundEdge(QPainter& painter, const QRectF& block, const TvColor& color, qint64 index,
                               qint64 count, const QWidget* view)
{
    const auto clamp = [](qint64 v) { return int(std::clamp<qint64>(v, -1, std::numeric_limits<int>::max())); };
    GroundEdge::paintSides(painter, block, color, GroundEdge::rowSides(clamp(index), clamp(count)),
                           ViewEnvironment::palette(view));
}

QWidget* RowParts::dropRoot(QWidget* row)
{
    for (QWidget* up = row; up; up = up->parentWidget())
        if (qobject_cast<MainView*>(up))
            return up;
    return row->window();
}
