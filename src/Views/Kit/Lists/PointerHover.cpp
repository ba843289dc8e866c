#include "Views/Kit/Lists/PointerHover.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

class Tracker final : public QObject {
public:
    static Tracker& shared()
    {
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
        // A list that goes takes its rows from under the pointer with no
        // child removed on anything followed.
        connect(list, &QObject::destroyed, this, [this, list] {
            m_lists.remove(list);
            m_widgets.remove(list);
            schedule();
        });
    }

    void schedule()
    {
        if (m_pending || !m_at)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(this, [this] { run(); }, Qt::QueuedConnection);
    }

    [[nodiscard]] std::optional<QPoint> at() const { return m_at; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWindowType()) {
            see(static_cast<QWindow*>(watched), event);
            return false;
        }
        if (event->type() == QEvent::Enter && qobject_cast<QAbstractButton*>(watched)) {
            m_arrived = static_cast<QWidget*>(watched);
            m_arrival.start();
        } else if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
                   std::exchange(m_windowPress, false) && cameUnderRestingPointer(watched)) {
            return true;
        }
        // What the pointer does outside the work here may give any widget the
        // hover; what the work sends reaches only what lies under the pointer.
        if (!m_sending && !m_left.isEmpty() && entersOrMoves(event->type()))
            m_left.clear();
        else if (event->type() == QEvent::Leave && watched->isWidgetType() && inList(static_cast<QWidget*>(watched)))
            m_left.insert(static_cast<QWidget*>(watched));
        if (!m_lists.isEmpty() && watched->isWidgetType() && changesLayout(event->type()) &&
            inList(static_cast<QWidget*>(watched)))
            schedule();
        // A page scrolled by a key or its bar moves the page, not the list in it.
        else if (event->type() == QEvent::Move && !m_lists.isEmpty() && watched->isWidgetType() &&
                 holdsList(static_cast<QWidget*>(watched)))
            schedule();
        if (!m_widgets.isEmpty() && changesTree(event->type()) && inListObject(watched))
            m_widgets.clear();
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

    static bool changesTree(QEvent::Type type)
    {
        return type == QEvent::ChildAdded || type == QEvent::ChildRemoved;
    }

    // What may give a widget (or, through its children, a row) the hover.
    static bool entersOrMoves(QEvent::Type type)
    {
        switch (type) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return true;
        default:
            return false;
        }
    }

    [[nodiscard]] bool inList(const QWidget* widget) const
    {
        for (; widget; widget = widget->parentWidget())
            if (m_lists.contains(widget))
                return true;
        return false;
    }

    // Whether a followed list lies inside `widget`, within its window.
    [[nodiscard]] bool holdsList(const QWidget* widget) const
    {
        if (widget->isWindow())
            return false;
        return std::any_of(m_lists.cbegin(), m_lists.cend(),
                           [widget](const QWidget* list) { return widget->isAncestorOf(list); });
    }

    [[nodiscard]] bool inListObject(const QObject* object) const
    {
        for (; object; object = object->parent())
            if (object->isWidgetType() && m_lists.contains(static_cast<const QWidget*>(object)))
                return true;
        return false;
    }

    // A press on a button that came under the pointer, by a change of
    // layout and not by the pointer's own motion, moments ago: the click was
    // aimed at what lay there before (a second click to close a row again).
    [[nodiscard]] bool cameUnderRestingPointer(const QObject* watched) const
    {
        return watched == m_arrived && watched != m_aimed && m_arrival.isValid() &&
               m_arrival.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
    }

    // The button under a pointer that moved to `global` over `window`, as
    // the window lies before the event changes anything. A press or an
    // enter where the pointer already was is no motion.
    void aim(QWindow* window, QPoint global, bool moved)
    {
        if (!moved && m_aimedFrom && *m_aimedFrom == global)
            return;
        m_aimedFrom = global;
        m_aimed = nullptr;
        QWidget* top = widgetOf(window);
        if (!top)
            return;
        for (QWidget* w = top->childAt(top->mapFromGlobal(global)); w; w = w->parentWidget())
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                m_aimed = button;
                return;
            }
    }

    [[nodiscard]] QWidget* widgetOf(const QWindow* window) const
    {
        if (m_top && m_top->windowHandle() == window)
            return m_top;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window) {
                m_top = top;
                return top;
            }
        return nullptr;
    }

    // Records where the pointer is from what the desktop tells the windows.
    void see(QWindow* window, QEvent* event)
    {
        if (m_sending)
            return;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Enter:
            if (window->type() != Qt::Popup)
                m_beneath = window;
            break;
        default:
            break;
        }
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            m_window = window;
            m_overMenu = window->type() == Qt::Popup;
            aim(window, *m_at, event->type() == QEvent::MouseMove);
            // The widget the window hands this press to is told next.
            m_windowPress = event->type() != QEvent::MouseMove;
            if (window == m_opened)
                m_opened = nullptr;
            break;
        case QEvent::Show:
            m_opened = window;
            break;
        case QEvent::MouseButtonRelease:
            m_windowPress = false;
            m_at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            m_window = window;
            m_overMenu = window->type() == Qt::Popup;
            break;
        case QEvent::DragMove:
        case QEvent::Drop:
            m_at = window->mapToGlobal(static_cast<QDropEvent*>(event)->position().toPoint());
            m_window = window;
            m_overMenu = false;
            break;
        case QEvent::Enter:
            m_at = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
            m_window = window;
            m_overMenu = window->type() == Qt::Popup;
            aim(window, *m_at, false);
            // A window above that closed under the resting pointer: the
            // desktop tells only the window uncovered, and a list in it
            // hears of the pointer only once it moves. A window that has
            // just opened under the pointer takes no hover from its enter.
            if (window != m_opened)
                schedule();
            break;
        case QEvent::Leave:
            // A menu that closes leaves the pointer where it was, over
            // whatever lies beneath.
            if (window == m_window && !m_overMenu) {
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
            // The program's every widget is looked through for its windows:
            // the one found last is asked first.
            return widgetOf(m_window);
        }
        if (!m_overMenu)
            return nullptr;
        // The window the menu opened over, where it still lies under the
        // pointer: a lookup by point alone may know no stacking (Wayland,
        // offscreen) and find a window behind it. A window a command brought
        // forward there is told by the desktop's enter.
        if (m_beneath && m_beneath->isVisible() && m_beneath->geometry().contains(global))
            return widgetOf(m_beneath);
        return QApplication::topLevelAt(global);
    }

    // A move to where the pointer rests: the window hands out enters,
    // leaves and hover moves as for a move of the pointer.
    void run()
    {
        m_pending = false;
        if (!m_at || QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        QWidget* top = windowUnder(*m_at);
        if (!top || !top->windowHandle() || !top->isVisible())
            return;
        // A menu over the window holds the pointer; a panel that is itself
        // a popup (the tray's) follows it as any window does.
        if (QWidget* popup = QApplication::activePopupWidget();
            popup && (popup != top || std::none_of(m_lists.cbegin(), m_lists.cend(),
                                                   [top](const QWidget* list) { return list->window() == top; })))
            return;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != top)
            return;
        const QPointF local = top->windowHandle()->mapFromGlobal(*m_at);
        QMouseEvent move(QEvent::MouseMove, local, local, QPointF(*m_at), Qt::NoButton, Qt::NoButton,
                         QGuiApplication::keyboardModifiers());
        const QPointer<QWidget> guard(top);
        m_sending = true;
        QCoreApplication::sendEvent(top->windowHandle(), &move);
        if (guard && m_at) {
            QWidget* under = top->childAt(top->mapFromGlobal(*m_at));
            for (const QWidget* w = under; w; w = w->parentWidget())
                m_left.remove(w);
            leaveWhatIsNotUnder(top, under);
            enterWhatIsUnder(under);
        }
        m_sending = false;
    }

    // Every widget inside `parent`, each before its own children, in the
    // order of findChildren, without asking each object's class.
    static void widgetsIn(const QObject* parent, QList<QWidget*>& out)
    {
        for (QObject* child : parent->children()) {
            if (child->isWidgetType())
                out.append(static_cast<QWidget*>(child));
            widgetsIn(child, out);
        }
    }

    // A list and every widget inside it, kept until a child comes or goes
    // anywhere in a followed list: a row animation asks at every frame.
    const QList<QWidget*>& widgetsOf(const QWidget* list)
    {
        auto found = m_widgets.find(list);
        if (found == m_widgets.end()) {
            QList<QWidget*> all{const_cast<QWidget*>(list)};
            widgetsIn(list, all);
            found = m_widgets.insert(list, std::move(all));
        }
        return *found;
    }

    // The desktop's enters and leaves pair only while the layout holds: a
    // release that changes it enters the widget now under the pointer
    // without a leave for the one pressed, and a row that took its hover
    // from a child's motion was never entered at all. Every widget of a
    // followed list that shows hover or is marked as under the pointer, and
    // is no longer under it, leaves, the innermost first.
    void leaveWhatIsNotUnder(QWidget* top, const QWidget* under)
    {
        QList<QPointer<QWidget>> stale;
        for (const QWidget* list : std::as_const(m_lists)) {
            if (list->window() != top)
                continue;
            for (QWidget* w : widgetsOf(list)) {
                const bool marked = w->testAttribute(Qt::WA_UnderMouse);
                // A widget left before, with nothing since that could have
                // entered it, would only be told the same again (at every
                // frame of a row animation under a resting pointer).
                if ((marked || w->testAttribute(Qt::WA_Hover)) && w != under && !(under && w->isAncestorOf(under)) &&
                    (marked || !m_left.contains(w)))
                    stale.append(w);
            }
        }
        const auto depth = [](const QWidget* w) {
            int d = 0;
            for (; w; w = w->parentWidget())
                ++d;
            return d;
        };
        std::stable_sort(stale.begin(), stale.end(),
                         [&](const QPointer<QWidget>& a, const QPointer<QWidget>& b) { return depth(a) > depth(b); });
        for (const QPointer<QWidget>& w : std::as_const(stale)) {
            if (!w || !m_at)
                continue;
            m_left.insert(w);
            const bool marked = w->testAttribute(Qt::WA_UnderMouse);
            w->setAttribute(Qt::WA_UnderMouse, false);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(w, &leave);
            if (w && marked && w->testAttribute(Qt::WA_Hover)) {
                const QPointF local = w->mapFromGlobal(QPointF(*m_at));
                QHoverEvent hover(QEvent::HoverLeave, local, QPointF(*m_at), local);
                QCoreApplication::sendEvent(w, &hover);
            }
        }
    }

    // The window hands a move no enters when it lost track of the widget
    // the pointer was over (a menu that closed and went), and a row that
    // gave its tint to a neighbour that has since gone is still marked as
    // entered: every widget of a followed list under the pointer is entered
    // again, the outermost first. What an enter does is idempotent.
    void enterWhatIsUnder(QWidget* under)
    {
        QList<QPointer<QWidget>> chain;
        for (QWidget* w = under; w && !w->isWindow(); w = w->parentWidget())
            if (inList(w))
                chain.prepend(w);
        for (const QPointer<QWidget>& w : std::as_const(chain)) {
            if (!w || !m_at)
                continue;
            const QPointF global(*m_at);
            const QPointF local = w->mapFromGlobal(global);
            const bool marked = w->testAttribute(Qt::WA_UnderMouse);
            w->setAttribute(Qt::WA_UnderMouse, true);
            QEnterEvent enter(local, w->window()->mapFromGlobal(global), global);
            QCoreApplication::sendEvent(w, &enter);
            if (w && !marked && w->testAttribute(Qt::WA_Hover)) {
                QHoverEvent hover(QEvent::HoverEnter, local, global, QPointF(-1, -1));
                QCoreApplication::sendEvent(w, &hover);
            }
        }
    }

    QSet<const QWidget*> m_lists;
    QHash<const QWidget*, QList<QWidget*>> m_widgets;
    // The widgets last told to leave, until anything may have entered one.
    QSet<const QWidget*> m_left;
    std::optional<QPoint> m_at;
    QPointer<QWindow> m_window;
    // The last window other than a menu that the pointer was seen over.
    QPointer<QWindow> m_beneath;
    mutable QPointer<QWidget> m_top;
    bool m_overMenu = false;
    // The button the pointer's own last move went to, and where that was.
    QPointer<QWidget> m_aimed;
    std::optional<QPoint> m_aimedFrom;
    // The button entered last, by the pointer or by what moved under it.
    QPointer<QWidget> m_arrived;
    QElapsedTimer m_arrival;
    // A press from the desktop is on its way from the window to a widget.
    bool m_windowPress = false;
    // The window shown last, until the pointer moves in it.
    QPointer<QWindow> m_opened;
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
    const QWidget* under = top->childAt(inTop);
    if (!under)
        return widget == top;
    return under == widget || widget->isAncestorOf(under);
}

} // namespace PointerHover
