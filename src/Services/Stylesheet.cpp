#include "Services/Stylesheet.h"

#include "Model/TextSpacing.h"
#include "Platform/IcuRegex.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <unicode/uchar.h>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// The names as ASCII, for the quick check of whether a value can hold one.
const std::unordered_set<std::string>& asciiNames()
{
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> out;
        for (const QString& name : Stylesheet::named().keys())
            out.insert(name.toStdString());
        return out;
    }();
    return names;
}

const QString unresolvableNames[] = {
    QStringLiteral("color-mix"),
    QStringLiteral("var"),
    QStringLiteral("calc"),
    QStringLiteral("url"),
    QStringLiteral("env"),
    QStringLiteral("attr"),
    QStringLiteral("darken"),
    QStringLiteral("lighten"),
    QStringLiteral("saturate"),
    QStringLiteral("desaturate"),
    QStringLiteral("adjust-hue"),
    QStringLiteral("mix"),
    QStringLiteral("tint"),
    QStringLiteral("shade"),
    QStringLiteral("fade"),
    QStringLiteral("fadein"),
    QStringLiteral("fadeout"),
    QStringLiteral("spin"),
    QStringLiteral("scale-color"),
    QStringLiteral("adjust-color"),
    QStringLiteral("change-color"),
    QStringLiteral("complement"),
    QStringLiteral("invert"),
    QStringLiteral("grayscale"),
    QStringLiteral("transparentize"),
    QStringLiteral("opacify"),
    QStringLiteral("contrast"),
    QStringLiteral("lightness"),
    QStringLiteral("hue"),
    QStringLiteral("saturation"),
    QStringLiteral("alpha"),
    QStringLiteral("red"),
    QStringLiteral("green"),
    QStringLiteral("blue"),
    QStringLiteral("color-contrast"),
};

char32_t codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

