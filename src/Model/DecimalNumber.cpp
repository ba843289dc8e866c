#include "Model/DecimalNumber.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal exponent of the leading significant digit, for telling overflow from
// underflow once from_chars reports the value out of range. `s` is validated.
long long magnitudeOf(const std::string& s)
{
    std::size_t i = 0;
    long long beforePoint = 0;  // significant digits before the point
    long long leadingZeros = 0; // zeros after the point before the first digit
    bool seenSignificant = false;
    bool afterPoint = false;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        const char c = s[i];
        if (c == '.') {
            afterPoint = true;
        } else if (!afterPoint) {
            if (c != '0' || seenSignificant) {
                seenSignificant = true;
                ++beforePoint;
            }
        } else if (!seenSignificant) {
            if (c == '0')
                ++leadingZeros;
            else
                seenSignificant = true;
        }
    }
    long long exponent = 0;
    if (i < s.size()) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negative = s[i++] == '-';
        for (; i < s.size(); ++i)
            exponent = std::min(exponent * 10 + (s[i] - '0'), LLONG_MAX / 20);
        if (negative)
            exponent = -exponent;
    }
    return (beforePoint > 0 ? beforePoint : -leadingZeros) + exponent;
}

} // namespace

std::optional<double> DecimalNumber::parse(QStringView text)
{
    std::string s;
    s.reserve(std::size_t(text.size()));
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
        s.push_back(char(c.unicode()));
    }
    // Validate the whole form first: from_chars alone would take "inf",
    // "nan" and a prefix of the text.
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const std::size_t numberStart = i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;

    const std::string body = s.substr(numberStart);
    double value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc::result_out_of_range) {
        if (magnitudeOf(body) > 0)
            return std::nullopt; // too large for a double
        value = 0;
    } else if (ec != std::errc() || end != body.data() + body.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}
