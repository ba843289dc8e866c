#include "Views/Kit/Drops/DropRouter.h"

#include "Views/Kit/Windows/QuestionGate.h"

#include "Views/Kit/Swatches/SwatchDrag.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace {
constexpr char routerProperty[] = "tavelo.dropRouter";
}

QList<QUrl> DragInfo::fileUrls() const
{
    QList<QUrl> out;
    if (!mime || !mime->hasUrls())
        return out;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            out.append(url);
    }
    return out;
}

DropRouter::DropRouter(QWidget* root) : QObject(root), m_root(root)
{
    root->setAcceptDrops(true);
    root->installEventFilter(this);
}

DropRouter& DropRouter::on(QWidget* root)
{
    if (auto* existing = root->property(routerProperty).value<DropRouter*>())
        return *existing;
    auto* router = new DropRouter(root);
    root->setProperty(routerProperty, QVariant::fromValue(router));
    return *router;
}

bool DropRouter::inside(const QWidget* widget) const
{
    return widget && (widget == m_root || m_root->isAncestorOf(widget));
}

void DropRouter::add(QWidget* widget, DropZone zone)
{
    if (!inside(widget))
        return;
    remove(widget);
    m_zones.push_back({widget, widget, std::move(zone)});
    // The zone goes with its widget, and when the widget leaves this window.
    connect(widget, &QObject::destroyed, this, &DropRouter::forget);
    if (widget != m_root)
        widget->installEventFilter(this);
}

void DropRouter::remove(QWidget* widget)
{
    if (!entryOf(widget))
        return;
    if (m_current == widget)
        leave();
    std::erase_if(m_zones, [widget](const Entry& e) { return e.widget == widget; });
    disconnect(widget, &QObject::destroyed, this, &DropRouter::forget);
    if (widget != m_root)
        widget->removeEventFilter(this);
}

void DropRouter::forget(QObject* gone)
{
    // By now the widget is half destroyed (its guards are cleared): compare
    // addresses only. A zone the drag was over is told it is left.
    std::function<void(DropZone::Kind, bool)> targeted;
    const DropZone::Kind kind = m_kind;
    if (m_currentAddress == gone) {
        for (const Entry& e : m_zones) {
            if (e.address == gone)
                targeted = e.zone.targeted;
        }
        m_current = nullptr;
        m_currentAddress = nullptr;
        m_kind = DropZone::Kind::nothing;
    }
    std::erase_if(m_zones, [gone](const Entry& e) { return e.widget.isNull() || e.address == gone; });
    if (targeted)
        targeted(kind, false);
}

const DropRouter::Entry* DropRouter::entryOf(const QWidget* widget) const
{
    if (!widget)
        return nullptr;
    for (const Entry& e : m_zones) {
        if (e.widget == widget)
            return &e;
    }
    return nullptr;
}

bool DropRouter::covers(const QWidget* widget, QPoint point) const
{
    // A widget moved out of this window (or half destroyed) has no place here.
    if (!inside(widget))
        return false;
    // The root's own parents lie outside it: only its rectangle counts.
    if (widget == m_root)
        return m_root->rect().contains(point);
    if (!widget->isVisibleTo(m_root))
        return false;
    // Clipped by every ancestor, so a row scrolled out of its viewport does not count.
    QRect area(widget->mapTo(m_root, QPoint(0, 0)), widget->size());
    for (const QWidget* w = widget->parentWidget(); w && w != m_root; w = w->parentWidget())
        area &= QRect(w->mapTo(m_root, QPoint(0, 0)), w->size());
    return area.intersected(m_root->rect()).contains(point);
}

QWidget* DropRouter::destination(QPoint point) const
{
    for (const auto role : {DropZone::Role::row, DropZone::Role::window}) {
        for (const Entry& e : m_zones) {
            if (e.widget && e.zone.role == role && covers(e.widget, point))
                return e.widget;
        }
    }
    return nullptr;
}

