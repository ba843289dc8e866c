#pragma once

#include <QStringView>

#include <optional>

// Reading decimal numbers written in text, independent of the C locale.
namespace DecimalNumber {

// The value of text written as an optional sign, ASCII digits with an optional
// fraction (".5" and "5." included) and an optional exponent ("1e-3"), and
// nothing else. Only finite values are numbers: "nan", "inf", hexadecimal
// floats and magnitudes too large for a double give nothing; a magnitude too
// small for one reads as zero.
[[nodiscard]] std::optional<double> parse(QStringView text);

} // namespace DecimalNumber
