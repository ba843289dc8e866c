/*
 * Finds a symbol's entry by scanning them in order; file name, width and height must all match
 * exactly.
 */
#include "Views/Kit/Images/DrawnSymbols.h"

const DrawnSymbols::Entry* DrawnSymbols::find(QStringView file, QSize pixels)
{
    for (const Entry& entry : entries()) {
        if (entry.width == pixels.width() && entry.height == pixels.height() &&
            file == QStringView(entry.file))
            return &entry;
    }
    return nullptr;
}
