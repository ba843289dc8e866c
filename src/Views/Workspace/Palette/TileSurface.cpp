/*
 * Turns mouse, menu and state events into hover, selection, drags and scrolling for a grid of
 * tiles, whose geometry the subclass supplies through tileRect() and tileAt(). A left press
 * remembers its tile; moving far enough turns it into a drag and forgets it, while a release on
 * the same tile toggles the selection. One press thus ends as a drag or a click, not both.
 */
#include "Views/Workspace/Palette/TileSurface.h"

#include "Views/Kit/Lists/PointerHover.h"
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Views/Kit/Windows/ContentScroll.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceGeometry.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

TileSurface::TileSurface(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    // Without tracking, moves would arrive only while a button is down, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    PointerHover::follow(this);
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Selected by keys, a tile out of view is scrolled into it.
    connect(&state, &AppState::selectedSwatchChanged, this, [this] {
        // A hidden surface skips this; showEvent() catches up with the selection later.
        if (isVisible())
            revealSelected();
    });
    connect(&state, &AppState::revealSwatchChanged, this, [this] {
        const auto reveal = m_state.revealSwatch();
        // A request that cannot be met yet, because the surface is hidden or the index out of
        // range, stays set. One that was met is cleared below, and an empty request ends here.
        if (!isVisible() || !reveal || *reveal < 0 || *reveal >= qint64(m_state.customPalette().size()))
            return;
        ContentScroll::reveal(this, tileRect(*reveal).toAlignedRect());
        m_state.setRevealSwatch(std::nullopt);
    });
}

TileSurface::~TileSurface() = default;

void TileSurface::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown with a selection (a switch from the list, a window reopened), the
    // tiles show it too, once the window has taken its size.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            revealSelected();
    });
}

void TileSurface::revealSelected()
{
    const auto& selected = m_state.selectedSwatch();
    if (selected && *selected >= 0 && *selected < qint64(m_state.customPalette().size()))
        ContentScroll::reveal(this, tileRect(*selected).toAlignedRect());
}

QSize TileSurface::sizeHint() const
{
    // The width is not settled yet, so 0 is passed, which TileGrid reads as the window's full
    // width.
    return {int(std::lround(WorkspaceGeometry::windowWidth(m_state.windowSize()))), heightForWidth(0)};
}

void TileSurface::mouseMoveEvent(QMouseEvent* event)
{
    pointAt(tileAt(event->position()));
    if (m_pressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        const qint64 index = *m_pressed;
        // Forgotten before the drag starts, so further moves start no second drag and the release
        // does not count as a click.
        m_pressed.reset();
        if (const auto& drag = SwatchSeams::shared().dragColour)
            drag(m_state, index, this);
    }
}

void TileSurface::mousePressEvent(QMouseEvent* event)
{
    // Any new press drops the remembered tile, so a right press during a left one cancels the
    // click.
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
    // Letting go over another tile, or none, leaves the selection alone.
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
    // Hiding may bring no leave event, so the hover is given up here as well.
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
    // The hook may add nothing, and then no menu opens.
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}
