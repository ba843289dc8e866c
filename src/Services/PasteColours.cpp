#include "Services/PasteColours.h"

#include "Model/DecimalNumber.h"
#include "Model/Harmony.h"
#include "Model/HueSectors.h"
#include "Model/TextSpacing.h"
#include "Model/ColorProfiles.h"
#include "Platform/IcuRegex.h"
#include "Services/Stylesheet.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

const IcuRegex& androidHex()
{
    static const IcuRegex re(QStringLiteral(R"(#[0-9A-Fa-f]{8}\b)"));
    return re;
}

const IcuRegex& hashHex()
{
    static const IcuRegex re(QStringLiteral(R"(#[0-9A-Fa-f]{8}\b|#[0-9A-Fa-f]{6}\b|#[0-9A-Fa-f]{3}\b)"));
    return re;
}

const IcuRegex& bareHex()
{
    static const IcuRegex re(QStringLiteral(R"(\b[0-9A-Fa-f]{6}\b)"));
    return re;
}

const IcuRegex& codeHex8()
{
    static const IcuRegex re(QStringLiteral(R"(0x[0-9A-Fa-f]{8}\b)"));
    return re;
}

const IcuRegex& codeHex6()
{
    static const IcuRegex re(QStringLiteral(R"(0x[0-9A-Fa-f]{6}\b)"));
    return re;
}

// A number may start at its point (".25"); a hue unit after it is part of it.
const IcuRegex& number()
{
    static const IcuRegex re(QStringLiteral(R"((-?(?:\d+(?:\.\d+)?|\.\d+))(%|deg|grad|rad|turn)?)"),
                             IcuRegex::Option::caseInsensitive);
    return re;
}

// "(-?(?:\d+(?:\.\d+)?|\.\d+))\s*/\s*255(?:\.0)?\b", except that a number never starts
// inside a run of digits. A match could only start there when the same text
// from the start of the run matches too, which is further left; without the
// look-behind every digit of a long run that is not over 255 would be searched
// again from scratch, and the search would take the square of the run.
const IcuRegex& fraction()
{
    static const IcuRegex re(
        QStringLiteral(R"((-?(?:(?<!\d)\d+(?:\.\d+)?|\.\d+))\s*/\s*255(?:\.0)?\b)"));
    return re;
}

// The opening "name(" of the five functions, in any letter case and not right
// after a letter. One search finds the first of each: no name's opening can
// start inside another's, so the search skips none.
const IcuRegex& functionOpening()
{
    static const IcuRegex re(QStringLiteral(R"((?<![A-Za-z])(rgba|rgb|hsla|hsl|oklch)\()"),
                             IcuRegex::Option::caseInsensitive);
    return re;
}

// The CSS notations the stylesheet reader knows beyond the five above; color()
// only with a space name and a blank after it, so that Color(0.1, 0.2, 0.3)
// and Color(hue: 0.5, …) stay code.
const IcuRegex& otherOpening()
{
    static const IcuRegex re(
        QStringLiteral(R"((?<![A-Za-z])(oklab|lab|lch|color(?=\(\s*[A-Za-z][A-Za-z0-9-]*\s))\(([^()]*)\))"),
        IcuRegex::Option::caseInsensitive);
    return re;
}

double degreesOf(double value, QStringView unit)
{
    if (unit.compare(u"rad", Qt::CaseInsensitive) == 0)
        return value * 180 / std::numbers::pi;
    if (unit.compare(u"grad", Qt::CaseInsensitive) == 0)
        return value * 0.9;
    if (unit.compare(u"turn", Qt::CaseInsensitive) == 0)
        return value * 360;
    return value;
}

double clamp01(double v)
{
    if (!(v >= 0))
        return 0;
    return v >= 1 ? 1 : v;
}

double alphaAt(const QList<double>& numbers, qsizetype index)
{
    return numbers.size() > index ? clamp01(numbers[index]) : 1.0;
}

template <typename W>
double alphaAt(const QList<W>& numbers, qsizetype index)
{
    return numbers.size() > index ? clamp01(numbers[index].value) : 1.0;
}

bool isAsciiHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Whether `length` ASCII hex digits stand in a row somewhere in the text.
bool hasHexRun(QStringView text, int length)
{
    int run = 0;
    for (const QChar c : text) {
        run = isAsciiHexDigit(c) ? run + 1 : 0;
        if (run == length)
            return true;
    }
    return false;
}

// Every character a decimal digit or one of " ,.%-" and tab.
bool isPlainNumberText(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u' ' || c == u',' || c == u'.' || c == u'%' || c == u'-' || c == u'\t')
            continue;
        char32_t cp = c.unicode();
        if (c.isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate())
            cp = QChar::surrogateToUcs4(c, line[++i]);
        if (!QChar::isDigit(cp))
            return false;
    }
    return true;
}

} // namespace

