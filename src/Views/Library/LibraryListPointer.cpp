// The library list under the pointer: hover and its fade, clicks, drags,
// the window's double clicks, the context menu and tooltips.
#include "Views/Library/LibraryList.h"

#include "Services/PaletteCache.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Library/LibraryEntryMenu.h"
#include "Views/Library/LibraryView.h"

#include <QApplication>
#include <QScopeGuard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

double LibraryList::hoverOf(qsizetype index) const
{
    const QString& key = m_keys[index];
    if (!m_hoverKey.isEmpty() && key == m_hoverKey)
        return m_hoverIn->value();
    if (!m_hoverGoneKey.isEmpty() && key == m_hoverGoneKey)
        return m_hoverOut->value();
    return 0;
}

void LibraryList::updateHoverRows()
{
    if (isMoving()) {
        viewport()->update();
        return;
    }
    // Only the row whose fade moved: both fades step at the same frames.
    const QObject* fade = sender();
    const bool in = fade != m_hoverOut;
    const bool out = fade != m_hoverIn;
    const int scroll = verticalScrollBar()->value();
    const QRectF visible(0, scroll, viewport()->width(), viewport()->height());
    const auto first = std::partition_point(m_items.cbegin(), m_items.cend(),
                                            [&](const Item& item) { return item.rect.bottom() <= visible.top(); });
    for (qsizetype i = first - m_items.cbegin(); i < m_items.size() && m_items[i].rect.top() < visible.bottom(); ++i) {
        const QString& key = m_keys[i];
        if ((in && !m_hoverKey.isEmpty() && key == m_hoverKey) ||
            (out && !m_hoverGoneKey.isEmpty() && key == m_hoverGoneKey))
            viewport()->update(hoverChanges(i).translated(0, -scroll).toAlignedRect());
    }
}

std::optional<std::pair<double, double>> LibraryList::inkSpan(qsizetype index)
{
    const Item& item = m_items[index];
    if (item.kind != Item::Kind::row)
        return std::nullopt;
    // Placed as paintRow places them.
    const QString key = entryOf(item).id();
    const auto name = m_art.nameReach(key);
    const auto first = m_art.lineReach(key, LibraryRowArt::Line::first);
    if (!name || !first)
        return std::nullopt;
    const QRectF& row = item.rect;
    const double top = row.center().y() - (name->box + 3 + first->box) / 2;
    const double lineY = top + name->box + 3;
    double up = std::min({row.top(), top - name->above, lineY - first->above});
    double down = std::max({row.bottom(), top + name->box + name->below, lineY + first->box + first->below});
    if (const auto second = m_art.lineReach(key, LibraryRowArt::Line::second)) {
        up = std::min(up, lineY - second->above);
        down = std::max(down, lineY + second->box + second->below);
    }
    if (const auto button = m_art.lineReach(key, LibraryRowArt::Line::button)) {
        up = std::min(up, row.center().y() - button->box / 2 - button->above);
        down = std::max(down, row.center().y() + button->box / 2 + button->below);
    }
    return std::pair(up, down);
}

bool LibraryList::pixelsMeet(double top, double bottom, const QRectF& area, double ratio)
{
    // Rows of device pixels, rounded as the fills round an edge: halves down.
    const auto first = [ratio](double y) { return std::floor(y * ratio + 0.5); };
    return first(top) < first(area.bottom()) && first(area.top()) < first(bottom);
}

bool LibraryList::reaches(qsizetype index, const QRectF& rect, const QRectF& area, double ratio)
{
    if (!LibraryRowArt::isWhole(ratio) || m_items[index].kind != Item::Kind::row ||
        pixelsMeet(rect.top(), rect.bottom(), area, ratio))
        return true;
    const auto span = inkSpan(index);
    return !span || pixelsMeet(span->first, span->second, area, ratio);
}

