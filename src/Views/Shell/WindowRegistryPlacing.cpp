#include "Views/Shell/WindowRegistry.h"
#include "Views/Shell/WindowRegistryParts.h"

#include "Views/Kit/Controls/CloseDot.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QRegion>
#include <QMenuBar>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <tuple>

using namespace WindowRegistryParts;

void WindowRegistry::markCloses(QWidget* control, const QString& scene)
{
    if (!control)
        return;
    QStringList scenes = control->property(closesProperty).toStringList();
    if (!scenes.contains(scene))
        scenes.append(scene);
    control->setProperty(closesProperty, scenes);
}

void WindowRegistry::markWindowButton(QWidget* control)
{
    if (control)
        control->setProperty(windowButtonProperty, true);
}

namespace {

// Where `control` shows, in global coordinates: nothing when none of it
// shows; else all of it but what a scroll area or its window cuts off. A
// button's margin that its row cuts (a row is as tall as its font makes it)
// still belongs to it, so a window opened beside it keeps clear of it all.
QRect shownFrame(const QWidget* control)
{
    if (control->visibleRegion().isEmpty())
        return QRect();
    QRect frame(control->mapToGlobal(QPoint(0, 0)), control->size());
    for (const QWidget* above = control->parentWidget(); above; above = above->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(above->parentWidget());
        if (above->isWindow() || (area && area->viewport() == above))
            frame &= QRect(above->mapToGlobal(QPoint(0, 0)), above->size());
        if (above->isWindow())
            break;
    }
    return frame;
}

} // namespace

namespace {

// A window's own button or one that closes a window opened from it: kept
// clear wherever it stands.
bool marked(const QWidget* control)
{
    return qobject_cast<const QMenuBar*>(control) || qobject_cast<const CloseDot*>(control) ||
           control->property(windowButtonProperty).toBool() ||
           !control->property(closesProperty).toStringList().isEmpty();
}

// Takes input: the keyboard's focus, or the pointer's where the view names
// what it does for the user (a tooltip, an accessible name) as every
// pressable or draggable thing here does. A scroll area is the window's
// content, not a control, and what the mouse passes through takes nothing.
bool takesInput(const QWidget* widget)
{
    if (widget->testAttribute(Qt::WA_TransparentForMouseEvents) ||
        qobject_cast<const QAbstractScrollArea*>(widget))
        return false;
    return marked(widget) || widget->focusPolicy() != Qt::NoFocus || !widget->toolTip().isEmpty() ||
           !widget->accessibleName().isEmpty();
}

// Within a scrolled area of its window (its content or the area's own
// scroll bars), not one of the window's own controls around it.
bool scrolled(const QWidget* control)
{
    for (const QWidget* above = control->parentWidget(); above && !above->isWindow();
         above = above->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(above))
            return true;
    }
    return false;
}

// The controls a user works in `window`, visible and of this window (not of
// a dialog it owns): what takes input and holds nothing else that does. A
// view that takes the keyboard for its whole content is no control; the
// controls in it are.
QList<const QWidget*> controlsIn(const QWidget* window)
{
    QList<const QWidget*> takers;
    QSet<const QWidget*> holders;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->window() != window || !takesInput(widget))
            continue;
        takers.append(widget);
        for (const QWidget* above = widget->parentWidget(); above && above != window;
             above = above->parentWidget())
            holders.insert(above);
    }
    takers.removeIf([&](const QWidget* w) { return !marked(w) && holders.contains(w); });
    return takers;
}

} // namespace

QList<QRect> WindowRegistry::keptClear(const QWidget* opener, const QString& scene)
{
    QList<QRect> frames = closingControls(opener, scene);
    if (!opener)
        return frames;
    // One rule for every window: its menu bar and window buttons, and the
    // controls of its header and footer, whatever they are.
    for (const QWidget* control : controlsIn(opener)) {
        if (marked(control) || !scrolled(control)) {
            if (const QRect frame = shownFrame(control); !frame.isEmpty())
                frames.append(frame);
        }
    }
    return frames;
}

QList<QRect> WindowRegistry::controlsOf(const QWidget* opener)
{
    QList<QRect> frames;
    if (!opener)
        return frames;
    for (const QWidget* control : controlsIn(opener)) {
        if (const QRect frame = shownFrame(control); !frame.isEmpty())
            frames.append(frame);
    }
    return frames;
}