Qt::DropAction DropRouter::answer(const Entry& entry, const DragInfo& info) const
{
    switch (m_kind) {
    case DropZone::Kind::reorder:
        return Qt::MoveAction;
    case DropZone::Kind::file:
        return Qt::CopyAction;
    case DropZone::Kind::swatch:
        return entry.zone.operation ? entry.zone.operation(info) : Qt::CopyAction;
    case DropZone::Kind::nothing:
        break;
    }
    return Qt::IgnoreAction;
}

Qt::DropAction DropRouter::move(QPoint point, const DragInfo& info)
{
    // Nothing lands under a question.
    QWidget* target = QuestionGate::holds(m_root) ? nullptr : destination(point);
    if (target != m_current) {
        leave();
        m_current = target;
        m_currentAddress = target;
        if (const Entry* entry = entryOf(target)) {
            // Copies: a zone's function may add or remove zones.
            const auto classify = entry->zone.classify;
            const auto targeted = entry->zone.targeted;
            m_kind = classify ? classify(info) : DropZone::Kind::nothing;
            if (targeted)
                targeted(m_kind, m_kind != DropZone::Kind::nothing);
        }
    }
    const Entry* entry = entryOf(m_current);
    return entry ? answer(*entry, info) : Qt::IgnoreAction;
}

void DropRouter::leave()
{
    const Entry* entry = entryOf(m_current);
    const auto targeted = entry ? entry->zone.targeted : nullptr;
    const DropZone::Kind kind = m_kind;
    m_current = nullptr;
    m_currentAddress = nullptr;
    m_kind = DropZone::Kind::nothing;
    if (targeted)
        targeted(kind, false);
}

bool DropRouter::drop(QPoint point, const DragInfo& info)
{
    if (QuestionGate::holds(m_root)) {
        leave();
        return false;
    }
    if (destination(point) != m_current)
        move(point, info);
    const Entry* entry = entryOf(m_current);
    const DropZone::Kind kind = m_kind;
    // Un-highlighted before the drop runs, and reset for the next drag.
    const auto perform = entry ? entry->zone.perform : nullptr;
    leave();
    if (kind == DropZone::Kind::nothing || !perform)
        return false;
    return perform(kind, info);
}

DragInfo DropRouter::infoOf(const QDropEvent& event)
{
    DragInfo info;
    info.mime = event.mimeData();
    // Another program's drag never finds our flight.
    if (event.source() || SwatchDrag::carries(event.mimeData()))
        info.flight = SwatchDrag::inFlight();
    info.possible = event.possibleActions();
    info.modifiers = event.modifiers();
    return info;
}

bool DropRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_root) {
        if (event->type() == QEvent::ParentChange) {
            auto* widget = static_cast<QWidget*>(watched);
            if (!inside(widget))
                remove(widget);
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::DragEnter: {
        // A new drag: whatever the last one left (a refused drag gets no
        // leave and no drop) is forgotten, and every zone classifies afresh.
        leave();
        auto* e = static_cast<QDragEnterEvent*>(event);
        const Qt::DropAction action = move(e->position().toPoint(), infoOf(*e));
        // Always taken: Qt hands the moves, the drop and the leave of a drag
        // only to the widget that took its entry, and a zone elsewhere in
        // the window may take what the one under the pointer refuses.
        e->setDropAction(action);
        e->accept();
        return true;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        const Qt::DropAction action = move(e->position().toPoint(), infoOf(*e));
        if (action == Qt::IgnoreAction) {
            e->ignore();
        } else {
            e->setDropAction(action);
            e->accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        leave();
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const DragInfo info = infoOf(*e);
        const Qt::DropAction shown = move(e->position().toPoint(), info);
        if (drop(e->position().toPoint(), info)) {
            e->setDropAction(shown == Qt::IgnoreAction ? Qt::CopyAction : shown);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    default:
        break;
    }
    return false;
}
