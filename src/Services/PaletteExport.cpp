#include "Services/PaletteExport.h"

#include "Model/ColorFormat.h"
#include "Model/ColorNames.h"
#include "Model/ColorProfiles.h"
#include "Model/ColorSpace.h"
#include "Model/NumberText.h"
#include "Model/TextSpacing.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QSet>

#include <QPainter>
#include <QThread>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace PaletteExport {

using namespace Qt::StringLiterals;

namespace {

// --- Shared values -------------------------------------------------------------

QString hexValue(const TvColor& color, const FormatOptions& options)
{
    const QString hex = color.a >= 0.999 ? color.hexNoHash() : color.hexWithAlpha();
    return options.cssUppercase ? hex : hex.toLower();
}

QString prefixedHex(const TvColor& color, const FormatOptions& options)
{
    return options.cssPrefixHash ? u'#' + hexValue(color, options) : hexValue(color, options);
}

QString cssHex(const TvColor& color, const FormatOptions& options)
{
    return options.cssUppercase ? color.hex() : color.hex().toLower();
}

QString alphaText(const TvColor& color)
{
    return NumberText::fixed(color.a, 2);
}

QString markupEscaped(QString text)
{
    return text.replace(u'&', u"&amp;"_s)
        .replace(u'<', u"&lt;"_s)
        .replace(u'>', u"&gt;"_s)
        .replace(u'"', u"&quot;"_s);
}

// Characters XML 1.0 has no place for (most C0 controls, U+FFFE, U+FFFF,
// unpaired surrogates) would make the document unreadable: they become
// U+FFFD. In an attribute, tab, line feed and carriage return are written as
// references, since a parser would otherwise turn them into spaces.
QString xmlEscaped(const QString& name, bool attribute)
{
    QString out = markupEscaped(name);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < out.size() && out[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c == u'\t' || c == u'\n' || c == u'\r') {
            if (attribute) {
                const QString reference = c == u'\t' ? u"&#9;"_s : c == u'\n' ? u"&#10;"_s : u"&#13;"_s;
                out.replace(i, 1, reference);
                i += reference.size() - 1;
            }
        } else if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || QChar::isSurrogate(c)) {
            out[i] = QChar::ReplacementCharacter;
        }
    }
    return out;
}

// A JSON string's contents: quotation mark, backslash and control characters
// escaped, everything else as it stands, so that every parser reads the name.
QString jsonEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += u"\\\""_s;
            break;
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\b':
            out += u"\\b"_s;
            break;
        case u'\f':
            out += u"\\f"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        default:
            if (c.unicode() < 0x20)
                out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            else
                out += c;
        }
    }
    return out;
}

QString withoutLineBreaks(const QString& text)
{
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return text; // shared, not copied
    QString out = text;
    std::replace_if(out.begin(), out.end(), isLineBreak, QChar(u' '));
    return out;
}

// A GIMP palette's lines end only at CR or LF: a name keeps every other character.
QString withoutGplLineEnds(const QString& text)
{
    const auto endsLine = [](QChar c) { return c == u'\n' || c == u'\r'; };
    if (std::none_of(text.cbegin(), text.cend(), endsLine))
        return text; // shared, not copied
    QString out = text;
    std::replace_if(out.begin(), out.end(), endsLine, QChar(u' '));
    return out;
}

// --- Code and data -------------------------------------------------------------

QString json(const QList<Entry>& entries, const QString& name, const FormatOptions& options)
{
    QStringList items;
    for (const Entry& e : entries) {
        const TvColor::RGB255 rgb = e.color.rgb255();
        const TvColor::HSL hsl = e.color.hsl();
        const TvColor::CMYK cmyk = e.color.cmyk();
        items.append(
            u"    {\n        \"name\": \""_s + jsonEscaped(e.name) + u"\",\n        "_s + u"\"hex\": \""_s +
            prefixedHex(e.color, options) + u"\",\n        "_s + u"\"rgb\": ["_s + QString::number(rgb.r) +
            u", "_s + QString::number(rgb.g) + u", "_s + QString::number(rgb.b) + u"],\n        "_s +
            u"\"hsl\": ["_s + NumberText::fixed(hsl.h, 0) + u", "_s + NumberText::fixed(hsl.s, 0) + u", "_s +
            NumberText::fixed(hsl.l, 0) + u"],\n        "_s + u"\"cmyk\": ["_s +
            NumberText::fixed(cmyk.c * 100, 0) + u", "_s + NumberText::fixed(cmyk.m * 100, 0) + u", "_s +
            NumberText::fixed(cmyk.y * 100, 0) + u", "_s + NumberText::fixed(cmyk.k * 100, 0) +
            u"],\n        "_s + u"\"alpha\": "_s + alphaText(e.color) + u"\n      }"_s);
    }
    return u"{\n  \"name\": \""_s + jsonEscaped(name) + u"\",\n  \"colors\": [\n    "_s +
           items.join(u",\n    "_s) + u"\n  ]\n}"_s;
}