QRectF LibraryList::hoverChanges(qsizetype index)
{
    const Item& item = m_items[index];
    // Worked out once for a fade's frames: a paint of the whole list (after
    // a layout, a rename) works it out again.
    const double ratio = viewport()->devicePixelRatioF();
    for (const HoverChanges& kept : m_hoverChanges) {
        if (kept.index == index && kept.rect == item.rect && kept.ratio == ratio && kept.key == m_keys[index])
            return kept.changes;
    }
    // Where its ink is not known: the piece and a pixel over its edges,
    // which paints its neighbours too.
    const QRectF around = item.rect.adjusted(-1, -1, 1, 1);
    // At a ratio between whole numbers a logical pixel's edge splits device
    // pixels, which the redraw takes whole: the neighbours paint their part.
    if (!LibraryRowArt::isWhole(ratio))
        return around;
    const auto span = inkSpan(index);
    if (!span)
        return around;
    // The tint never shows beneath a ribbon of opaque bands.
    const bool opaque = LibraryRowArt::opaqueBands(PaletteCache::shared().colors(entryOf(item)));
    // The whole pixels its fills and ink land on: a row that begins or ends
    // within a pixel leaves its neighbour's part of it alone.
    const auto snapped = [ratio](double y, bool up) {
        const double device = std::floor(y * ratio + 0.5) / ratio;
        return up ? std::floor(device) : std::ceil(device);
    };
    const double left = item.rect.left() + (opaque ? ribbonWidth : 0.0);
    QRectF changes(QPointF(left, snapped(span->first, true)), QPointF(item.rect.right(), snapped(span->second, false)));
    // A paint draws the pieces whose pixels it meets: it reaches a pixel
    // into a neighbour whose ink reaches into it, or whose ink is not known.
    bool known = true;
    for (const qsizetype other : {index - 1, index + 1}) {
        if (other < 0 || other >= m_items.size())
            continue;
        const QRectF& rect = m_items[other].rect;
        const auto reach = inkSpan(other);
        known = known && reach;
        const double top = reach ? reach->first : rect.top() - 1;
        const double bottom = reach ? reach->second : rect.bottom() + 1;
        if (!pixelsMeet(top, bottom, changes, ratio) || pixelsMeet(rect.top(), rect.bottom(), changes, ratio))
            continue;
        if (other < index)
            changes.setTop(std::min(changes.top(), snapped(rect.bottom(), true) - 1));
        else
            changes.setBottom(std::max(changes.bottom(), snapped(rect.top(), false) + 1));
    }
    if (known) {
        if (m_hoverChanges.size() >= 2)
            m_hoverChanges.removeFirst();
        m_hoverChanges.append({index, m_keys[index], item.rect, ratio, changes});
    }
    return changes;
}

void LibraryList::setHover(std::optional<qsizetype> index)
{
    const QString key = index ? m_keys[*index] : QString();
    m_hover = index;
    if (key == m_hoverKey)
        return;
    // The row left fades out from where it stood; the row entered fades in.
    const double back = key == m_hoverGoneKey ? m_hoverOut->value() : 0.0;
    m_hoverGoneKey = m_hoverKey;
    m_hoverOut->jump(m_hoverIn->value());
    m_hoverOut->setTarget(0);
    m_hoverKey = key;
    m_hoverIn->jump(back);
    m_hoverIn->setTarget(key.isEmpty() ? 0 : 1);
    viewport()->update();
}

