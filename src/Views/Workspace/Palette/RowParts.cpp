#include "Views/Workspace/Palette/RowParts.h"

#include "Views/Kit/GroundEdge.h"
#include "Views/Kit/ViewEnvironment.h"
#include "Views/Workspace/Frame/MainView.h"
#include "Workspace/AppState.h"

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
    auto measured = state.measuredExpansionHeights();
    const auto it = measured.find(index);
    const double known = it == measured.end() ? 0 : it->second;
    if (std::abs(known - height) <= 0.5)
        return false;
    measured[index] = height;
    state.setMeasuredExpansionHeights(std::move(measured));
    return true;
}

void RowParts::followValuesArea(AppState& state, QObject* context, std::function<void(double)> apply)
{
    // Told on every change that may move the width, not only when it moved
    // since the last call: what `apply` sets may also be set elsewhere.
    const QPointer<AppState> guard(&state);
    const auto check = [guard, apply = std::move(apply)] {
        if (guard)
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
