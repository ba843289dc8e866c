/*
 * Remembers how high on the screen a control stood when it was clicked and brings it back there
 * when its surroundings shift. hold() finds or makes a Keeper, a child of the control, and renews
 * it. The Keeper filters the events of the window and the scrolled page; a change of size, place
 * or layout queues restore(), which scrolls first and moves the window for what is left. A timer,
 * the wheel or a key ends the hold.
 */
#include "Views/Kit/Windows/StayUnderPointer.h"

#include "Platform/Scheduler.h"
#include "Views/Kit/Windows/ContentScroll.h"
#include "Views/Kit/Windows/WholeOnScreen.h"

#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

class Keeper final : public QObject {
public:
    explicit Keeper(QWidget* control) : QObject(control), m_control(control) {}

    static Keeper* of(QWidget* control)
    {
        // A finished Keeper lives on until its deferred deletion, so it is passed over and a new
        // click gets a fresh one.
        for (QObject* child : control->children())
            if (auto* keeper = dynamic_cast<Keeper*>(child); keeper && !keeper->m_done)
                return keeper;
        return nullptr;
    }

    void renew()
    {
        // Recorded on the first click of a run only; later clicks extend the time but keep the
        // height.
        if (!m_wanted) {
            m_wanted = m_control->mapToGlobal(QPoint(0, 0)).y();
            watch(m_control->window());
            // The wheel or a key scrolls on purpose: the hold ends there.
            if (QWindow* handle = m_control->window()->windowHandle())
                handle->installEventFilter(this);
            if (ContentScroll* scroll = ContentScroll::around(m_control))
                watch(scroll->widget());
        }
        // Outdates the timers already running. With clicks at 0 and 0.3 s, the timer due at 0.5 s
        // holds 1 against 2 and does nothing; the one due at 0.8 s finishes.
        const int generation = ++m_generation;
        Scheduler::shared().after(seconds, this, [this, generation] {
            if (generation == m_generation)
                finish();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::LayoutRequest:
            // Once the layouts that follow the change have settled.
            QTimer::singleShot(0, this, [this] { restore(); });
            break;
        case QEvent::Wheel:
        case QEvent::KeyPress:
            finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr double seconds = 0.5;

    void finish()
    {
        m_done = true;
        // A restore() already queued finds no height and returns.
        m_wanted.reset();
        deleteLater();
    }

    void watch(QWidget* widget)
    {
        if (widget)
            widget->installEventFilter(this);
    }

    // How far the control stands below where it was clicked.
    [[nodiscard]] int drift() const
    {
        QWidget* window = m_control->window();
        return window->geometry().y() + m_control->mapTo(window, QPoint(0, 0)).y() - *m_wanted;
    }

    void restore()
    {
        if (!m_control || !m_wanted || !m_control->isVisible())
            return;
        int d = drift();
        if (d == 0)
            return;
        if (ContentScroll* scroll = ContentScroll::around(m_control)) {
            QScrollBar* bar = scroll->verticalScrollBar();
            // Scrolling down by d lifts the control by d, as far as the bar's range goes. With a
            // drift of 30 and 12 left to scroll, 18 remain for the window.
            bar->setValue(std::clamp(bar->value() + d, bar->minimum(), bar->maximum()));
            d = drift();
        }
        QWidget* window = m_control->window();
        if (d == 0 || window == m_control)
            return;
        QRect frame = window->geometry();
        frame.translate(0, -d);
        if (const auto area = WholeOnScreen::area(window, frame)) {
            // Bottom before top: a window taller than the area ends with its top edge in view.
            if (frame.bottom() > area->bottom())
                frame.moveBottom(area->bottom());
            if (frame.top() < area->top())
                frame.moveTop(area->top());
        }
        // move() counts the window's frame, geometry() does not, so only the difference is applied
        // to pos().
        if (frame.topLeft() != window->geometry().topLeft())
            window->move(window->pos() + (frame.topLeft() - window->geometry().topLeft()));
    }

    QPointer<QWidget> m_control;
    std::optional<int> m_wanted;
    int m_generation = 0;
    bool m_done = false;
};

} // namespace

void StayUnderPointer::hold(QWidget* control)
{
    if (!control || !control->isVisible())
        return;
    Keeper* keeper = Keeper::of(control);
    if (!keeper)
        keeper = new Keeper(control);
    keeper->renew();
}