QList<TvColor> PasteColours::parse(QStringView text)
{
    QList<TvColor> out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !isLineBreak(text[i]))
            continue;
        if (i > start) {
            if (const auto color = colour(text.sliced(start, i - start)))
                out.append(*color);
        }
        start = i + 1;
    }
    return out;
}

bool PasteColours::looksLikeCode(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'[')
            return true;
        if (c == u'0' && i + 1 < text.size() && (text[i + 1] == u'x' || text[i + 1] == u'X'))
            return true;
    }
    return false;
}

std::optional<TvColor> PasteColours::colour(QStringView rawLine)
{
    const QStringView line = trimmedBlanks(rawLine);
    if (line.isEmpty())
        return std::nullopt;

    // Each reading first checks for a character its expression cannot match
    // without, which spares most lines most of the searches.
    const bool hasHash = line.contains(u'#');
    if (hasHash && line.contains(u"<color", Qt::CaseInsensitive)) {
        if (const auto m = androidHex().firstMatch(line))
            return argb(line.sliced(m->start + 1, m->end - m->start - 1));
    }
    if (hasHash) {
        if (const auto m = hashHex().firstMatch(line)) {
            if (const auto color = TvColor::fromHex(line.sliced(m->start, m->end - m->start)))
                return color;
        }
    }

    const Openings openings = functionOpenings(line);
    auto rgb = numbers(openings.rgba, line);
    if (!rgb)
        rgb = numbers(openings.rgb, line);
    if (rgb && rgb->size() >= 3) {
        const QList<Written>& v = *rgb;
        // A percentage is a fraction already; only channels written as bytes
        // decide whether bytes were meant, and only they are divided.
        bool bytes = false;
        for (int i = 0; i < 3; ++i)
            bytes = bytes || (!v[i].percent && v[i].value > 1);
        auto channel = [&](int i) { return bytes && !v[i].percent ? v[i].value / 255 : v[i].value; };
        return TvColor(channel(0), channel(1), channel(2), alphaAt(v, 3));
    }

    auto hsl = numbers(openings.hsla, line);
    if (!hsl)
        hsl = numbers(openings.hsl, line);
    if (hsl && hsl->size() >= 3) {
        const QList<Written>& v = *hsl;
        auto fraction = [](const Written& x) { return !x.percent && x.value > 1 ? x.value / 100 : x.value; };
        const TvColor color = HueSectors::fromHSL(v[0].degrees, fraction(v[1]), fraction(v[2]), alphaAt(v, 3));
        // Huge saturation and lightness can overflow; that is no colour.
        if (std::isfinite(color.r) && std::isfinite(color.g) && std::isfinite(color.b))
            return color;
    }

    if (const auto oklch = numbers(openings.oklch, line); oklch && oklch->size() >= 3) {
        const QList<Written>& v = *oklch;
        const double L = !v[0].percent && v[0].value > 1 ? v[0].value / 100 : v[0].value;
        const double alpha = v.size() > 3 ? v[3].value : 1.0;
        return Harmony::color(L, v[1].value, v[2].degrees * std::numbers::pi / 180, alpha);
    }

    if (const auto other = otherNotation(line))
        return *other;

    if (const auto color = codeColour(line))
        return color;

    if (hasHexRun(line, 6)) {
        if (const auto m = bareHex().firstMatch(line)) {
            if (const auto color = TvColor::fromHex(line.sliced(m->start, m->end - m->start)))
                return color;
        }
    }

    if (isPlainNumberText(line)) {
        const QList<double> v = allNumbers(line);
        if (v.size() != 3)
            return std::nullopt;
        for (const double x : v) {
            if (!(x >= 0 && x <= 255))
                return std::nullopt;
        }
        const double scale = (v[0] > 1 || v[1] > 1 || v[2] > 1) ? 255.0 : 1.0;
        return TvColor(v[0] / scale, v[1] / scale, v[2] / scale, 1.0);
    }
    return std::nullopt;
}

