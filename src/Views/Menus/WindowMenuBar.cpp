/*
 * Spares the menu bar a second layout of its titles at a show by handing the event straight to
 * QWidget, past QMenuBar.
 */
#include "Views/Menus/WindowMenuBar.h"

#include <QEvent>

#include <utility>

WindowMenuBar::WindowMenuBar(QWidget* parent) : QMenuBar(parent) {}

bool WindowMenuBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // The flag is cleared as it is read, so one resize excuses one show at most.
        if (std::exchange(m_laidOut, false))
            return QWidget::event(event);
        break;
    case QEvent::Hide:
        m_laidOut = false;
        break;
    default:
        break;
    }
    return QMenuBar::event(event);
}

void WindowMenuBar::resizeEvent(QResizeEvent* event)
{
    QMenuBar::resizeEvent(event);
    // A shown bar hides before it shows again, which forgets this.
    m_laidOut = true;
}

void WindowMenuBar::actionEvent(QActionEvent* event)
{
    // A changed set of actions makes the earlier layout stale, so the next show takes the full
    // pass.
    m_laidOut = false;
    QMenuBar::actionEvent(event);
}

void WindowMenuBar::changeEvent(QEvent* event)
{
    m_laidOut = false;
    QMenuBar::changeEvent(event);
}
