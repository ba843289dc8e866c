#include "Views/Kit/Windows/EscapeCloses.h"

#include "Views/Kit/Windows/KeyDispatcher.h"

#include <QKeyEvent>
#include <QWidget>

void EscapeCloses::attach(QWidget* window)
{
    // The dispatcher passes over keys typed into text and keys with
    // modifiers, so a field's own Escape (throwing its typing away) wins.
    KeyDispatcher::shared().addWindowHandler(window, window, [](QKeyEvent& event, QWidget* own) {
        if (event.key() != Qt::Key_Escape || !own)
            return false;
        own->close();
        return true;
    });
}