char32_t codePointBefore(QStringView text, qsizetype i)
{
    const QChar c = text[i - 1];
    if (c.isLowSurrogate() && i >= 2 && text[i - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[i - 2], c);
    return c.unicode();
}

// Whether the ";", "{" or "}" at i is a character of its own: text is walked
// by grapheme clusters, and a mark after it (or a prepended sign before it)
// makes it part of a larger character that separates nothing.
bool standsAlone(QStringView text, qsizetype i)
{
    if (i + 1 < text.size() && text[i + 1].unicode() > 0x7F) {
        const int next =
            u_getIntPropertyValue(UChar32(codePointAt(text, i + 1)), UCHAR_GRAPHEME_CLUSTER_BREAK);
        if (next == U_GCB_EXTEND || next == U_GCB_ZWJ || next == U_GCB_SPACING_MARK)
            return false;
    }
    if (i > 0 && text[i - 1].unicode() > 0x7F) {
        const int previous =
            u_getIntPropertyValue(UChar32(codePointBefore(text, i)), UCHAR_GRAPHEME_CLUSTER_BREAK);
        if (previous == U_GCB_PREPEND)
            return false;
    }
    return true;
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// A colour word is always a whole run of ASCII letters; a value whose runs of
// 3 to 20 letters include no colour name cannot hold one, and the search is
// skipped.
bool mayHoldColourWord(QStringView value)
{
    const auto& names = asciiNames();
    std::string word;
    qsizetype i = 0;
    const qsizetype n = value.size();
    while (i < n) {
        if (!isAsciiLetter(value[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && isAsciiLetter(value[i]))
            ++i;
        const qsizetype length = i - start;
        if (length < 3 || length > 20)
            continue;
        word.clear();
        for (qsizetype k = start; k < i; ++k)
            word.push_back(char(value[k].toLower().unicode()));
        if (names.contains(word))
            return true;
    }
    return false;
}

QString joinedNames()
{
    QString out;
    for (const QString& name : unresolvableNames) {
        if (!out.isEmpty())
            out += u'|';
        out += name;
    }
    return out;
}

} // namespace

// The expressions, each fetched from the cache once; matching needs no lock.
struct Stylesheet::Patterns {
    const IcuRegex& blockComment;
    const IcuRegex& lineComment;
    const IcuRegex& variableKey;
    const IcuRegex& slugName;
    const IcuRegex& colourFunction;
    const IcuRegex& hexColour;
    const IcuRegex& colourWord;
    const IcuRegex& variableLine;
    const IcuRegex& unresolvableCall;
    const IcuRegex& unresolvableHead;
};

const Stylesheet::Patterns& Stylesheet::patterns()
{
    static const Patterns p{
        regex(QStringLiteral(R"(/\*[\s\S]*?\*/)")),
        regex(QStringLiteral(R"((?m)(^|[\s;{}])//[^\n]*)")),
        regex(QStringLiteral(R"(^(--|\$|@)[\w-]+$)")),
        // Lower-case letters of every script (and letters of scripts without
        // case), with their marks, and digits: "--ночная-роза" names a swatch
        // as "--glas-blau" does.
        regex(QStringLiteral(R"(^[\p{Ll}\p{Lo}\p{Lm}\p{M}\p{Nd}]+(-[\p{Ll}\p{Lo}\p{Lm}\p{M}\p{Nd}]+)*$)")),
        regex(QStringLiteral(R"(\b(rgba?|hsla?|oklch|oklab|lab|lch|color)\(([^()]*)\))")),
        regex(QStringLiteral(R"(#([0-9A-Fa-f]{8}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{4}|[0-9A-Fa-f]{3})\b)")),
        regex(QStringLiteral(R"((?<![\w$@#.=\x22'-])([A-Za-z]{3,20})(?![\w-]))")),
        // A line that assigns a variable: "(?m)^\s*(--|\$|@)[\w-]+\s*:" would let
        // the leading \s* run over line ends, so every blank line would search
        // all the lines after it. Any such match also starts at the last line
        // start inside that white space, so the leading run skips line ends.
        regex(QStringLiteral(R"((?m)^[^\S\n\x0B\f\r\x{85}\x{2028}\x{2029}]*(--|\$|@)[\w-]+\s*:)")),
        regex(unresolvablePattern()),
        // Just the name and "(" of an unresolvable call.
        regex(QStringLiteral(R"((?<![\w-])(?:)") + joinedNames() + QStringLiteral(R"()\()")),
    };
    return p;
}

const IcuRegex& Stylesheet::regex(const QString& pattern)
{
    static std::mutex regexLock;
    static std::unordered_map<QString, std::unique_ptr<IcuRegex>> regexes;
    std::lock_guard lock(regexLock);
    std::unique_ptr<IcuRegex>& slot = regexes[pattern];
    if (!slot)
        slot = std::make_unique<IcuRegex>(pattern); // a failure is kept too
    return *slot;
}

QString Stylesheet::unresolvablePattern()
{
    return QStringLiteral(R"((?<![\w-])(?:)") + joinedNames() + QStringLiteral(R"()\([^()]*\))");
}

// --- Reading ------------------------------------------------------------------

std::optional<QList<PaletteFile::Swatch>> Stylesheet::read(const QString& text)
{
    if (text.size() > maxBytes)
        return std::nullopt;
    const QString clean = withoutComments(text);
    QList<PaletteFile::Swatch> swatches;
    QSet<QString> seen;
    declarations(clean, [&](const Declaration& declaration) {
        if (declaration.isSelector)
            return;
        QStringView key;
        QStringView value = declaration.text;
        const qsizetype colon = declaration.text.indexOf(u':');
        if (colon >= 0) {
            key = trimmedBlanks(declaration.text.first(colon));
            value = declaration.text.sliced(colon + 1);
        }
        const QList<TvColor> found = colours(value);
        if (found.isEmpty())
            return;
        std::optional<QString> name;
        if (colon >= 0 && patterns().variableKey.contains(key))
            name = displayName(key);
        for (const TvColor& color : found) {
            QString identity = color.hexWithAlpha();
            if (seen.contains(identity))
                continue;
            seen.insert(std::move(identity));
            swatches.append({color, name});
        }
    });
    return swatches;
}

QString Stylesheet::withoutComments(const QString& text)
{
    QString out = withoutBlockComments(text);
    if (out.contains(u"//"))
        out = withoutLineComments(out);
    return out;
}

// A block comment ends at a "*/", so nothing after the last one can be part
// of a match. Searching only up to it keeps an unclosed "/*" from being
// searched to the end of the text, once for every such "/*".
QString Stylesheet::withoutBlockComments(const QString& text)
{
    const qsizetype lastClose = text.lastIndexOf(u"*/");
    if (lastClose < 0 || !text.contains(u"/*"))
        return text;
    const QStringView view(text);
    QString out;
    qsizetype copied = 0; // every match is at least four long, so 0 means none yet
    patterns().blockComment.forEachMatch(view.first(lastClose + 2), [&](const IcuRegex::Match& m) {
        if (copied == 0)
            out.reserve(text.size());
        out.append(view.sliced(copied, m.start - copied));
        out.append(u' ');
        copied = m.end;
        return true;
    });
    if (copied == 0)
        return text;
    out.append(view.sliced(copied));
    return out;
}

// A line comment starts at its "//" or at the one character before it, so a
// search only needs trying there: asking the expression at every white-space
// character of a long stylesheet costs more than all the rest of the reading.
// The candidates are tried in text order, which finds the matches a search
// from the start would find, one after the other.
QString Stylesheet::withoutLineComments(const QString& text)
{
    const IcuRegex& lineComment = patterns().lineComment;
    const QStringView view(text);
    QString out;
    qsizetype copied = 0;
    qsizetype slashes = view.indexOf(u"//");
    while (slashes >= 0) {
        std::optional<IcuRegex::Match> m;
        if (slashes - 1 >= copied)
            m = lineComment.matchAt(view, slashes - 1);
        if (!m && slashes >= copied)
            m = lineComment.matchAt(view, slashes);
        if (!m) {
            slashes = view.indexOf(u"//", slashes + 1);
            continue;
        }
        if (copied == 0)
            out.reserve(text.size());
        out.append(view.sliced(copied, m->start - copied));
        out.append(m->group(view, 1));
        copied = m->end; // past the "//", so the loop moves on
        slashes = view.indexOf(u"//", copied);
    }
    if (copied == 0)
        return text;
    out.append(view.sliced(copied));
    return out;
}

void Stylesheet::declarations(QStringView text, const std::function<void(const Declaration&)>& visit)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    auto close = [&](qsizetype end, bool isSelector) {
        const QStringView run = trimmedBlanks(text.sliced(start, end - start));
        if (!run.isEmpty())
            visit({run, isSelector});
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u';' || c == u'{' || c == u'}') {
            if (!standsAlone(text, i))
                continue;
        } else if (!isLineBreak(c)) {
            continue;
        }
        // A CR LF pair leaves an empty run between its halves, which is dropped.
        close(i, c == u'{');
        start = i + 1;
    }
    close(n, false);
}

QList<TvColor> Stylesheet::colours(QStringView value)
{
    QString blanked;
    QStringView text = value;
    const bool hasCall = value.contains(u'(');
    if (hasCall) {
        blanked = withoutUnresolvable(value);
        text = blanked;
    }
    std::vector<Found> found;
    const Patterns& p = patterns();
    if (hasCall && text.contains(u'(')) {
        p.colourFunction.forEachMatch(text, [&](const IcuRegex::Match& m) {
            const QString name = m.group(text, 1).toString().toLower();
            if (const auto color = functionColour(name, m.group(text, 2)))
                found.push_back({m.start, *color});
            return true;
        });
    }
    if (text.contains(u'#')) {
        p.hexColour.forEachMatch(text, [&](const IcuRegex::Match& m) {
            if (const auto color = hexColour(m.group(text, 1)))
                found.push_back({m.start, *color});
            return true;
        });
    }
    if (mayHoldColourWord(text)) {
        const auto& table = named();
        p.colourWord.forEachMatch(text, [&](const IcuRegex::Match& m) {
            const auto it = table.constFind(m.group(text, 1).toString().toLower());
            if (it != table.constEnd()) {
                if (const auto color = TvColor::fromHex(*it))
                    found.push_back({m.start, *color});
            }
            return true;
        });
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.location < b.location; });
    QList<TvColor> out;
    out.reserve(qsizetype(found.size()));
    for (const Found& f : found)
        out.append(f.color);
    return out;
}