WindowRegistry::Others WindowRegistry::othersAround(const QWidget* window, const QWidget* opener,
                                                    const QRect& area)
{
    Others others;
    const QRect openerFrame = opener && opener->isVisible() ? frameOf(opener) : QRect();
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || other == opener || !other->isVisible() || other->isMinimized() ||
            other->windowType() == Qt::Popup || other->windowType() == Qt::ToolTip ||
            other->windowType() == Qt::Desktop || (window && window->isAncestorOf(other)))
            continue;
        const QRect frame = frameOf(other) & area;
        if (frame.isEmpty())
            continue;
        // What the opener covers shows not, unless the window floats above it.
        QRegion shown(frame);
        if (!openerFrame.isEmpty() && !other->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            shown -= openerFrame;
        if (shown.isEmpty())
            continue;
        for (const QRect& part : shown)
            others.frames.append(part);
        for (const QRect& control : controlsOf(other)) {
            for (const QRect& part : shown.intersected(control))
                others.controls.append(part);
        }
    }
    return others;
}

QList<QRect> WindowRegistry::closingControls(const QWidget* opener, const QString& scene)
{
    QList<QRect> frames;
    if (!opener)
        return frames;
    for (const QWidget* control : opener->findChildren<QWidget*>()) {
        if (control->isVisible() && control->property(closesProperty).toStringList().contains(scene))
            frames.append(QRect(control->mapToGlobal(QPoint(0, 0)), control->size()));
    }
    return frames;
}

QPoint WindowRegistry::cascade(QSize size, const std::optional<QRect>& front, const QRect& available,
                               int step, const QList<QPoint>& occupied)
{
    if (available.isEmpty())
        return front ? front->topLeft() + QPoint(step, step) : QPoint();
    const auto onArea = [&](QPoint at) {
        at.setX(std::clamp(at.x(), available.left(),
                           std::max(available.left(), available.right() + 1 - size.width())));
        at.setY(std::clamp(at.y(), available.top(),
                           std::max(available.top(), available.bottom() + 1 - size.height())));
        return at;
    };
    // One step on from `from`; past the far edge the cascade starts again at the near one.
    const auto next = [&](QPoint from) {
        QPoint at = from + QPoint(step, step);
        if (at.x() + size.width() > available.right() + 1)
            at.setX(available.left());
        if (at.y() + size.height() > available.bottom() + 1)
            at.setY(available.top());
        return onArea(at);
    };
    QPoint at;
    if (front && front->intersects(available)) {
        at = next(front->topLeft());
    } else {
        at = onArea(available.topLeft() +
                    QPoint((available.width() - size.width()) / 2, (available.height() - size.height()) / 2));
    }
    // As many tries as there are windows in the way, and one more: a free place
    // is found if there is one.
    // Taken: another window stands there or less than a step from it, so
    // that the one under it would show but a sliver.
    const auto taken = [&](QPoint p) {
        return std::any_of(occupied.begin(), occupied.end(), [&](QPoint o) {
            return std::abs(o.x() - p.x()) < step && std::abs(o.y() - p.y()) < step;
        });
    };
    for (qsizetype tries = 0; taken(at) && tries <= occupied.size(); ++tries)
        at = next(at);
    return at;
}

QPoint WindowRegistry::passKin(QPoint at, QSize size, const QRect& available, int step, const QList<QPoint>& kin)
{
    const auto inTheWay = [&](QPoint p) {
        return std::any_of(kin.begin(), kin.end(), [&](QPoint k) {
            return std::abs(k.x() - p.x()) < step && std::abs(k.y() - p.y()) < step;
        });
    };
    if (step <= 0 || !inTheWay(at))
        return at;
    // The way is chosen once, from where it was bound: the windows then stand
    // in one line, each one step on from the one before.
    const auto way = [step](int from, int length, int near, int far) {
        if (from + step + length <= far + 1)
            return step;
        return from - step >= near ? -step : 0;
    };
    const QPoint by(available.isEmpty() ? step : way(at.x(), size.width(), available.left(), available.right()),
                    available.isEmpty() ? step : way(at.y(), size.height(), available.top(), available.bottom()));
    if (by.isNull())
        return at;
    QPoint next = at;
    // As many steps as there are windows in the way, and one more.
    for (qsizetype tries = 0; tries <= kin.size(); ++tries) {
        next += by;
        if (!available.isEmpty() && !available.contains(QRect(next, size)) && available.width() >= size.width() &&
            available.height() >= size.height())
            return at; // no free place on this line: the place it was bound for
        if (!inTheWay(next))
            return next;
    }
    return at;
}