QString xml(const QList<Entry>& entries, const QString& name, const FormatOptions& options)
{
    QStringList lines;
    for (const Entry& e : entries) {
        const TvColor::RGB255 rgb = e.color.rgb255();
        lines.append(u"  <color name=\""_s + xmlEscaped(e.name, true) + u"\" hex=\""_s +
                     prefixedHex(e.color, options) + u"\" r=\""_s + QString::number(rgb.r) + u"\" g=\""_s +
                     QString::number(rgb.g) + u"\" b=\""_s + QString::number(rgb.b) + u"\" alpha=\""_s +
                     alphaText(e.color) + u"\"/>"_s);
    }
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<palette name=\""_s + xmlEscaped(name, true) +
           u"\">\n"_s + lines.join(u"\n"_s) + u"\n</palette>"_s;
}

// Markdown would read these as emphasis, code, links, raw HTML, entities,
// table cells or a heading's closing marks.
QString markdownEscaped(const QString& text)
{
    static const QString special = u"\\`*_{}[]<>|&~#"_s;
    QString out;
    out.reserve(text.size());
    for (const QChar c : withoutLineBreaks(text)) {
        if (special.contains(c))
            out.append(u'\\');
        out.append(c);
    }
    return out;
}

QString markdown(const QList<Entry>& entries, const QString& name, const FormatOptions& options)
{
    QStringList rows;
    for (const Entry& e : entries) {
        const TvColor::RGB255 rgb = e.color.rgb255();
        const TvColor::CMYK cmyk = e.color.cmyk();
        rows.append(u"| "_s + markdownEscaped(e.name) + u" | `"_s + prefixedHex(e.color, options) +
                    u"` | "_s + QString::number(rgb.r) + u' ' + QString::number(rgb.g) + u' ' +
                    QString::number(rgb.b) + u" | "_s + NumberText::fixed(cmyk.c * 100, 0) + u' ' +
                    NumberText::fixed(cmyk.m * 100, 0) + u' ' + NumberText::fixed(cmyk.y * 100, 0) + u' ' +
                    NumberText::fixed(cmyk.k * 100, 0) + u" |"_s);
    }
    return u"# "_s + markdownEscaped(name) +
           u"\n\n| Name | Hex | RGB | CMYK |\n| --- | --- | --- | --- |\n"_s + rows.join(u"\n"_s);
}

QString html(const QList<Entry>& entries, const QString& name, const FormatOptions& options)
{
    QStringList figures;
    for (const Entry& e : entries) {
        const QString hex = u'#' + hexValue(e.color, options);
        figures.append(u"  <figure style=\"background:"_s + hex + u";color:"_s +
                       cssHex(e.color.readableForeground(), options) + u"\">\n    <figcaption>"_s +
                       (e.name.isEmpty() ? QString() : markupEscaped(e.name) + u"<br>"_s) + u"<code>"_s + hex +
                       u"</code></figcaption>\n  </figure>"_s);
    }
    const QString title = markupEscaped(name);
    return u"<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>"_s + title +
           u"</title>\n<style>\n"
           u"  body { font: 14px -apple-system, system-ui, sans-serif; margin: 2rem; }\n"
           u"  .palette { display: flex; flex-wrap: wrap; gap: .5rem; }\n"
           u"  figure { margin: 0; width: 9rem; height: 9rem; border-radius: .5rem;\n"
           u"           display: flex; align-items: flex-end; padding: .75rem; }\n"
           u"  figcaption { font-size: .8rem; line-height: 1.4; }\n"
           u"  code { font-size: .75rem; opacity: .85; }\n"
           u"</style></head>\n<body><h1>"_s +
           title + u"</h1><div class=\"palette\">\n"_s + figures.join(u"\n"_s) + u"\n</div></body></html>"_s;
}

QString svg(const QList<Entry>& entries, const FormatOptions& options)
{
    const QString width = QString::number(80 * std::max<qsizetype>(entries.size(), 1));
    QStringList rects;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        rects.append(u"  <rect x=\""_s + QString::number(80 * i) +
                     u"\" y=\"0\" width=\"80\" height=\"80\" fill=\""_s + cssHex(e.color, options) +
                     u"\" fill-opacity=\""_s + alphaText(e.color) + u"\"><title>"_s +
                     (e.name.isEmpty() ? QString() : xmlEscaped(e.name, false) + u' ') + u'#' +
                     hexValue(e.color, options) + u"</title></rect>"_s);
    }
    return u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""_s + width +
           u"\" height=\"80\" viewBox=\"0 0 "_s + width + u" 80\">\n"_s + rects.join(u"\n"_s) + u"\n</svg>"_s;
}