std::optional<TvColor> PasteColours::codeColour(QStringView line)
{
    if (line.contains(u"0x")) {
        if (const auto m = codeHex8().firstMatch(line))
            return argb(line.sliced(m->start + 2, 8));
        if (const auto m = codeHex6().firstMatch(line))
            return TvColor::fromHex(QString(u'#' + line.sliced(m->start + 2, 6).toString()));
    }
    if (!looksLikeCode(line))
        return std::nullopt;

    // From the first "(" (or ":") on: the digits of a name such as glColor3f,
    // or the receiver and method before a message's first colon, are no part
    // of the colour.
    QStringView body = line;
    if (const qsizetype paren = line.indexOf(u'('); paren >= 0)
        body = line.sliced(paren);
    else if (const qsizetype colon = line.indexOf(u':'); colon >= 0)
        body = line.sliced(colon);
    QList<double> v = allNumbers(dividingFractions(body));
    if (v.size() < 3)
        return std::nullopt;

    bool fractions = true;
    for (qsizetype i = 0; i < std::min<qsizetype>(v.size(), 4); ++i)
        fractions = fractions && v[i] <= 1;
    if (!fractions) {
        for (double& x : v)
            x /= 255;
    }

    const QString lower = line.toString().toLower();
    if (lower.contains(u"cyan") || lower.contains(u"cmyk")) {
        if (v.size() < 4)
            return std::nullopt;
        const ColorSpace& space = ColorProfiles::shared().cmykSpace();
        if (space.model() != ColorSpace::Model::cmyk)
            return std::nullopt;
        const auto rgb = space.sRGBFromCMYK(clamp01(v[0]), clamp01(v[1]), clamp01(v[2]), clamp01(v[3]));
        if (!rgb)
            return std::nullopt;
        return TvColor((*rgb)[0], (*rgb)[1], (*rgb)[2], alphaAt(v, 4));
    }
    if (lower.contains(u"hue") || lower.contains(u"hsb") || lower.contains(u"brightness"))
        return HueSectors::fromHSB(clamp01(v[0]), clamp01(v[1]), clamp01(v[2]), alphaAt(v, 3));
    if (v.size() > 3 && lower.contains(u"argb"))
        return TvColor(clamp01(v[1]), clamp01(v[2]), clamp01(v[3]), clamp01(v[0]));
    return TvColor(clamp01(v[0]), clamp01(v[1]), clamp01(v[2]), alphaAt(v, 3));
}

std::optional<TvColor> PasteColours::argb(QStringView digits)
{
    if (digits.size() != 8)
        return std::nullopt;
    const auto rgb = TvColor::fromHex(QString(u'#' + digits.sliced(2).toString()));
    if (!rgb)
        return std::nullopt;
    bool ok = false;
    const int alpha = digits.first(2).toInt(&ok, 16);
    if (!ok || digits[0] == u'+' || digits[0] == u'-')
        return std::nullopt;
    return TvColor(rgb->r, rgb->g, rgb->b, alpha / 255.0);
}

QList<PasteColours::Written> PasteColours::writtenNumbers(QStringView text)
{
    QList<Written> out;
    number().forEachMatch(text, [&](const IcuRegex::Match& m) {
        const QStringView unit = m.group(text, 2);
        // Digits of other scripts match \d but are no decimal number here.
        if (const auto value = DecimalNumber::parse(m.group(text, 1))) {
            const bool percent = unit == u"%";
            const double v = percent ? *value / 100 : *value;
            out.append({v, percent, percent ? v : degreesOf(v, unit)});
        }
        return true;
    });
    return out;
}

QList<double> PasteColours::allNumbers(QStringView text)
{
    QList<double> out;
    for (const Written& w : writtenNumbers(text))
        out.append(w.value);
    return out;
}

std::optional<std::optional<TvColor>> PasteColours::otherNotation(QStringView line)
{
    if (!line.contains(u'('))
        return std::nullopt;
    const auto m = otherOpening().firstMatch(line);
    if (!m)
        return std::nullopt;
    return Stylesheet::functionColour(m->group(line, 1).toString().toLower(), m->group(line, 2));
}

PasteColours::Openings PasteColours::functionOpenings(QStringView text)
{
    Openings out;
    if (!text.contains(u'('))
        return out;
    functionOpening().forEachMatch(text, [&](const IcuRegex::Match& m) {
        const QString name = m.group(text, 1).toString().toLower();
        qsizetype* slot = name == u"rgba"   ? &out.rgba
                          : name == u"rgb"  ? &out.rgb
                          : name == u"hsla" ? &out.hsla
                          : name == u"hsl"  ? &out.hsl
                                            : &out.oklch;
        if (*slot < 0)
            *slot = m.end;
        return true;
    });
    return out;
}

std::optional<QList<PasteColours::Written>> PasteColours::numbers(qsizetype opening, QStringView text)
{
    if (opening < 0)
        return std::nullopt;
    const qsizetype close = text.indexOf(u')', opening);
    if (close < 0)
        return std::nullopt;
    return writtenNumbers(text.sliced(opening, close - opening));
}

QString PasteColours::dividingFractions(QStringView text)
{
    if (!text.contains(u'/'))
        return text.toString();
    QString out;
    qsizetype copied = 0;
    fraction().forEachMatch(text, [&](const IcuRegex::Match& m) {
        const auto value = DecimalNumber::parse(m.group(text, 1));
        if (!value)
            return true; // left as it was
        char buffer[400];
        const auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, *value / 255, std::chars_format::fixed, 6);
        if (ec != std::errc())
            return true;
        out.append(text.sliced(copied, m.start - copied));
        out.append(QLatin1StringView(buffer, end - buffer));
        copied = m.end;
        return true;
    });
    out.append(text.sliced(copied));
    return out;
}
