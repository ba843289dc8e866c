/*
 * Limits a window's width at once but puts a wrong current width right from the event queue.
 */
#include "Views/Library/FixedWidthWindow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <cmath>

void FixedWidthWindow::Pin::pin(QWidget* window)
{
    if (!window)
        return;
    const int width = window->minimumWidth();
    if (width <= 1)
        return;
    if (window->maximumWidth() != width || window->maximumHeight() != QWIDGETSIZE_MAX)
        window->setMaximumSize(width, QWIDGETSIZE_MAX);
    if (std::abs(window->width() - width) <= 0.5)
        return;
    // Queued, so the resize doesn't run inside the caller's own event. The window may be gone by
    // then, hence the guarded pointer.
    QMetaObject::invokeMethod(
        window,
        [guarded = QPointer<QWidget>(window)] {
            if (!guarded)
                return;
            // Read again, as the minimum may have changed while the call waited.
            const int target = guarded->minimumWidth();
            if (std::abs(guarded->width() - target) > 0.5) {
                guarded->resize(target, guarded->height());
                guarded->update();
            }
        },
        Qt::QueuedConnection);
}