enum class Sheet { css, scss, sass, less };

// Letters of any script written in ASCII ("Ærø 日没" as "AEro ri mei"), by
// ICU's transliterators; one per thread, since a transliterator is not
// shared between threads. Nothing when ICU has no such transliterator.
QString asciiLetters(const QString& text)
{
    thread_local const std::unique_ptr<icu::Transliterator> toAscii = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Any-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!toAscii)
        return text;
    icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    toAscii->transliterate(unicode);
    return QString(reinterpret_cast<const QChar*>(unicode.getBuffer()), unicode.length());
}

// Less takes only ASCII letters, digits, "-" and "_" in a variable's name:
// other letters are written in ASCII, what has no ASCII form goes.
QString lessName(const QString& slug)
{
    QString text;
    QString ascii = asciiLetters(slug);
    ascii.replace(u' ', u'-');
    for (const QChar c : ascii.normalized(QString::NormalizationForm_KD)) {
        const char16_t u = c.unicode();
        const bool keep = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                          u == u'-' || u == u'_';
        if (keep && !(u == u'-' && text.endsWith(u'-')))
            text.append(c);
    }
    while (text.startsWith(u'-'))
        text.remove(0, 1);
    while (text.endsWith(u'-'))
        text.chop(1);
    if (text.isEmpty())
        return u"color"_s;
    return text.front().isDigit() ? u"color-"_s + text : text;
}

// The key under which a stylesheet tells two variables apart: their text,
// except that Sass reads "-" and "_" as one.
QString variableKey(Sheet sheet, const QString& name)
{
    if (sheet != Sheet::scss && sheet != Sheet::sass)
        return name;
    return QString(name).replace(u'_', u'-');
}

// Each name once: a repeated one is numbered "-2", "-3", … so that no
// declaration hides an earlier colour.
QStringList variableNames(Sheet sheet, const QList<Entry>& entries)
{
    QStringList out;
    QSet<QString> taken;
    for (const Entry& e : entries) {
        // A variable needs a name: a swatch without one goes in under its
        // colour's name (the notice of the export says so).
        const QString& given = showsNothing(e.name) ? ColorNames::shared().name(e.color) : e.name;
        QString base = ColorFormats::cssSlug(given, sheet == Sheet::css);
        if (sheet == Sheet::less)
            base = lessName(base);
        QString name = base;
        for (int n = 2; taken.contains(variableKey(sheet, name)); ++n)
            name = base + u'-' + QString::number(n);
        taken.insert(variableKey(sheet, name));
        out.append(name);
    }
    return out;
}

QString stylesheet(Sheet sheet, const QList<Entry>& entries, const QString& name,
                   const FormatOptions& options)
{
    const QString prefix = sheet == Sheet::css ? u"  --"_s : sheet == Sheet::less ? u"@"_s : u"$"_s;
    const QString ending = sheet == Sheet::sass ? QString() : u";"_s;
    const QStringList names = variableNames(sheet, entries);
    QStringList lines;
    for (qsizetype i = 0; i < entries.size(); ++i)
        lines.append(prefix + names[i] + u": #"_s + hexValue(entries[i].color, options) + ending);
    // The palette name must not end its comment early: "*/" in CSS, a line
    // break after "//".
    if (sheet == Sheet::css) {
        const QString comment = QString(name).replace(u"*/"_s, u"* /"_s);
        return u"/* "_s + comment + u" */\n:root {\n"_s + lines.join(u"\n"_s) + u"\n}\n"_s;
    }
    return u"// "_s + withoutLineBreaks(name) + u'\n' + lines.join(u"\n"_s) + u'\n';
}

// --- Palettes and images ---------------------------------------------------------

void appendU16(QByteArray& out, std::uint16_t v)
{
    out.append(char(v >> 8)).append(char(v));
}

