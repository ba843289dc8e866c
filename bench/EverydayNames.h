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

// The name of swatch `i` of a hand-built palette as users name theirs: a
// different name on every swatch, in turn accented Latin, Cyrillic, Greek,
// Japanese (kanji and kana) and plain words beside an emoji, with few words
// and glyphs in common, so that each row's name is shaped and drawn anew.
// Different for every `i` below 720.
inline QString distinctSwatch(int i)
{
    static const QStringList latinFirst{
        QStringLiteral("Pâle"),    QStringLiteral("Doré"),   QStringLiteral("Brûlé"),  QStringLiteral("Fané"),
        QStringLiteral("Glacé"),   QStringLiteral("Sombre"), QStringLiteral("Éclatant"), QStringLiteral("Rosé"),
        QStringLiteral("Ambré"),   QStringLiteral("Nacré"),  QStringLiteral("Cuivré"), QStringLiteral("Ténu")};
    static const QStringList latinSecond{
        QStringLiteral("pêche"),     QStringLiteral("crème"),    QStringLiteral("forêt"),   QStringLiteral("océan"),
        QStringLiteral("sève"),      QStringLiteral("grenat"),   QStringLiteral("orchidée"), QStringLiteral("châtaigne"),
        QStringLiteral("ébène"),     QStringLiteral("safran"),   QStringLiteral("lavande"), QStringLiteral("ardoise")};
    static const QStringList cyrillicFirst{
        QStringLiteral("Тёмный"),  QStringLiteral("Светлый"), QStringLiteral("Бледный"), QStringLiteral("Морской"),
        QStringLiteral("Лесной"),  QStringLiteral("Ночной"),  QStringLiteral("Медный"),  QStringLiteral("Пыльный"),
        QStringLiteral("Зимний"),  QStringLiteral("Южный"),   QStringLiteral("Северный"), QStringLiteral("Дымчатый")};
    static const QStringList cyrillicSecond{
        QStringLiteral("закат"),    QStringLiteral("изумруд"), QStringLiteral("янтарь"), QStringLiteral("малахит"),
        QStringLiteral("шиповник"), QStringLiteral("василёк"), QStringLiteral("рассвет"), QStringLiteral("гранат"),
        QStringLiteral("жемчуг"),   QStringLiteral("туман"),   QStringLiteral("вереск"), QStringLiteral("лёд")};
    static const QStringList greekFirst{
        QStringLiteral("Βαθύ"),    QStringLiteral("Ανοιχτό"),  QStringLiteral("Σκούρο"), QStringLiteral("Απαλό"),
        QStringLiteral("Χρυσό"),   QStringLiteral("Ασημένιο"), QStringLiteral("Θολό"),   QStringLiteral("Φωτεινό"),
        QStringLiteral("Ζεστό"),   QStringLiteral("Ψυχρό"),    QStringLiteral("Άγριο"),  QStringLiteral("Ώριμο")};
    static const QStringList greekSecond{
        QStringLiteral("πέλαγος"), QStringLiteral("φύλλο"),    QStringLiteral("κρασί"),  QStringLiteral("μέλι"),
        QStringLiteral("βουνό"),   QStringLiteral("λιβάδι"),   QStringLiteral("κοράλλι"), QStringLiteral("σύννεφο"),
        QStringLiteral("λουλούδι"), QStringLiteral("ρόδι"),    QStringLiteral("κάστανο"), QStringLiteral("νερό")};
    static const QStringList japaneseFirst{
        QStringLiteral("春の"), QStringLiteral("夏の"), QStringLiteral("秋の"), QStringLiteral("冬の"),
        QStringLiteral("朝の"), QStringLiteral("夜の"), QStringLiteral("雨の"), QStringLiteral("雪の"),
        QStringLiteral("星の"), QStringLiteral("森の"), QStringLiteral("海の"), QStringLiteral("月の"),
        QStringLiteral("ほのかな"), QStringLiteral("あわい"), QStringLiteral("ふかい"), QStringLiteral("くすんだ")};
    static const QStringList japaneseSecond{
        QStringLiteral("桜色"),   QStringLiteral("撫子色"), QStringLiteral("紅梅色"), QStringLiteral("茜色"),
        QStringLiteral("山吹色"), QStringLiteral("萌黄"),   QStringLiteral("鶯色"),   QStringLiteral("浅葱色"),
        QStringLiteral("群青"),   QStringLiteral("瑠璃色"), QStringLiteral("藤色"),   QStringLiteral("琥珀色"),
        QStringLiteral("ラベンダー"), QStringLiteral("テラコッタ"), QStringLiteral("ミント"), QStringLiteral("さくらもち")};
    static const QStringList emoji{
        QStringLiteral("☀"), QStringLiteral("❄"), QStringLiteral("☁"), QStringLiteral("✿"),
        QStringLiteral("😊"), QStringLiteral("😎"), QStringLiteral("☕"), QStringLiteral("☂"),
        QStringLiteral("☃"), QStringLiteral("⚓"), QStringLiteral("✈"), QStringLiteral("⚡")};
    static const QStringList plain{
        QStringLiteral("Lemon"), QStringLiteral("Frost"),  QStringLiteral("Storm"),  QStringLiteral("Blossom"),
        QStringLiteral("Sunny"), QStringLiteral("Shades"), QStringLiteral("Mocha"),  QStringLiteral("Drizzle"),
        QStringLiteral("Harbor"), QStringLiteral("Mint"),  QStringLiteral("Velvet"), QStringLiteral("Pebble")};
    // Each first word beside each second word once: as many names as their product.
    const int k = i / 5;
    const auto pair = [k](const QStringList& first, const QStringList& second, const QString& gap) {
        return first[k % first.size()] + gap + second[(k / first.size() + k) % second.size()];
    };
    switch (i % 5) {
    case 0:
        return pair(latinFirst, latinSecond, QStringLiteral(" "));
    case 1:
        return pair(cyrillicFirst, cyrillicSecond, QStringLiteral(" "));
    case 2:
        return pair(greekFirst, greekSecond, QStringLiteral(" "));
    case 3:
        return pair(japaneseFirst, japaneseSecond, QString());
    default:
        return pair(emoji, plain, QStringLiteral(" "));
    }
}

} // namespace EverydayNames
