#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <optional>

// The switches that decide how numbers and a few CSS details are written in
// colour code. The member defaults are the values the settings start with.
struct FormatOptions {
    // Decimals of every number text, clamped to 1...5 where used, kept unclamped.
    std::int64_t decimals = 2;
    // Apple, CGColor and OpenGL numbers as value x 255 over a denominator.
    bool useFractions = false;
    // Every ", " of the finished code becomes ",".
    bool removeWhitespace = false;
    // CSS hex digits stay upper case; rgb(), hsl(), oklch() are upper-cased whole.
    bool cssUppercase = false;
    // "#" in front of CSS hex.
    bool cssPrefixHash = true;

    friend bool operator==(const FormatOptions&, const FormatOptions&) = default;

    // decimals clamped to 1...5.
    [[nodiscard]] int clampedDecimals() const;

    // A number of colour code. With fractions: value x 255 with one decimal,
    // "/" and the denominator text as given ("127.5/255"); otherwise the value
    // with clampedDecimals() decimals. Fixed-point, ties to even, any locale.
    [[nodiscard]] QString number(double value, QStringView denominator) const;
    void appendNumber(QString& out, double value, QStringView denominator) const;

    // Keyed record of exactly the five fields. Decoding needs all five keys
    // with the right types ("decimals" a whole number that fits 64 bits, the
    // others true or false); otherwise nothing. Other keys are ignored.
    [[nodiscard]] QJsonObject toJson() const;
    static std::optional<FormatOptions> fromJson(const QJsonValue& value);
};

size_t qHash(const FormatOptions& options, size_t seed = 0) noexcept;
