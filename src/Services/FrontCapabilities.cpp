/*
 * Chooses the clear command's title for a window and translates it in the "Vision" context; the
 * general title is set first and stays when the window clears nothing.
 */
#include "Services/FrontCapabilities.h"

#include <QCoreApplication>

QString FrontCapabilities::clearTitle() const
{
    const char* text = "Clear This Window";
    if (clears) {
        switch (*clears) {
        case Clears::palette:
            text = "Clear Palette";
            break;
        case Clears::seeds:
            text = "Clear Seeds";
            break;
        case Clears::bench:
            text = "Clear Bench";
            break;
        case Clears::contrast:
            text = "Clear Contrast";
            break;
        }
    }
    return QCoreApplication::translate("Vision", text);
}