std::optional<TvColor> Stylesheet::hexColour(QStringView digits)
{
    switch (digits.size()) {
    case 3:
    case 6:
    case 8:
        return TvColor::fromHex(QString(u'#' + digits.toString()));
    case 4: {
        QString expanded(u'#');
        for (const QChar c : digits)
            expanded.append(c).append(c);
        return TvColor::fromHex(expanded);
    }
    default:
        return std::nullopt;
    }
}

// Blanking calls out one pass at a time until nothing changes takes a pass per
// level of nesting, which crafted text makes quadratic. The passes only ever
// remove a call of a listed name whose parentheses hold nothing left over, and
// a removal never changes whether another name counts (a name's neighbours are
// never part of a removed call), so one scan with a stack of open parentheses
// finds the same calls: a call is removed when its name is listed and every
// call inside it was removed. Each outermost removed call becomes one space.
QString Stylesheet::withoutUnresolvable(QStringView text)
{
    struct Head {
        qsizetype nameStart;
        qsizetype paren;
    };
    std::vector<Head> heads;
    patterns().unresolvableHead.forEachMatch(text, [&](const IcuRegex::Match& m) {
        heads.push_back({m.start, m.end - 1});
        return true;
    });
    if (heads.empty())
        return text.toString();

    struct Frame {
        qsizetype start;
        bool listed;
        bool clean; // every call inside was removed
    };
    std::vector<Frame> open;
    std::vector<std::pair<qsizetype, qsizetype>> removed; // [start, end), in order
    std::size_t nextHead = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(') {
            const bool listed = nextHead < heads.size() && heads[nextHead].paren == i;
            open.push_back({listed ? heads[nextHead].nameStart : i, listed, true});
            if (listed)
                ++nextHead;
        } else if (c == u')' && !open.empty()) {
            const Frame frame = open.back();
            open.pop_back();
            if (frame.listed && frame.clean) {
                while (!removed.empty() && removed.back().first >= frame.start)
                    removed.pop_back();
                removed.emplace_back(frame.start, i + 1);
            } else if (!open.empty()) {
                open.back().clean = false;
            }
        }
    }
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    for (const auto& [start, end] : removed) {
        out.append(text.sliced(copied, start - copied));
        out.append(u' ');
        copied = end;
    }
    out.append(text.sliced(copied));
    return out;
}

