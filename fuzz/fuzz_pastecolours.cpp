// Pasted text of any kind: nothing crashes or hangs, every colour read is
// finite, and the fraction rewriting agrees with the plain search it replaces.
#include "Platform/IcuRegex.h"
#include "Services/PasteColours.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The rewriting by the pattern as first written.
QString plainDividingFractions(QStringView text)
{
    static const IcuRegex plain(QStringLiteral(R"((-?(?:\d+(?:\.\d+)?|\.\d+))\s*/\s*255(?:\.0)?\b)"));
    QString out;
    qsizetype copied = 0;
    plain.forEachMatch(text, [&](const IcuRegex::Match& m) {
        const QString group = m.group(text, 1).toString();
        // The group reads as a number exactly when it is ASCII.
        bool ascii = true;
        for (const QChar c : group)
            ascii = ascii && c.unicode() < 0x80;
        if (!ascii)
            return true;
        const QByteArray bytes = group.toLatin1();
        double value = 0;
        const auto [p, ec] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
        // A magnitude too small for a double reads as zero (DecimalNumber's
        // rule); one too large is no number. Only a fraction can underflow:
        // its whole part is zero.
        const qsizetype point = bytes.indexOf('.');
        const QByteArray whole = bytes.left(point < 0 ? bytes.size() : point);
        const bool underflow = ec == std::errc::result_out_of_range && point >= 0 &&
                               whole.count('0') + whole.count('-') == whole.size();
        if (underflow)
            value = bytes.startsWith('-') ? -0.0 : 0.0;
        else if (ec != std::errc() || !std::isfinite(value))
            return true;
        char buffer[400];
        const auto [end, ec2] =
            std::to_chars(buffer, buffer + sizeof buffer, value / 255, std::chars_format::fixed, 6);
        out.append(text.sliced(copied, m.start - copied));
        out.append(QLatin1StringView(buffer, end - buffer));
        copied = m.end;
        return true;
    });
    out.append(text.sliced(copied));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const TvColor& c : PasteColours::parse(text)) {
        if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !(c.a >= 0 && c.a <= 1))
            std::abort();
    }
    PasteColours::looksLikeCode(text);
    const QString divided = PasteColours::dividingFractions(text);
    if (size <= 512 && divided != plainDividingFractions(text))
        std::abort();
    return 0;
}