bool LibraryList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave && m_hover)
        setHover(std::nullopt);
    if (event->type() == QEvent::ToolTip) {
        const auto at = itemAt(static_cast<QHelpEvent*>(event)->pos());
        if (at && m_items[*at].kind == Item::Kind::heading) {
            const bool folded = LibraryDerivation::isFolded(m_view.groups()[m_items[*at].group], m_view.inputs());
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               folded ? tr("Show this folder’s palettes") : tr("Fold this folder shut"), viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void LibraryList::mousePressEvent(QMouseEvent* event)
{
    m_pressed = itemAt(event->position().toPoint());
    m_pressPoint = event->position().toPoint();
    m_dragged = false;
}

void LibraryList::mouseMoveEvent(QMouseEvent* event)
{
    const auto at = itemAt(event->position().toPoint());
    if (at != m_hover)
        setHover(at);
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed || m_dragged)
        return;
    const Item& item = m_items[*m_pressed];
    if (item.kind != Item::Kind::row && item.kind != Item::Kind::tile)
        return;
    if ((event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragged = true;
    // Kept whole: the drag runs its own loop, in which the list may change.
    const PaletteStore::Entry entry = entryOf(item);
    startDrag(entry);
}

void LibraryList::startDrag(const PaletteStore::Entry& entry)
{
    auto* mime = new QMimeData;
    // A list without a file of its own drags nothing usable.
    if (entry.url && QFileInfo(*entry.url).isFile())
        mime->setUrls({QUrl::fromLocalFile(*entry.url)});
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

void LibraryList::mouseReleaseEvent(QMouseEvent* event)
{
    const auto at = itemAt(event->position().toPoint());
    const auto pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || m_dragged || !at || at != pressed)
        return;
    // Copies: what an action changes lays the list out again.
    const Item item = m_items[*at];
    const PaletteStore::Entry entry = entryOf(item);
    // A peek closing above would otherwise pull the clicked palette up, and
    // put a button of its new peek where the pointer rests; a group folding
    // or showing fewer at the list's end would pull everything above down.
    // "N more…" keeps what stands above it: the palettes it shows come below.
    if (item.kind == Item::Kind::more) {
        if (*at > 0)
            m_held = Held{m_keys[*at - 1], shownRect(*at - 1).top() - verticalScrollBar()->value()};
    } else if (item.kind != Item::Kind::empty) {
        m_held = Held{m_keys[*at], shownRect(*at).top() - verticalScrollBar()->value()};
    }
    const auto release = qScopeGuard([this] { m_held.reset(); });
    switch (item.kind) {
    case Item::Kind::heading:
        m_view.toggleFolded(m_view.groups()[item.group]);
        break;
    case Item::Kind::more:
        m_view.showInFull(m_view.groups()[item.group]);
        break;
    case Item::Kind::fewer:
        m_view.showFewer(m_view.groups()[item.group]);
        break;
    case Item::Kind::row:
        if (m_hover == at && m_view.opened() != entry.id() &&
            loadButton(item.rect).contains(toContent(event->position().toPoint()))) {
            LibraryEntryMenu::load(entry, m_view.state());
            break;
        }
        m_clickedOpen = true;
        m_view.toggleOpened(entry, LibraryView::Motion::eased);
        m_clickedOpen = false;
        break;
    case Item::Kind::tile:
        m_view.toggleOpened(entry, LibraryView::Motion::none);
        break;
    case Item::Kind::empty:
        break;
    }
}

void LibraryList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click whose first click hit a row or tile loads it before it
    // gets here (eventFilter); any other is a press of its own.
    mousePressEvent(event);
}

void LibraryList::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    QWindow* shown = window()->windowHandle();
    if (shown == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = shown;
    if (m_watched)
        m_watched->installEventFilter(this);
}

std::optional<PaletteStore::Entry> LibraryList::entryUnder(const QPoint& global) const
{
    const QPoint at = viewport()->mapFromGlobal(global);
    if (!viewport()->isVisible() || !viewport()->rect().contains(at) ||
        window()->childAt(window()->mapFromGlobal(global)) != viewport())
        return std::nullopt;
    const auto index = itemAt(at);
    if (!index || (m_items[*index].kind != Item::Kind::row && m_items[*index].kind != Item::Kind::tile))
        return std::nullopt;
    return entryOf(m_items[*index]);
}

bool LibraryList::movesUnder(const QPoint& global) const
{
    const QPoint at = viewport()->mapFromGlobal(global);
    if (!viewport()->isVisible() || !viewport()->rect().contains(at) ||
        window()->childAt(window()->mapFromGlobal(global)) != viewport())
        return false;
    const auto index = itemAt(at);
    if (!index)
        return false;
    const Item::Kind kind = m_items[*index].kind;
    return kind == Item::Kind::heading || kind == Item::Kind::more || kind == Item::Kind::fewer;
}

bool LibraryList::eventFilter(QObject* watched, QEvent* event)
{
    // The window's own events, before any widget has them: the first click
    // opens the row or tile and may move it (scrolled into view, a peek or
    // the tile pane taking room), so the second lands elsewhere.
    if (watched != m_watched || !m_watched)
        return QAbstractScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool left = mouse->button() == Qt::LeftButton;
        m_firstHit = std::exchange(m_lastHit, left ? entryUnder(mouse->globalPosition().toPoint()) : std::nullopt);
        m_firstMoved = std::exchange(m_lastMoved, left && movesUnder(mouse->globalPosition().toPoint()));
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto first = std::exchange(m_firstHit, std::nullopt);
        const bool moved = std::exchange(m_firstMoved, false);
        m_lastHit.reset();
        m_lastMoved = false;
        if (mouse->button() == Qt::LeftButton && first) {
            // The release that follows is no click of its own.
            m_pressed.reset();
            LibraryEntryMenu::load(*first, m_view.state());
            return true;
        }
        // A heading or a cap row clicked twice acts once: the second click
        // would land on whatever the first brought under the pointer.
        if (mouse->button() == Qt::LeftButton && moved) {
            m_pressed.reset();
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void LibraryList::contextMenuEvent(QContextMenuEvent* event)
{
    const auto at = itemAt(event->pos());
    if (!at || (m_items[*at].kind != Item::Kind::row && m_items[*at].kind != Item::Kind::tile))
        return;
    const PaletteStore::Entry entry = entryOf(m_items[*at]);
    const auto menu = LibraryEntryMenu::build(entry, [this]() -> AppState& { return m_view.state(); });
    menu->exec(event->globalPos());
}

void LibraryList::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    if (m_hover)
        setHover(std::nullopt);
}

void LibraryList::keyPressEvent(QKeyEvent* event)
{
    // The library's own keys, not the scroll area's.
    event->ignore();
}