void appendU32(QByteArray& out, std::uint32_t v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// The colour's own sRGB values, as the readers take them back.
TvColor::RGB255 srgb255(const TvColor& color)
{
    return color.rgb255In(ColorSpace::sRGB());
}

// An ASE name: the name-length field is 16 bits and counts the terminator; a
// longer name is cut, never inside a surrogate pair.
void appendAseName(QByteArray& out, const QString& name)
{
    qsizetype n = std::min<qsizetype>(name.size(), maxAseName);
    if (n < name.size() && n > 0 && name[n - 1].isHighSurrogate())
        --n;
    appendU16(out, std::uint16_t(n + 1));
    for (qsizetype i = 0; i < n; ++i)
        appendU16(out, name[i].unicode());
    appendU16(out, 0);
}

// What follows an RGB entry's name: the model, the three values at the
// format's full precision (single floats, unclamped) and the colour type.
QByteArray aseRGB(const TvColor& color, std::uint16_t type)
{
    QByteArray out("RGB ", 4);
    // A value past a single float's range (a colour list holds doubles) is
    // written as the largest there is: as infinity it could not be read back.
    constexpr double largest = std::numeric_limits<float>::max();
    for (double channel : {color.r, color.g, color.b})
        appendU32(out, std::bit_cast<std::uint32_t>(float(std::clamp(channel, -largest, largest))));
    appendU16(out, type);
    return out;
}

QByteArray aseBlock(const QString& name, const QByteArray& afterName)
{
    QByteArray body;
    appendAseName(body, name);
    body.append(afterName);
    QByteArray out;
    out.reserve(6 + body.size());
    appendU16(out, 0x0001);
    appendU32(out, std::uint32_t(body.size()));
    return out.append(body);
}

QByteArray aseFile(std::uint16_t major, std::uint16_t minor, std::uint32_t blocks, const QByteArray& body)
{
    QByteArray out;
    out.reserve(12 + body.size());
    out.append("ASEF", 4);
    appendU16(out, major);
    appendU16(out, minor);
    appendU32(out, blocks);
    return out.append(body);
}

QByteArray ase(const QList<Entry>& entries)
{
    QByteArray body;
    for (const Entry& e : entries)
        body.append(aseBlock(e.name, aseRGB(e.color, 2)));
    return aseFile(1, 0, std::uint32_t(entries.size()), body);
}

// The record each entry came from, when the document holds it.
const PaletteFile::Document::Record* recordOf(const Kept& kept, qsizetype entry)
{
    if (entry >= kept.records.size() || !kept.records[entry])
        return nullptr;
    const qsizetype index = *kept.records[entry];
    return index >= 0 && index < kept.document->records.size() ? &kept.document->records[index] : nullptr;
}

// The record an entry came from, claimed for it: none when another entry
// (a duplicate) claimed it first.
const PaletteFile::Document::Record* claimRecord(const Kept& kept, qsizetype entry, QList<bool>& used)
{
    const PaletteFile::Document::Record* record = recordOf(kept, entry);
    if (!record)
        return nullptr;
    bool& claimed = used[record - kept.document->records.constData()];
    if (claimed)
        return nullptr;
    claimed = true;
    return record;
}

QByteArray aseKeeping(const QList<Entry>& entries, const Kept& kept)
{
    const PaletteFile::Document& document = *kept.document;
    using Group = PaletteFile::Document::Group;
    const QList<Group>& groups = document.groups;
    QByteArray body;
    std::uint32_t blocks = 0;
    const auto put = [&](const QByteArray& block) {
        body.append(block);
        ++blocks;
    };
    const auto putAll = [&](const QList<QByteArray>& list) {
        for (const QByteArray& block : list)
            put(block);
    };
    // The groups open now, outermost first. What lies before a group's start
    // and after its last swatch is written once, the first time.
    QList<qsizetype> open;
    QList<bool> opened(groups.size(), false);
    QList<bool> closed(groups.size(), false);
    const auto closeTo = [&](qsizetype depth) {
        while (open.size() > depth) {
            const qsizetype g = open.takeLast();
            if (!closed[g])
                putAll(groups[g].tail);
            closed[g] = true;
            put(groups[g].end.isEmpty() ? QByteArray("\xC0\x02\0\0\0\0", 6) : groups[g].end);
        }
    };
    const auto openGroup = [&](qsizetype g) {
        if (!opened[g])
            putAll(groups[g].before);
        opened[g] = true;
        put(groups[g].start);
        open.append(g);
    };
    // The chain of groups a record lies in, outermost first.
    const auto chainOf = [&](qsizetype g) {
        QList<qsizetype> chain;
        for (qsizetype depth = 0; g >= 0 && g < groups.size() && depth <= groups.size(); ++depth) {
            chain.prepend(g);
            g = groups[g].parent < g ? groups[g].parent : -1;
        }
        return chain;
    };
    QList<bool> used(document.records.size(), false);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const PaletteFile::Document::Record* record = claimRecord(kept, i, used);
        const QList<qsizetype> chain = chainOf(record ? record->group : -1);
        qsizetype common = 0;
        while (common < open.size() && common < chain.size() && open[common] == chain[common])
            ++common;
        closeTo(common);
        for (qsizetype d = common; d < chain.size(); ++d)
            openGroup(chain[d]);
        if (!record) {
            put(aseBlock(e.name, aseRGB(e.color, 2)));
            continue;
        }
        putAll(record->blocksBefore);
        if (record->color != e.color)
            put(aseBlock(e.name, aseRGB(e.color, record->type)));
        else if (e.name == record->heldName)
            put(record->block);
        else
            put(aseBlock(e.name, record->afterName));
    }
    closeTo(0);
    // What this system does not read stays in the file, after the swatches
    // when the swatch it stood before is gone; so do groups whose swatches
    // are all gone, empty.
    for (qsizetype r = 0; r < document.records.size(); ++r) {
        if (!used[r])
            putAll(document.records[r].blocksBefore);
    }
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (!opened[g]) {
            putAll(groups[g].before);
            put(groups[g].start);
            putAll(groups[g].tail);
            put(groups[g].end.isEmpty() ? QByteArray("\xC0\x02\0\0\0\0", 6) : groups[g].end);
        }
    }
    putAll(document.blocksAfter);
    return aseFile(document.major, document.minor, blocks, body);
}

