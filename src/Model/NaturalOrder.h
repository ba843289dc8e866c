#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The order in which the user's file manager lists names: the collation of
// the user's locale (the root collation for the C and POSIX locales) with
// digit runs compared by their numeric value ("Palette 9" before
// "Palette 10"); case and accents weigh only after the base letters ("beach"
// before "Coral", "Éclat" before "Zinc"). Names the collation finds equal
// are told apart by their UTF-16 code units, so the order is total.
// Thread-safe. Returns <0, 0 or >0.
int naturalCompare(QStringView a, QStringView b);

// A key whose byte order (memcmp, shorter first on a tie) is naturalCompare's
// order, code units aside: names with equal keys still need comparing by
// their UTF-16 code units. For sorting many names, each keyed once.
[[nodiscard]] QByteArray naturalSortKey(QStringView name);

// The same key appended to `keys`; its length. Many names keyed into one
// array, without an allocation each.
qsizetype appendNaturalSortKey(QStringView name, QByteArray& keys);

// The same in a named ICU locale ("de", "sv_SE"; "" for the root collation).
int naturalCompareIn(QStringView a, QStringView b, const QString& locale);

// The ICU locale naturalCompare() uses: the system's, "" for C and POSIX.
[[nodiscard]] QString naturalOrderLocale();

inline bool naturalLess(QStringView a, QStringView b)
{
    return naturalCompare(a, b) < 0;
}
