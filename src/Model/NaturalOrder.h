#pragma once

#include <QStringView>

// Finder-style ordering of names: case-insensitive, runs of digits compared by
// their numeric value ("Font 9" before "Font 10"). Independent of the process
// locale. Returns <0, 0 or >0.
int naturalCompare(QStringView a, QStringView b);

inline bool naturalLess(QStringView a, QStringView b)
{
    return naturalCompare(a, b) < 0;
}