QString Stylesheet::withoutUnresolvableByRepeatedSearch(QStringView text)
{
    QString current = text.toString();
    for (;;) {
        QString next = patterns().unresolvableCall.replaced(current, u" ");
        if (next == current)
            return current;
        current = std::move(next);
    }
}

// --- Names and questions --------------------------------------------------------

QString Stylesheet::displayName(QStringView key)
{
    QStringView rest = key;
    for (const QStringView prefix : {QStringView(u"--"), QStringView(u"$"), QStringView(u"@")}) {
        if (rest.startsWith(prefix)) {
            rest = rest.sliced(prefix.size());
            break;
        }
    }
    if (rest.isEmpty() || !patterns().slugName.contains(rest))
        return rest.toString();
    const auto codePoint = [&rest](qsizetype at) -> char32_t {
        if (rest[at].isHighSurrogate() && at + 1 < rest.size() && rest[at + 1].isLowSurrogate())
            return QChar::surrogateToUcs4(rest[at], rest[at + 1]);
        return rest[at].unicode();
    };
    if (QChar::category(codePoint(0)) == QChar::Number_DecimalDigit)
        return rest.toString();
    QString out;
    out.reserve(rest.size());
    bool startOfPart = true;
    for (qsizetype i = 0; i < rest.size();) {
        const char32_t c = codePoint(i);
        i += QChar::requiresSurrogates(c) ? 2 : 1;
        if (c == u'-') {
            out.append(u' ');
            startOfPart = true;
            continue;
        }
        const char32_t shown = startOfPart ? QChar::toUpper(c) : c;
        if (QChar::requiresSurrogates(shown)) {
            out.append(QChar(QChar::highSurrogate(shown)));
            out.append(QChar(QChar::lowSurrogate(shown)));
        } else {
            out.append(QChar(shown));
        }
        startOfPart = false;
    }
    return out;
}

bool Stylesheet::looksLikeStylesheet(QStringView text)
{
    if (text.contains(u'{') && text.contains(u'}'))
        return true;
    return patterns().variableLine.contains(text);
}

namespace {

struct MemoEntry {
    QString stamp;
    bool palette = false;
};

std::mutex memoLock;
QHash<QString, MemoEntry>& memo()
{
    static QHash<QString, MemoEntry> entries;
    return entries;
}

// Seconds from 1 January 2001, the reference date stamps are counted from.
constexpr qint64 referenceEpochSeconds = 978307200;

} // namespace

bool Stylesheet::isPalette(const QString& path)
{
    const QFileInfo info(path);
    if (info.fileName().toLower().contains(u".min."))
        return false;
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const double time = modified.isValid()
                            ? double(modified.toMSecsSinceEpoch()) / 1000.0 - double(referenceEpochSeconds)
                            : 0;
    const QString stamp = QString::number(size) + u'|' + QString::number(time, 'g', 17);

    {
        std::lock_guard lock(memoLock);
        const auto it = memo().constFind(path);
        if (it != memo().constEnd() && it->stamp == stamp)
            return it->palette;
    }

    bool palette = false;
    if (size >= 0 && size <= maxPaletteBytes) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.read(maxPaletteBytes + 1);
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString text = decoder.decode(bytes);
            if (!decoder.hasError() && bytes.size() <= maxPaletteBytes) {
                if (const auto swatches = read(text)) {
                    palette = std::any_of(swatches->cbegin(), swatches->cend(),
                                          [](const PaletteFile::Swatch& s) { return s.name.has_value(); });
                }
            }
        }
    }

    std::lock_guard lock(memoLock);
    memo().insert(path, {stamp, palette});
    return palette;
}