// "%3d %3d %3d\t%@": each channel right-aligned in three, then a tab and the
// name. A line break would start a line of its own, which the reader could
// take for a swatch.
QString gplLine(const Entry& entry)
{
    QString out;
    out.reserve(13 + entry.name.size());
    auto channel = [&out](int v) { // 0...255, right-aligned in three
        char16_t digits[3] = {u' ', u' ', u' '};
        for (int i = 2; i >= 0; --i) {
            digits[i] = char16_t(u'0' + v % 10);
            v /= 10;
            if (v == 0)
                break;
        }
        out.append(QStringView(digits, 3));
    };
    const TvColor::RGB255 rgb = srgb255(entry.color);
    channel(rgb.r);
    out.append(u' ');
    channel(rgb.g);
    out.append(u' ');
    channel(rgb.b);
    // A swatch without a name is a line of three numbers, as GIMP's own palettes have them.
    if (entry.name.isEmpty())
        return out;
    return out.append(u'\t').append(withoutGplLineEnds(entry.name));
}

QString gpl(const QList<Entry>& entries, const QString& name)
{
    QString out = u"GIMP Palette\nName: "_s + withoutGplLineEnds(name) + u"\nColumns: 0\n#\n"_s;
    QStringList lines;
    lines.reserve(entries.size());
    for (const Entry& e : entries)
        lines.append(gplLine(e));
    return out.append(lines.join(u'\n')).append(u'\n');
}

QString gplKeeping(const QList<Entry>& entries, const QString& name, const Kept& kept)
{
    const PaletteFile::Document& document = *kept.document;
    QStringList lines{document.firstLine};
    bool named = false;
    for (const QString& line : document.header) {
        // The header's name line names the palette: it follows the name the
        // palette is written under, and stays as it stood while that is the same.
        if (!named && trimmedBlanks(line).startsWith(u"Name:")) {
            named = true;
            if (document.name != name) {
                lines.append(u"Name: "_s + withoutGplLineEnds(name));
                continue;
            }
        }
        lines.append(line);
    }
    QList<bool> used(document.records.size(), false);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const PaletteFile::Document::Record* record = claimRecord(kept, i, used);
        if (!record) {
            lines.append(gplLine(e));
            continue;
        }
        lines.append(record->linesBefore);
        const bool same = record->color == e.color && e.name == record->heldName;
        lines.append(same ? record->line : gplLine(e));
    }
    // Comments that stood before a swatch that is gone stay, after the swatches.
    for (qsizetype r = 0; r < document.records.size(); ++r) {
        if (!used[r])
            lines.append(document.records[r].linesBefore);
    }
    lines.append(document.linesAfter);
    return lines.join(document.lineBreak) + document.lineBreak;
}

