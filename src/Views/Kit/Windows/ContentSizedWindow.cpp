/*
 * Keeps a top-level widget at the size its layout asks for. An event filter on the window calls
 * fit() on layout requests and on show; fit() takes wanted(), bounds it by available(), has
 * placed() choose the position of a visible window and then fixes the followed sides. holdBottom()
 * leaves an edge in m_heldBottom for the next size change, and m_holdGeneration lets a timer tell
 * whether the hold it was started for is still the current one.
 */
#include "Views/Kit/Windows/ContentSizedWindow.h"

#include "Platform/Scheduler.h"
#include "Views/Kit/Windows/WholeOnScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

ContentSizedWindow* ContentSizedWindow::attach(QWidget* window, Follow follow)
{
    if (!window)
        return nullptr;
    if (ContentSizedWindow* existing = of(window))
        return existing;
    return new ContentSizedWindow(window, follow);
}

ContentSizedWindow* ContentSizedWindow::of(const QWidget* window)
{
    // The attached object is a direct child of its window, so the parent link is the only record
    // needed; a window nested deeper with its own follower is not mistaken for this one.
    return window ? window->findChild<ContentSizedWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

ContentSizedWindow::ContentSizedWindow(QWidget* window, Follow follow)
    : QObject(window), m_window(window), m_follow(follow)
{
    window->installEventFilter(this);
    fit();
}

void ContentSizedWindow::holdBottom()
{
    if (!m_window)
        return;
    const QRect g = m_window->geometry();
    // One past the last row, unlike QRect::bottom(): a window at y 100 and 300 tall gives 400,
    // where bottom() gives 399. placed() relies on this when it subtracts the new height.
    m_heldBottom = g.y() + g.height();
    // A second hold within the delay takes a new number, so the first one's timer finds a mismatch
    // and leaves the newer hold alone.
    const int generation = ++m_holdGeneration;
    Scheduler::shared().after(holdSeconds, this, [this, generation] {
        if (generation == m_holdGeneration)
            m_heldBottom.reset();
    });
}

QSize ContentSizedWindow::wanted() const
{
    if (!m_window)
        return {};
    QLayout* layout = m_window->layout();
    if (!layout)
        return m_window->sizeHint();
    const QSize hint = layout->totalSizeHint();
    const int width = m_follow == Follow::size
                          ? hint.width()
                          : std::clamp(m_window->width(), m_window->minimumWidth(), m_window->maximumWidth());
    // Wrapped content gets taller as it narrows, so the height is asked for at the width just
    // chosen, not taken from the hint.
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : hint.height();
    return {width, height};
}

std::optional<QRect> ContentSizedWindow::available() const
{
    // The screen the window stands on, less the desktop's frame around it.
    return WholeOnScreen::area(m_window, m_window->geometry());
}

QRect ContentSizedWindow::placed(const QRect& from, QSize size, const std::optional<QRect>& available,
                                 std::optional<int> heldBottom)
{
    QRect r(from.topLeft(), size);
    // With 400 held and a new height of 350 the top goes to 50, so the bottom edge stays put.
    if (heldBottom)
        r.moveTop(*heldBottom - size.height());
    else if (available && r.bottom() > available->bottom())
        r.moveBottom(available->bottom());
    // The top is checked after the bottom and the left after the right, so where the window cannot
    // fit, its top left corner is what stays in view.
    if (available) {
        if (r.top() < available->top())
            r.moveTop(available->top());
        if (r.right() > available->right())
            r.moveRight(available->right());
        if (r.left() < available->left())
            r.moveLeft(available->left());
    }
    return r;
}

void ContentSizedWindow::fit()
{
    // Setting limits and geometry below can bring events back here through eventFilter(); the flag
    // makes such a nested call return at once.
    if (!m_window || m_fitting)
        return;
    const QScopedValueRollback guard(m_fitting, true);
    const auto area = available();
    QSize size = wanted();
    if (area)
        size = size.boundedTo(area->size());
    // Comes after the screen's bound, so an empty or invalid hint still ends as at least 1 by 1.
    size = size.expandedTo(QSize(1, 1));

    const bool wholeSize = m_follow == Follow::size;
    const QSize least = m_window->minimumSize();
    const QSize most = m_window->maximumSize();
    const bool fixed = least.height() == size.height() && most.height() == size.height() &&
                       (!wholeSize || (least.width() == size.width() && most.width() == size.width()));
    // Leaving here also keeps a pending hold, which waits for a change that really alters the
    // size.
    if (fixed && m_window->size() == size)
        return;
    // The followed sides are fixed; they are let go while the window moves
    // and resizes in one step, so no limit resizes it half-way.
    m_window->setMinimumSize(wholeSize ? 0 : m_window->minimumWidth(), 0);
    m_window->setMaximumSize(wholeSize ? QWIDGETSIZE_MAX : m_window->maximumWidth(), QWIDGETSIZE_MAX);
    const QRect now = m_window->geometry();
    // With the size unchanged, only the limits are set again below; the window is not moved and
    // the hold is not used up.
    if (size != now.size()) {
        if (m_window->isVisible()) {
            const QRect target = placed(now, size, area, m_heldBottom);
            // A hold serves the change it was made for: the layouts that
            // settle with it in this turn of the event loop, and no later one.
            if (m_heldBottom) {
                // The number is taken now, so a holdBottom() called before this timer fires is not
                // cleared by it.
                const int generation = m_holdGeneration;
                QTimer::singleShot(0, this, [this, generation] {
                    if (generation == m_holdGeneration)
                        m_heldBottom.reset();
                });
            }
            m_window->setGeometry(target);
        } else {
            m_window->resize(size);
        }
    }
    if (wholeSize) {
        m_window->setFixedSize(size);
    } else {
        m_window->setMinimumHeight(size.height());
        m_window->setMaximumHeight(size.height());
    }
}

bool ContentSizedWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The window's layout has handled the request by now (a layout sees its
    // widget's events before any filter): its hint is current.
    if (watched == m_window && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        fit();
    return QObject::eventFilter(watched, event);
}
