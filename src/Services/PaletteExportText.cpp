// The text formats of code and documents: JSON, XML, Markdown, HTML and SVG.
#include "Services/PaletteExportParts.h"

#include "Model/NumberText.h"

#include <QStringList>

namespace PaletteExport {

using namespace Qt::StringLiterals;

namespace {

// The hash depends on cssPrefixHash for the JSON, XML and Markdown output. The HTML page and the
// SVG titles add their own hash to hexValue and so ignore that option.
QString prefixedHex(const TvColor& color, const FormatOptions& options)
{
    return options.cssPrefixHash ? u'#' + hexValue(color, options) : hexValue(color, options);
}

// Callers put the result straight into a CSS colour or an SVG fill, so cssPrefixHash has no say
// here; only the letter case follows the options.
QString cssHex(const TvColor& color, const FormatOptions& options)
{
    return options.cssUppercase ? color.hex() : color.hex().toLower();
}

// Two decimals in every format that writes opacity. JSON places the text unquoted, so it has to
// remain a bare number.
QString alphaText(const TvColor& color)
{
    return NumberText::fixed(color.a, 2);
}

// The ampersand goes first: replaced last, it would hit the references just written and turn "<"
// into "&amp;lt;". Apostrophes are left alone, so an attribute holding this text must be in double
// quotes, as those written here are.
QString markupEscaped(QString text)
{
    return text.replace(u'&', u"&amp;"_s)
        .replace(u'<', u"&lt;"_s)
        .replace(u'>', u"&gt;"_s)
        .replace(u'"', u"&quot;"_s);
}

// In an attribute, tab, line feed and carriage return are written as
// references, since a parser would otherwise turn them into spaces.
QString xmlEscaped(const QString& name, bool attribute)
{
    // Unusable characters are replaced before escaping, and the white space references below come
    // after it, because their own ampersands would otherwise be escaped too.
    QString out = markupEscaped(xmlCharacters(name));
    if (!attribute)
        return out;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            const QString reference = c == u'\t' ? u"&#9;"_s : c == u'\n' ? u"&#10;"_s : u"&#13;"_s;
            out.replace(i, 1, reference);
            // Steps over the reference just inserted: "&#9;" has four characters, so i moves on by
            // three and the loop's own increment reaches the next original character.
            i += reference.size() - 1;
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

// Markdown would read these as emphasis, code, links, raw HTML, entities,
// table cells or a heading's closing marks.
QString markdownEscaped(const QString& text)
{
    static const QString special = u"\\`*_{}[]<>|&~#"_s;
    QString out;
    out.reserve(text.size());
    // A table row and a heading each end at a line break, so the text goes through
    // withoutLineBreaks before any character is escaped.
    for (const QChar c : withoutLineBreaks(text)) {
        // The backslash is itself in the set, so one already in a name stays literal; "a|b"
        // becomes "a\|b" and remains in one cell.
        if (special.contains(c))
            out.append(u'\\');
        out.append(c);
    }
    return out;
}

} // namespace

// Characters XML 1.0 has no place for (most C0 controls, U+FFFE, U+FFFF,
// unpaired surrogates) would make the document unreadable.
QString xmlCharacters(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A valid pair is stepped over whole. Without this the surrogate test below would replace
        // both halves and lose characters such as emoji.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF ||
                 QChar::isSurrogate(c))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// HTML's text takes no controls but its white space (tab, line feed, form
// feed, carriage return), no U+FFFE or U+FFFF and no unpaired surrogate.
QString htmlCharacters(QString text)
{
    // The same walk as in xmlCharacters with another set: form feed is kept here, while U+007F to
    // U+009F are replaced.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool space = c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if ((c < 0x20 && !space) || (c >= 0x7f && c <= 0x9f) || c == 0xFFFE || c == 0xFFFF ||
                 QChar::isSurrogate(c))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// CMYK parts are fractions and are scaled to percent, 0.25 giving 25, while the HSL values are
// written in the units they come in. A nameless entry still gets a "name" key, with an empty
// string.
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
    // With no entries the join is empty and "colors" is an array of white space only, which is
    // still valid JSON.
    return u"{\n  \"name\": \""_s + jsonEscaped(name) + u"\",\n  \"colors\": [\n    "_s +
           items.join(u",\n    "_s) + u"\n  ]\n}"_s;
}

QString xml(const QList<Entry>& entries, const QString& name, const FormatOptions& options)
{
    QStringList lines;
    for (const Entry& e : entries) {
        const TvColor::RGB255 rgb = e.color.rgb255();
        // Names sit in attributes, hence the true: their tabs and line breaks become references
        // and survive parsing.
        lines.append(u"  <color name=\""_s + xmlEscaped(e.name, true) + u"\" hex=\""_s +
                     prefixedHex(e.color, options) + u"\" r=\""_s + QString::number(rgb.r) + u"\" g=\""_s +
                     QString::number(rgb.g) + u"\" b=\""_s + QString::number(rgb.b) + u"\" alpha=\""_s +
                     alphaText(e.color) + u"\"/>"_s);
    }
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<palette name=\""_s + xmlEscaped(name, true) +
           u"\">\n"_s + lines.join(u"\n"_s) + u"\n</palette>"_s;
}

QString markdown(const QList<Entry>& entries, const QString& name, const FormatOptions& options)
{
    QStringList rows;
    for (const Entry& e : entries) {
        const TvColor::RGB255 rgb = e.color.rgb255();
        const TvColor::CMYK cmyk = e.color.cmyk();
        // Each row must fill the four columns of the header below. The channels are separated by
        // spaces to stay within one cell, and the hex value stands in a code span, where it needs
        // no escaping.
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
        // The value serves as the CSS background as well as the visible caption, so the hash is
        // added whatever the options say.
        const QString hex = u'#' + hexValue(e.color, options);
        // The caption's colour is derived from the swatch through readableForeground, as it is
        // drawn on top of it. A nameless entry leaves out the line break too, so the code is its
        // only line.
        figures.append(u"  <figure style=\"background:"_s + hex + u";color:"_s +
                       cssHex(e.color.readableForeground(), options) + u"\">\n    <figcaption>"_s +
                       (e.name.isEmpty() ? QString() : markupEscaped(htmlCharacters(e.name)) + u"<br>"_s) +
                       u"<code>"_s + hex + u"</code></figcaption>\n  </figure>"_s);
    }
    // Prepared once for both the title element and the heading.
    const QString title = markupEscaped(htmlCharacters(name));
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
    // An empty palette still counts as one square: a viewBox of zero width would turn off
    // rendering. Three entries give 240.
    const QString width = QString::number(80 * std::max<qsizetype>(entries.size(), 1));
    QStringList rects;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // Squares stand edge to edge, so the third one starts at x 160. Opacity goes into its own
        // attribute beside the fill, and the title, which browsers show as a tooltip, is the hex
        // value alone when there is no name.
        rects.append(u"  <rect x=\""_s + QString::number(80 * i) +
                     u"\" y=\"0\" width=\"80\" height=\"80\" fill=\""_s + cssHex(e.color, options) +
                     u"\" fill-opacity=\""_s + alphaText(e.color) + u"\"><title>"_s +
                     (e.name.isEmpty() ? QString() : xmlEscaped(e.name, false) + u' ') + u'#' +
                     hexValue(e.color, options) + u"</title></rect>"_s);
    }
    return u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""_s + width +
           u"\" height=\"80\" viewBox=\"0 0 "_s + width + u" 80\">\n"_s + rects.join(u"\n"_s) + u"\n</svg>"_s;
}

} // namespace PaletteExport