QColor opaqueWhite(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

// The same picture with a colour table, when it has at most 256 colours (a
// palette of flat squares nearly always has): a third of the pixel data for
// the encoder, which dominates the time, and the same pixels decoded.
std::optional<QImage> withColourTable(const QImage& image)
{
    QImage out(image.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return std::nullopt;
    QHash<QRgb, uchar> index;
    QList<QRgb> table;
    const qsizetype rowBytes = qsizetype(image.width()) * 3;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* in = image.constScanLine(y);
        uchar* line = out.scanLine(y);
        if (y > 0 && std::memcmp(in, image.constScanLine(y - 1), size_t(rowBytes)) == 0) {
            std::memcpy(line, out.constScanLine(y - 1), size_t(image.width())); // rows repeat
            continue;
        }
        QRgb last = 0;
        uchar lastIndex = 0;
        for (int x = 0; x < image.width(); ++x, in += 3) {
            const QRgb pixel = qRgb(in[0], in[1], in[2]);
            if (x == 0 || pixel != last) { // squares are runs of one colour
                last = pixel;
                auto found = index.constFind(last);
                if (found == index.constEnd()) {
                    if (table.size() == 256)
                        return std::nullopt;
                    found = index.insert(last, uchar(table.size()));
                    table.append(last);
                }
                lastIndex = *found;
            }
            line[x] = lastIndex;
        }
    }
    out.setColorTable(table);
    return out;
}

// Runs deflate over what `z` holds, growing `out` as it fills.
bool deflateInto(z_stream& z, QByteArray& out, qsizetype& used, int flush)
{
    for (;;) {
        if (out.size() - used < 16 * 1024)
            out.resize(std::max<qsizetype>(out.size() * 2, used + 64 * 1024));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        z.avail_out = uInt(std::min<qsizetype>(out.size() - used, std::numeric_limits<uInt>::max()));
        const int result = deflate(&z, flush);
        used = qsizetype(reinterpret_cast<char*>(z.next_out) - out.data());
        if (result == Z_STREAM_ERROR)
            return false;
        if (flush == Z_FINISH) {
            if (result == Z_STREAM_END)
                return true;
            continue;
        }
        if (z.avail_in == 0 && z.avail_out != 0)
            return true;
    }
}

// One run of rows, filtered and deflated on its own.
struct DeflatedRows {
    QByteArray bytes;
    uLong adler = 1;
    uLong length = 0;
    bool ok = false;
};

// Rows [first, last) of `rgb`, each as its difference from the row above (the
// first row of the picture as it is), deflated as raw data that ends on a
// byte boundary, or as the end of the stream when `final`.
DeflatedRows deflateRows(const QImage& rgb, int first, int last, bool final)
{
    DeflatedRows piece;
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return piece;
    const qsizetype rowBytes = qsizetype(rgb.width()) * 3;
    QByteArray line(rowBytes + 1, Qt::Uninitialized);
    auto* filtered = reinterpret_cast<uchar*>(line.data());
    qsizetype used = 0;
    bool ok = true;
    for (int y = first; y < last && ok; ++y) {
        const uchar* row = rgb.constScanLine(y);
        if (y == 0) {
            filtered[0] = 0; // None
            std::memcpy(filtered + 1, row, size_t(rowBytes));
        } else {
            filtered[0] = 2; // Up
            const uchar* above = rgb.constScanLine(y - 1);
            for (qsizetype x = 0; x < rowBytes; ++x)
                filtered[x + 1] = uchar(row[x] - above[x]);
        }
        piece.adler = adler32_z(piece.adler, filtered, size_t(line.size()));
        piece.length += uLong(line.size());
        z.next_in = filtered;
        z.avail_in = uInt(line.size());
        ok = deflateInto(z, piece.bytes, used, Z_NO_FLUSH);
    }
    ok = ok && deflateInto(z, piece.bytes, used, final ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&z);
    piece.bytes.truncate(used);
    piece.ok = ok;
    return piece;
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    appendBigEndian(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4).append(data);
    appendBigEndian(out, quint32(crc32_z(0, reinterpret_cast<const Bytef*>(out.constData() + start),
                                         size_t(out.size() - start))));
}

// An 8-bit sRGB PNG of the picture. Its compression, nearly all of the time,
// runs on several threads as parallel gzip does it: the rows are cut into
// runs, each deflated on its own, and the pieces joined into one stream. Each
// row is stored as its difference from the row above, which turns the
// repeated rows of the squares into zeros.
std::optional<QByteArray> encodeOpaquePNG(const QImage& rgb)
{
    if (rgb.format() != QImage::Format_RGB888 || rgb.isNull())
        return std::nullopt;
    const int height = rgb.height();
    const int runs = std::clamp(std::min(QThread::idealThreadCount(), height / 8), 1, 16);
    const auto firstRow = [height, runs](int run) { return int(qint64(height) * run / runs); };
    // Threads of its own, joined before the pieces are read: a burst of a few
    // milliseconds, not worth queueing behind the pool's longer tasks.
    std::vector<DeflatedRows> pieces(static_cast<std::size_t>(runs));
    const auto deflateRun = [&rgb, &pieces, firstRow, runs](int run) {
        pieces[std::size_t(run)] = deflateRows(rgb, firstRow(run), firstRow(run + 1), run + 1 == runs);
    };
    std::vector<std::thread> helpers;
    for (int run = 1; run < runs; ++run) {
        try {
            helpers.emplace_back(deflateRun, run);
        } catch (const std::system_error&) {
            deflateRun(run); // no thread to be had: this one does it
        }
    }
    deflateRun(0);
    for (std::thread& helper : helpers)
        helper.join();

    QByteArray stream("\x78\x01", 2); // deflate, 32 KiB window, no dictionary
    uLong adler = 1;
    for (const DeflatedRows& piece : pieces) {
        if (!piece.ok)
            return std::nullopt;
        stream.append(piece.bytes);
        adler = adler32_combine(adler, piece.adler, z_off_t(piece.length));
    }
    appendBigEndian(stream, quint32(adler));
    if (stream.size() > std::numeric_limits<qint32>::max())
        return std::nullopt;

    QByteArray header;
    appendBigEndian(header, quint32(rgb.width()));
    appendBigEndian(header, quint32(height));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, adaptive filters, no interlace
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, "IHDR", header);
    appendChunk(out, "sRGB", QByteArray(1, '\0')); // perceptual
    appendChunk(out, "IDAT", stream);
    appendChunk(out, "IEND", {});
    return out;
}

