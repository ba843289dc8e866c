/*
 * Lists the installed font families and their styles, and builds a font for a chosen style at a
 * given size. Qt's family list passes through withoutFoundry, a check for repeats and
 * distinctFamilies, and members() accepts only names that come out of that chain. font() is
 * looser: it asks just whether Qt knows the style for the family. No results are kept between
 * calls, so each answer reflects Qt's font database at that moment.
 */
#include "Services/SystemFontCatalogue.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QScreen>
#include <QSet>

#include <cmath>

namespace {

// usWidthClass is the big-endian uint16 at offset 6 of the OS/2 table.
std::optional<int> os2WidthClass(const QFont& font)
{
    const QByteArray os2 = QRawFont::fromFont(font).fontTable("OS/2");
    if (os2.size() < 8)
        return std::nullopt;
    // The casts matter where char is signed: a byte above 0x7F would otherwise turn negative and
    // spoil the combined value. Bytes 0 and 5 give 5.
    const int value = (uchar(os2[6]) << 8) | uchar(os2[7]);
    if (value < 1 || value > 9)
        return std::nullopt;
    return value;
}

double logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The result is a divisor in font(), so a missing screen or a dpi of 0 must not get through.
    const double dpi = screen ? screen->logicalDotsPerInchY() : 0;
    return dpi > 0 ? dpi : 96.0;
}

} // namespace

QString SystemFontCatalogue::withoutFoundry(const QString& listed)
{
    if (!listed.endsWith(u']'))
        return listed;
    const qsizetype at = listed.lastIndexOf(QStringLiteral(" ["));
    // Only the last bracket goes: "Name [Maker]" becomes "Name". A listing with nothing before the
    // bracket is kept whole.
    return at > 0 ? listed.left(at) : listed;
}

QStringList SystemFontCatalogue::families() const
{
    // Qt finds a family by its own name whichever foundry made it.
    QStringList out;
    QSet<QString> seen;
    for (const QString& listed : QFontDatabase::families()) {
        QString family = withoutFoundry(listed);
        if (!seen.contains(family)) {
            // Has to come before the move below, which leaves `family` without its text.
            seen.insert(family);
            out.append(std::move(family));
        }
    }
    return distinctFamilies(out);
}

QStringList SystemFontCatalogue::distinctFamilies(const QStringList& families)
{
    // Qt lists fontconfig's generic names as families of their own, and a
    // font's second family name (its legacy name, the family and a weight)
    // as a family beside the first.
    static const QSet<QString> generic{QStringLiteral("Serif"), QStringLiteral("Sans Serif"),
                                       QStringLiteral("Monospace")};
    static const QSet<QString> weights{
        QStringLiteral("thin"),      QStringLiteral("hairline"),  QStringLiteral("extralight"),
        QStringLiteral("ultralight"), QStringLiteral("light"),    QStringLiteral("semilight"),
        QStringLiteral("book"),      QStringLiteral("regular"),   QStringLiteral("normal"),
        QStringLiteral("medium"),    QStringLiteral("semibold"),  QStringLiteral("demibold"),
        QStringLiteral("demi"),      QStringLiteral("bold"),      QStringLiteral("extrabold"),
        QStringLiteral("ultrabold"), QStringLiteral("black"),     QStringLiteral("heavy"),
        QStringLiteral("extrablack"), QStringLiteral("ultrablack")};
    const QSet<QString> listed(families.begin(), families.end());
    const auto weightNamed = [&](const QString& family) {
        // The weight may be one word or two ("Semi Bold", "Extra Light").
        for (int words = 1; words <= 2; ++words) {
            qsizetype at = family.size();
            // Steps back one space per word. The at > 0 test stops the search at the front, since
            // lastIndexOf counts a negative start from the end of the string.
            for (int w = 0; w < words && at > 0; ++w)
                at = family.lastIndexOf(u' ', at - 1);
            if (at <= 0)
                return false;
            QString suffix = family.mid(at + 1).toLower();
            suffix.remove(u' ').remove(u'-');
            // With "Foo" listed, "Foo Semi Bold" fails on one word, as "Foo Semi" is not listed,
            // then matches on two as "semibold" after "Foo". Without "Foo" in the list it would
            // stay.
            if (weights.contains(suffix) && listed.contains(family.left(at)))
                return true;
        }
        return false;
    };
    QStringList out;
    for (const QString& family : families) {
        if (!generic.contains(family) && !weightNamed(family))
            out.append(family);
    }
    return out;
}

QList<FontCatalogue::Member> SystemFontCatalogue::members(const QString& family) const
{
    QList<Member> out;
    if (!families().contains(family))
        return out;
    for (const QString& style : QFontDatabase::styles(family)) {
        // The 12 points are arbitrary: only the slant and the width table are read from this font.
        const QFont font = QFontDatabase::font(family, style, 12);
        Member m;
        m.style = style;
        m.weight = QFontDatabase::weight(family, style);
        // QFontDatabase::italic() is false for oblique styles; the resolved style is not.
        m.italic = font.style() != QFont::StyleNormal;
        m.widthClass = os2WidthClass(font).value_or(widthClassFromStyleName(style));
        out.append(m);
    }
    return preferredOrder(std::move(out));
}

std::optional<QFont> SystemFontCatalogue::font(const QString& family, const QString& style,
                                               double pixelSize) const
{
    if (!std::isfinite(pixelSize) || pixelSize <= 0)
        return std::nullopt;
    // Checked first because QFontDatabase::font answers an unknown style with a default font, not
    // with a failure.
    if (!QFontDatabase::styles(family).contains(style))
        return std::nullopt;
    // The 12 is replaced below: at 96 dpi, 13 pixels become 13 * 72 / 96 = 9.75 points.
    QFont font = QFontDatabase::font(family, style, 12);
    // A specimen size is in logical pixels; QFont::setPixelSize would drop the fraction.
    font.setPointSizeF(pixelSize * 72.0 / logicalDpi());
    return font;
}

int SystemFontCatalogue::widthClassFromStyleName(const QString& style)
{
    const bool semi = style.contains(u"semi", Qt::CaseInsensitive);
    // On the usWidthClass scale, where 5 is normal, "Condensed" gives 3 and "SemiCondensed" 4; in
    // the loop below, "SemiExpanded" gives 6 and "Expanded" 7.
    for (const char* word : {"condensed", "narrow", "compressed"}) {
        if (style.contains(QLatin1StringView(word), Qt::CaseInsensitive))
            return semi ? 4 : 3;
    }
    for (const char* word : {"expanded", "extended", "wide"}) {
        if (style.contains(QLatin1StringView(word), Qt::CaseInsensitive))
            return semi ? 6 : 7;
    }
    return 5;
}
