#pragma once
// Palette and swatch names as people write them: accented Latin, Japanese,
// Cyrillic and Greek beside plain ASCII words, so that nearly every palette
// holds a name past ASCII and many names begin with a letter past it.
#include <QString>
#include <QStringList>

namespace EverydayNames {

inline const QStringList& words()
{
    static const QStringList list{
        QStringLiteral("Café crème"), QStringLiteral("日没"),     QStringLiteral("Закат"),
        QStringLiteral("Θάλασσα"),    QStringLiteral("Lagoon"),   QStringLiteral("Crème brûlée"),
        QStringLiteral("Ölfarbe"),    QStringLiteral("Coral"),    QStringLiteral("Morgenröte"),
        QStringLiteral("夕焼け"),     QStringLiteral("Синий"),    QStringLiteral("Ώχρα"),
        QStringLiteral("Sand"),       QStringLiteral("Açaí"),     QStringLiteral("Moss"),
        QStringLiteral("Éclair")};
    return list;
}

// The name of palette `seed`, such as "Ölfarbe 7".
inline QString palette(int seed)
{
    return words()[seed % 16] + u' ' + QString::number(seed);
}

// The name of swatch `i` of palette `seed`: two words and a number.
inline QString swatch(int seed, int i)
{
    const quint32 h = quint32(seed) * 2246822519u + quint32(i) * 3266489917u;
    return words()[qsizetype(h % 16u)] + u' ' + words()[qsizetype((h >> 8) % 16u)] + u' ' + QString::number(i + 1);
}

} // namespace EverydayNames