std::optional<QByteArray> png(const QList<Entry>& entries)
{
    constexpr int side = 160;
    constexpr int cell = 16;
    if (entries.isEmpty() || entries.size() > std::numeric_limits<int>::max() / side)
        return std::nullopt;
    // Every pixel ends opaque (translucent squares lie on their checkerboard),
    // so the squares are drawn straight into the RGB pixels the encoder takes:
    // no second copy of a picture that can be tens of megabytes. The squares
    // cover the picture, so it needs no fill first.
    QImage image(side * int(entries.size()), side, QImage::Format_RGB888);
    if (image.isNull())
        return std::nullopt;
    {
        QPainter painter(&image);
        for (int i = 0; i < int(entries.size()); ++i) {
            const TvColor& c = entries[i].color;
            const QRect square(side * i, 0, side, side);
            if (c.a < 0.999) {
                painter.fillRect(square, opaqueWhite(0.97));
                // Column plus row odd, rows counted from the square's bottom.
                for (int row = 0; row < side / cell; ++row) {
                    for (int column = 0; column < side / cell; ++column) {
                        if ((column + row) % 2 == 1)
                            painter.fillRect(square.left() + column * cell, side - (row + 1) * cell, cell,
                                             cell, opaqueWhite(0.78));
                    }
                }
            }
            auto unit = [](double v) { return float(v >= 0 ? std::min(v, 1.0) : 0.0); };
            painter.fillRect(square, QColor::fromRgbF(unit(c.r), unit(c.g), unit(c.b), unit(c.a)));
        }
    }
    if (const auto indexed = withColourTable(image)) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(*indexed))
            return std::nullopt;
        return bytes;
    }
    return encodeOpaquePNG(image);
}

// Each colour with its name, else its colour's name. A name met again stays
// as it is (`kept`), or takes the first number from 2 that no name of the
// list has (`numbered`, `keyed`). One that reads as no name is not numbered:
// numbered, it would become a name; a colour list, which keys every colour by
// a name of its own, gives it its colour's name instead (listed in `named`).
QList<Entry> namedEntries(const QList<TvColor>& colors, const QList<std::optional<QString>>& names,
                          Repeats repeats, QList<qsizetype>* named)
{
    QList<Entry> out;
    out.reserve(colors.size());
    for (qsizetype i = 0; i < colors.size(); ++i)
        out.append({colors[i], i < names.size() && names[i] ? *names[i] : ColorNames::shared().name(colors[i])});
    if (repeats == Repeats::kept)
        return out;
    // A colour list holds no NUL in a key (it is written as U+FFFD): keys
    // are told apart as written.
    if (repeats == Repeats::keyed) {
        for (Entry& e : out)
            e.name.replace(QChar(0), QChar::ReplacementCharacter);
    }
    QSet<QString> taken; // every name of the list, so that a number never takes another's name
    taken.reserve(out.size());
    for (const Entry& e : out)
        taken.insert(e.name);
    QSet<QString> seen;
    seen.reserve(out.size());
    const auto numbered = [&taken](const QString& base) {
        int n = 2;
        while (taken.contains(base + u' ' + QString::number(n)))
            ++n;
        return base + u' ' + QString::number(n);
    };
    for (qsizetype i = 0; i < out.size(); ++i) {
        Entry& e = out[i];
        if (!seen.contains(e.name)) {
            seen.insert(e.name);
            continue;
        }
        if (!PaletteFile::kept(e.name)) {
            if (repeats == Repeats::numbered)
                continue;
            e.name = ColorNames::shared().name(e.color);
            if (named)
                named->append(i);
            if (!taken.contains(e.name)) {
                taken.insert(e.name);
                seen.insert(e.name);
                continue;
            }
        }
        e.name = numbered(e.name);
        taken.insert(e.name);
        seen.insert(e.name);
    }
    return out;
}

std::optional<QByteArray> written(ExportFormat format, const QList<Entry>& list, const QString& name,
                                  const FormatOptions& options, const Kept& kept);

} // namespace

QList<Entry> entries(const QList<TvColor>& colors, const QList<std::optional<QString>>& names, Repeats repeats)
{
    return namedEntries(colors, names, repeats, nullptr);
}

