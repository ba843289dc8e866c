#include "Model/NumberText.h"

#include <charconv>
#include <cmath>

void NumberText::appendFixed(QString& out, double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    if (std::isnan(value)) {
        out.append(std::signbit(value) ? QLatin1StringView("-nan") : QLatin1StringView("nan"));
        return;
    }
    // std::to_chars is exact and ignores the C locale, unlike printf. The
    // largest double needs 309 integer digits; the buffer leaves room for
    // a sign and a generous number of decimals.
    char buffer[400];
    if (decimals > 60)
        decimals = 60;
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return;
    out.append(QLatin1StringView(buffer, qsizetype(result.ptr - buffer)));
}

QString NumberText::fixed(double value, int decimals)
{
    QString out;
    appendFixed(out, value, decimals);
    return out;
}

QString NumberText::withoutLeadingZero(const QString& figure)
{
    if (figure.startsWith(QLatin1StringView("0.")))
        return figure.mid(1);
    if (figure.startsWith(QLatin1StringView("-0.")))
        return QLatin1Char('-') + figure.mid(2);
    return figure;
}
