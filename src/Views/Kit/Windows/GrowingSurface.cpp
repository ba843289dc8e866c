/*
 * Enlarges a visible window's backing store ahead of its growth. holdAtFirstStep() only arms a
 * one-time connection; hold() does the work when the first value arrives.
 */
#include "Views/Kit/Windows/GrowingSurface.h"

#include <QBackingStore>
#include <QVariantAnimation>
#include <QWidget>

void GrowingSurface::hold(QWidget* window, const QSize& size)
{
    QBackingStore* store = window ? window->backingStore() : nullptr;
    if (!store || !window->isVisible())
        return;
    // Side by side: 400 by 300 asked for a 500 by 200 window gives 500 by 300.
    const QSize largest = size.expandedTo(window->size());
    if (largest.width() > store->size().width() || largest.height() > store->size().height())
        store->resize(largest);
}

void GrowingSurface::holdAtFirstStep(QVariantAnimation* ease, QWidget* window, const QSize& size)
{
    // The window is the connection's context: gone, it is never held.
    QObject::connect(
        ease, &QVariantAnimation::valueChanged, window, [window, size] { hold(window, size); },
        Qt::SingleShotConnection);
}
