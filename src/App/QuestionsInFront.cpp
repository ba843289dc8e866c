#include "App/QuestionsInFront.h"

#include "Views/Shell/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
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
    // The show event comes before the window is mapped and measures itself:
    // the level and the place are set in time.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow())
        return false;
    if (window->isModal() && !keptAbove(window) && anotherKeptAbove(window)) {
        // Through the platform window, as the kept-above windows themselves are raised.
        window->overrideWindowFlags(window->windowFlags() | Qt::WindowStaysOnTopHint);
        if (QWindow* handle = window->windowHandle())
            handle->setFlag(Qt::WindowStaysOnTopHint, true);
    }
    // Every dialog opens from the window that asked for it: a question over
    // it, a panel beside it (the system colour panel), by the one rule; again
    // at each size it takes, until the user works in it.
    auto* dialog = qobject_cast<QDialog*>(window);
    if (!dialog)
        return false;
    const QWidget* opener =
        dialog->parentWidget() ? dialog->parentWidget()->window() : WindowRegistry::askingWindow(dialog);
    if (!opener || opener == dialog)
        return false;
    if (dialog->isModal())
        WindowRegistry::placeOver(dialog, opener);
    else
        WindowRegistry::placeFrom(dialog, opener, QString());
    return false;
}
