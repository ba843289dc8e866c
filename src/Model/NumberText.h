#pragma once

#include <QString>

// Decimal numbers written as text, the same in every locale.
namespace NumberText {

// The value in fixed-point notation with the given number of decimals (0 or
// more; a negative count counts as 0): rounded to nearest on the double's
// exact value, ties to even, a leading "-" for negative values (-0.001 gives
// "-0.00"), no thousands separators. Not-a-number gives "nan" ("-nan" with
// its sign bit set), infinities
// "inf" and "-inf".
[[nodiscard]] QString fixed(double value, int decimals);
void appendFixed(QString& out, double value, int decimals);

// One figure without the zero before its decimal point: "0.63" gives ".63",
// "-0.05" gives "-.05"; any other figure ("10.50", "1.00", "0") stays as it is.
[[nodiscard]] QString withoutLeadingZero(const QString& figure);

} // namespace NumberText
