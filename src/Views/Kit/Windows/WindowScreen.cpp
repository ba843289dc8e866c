/*
 * Picks a screen by falling through ever weaker clues, each tried only when those before it gave
 * none.
 */
#include "Views/Kit/Windows/WindowScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowScreen {

QScreen* of(const QWidget* window, const QRect& frame)
{
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) {
        long long most = 0;
        for (QScreen* candidate : QGuiApplication::screens()) {
            const QRect overlap = candidate->geometry().intersected(frame);
            // Widened before multiplying, so a large overlap can't overflow an int.
            const long long size = overlap.isEmpty() ? 0 : (long long)overlap.width() * overlap.height();
            // Strictly greater: on a tie the earlier screen stays, and a screen without overlap is
            // never chosen here.
            if (size > most) {
                most = size;
                screen = candidate;
            }
        }
    }
    if (!screen && window)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen;
}

QScreen* of(const QWidget* window)
{
    return window ? of(window, window->frameGeometry()) : QGuiApplication::primaryScreen();
}

} // namespace WindowScreen
