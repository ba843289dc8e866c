/*
 * Writes the numbers of colour code and carries the switches to a JSON record and back. Number
 * text is either a scaled value over a denominator or a plain fixed-point figure, and both go
 * through NumberText. Decoding is all or nothing: the first missing or mistyped key ends it
 * without a result.
 */
#include "Model/FormatOptions.h"

#include "Model/NumberText.h"

#include <QHashFunctions>

#include <cmath>

int FormatOptions::clampedDecimals() const
{
    return int(decimals < 1 ? 1 : decimals > 5 ? 5 : decimals);
}

void FormatOptions::appendNumber(QString& out, double value, QStringView denominator) const
{
    if (useFractions) {
        NumberText::appendFixed(out, value * 255, 1);
        out.append(u'/');
        out.append(denominator);
        return;
    }
    NumberText::appendFixed(out, value, clampedDecimals());
}

QString FormatOptions::number(double value, QStringView denominator) const
{
    QString out;
    appendNumber(out, value, denominator);
    return out;
}

QJsonObject FormatOptions::toJson() const
{
    QJsonObject o;
    // Written unclamped, so a setting of 9 survives a round trip although numbers then show 5
    // decimals.
    o.insert(QStringLiteral("decimals"), qint64(decimals));
    o.insert(QStringLiteral("useFractions"), useFractions);
    o.insert(QStringLiteral("removeWhitespace"), removeWhitespace);
    o.insert(QStringLiteral("cssUppercase"), cssUppercase);
    o.insert(QStringLiteral("cssPrefixHash"), cssPrefixHash);
    return o;
}

std::optional<FormatOptions> FormatOptions::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();

    const QJsonValue d = o.value(QLatin1StringView("decimals"));
    if (!d.isDouble())
        return std::nullopt;
    // A whole number within the 64-bit range; 2.5 or 1e30 is not an integer.
    const double asDouble = d.toDouble();
    // The negated comparison turns away NaN as well. The upper bound is exclusive because 2^63
    // does not fit a qint64, while -2^63 does.
    if (!(std::floor(asDouble) == asDouble) || asDouble < -9223372036854775808.0 ||
        asDouble >= 9223372036854775808.0)
        return std::nullopt;

    FormatOptions out;
    out.decimals = d.toInteger(qint64(asDouble));
    // The two arrays run in step: flags[i] takes the value of keys[i]. A new switch needs an entry
    // at the same index in both, and a higher loop bound.
    bool* flags[] = {&out.useFractions, &out.removeWhitespace, &out.cssUppercase, &out.cssPrefixHash};
    const char* keys[] = {"useFractions", "removeWhitespace", "cssUppercase", "cssPrefixHash"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue v = o.value(QLatin1StringView(keys[i]));
        if (!v.isBool())
            return std::nullopt;
        *flags[i] = v.toBool();
    }
    return out;
}

// Hashes the same five fields that the defaulted equality compares, so equal options get equal
// hashes.
size_t qHash(const FormatOptions& options, size_t seed) noexcept
{
    return qHashMulti(seed, qint64(options.decimals), options.useFractions, options.removeWhitespace,
                      options.cssUppercase, options.cssPrefixHash);
}
