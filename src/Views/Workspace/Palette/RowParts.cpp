#include "Views/Workspace/Palette/RowParts.h"

#include "Views/Kit/Drops/DropRouter.h"
#include "Views/Kit/Swatches/GroundEdge.h"
#include "Views/Kit/Swatches/SwatchPaint.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Frame/MainView.h"
#include "Workspace/AppState.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

void RowParts::paintGroundEdge(QPainter& painter, const QRectF& block, const TvColor& color, qint64 index,
                               qint64 count, const QWidget* view)
{
    const auto clamp = [](qint64 v) { return int(std::clamp<qint64>(v, -1, std::numeric_limits<int>::max())); };
    GroundEdge::paintSides(painter, block, color, GroundEdge::rowSides(clamp(index), clamp(count)),
                           ViewEnvironment::palette(view));
}

void RowParts::PressTrack::press(const QMouseEvent* event)
{
    pressed = event->button() == Qt::LeftButton;
    at = event->position();
}

bool RowParts::PressTrack::dragStarts(const QMouseEvent* event)
{
    if (!pressed || (event->position() - at).manhattanLength() < QApplication::startDragDistance())
        return false;
    pressed = false;
    return true;
}

bool RowParts::PressTrack::release(const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed)
        return false;
    pressed = false;
    return true;
}

void RowParts::paintClosedBlock(QPainter& painter, const QWidget* row, const QRectF& block, const TvColor& color,
                                bool hovered, qint64 index, qint64 count)
{
    if (hovered)
        painter.fillRect(row->rect(), ViewEnvironment::faded(ViewEnvironment::palette(row).ink, hoverOpacity));
    QPainterPath path;
    path.addRect(block);
    SwatchPaint::fill(painter, path, color, ViewEnvironment::vision(row), 6, row);
    paintGroundEdge(painter, block, color, index, count, row);
}

void RowParts::paintDropLight(QPainter& painter, const QWidget* row)
{
    painter.setPen(QPen(ViewEnvironment::palette(row).seal, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(row->rect()).adjusted(1, 1, -1, -1));
}

void RowParts::joinDropRouter(QWidget* row, DropZone zone)
{
    // The window routes drags to its rows.
    DropRouter::on(dropRoot(row)).add(row, std::move(zone));
}

QWidget* RowParts::dropRoot(QWidget* row)
{
    for (QWidget* up = row; up; up = up->parentWidget())
        if (qobject_cast<MainView*>(up))
            return up;
    return row->window();
}

int RowParts::placeDetail(QWidget* detail, int width)
{
    const int natural = detail->hasHeightForWidth() ? detail->heightForWidth(width) : detail->sizeHint().height();
    const int h = std::max(natural, detail->minimumHeight());
    detail->setGeometry(0, 0, width, h);
    return h;
}

void RowParts::dropDetail(QWidget*& detail, QObject* watcher)
{
    if (!detail)
        return;
    detail->removeEventFilter(watcher);
    detail->hide();
    detail->deleteLater();
    detail = nullptr;
}

bool RowParts::recordExpansionHeight(AppState& state, qint64 index, double height)
{
    // Asked at every step of a row's motion: the record is copied only to change it.
    const auto& known = state.measuredExpansionHeights();
    const auto it = known.find(index);
    if (std::abs((it == known.end() ? 0 : it->second) - height) <= 0.5)
        return false;
    auto measured = known;
    measured[index] = height;
    state.setMeasuredExpansionHeights(std::move(measured));
    return true;
}

void RowParts::followValuesArea(AppState& state, QObject* context, std::function<void(double)> apply)
{
    // Told on every change that may move the width, not only when it moved
    // since the last call: what `apply` sets may also be set elsewhere.
    const QPointer<AppState> guard(&state);
    // A window about to take a new size marks it stale and takes it in the
    // same turn of the event loop, before it paints: the width it gives in
    // between is never shown, and following it would lay the rows and the
    // inspector out twice for nothing.
    const auto check = [guard, apply = std::move(apply)] {
        if (guard && !guard->windowSizeStale())
            apply(guard->valuesAreaWidth());
    };
    for (auto signal : {&AppState::windowSizeChanged, &AppState::windowSizeStaleChanged,
                        &AppState::measuredExpansionHeightsChanged, &AppState::selectedSwatchChanged,
                        &AppState::expandedBandsChanged, &AppState::customPaletteChanged, &AppState::modeChanged,
                        &AppState::stepCountChanged, &AppState::shadesPerAnchorChanged, &AppState::firstChanged,
                        &AppState::lastChanged, &AppState::imageSourceChanged,
                        &AppState::isPictureWindowOpenChanged})
        QObject::connect(&state, signal, context, check);
}