namespace {

qint64 areaOf(const QRect& rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// Whole on the area; top-left on it when larger.
QPoint onArea(QPoint at, QSize size, const QRect& available)
{
    at.setX(std::clamp(at.x(), available.left(),
                       std::max(available.left(), available.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), available.top(),
                       std::max(available.top(), available.bottom() + 1 - size.height())));
    return at;
}

} // namespace

std::pair<qint64, qint64> WindowRegistry::hidden(const QRect& frame, const QRect& opener,
                                                 const QList<QRect>& keepClear)
{
    qint64 controls = 0;
    for (const QRect& control : keepClear)
        controls += areaOf(frame.intersected(control));
    return {controls, areaOf(frame.intersected(opener))};
}

QPoint WindowRegistry::leastHiding(QSize size, const QRect& opener, const QRect& available,
                                   const QList<QRect>& keepClear, std::optional<QPoint> preferred,
                                   const QList<QRect>& controls, bool over, const Others& others)
{
    if (available.isEmpty())
        return preferred.value_or(QPoint(opener.right() + 1, opener.top()));
    const int w = size.width();
    const int h = size.height();
    QList<QPoint> tries;
    if (preferred)
        tries.append(*preferred);
    tries << QPoint(opener.right() + 1, opener.top()) << QPoint(opener.left() - w, opener.top())
          << QPoint(opener.left(), opener.bottom() + 1) << QPoint(opener.left(), opener.top() - h);
    // Then every pairing of the edges a window could stand against: the
    // opener's, the area's, the controls' kept clear and our other windows'.
    QList<int> xs{available.left(), available.right() + 1 - w};
    QList<int> ys{available.top(), available.bottom() + 1 - h};
    if (preferred) {
        xs.append(preferred->x());
        ys.append(preferred->y());
    }
    for (const QRect& edges : QList<QRect>{opener} + keepClear + others.frames) {
        xs << edges.right() + 1 << edges.left() - w << edges.left() << edges.right() + 1 - w;
        ys << edges.bottom() + 1 << edges.top() - h << edges.top() << edges.bottom() + 1 - h;
    }
    const auto unique = [](QList<int>& values) {
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
    };
    unique(xs);
    unique(ys);
    for (const int x : xs) {
        for (const int y : ys)
            tries.append(QPoint(x, y));
    }
    // Beside any other control, along one of the edges above, or beside two:
    // a place that hides as little and none of them.
    QList<int> controlXs;
    QList<int> controlYs;
    for (const QRect& control : controls + others.controls) {
        controlXs << control.right() + 1 << control.left() - w;
        controlYs << control.bottom() + 1 << control.top() - h;
    }
    unique(controlXs);
    unique(controlYs);
    for (const int x : controlXs) {
        for (const int y : ys)
            tries.append(QPoint(x, y));
    }
    for (const int x : xs) {
        for (const int y : controlYs)
            tries.append(QPoint(x, y));
    }
    if (controlXs.size() * controlYs.size() <= 2500) {
        for (const int x : controlXs) {
            for (const int y : controlYs)
                tries.append(QPoint(x, y));
        }
    }
    const auto areaIn = [](const QRect& frame, const QList<QRect>& rects) {
        qint64 sum = 0;
        for (const QRect& rect : rects)
            sum += areaOf(frame.intersected(rect));
        return sum;
    };
    const auto cost = [&](const QRect& frame) {
        // What it hides of the controls kept clear: the opener's and every
        // control of our other windows alike.
        const qint64 kept = hidden(frame, opener, keepClear).first + areaIn(frame, others.controls);
        const qint64 of = areaOf(frame.intersected(opener));
        const qint64 mine = areaIn(frame, controls);
        if (!over)
            return std::tuple(kept, of, mine, qint64(0), qint64(0), qint64(0));
        // A question stays within its window as far as it can, rather than
        // hanging off an edge of it to hide less of what scrolls there: the
        // window waits for the answer. Off it, bare screen before another of
        // our windows.
        const QPoint away = frame.topLeft() - preferred.value_or(frame.topLeft());
        return std::tuple(kept, qint64(opener.contains(frame.center()) ? 0 : 1), areaOf(frame) - of,
                          areaIn(frame, others.frames), mine,
                          qint64(away.x()) * away.x() + qint64(away.y()) * away.y());
    };
    QPoint best = onArea(tries.first(), size, available);
    auto least = cost(QRect(best, size));
    QSet<QPoint> seen;
    seen.reserve(tries.size());
    for (const QPoint& at : tries) {
        const QPoint spot = onArea(at, size, available);
        if (seen.contains(spot))
            continue;
        seen.insert(spot);
        const QRect frame(spot, size);
        // What hides more of the controls than the best place so far loses
        // whatever else it does: no need to count on.
        const qint64 limit = std::get<0>(least);
        qint64 kept = 0;
        for (const QList<QRect>* rects : {&keepClear, &others.controls}) {
            for (const QRect& control : *rects) {
                kept += areaOf(frame.intersected(control));
                if (kept > limit)
                    break;
            }
        }
        if (kept > limit)
            continue;
        const auto now = cost(frame);
        if (now < least) {
            least = now;
            best = spot;
        }
    }
    return best;
}
