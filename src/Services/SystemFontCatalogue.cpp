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
    const int value = (uchar(os2[6]) << 8) | uchar(os2[7]);
    if (value < 1 || value > 9)
        return std::nullopt;
    return value;
}

double logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 0;
    return dpi > 0 ? dpi : 96.0;
}

} // namespace

QString SystemFontCatalogue::withoutFoundry(const QString& listed)
{
    if (!listed.endsWith(u']'))
        return listed;
    const qsizetype at = listed.lastIndexOf(QStringLiteral(" ["));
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
            seen.insert(family);
            out.append(std::move(family));
        }
    }
    return out;
}

QList<FontCatalogue::Member> SystemFontCatalogue::members(const QString& family) const
{
    QList<Member> out;
    if (!families().contains(family))
        return out;
    for (const QString& style : QFontDatabase::styles(family)) {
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
    if (!QFontDatabase::styles(family).contains(style))
        return std::nullopt;
    QFont font = QFontDatabase::font(family, style, 12);
    // A specimen size is in logical pixels; QFont::setPixelSize would drop the fraction.
    font.setPointSizeF(pixelSize * 72.0 / logicalDpi());
    return font;
}

int SystemFontCatalogue::widthClassFromStyleName(const QString& style)
{
    const bool semi = style.contains(u"semi", Qt::CaseInsensitive);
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
