#include "App/QuestionsInFront.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool keptAbove(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool anotherKeptAbove(const QWidget* question)
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window != question && window->isVisible() && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::ToolTip && keptAbove(window))
            return true;
    }
    return false;
}

} // namespace

void QuestionsInFront::install(QObject* owner)
{
    qApp->installEventFilter(new QuestionsInFront(owner));
}

bool QuestionsInFront::eventFilter(QObject* watched, QEvent* event)
{
    // The show event comes before the window is mapped: the level is set in time.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || !window->isModal() || keptAbove(window) || !anotherKeptAbove(window))
        return false;
    // Through the platform window, as the kept-above windows themselves are raised.
    window->overrideWindowFlags(window->windowFlags() | Qt::WindowStaysOnTopHint);
    if (QWindow* handle = window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, true);
    return false;
}
