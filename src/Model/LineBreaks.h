#pragma once

#include <QChar>

// The characters that end a line of text: LF, VT, FF, CR, NEL, LS and PS.
inline bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0a:
    case 0x0b:
    case 0x0c:
    case 0x0d:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}