std::optional<QByteArray> data(ExportFormat format, const QList<TvColor>& colors,
                               const QList<std::optional<QString>>& names, const QString& name,
                               const FormatOptions& options)
{
    return written(format, entries(colors, names, Repeats::numbered), name, options, Kept{});
}

std::optional<QByteArray> data(ExportFormat format, const QList<TvColor>& colors,
                               const QList<std::optional<QString>>& names, const QString& name,
                               const FormatOptions& options, const Kept& kept)
{
    return written(format, entries(colors, names, Repeats::kept), name, options, kept);
}

namespace {

std::optional<QByteArray> written(ExportFormat format, const QList<Entry>& list, const QString& name,
                                  const FormatOptions& options, const Kept& kept)
{
    if (format == ExportFormat::clr)
        return std::nullopt;
    using Kind = PaletteFile::Document::Kind;
    const Kind kind = kept.document ? kept.document->kind : Kind::none;
    switch (format) {
    case ExportFormat::json:
        return json(list, name, options).toUtf8();
    case ExportFormat::xml:
        return xml(list, name, options).toUtf8();
    case ExportFormat::html:
        return html(list, name, options).toUtf8();
    case ExportFormat::markdown:
        return markdown(list, name, options).toUtf8();
    case ExportFormat::svg:
        return svg(list, options).toUtf8();
    case ExportFormat::css:
        return stylesheet(Sheet::css, list, name, options).toUtf8();
    case ExportFormat::scss:
        return stylesheet(Sheet::scss, list, name, options).toUtf8();
    case ExportFormat::sass:
        return stylesheet(Sheet::sass, list, name, options).toUtf8();
    case ExportFormat::less:
        return stylesheet(Sheet::less, list, name, options).toUtf8();
    case ExportFormat::ase:
        return kind == Kind::ase ? aseKeeping(list, kept) : ase(list);
    case ExportFormat::gpl:
        return (kind == Kind::gpl ? gplKeeping(list, name, kept) : gpl(list, name)).toUtf8();
    case ExportFormat::png:
        return png(list);
    case ExportFormat::clr:
        break;
    }
    return std::nullopt;
}

} // namespace

QList<std::optional<QString>> namesAsHeld(QList<std::optional<QString>> names,
                                          const QList<std::optional<QString>>& held)
{
    for (qsizetype i = 0; i < names.size() && i < held.size(); ++i) {
        if (held[i] && PaletteFile::kept(held[i]) == names[i])
            names[i] = held[i];
    }
    return names;
}

QList<Entry> distinctEntries(const QList<TvColor>& colors, const QList<std::optional<QString>>& names)
{
    return entries(colors, names, Repeats::keyed);
}

bool showsNothing(const QString& name)
{
    return !PaletteFile::kept(name) && name.trimmed().compare(u"Untitled", Qt::CaseInsensitive) != 0;
}

Losses losses(ExportFormat format, const QList<TvColor>& colors, const QList<std::optional<QString>>& names)
{
    Losses out;
    if (format == ExportFormat::clr) {
        QList<qsizetype> named;
        const QList<Entry> keyed = namedEntries(colors, names, Repeats::keyed, &named);
        for (const qsizetype i : named)
            out.named.append(keyed[i].name);
        return out;
    }
    if (format == ExportFormat::png)
        return out;
    const bool ase = format == ExportFormat::ase;
    const bool gpl = format == ExportFormat::gpl;
    const QList<Entry> list = entries(colors, names);
    const bool sheet = format == ExportFormat::css || format == ExportFormat::scss ||
                       format == ExportFormat::sass || format == ExportFormat::less;
    if (sheet) {
        for (const Entry& e : list) {
            if (showsNothing(e.name))
                out.named.append(ColorNames::shared().name(e.color));
        }
    }
    // GPL holds sRGB's 0...255; the text formats 0...255 in the chosen RGB space.
    const ColorSpace& space = gpl ? ColorSpace::sRGB() : ColorProfiles::shared().rgbSpace();
    const auto outside = [](double v) { return v < -0.5 / 255 || v > 1 + 0.5 / 255; };
    for (const Entry& e : list) {
        if ((ase || gpl) && e.color.a < 0.999)
            out.alpha.append(e.name + u" ("_s + QString::number(std::lround(e.color.a * 100)) + u"%)"_s);
        if (ase) {
            if (e.name.size() > maxAseName)
                out.cut.append(e.name.left(24) + u'…');
            continue;
        }
        const auto rgb = space.rgbFromSRGB(e.color.r, e.color.g, e.color.b);
        if (rgb && (outside((*rgb)[0]) || outside((*rgb)[1]) || outside((*rgb)[2])))
            out.range.append(e.name);
    }
    return out;
}

} // namespace PaletteExport
