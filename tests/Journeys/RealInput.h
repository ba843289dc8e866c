#pragma once

// Input sent the way the desktop sends it: through the window, to whatever
// lies under the pointer or holds the keyboard, with deferred deletions run
// between events as the event loop runs them.
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <functional>
#include <QWidget>
#include <QWindow>

namespace RealInput {

// Lets posted events, layouts and deferred deletions run, as the loop would.
inline void pump(int turns = 4)
{
    for (int i = 0; i < turns; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// What `window` shows on screen now, as the window system shows it: the
// loop is let run past the screen's next refresh first, as a paint asked
// for just after another waits for it.
inline QImage onScreen(QWidget* window)
{
    pump();
    QTest::qWait(25);
    pump();
    return window->screen()->grabWindow(window->winId()).toImage();
}

// Scrolls every list around `widget` so that it shows whole, as the wheel
// would, once what is opening has had the moment a user gives it to open.
inline void reveal(QWidget* widget)
{
    for (int round = 0; round < 2; ++round) {
        QTest::qWait(60);
        pump();
        for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up))
                area->ensureWidgetVisible(widget, 0, 0);
    }
    pump();
}

// A point of `widget` in its window's coordinates.
inline QPoint inWindow(const QWidget* widget, QPointF at)
{
    return widget->window()->windowHandle()->mapFromGlobal(widget->mapToGlobal(at.toPoint()));
}

// Presses at `from`, moves in `steps` even steps to `to` and releases there.
// The points are taken before the press: the widget may not outlive the drag.
inline void drag(QWidget* widget, QPointF from, QPointF to, int steps = 6)
{
    QWindow* window = widget->window()->windowHandle();
    const QPoint start = inWindow(widget, from);
    const QPoint end = inWindow(widget, to);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    pump();
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(window, start + (end - start) * i / steps);
        pump();
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, end);
    pump();
}

inline void click(QWidget* widget, QPointF at)
{
    QWindow* window = widget->window()->windowHandle();
    const QPoint p = inWindow(widget, at);
    QTest::mouseClick(window, Qt::LeftButton, {}, p);
    pump();
}

// Key clicks to the window: the widget holding the keyboard takes them.
inline void keys(QWidget* window, Qt::Key key, int times = 1, Qt::KeyboardModifiers modifiers = {})
{
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(window->windowHandle(), key, modifiers);
        pump();
    }
}

inline void type(QWidget* window, const QString& text)
{
    for (const QChar c : text) {
        QTest::keyClick(window->windowHandle(), c.toLatin1());
        pump();
    }
}

// Runs `open`, then chooses the item titled `title` from the menu it opens,
// with the keys; false when no such item was there.
inline bool chooseFromMenuOpenedBy(const std::function<void()>& open, const QString& title)
{
    bool chosen = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        timer.stop();
        for (QAction* item : menu->actions()) {
            if (item->text() == title) {
                menu->setActiveAction(item);
                QTest::keyClick(menu, Qt::Key_Return);
                chosen = true;
                return;
            }
        }
        menu->close();
    });
    timer.start();
    open();
    return chosen;
}

// A right click at `at` in `widget`, then the item titled `title` chosen from
// the menu it opens, with the keys; false when no such item was there.
inline bool chooseFromContextMenu(QWidget* widget, QPoint at, const QString& title)
{
    return chooseFromMenuOpenedBy(
        [&] {
            reveal(widget);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
            QApplication::sendEvent(widget, &event);
            pump();
        },
        title);
}

} // namespace RealInput
