/*
 * Remembers where the pointer was last seen and, when a followed list changes its layout beneath
 * it, sends the window a mouse move at that point so that hover states catch up. One event filter
 * on the application does both jobs: window events update the record, and widget events inside
 * followed lists ask for a recheck. Rechecks are gathered into one queued run, which gives up
 * whenever the pointer is busy or its window can't be determined.
 */
#include "Views/Kit/PointerHover.h"

#include <QApplication>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>

namespace {

class Tracker final : public QObject {
public:
    static Tracker& shared()
    {
        // Made on first use, so qApp must exist by then. Pointer events from before that are not
        // recorded, and the position stays empty until the next one arrives.
        static auto* tracker = [] {
            auto* made = new Tracker;
            qApp->installEventFilter(made);
            return made;
        }();
        return *tracker;
    }

    void follow(QWidget* list)
    {
        if (m_lists.contains(list))
            return;
        m_lists.insert(list);
        // Without this the set would keep a dangling address, which a new widget could later reuse
        // and be taken for a list.
        connect(list, &QObject::destroyed, this, [this, list] { m_lists.remove(list); });
    }

    void schedule()
    {
        if (m_pending || !m_at)
            return;
        m_pending = true;
        // Queued because the filter sees an event before its widget does: the layout has not
        // changed yet. Further events until the run fold into the same one.
        QMetaObject::invokeMethod(this, [this] { run(); }, Qt::QueuedConnection);
    }

    [[nodiscard]] std::optional<QPoint> at() const { return m_at; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWindowType())
            see(static_cast<QWindow*>(watched), event);
        else if (!m_lists.isEmpty() && watched->isWidgetType() && changesLayout(event->type()) &&
                 inList(static_cast<QWidget*>(watched)))
            schedule();
        return false;
    }

private:
    static bool changesLayout(QEvent::Type type)
    {
        switch (type) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ChildRemoved:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

    // The widget itself counts too, so a followed list's own resize or wheel event triggers a
    // recheck.
    [[nodiscard]] bool inList(const QWidget* widget) const
    {
        for (; widget; widget = widget->parentWidget())
            if (m_lists.contains(widget))
                return true;
        return false;
    }

    // Records where the pointer is from what the desktop tells the windows.
    void see(QWindow* window, QEvent* event)
    {
        // The move sent by run() comes back through this filter. Recording it would overwrite the
        // window and menu flag that the desktop's own events set.
        if (m_sending)
            return;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            m_at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            m_window = window;
            m_overMenu = window->type() == Qt::Popup;
            break;
        case QEvent::DragMove:
        case QEvent::Drop:
            // Drag events give a position within the window, unlike the mouse events above, so it
            // is mapped to global coordinates.
            m_at = window->mapToGlobal(static_cast<QDropEvent*>(event)->position().toPoint());
            m_window = window;
            m_overMenu = false;
            break;
        case QEvent::Leave:
            // When the pointer crosses into another window whose move arrives first, the late
            // Leave of the old window must not erase the newer record.
            if (window == m_window) {
                m_at.reset();
                m_window = nullptr;
            }
            break;
        default:
            break;
        }
    }

    // The window the pointer was last seen over; once a menu it was over
    // has gone, the window under that point. A window that went otherwise
    // takes the record with it.
    [[nodiscard]] QWidget* windowUnder(QPoint global) const
    {
        if (m_window && m_window->isVisible() && m_window->geometry().contains(global)) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->windowHandle() == m_window)
                    return top;
            return nullptr;
        }
        return m_overMenu ? QApplication::topLevelAt(global) : nullptr;
    }

    // A move to where the pointer rests: the window hands out enters,
    // leaves and hover moves as for a move of the pointer.
    void run()
    {
        // Reset before the early returns, or one abandoned run would block every later recheck.
        m_pending = false;
        // The move below claims no pressed button, which would be false during a press or drag; an
        // open popup also calls it off.
        if (!m_at || QGuiApplication::mouseButtons() != Qt::NoButton || QApplication::activePopupWidget())
            return;
        QWidget* top = windowUnder(*m_at);
        if (!top || !top->windowHandle() || !top->isVisible())
            return;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != top)
            return;
        const QPointF local = top->windowHandle()->mapFromGlobal(*m_at);
        QMouseEvent move(QEvent::MouseMove, local, local, QPointF(*m_at), Qt::NoButton, Qt::NoButton,
                         QGuiApplication::keyboardModifiers());
        // sendEvent() delivers before it returns, so the flag covers just this move and whatever
        // its handlers cause meanwhile.
        m_sending = true;
        QCoreApplication::sendEvent(top->windowHandle(), &move);
        m_sending = false;
    }

    QSet<const QWidget*> m_lists;
    std::optional<QPoint> m_at;
    QPointer<QWindow> m_window;
    bool m_overMenu = false;
    bool m_pending = false;
    bool m_sending = false;
};

} // namespace

namespace PointerHover {

void follow(QWidget* list)
{
    Tracker::shared().follow(list);
}

void recheck()
{
    Tracker::shared().schedule();
}

std::optional<QPoint> pointer()
{
    return Tracker::shared().at();
}

bool isUnder(const QWidget* widget)
{
    const auto at = pointer();
    if (!at || !widget || !widget->isVisible())
        return false;
    const QWidget* top = widget->window();
    const QPoint inTop = top->mapFromGlobal(*at);
    if (!top->rect().contains(inTop))
        return false;
    // childAt() gives the topmost child, so a widget covered by a sibling is not under the
    // pointer. Bare window ground gives null, which only the window itself matches.
    const QWidget* under = top->childAt(inTop);
    if (!under)
        return widget == top;
    return under == widget || widget->isAncestorOf(under);
}

} // namespace PointerHover
