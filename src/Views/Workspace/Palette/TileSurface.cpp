#include "Views/Workspace/Palette/TileSurface.h"

#include "Views/Kit/Lists/PointerHover.h"
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceGeometry.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>

TileSurface::TileSurface(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setMouseTracking(true);
    PointerHover::follow(this);
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

TileSurface::~TileSurface() = default;

QSize TileSurface::sizeHint() const
{
    return {int(std::lround(WorkspaceGeometry::windowWidth(m_state.windowSize()))), heightForWidth(0)};
}

void TileSurface::mouseMoveEvent(QMouseEvent* event)
{
    pointAt(tileAt(event->position()));
    if (m_pressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        const qint64 index = *m_pressed;
        m_pressed.reset();
        if (const auto& drag = SwatchSeams::shared().dragColour)
            drag(m_state, index, this);
    }
}

void TileSurface::mousePressEvent(QMouseEvent* event)
{
    m_pressed.reset();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = tileAt(event->position());
    m_pressPoint = event->position().toPoint();
}

void TileSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    const qint64 index = *m_pressed;
    m_pressed.reset();
    if (tileAt(event->position()) != index)
        return;
    if (m_state.selectedSwatch() == index)
        m_state.setSelectedSwatch(std::nullopt);
    else
        m_state.setSelectedSwatch(index);
}

void TileSurface::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    pointAt(std::nullopt);
}

void TileSurface::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    pointerGone();
}

void TileSurface::contextMenuEvent(QContextMenuEvent* event)
{
    const auto tile = tileAt(event->pos());
    const auto& fill = SwatchSeams::shared().swatchMenu;
    if (!tile || !fill)
        return;
    QMenu menu(this);
    fill(menu, m_state.customPalette()[size_t(*tile)], *tile, m_state);
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}
