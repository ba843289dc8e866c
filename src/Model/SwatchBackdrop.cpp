/*
 * Picks the English source text for a backdrop and translates it anew on each call, so the result
 * follows the translators installed at that moment.
 */
#include "Model/SwatchBackdrop.h"

#include <QCoreApplication>

QString title(SwatchBackdrop backdrop)
{
    // Preset so that a value outside the enum still has a text.
    const char* text = "Checkerboard";
    switch (backdrop) {
    case SwatchBackdrop::checkerboard:
        text = "Checkerboard";
        break;
    case SwatchBackdrop::ground:
        text = "Ground";
        break;
    case SwatchBackdrop::white:
        text = "White";
        break;
    case SwatchBackdrop::black:
        text = "Black";
        break;
    case SwatchBackdrop::custom:
        text = "Colour";
        break;
    case SwatchBackdrop::strips:
        text = "Strips";
        break;
    }
    return QCoreApplication::translate("SwatchBackdrop", text);
}
