#include "Services/PaletteExport.h"

#include "Model/ColorFormat.h"
#include "Model/TextSpacing.h"
#include "Model/ColorNames.h"
#include "Model/NumberText.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QSet>

#include <png.h>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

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
        rows.append(u"| "_s + markdownEscaped(e.name) + u" | `"_s +
                    prefixedHex(e.color, options) + u"` | "_s + QString::number(rgb.r) + u' ' +
                    QString::number(rgb.g) + u' ' + QString::number(rgb.b) + u" | "_s +
                    NumberText::fixed(cmyk.c * 100, 0) + u' ' + NumberText::fixed(cmyk.m * 100, 0) + u' ' +
                    NumberText::fixed(cmyk.y * 100, 0) + u' ' + NumberText::fixed(cmyk.k * 100, 0) + u" |"_s);
    }
    return u"# "_s + markdownEscaped(name) + u"\n\n| Name | Hex | RGB | CMYK |\n| --- | --- | --- | --- |\n"_s +
           rows.join(u"\n"_s);
}

QString html(const QList<Entry>& entries, const QString& name, const FormatOptions& options)
{
    QStringList figures;
    for (const Entry& e : entries) {
        const QString hex = u'#' + hexValue(e.color, options);
        figures.append(u"  <figure style=\"background:"_s + hex + u";color:"_s +
                       cssHex(e.color.readableForeground(), options) + u"\">\n    <figcaption>"_s +
                       markupEscaped(e.name) + u"<br><code>"_s + hex +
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
                     xmlEscaped(e.name, false) + u" #"_s + hexValue(e.color, options) + u"</title></rect>"_s);
    }
    return u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""_s + width +
           u"\" height=\"80\" viewBox=\"0 0 "_s + width + u" 80\">\n"_s + rects.join(u"\n"_s) + u"\n</svg>"_s;
}

enum class Sheet { css, scss, sass, less };

// Less takes only ASCII letters, digits, "-" and "_" in a variable's name:
// accented letters keep their base letter, anything else goes.
QString lessName(const QString& slug)
{
    QString text;
    for (const QChar c : slug.normalized(QString::NormalizationForm_KD)) {
        const char16_t u = c.unicode();
        const bool keep = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                          (u >= u'0' && u <= u'9') || u == u'-' || u == u'_';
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
        QString base = ColorFormats::cssSlug(e.name, sheet == Sheet::css);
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

QByteArray ase(const QList<Entry>& entries)
{
    qsizetype size = 12;
    for (const Entry& e : entries)
        size += 28 + 2 * std::min<qsizetype>(e.name.size(), 65534);
    QByteArray out;
    out.reserve(size);
    out.append("ASEF", 4);
    appendU16(out, 1);
    appendU16(out, 0);
    appendU32(out, std::uint32_t(entries.size()));
    for (const Entry& e : entries) {
        // The name-length field is 16 bits and counts the terminator; a longer
        // name is cut, never inside a surrogate pair.
        qsizetype n = std::min<qsizetype>(e.name.size(), 65534);
        if (n < e.name.size() && n > 0 && e.name[n - 1].isHighSurrogate())
            --n;
        appendU16(out, 0x0001);
        appendU32(out, std::uint32_t(22 + 2 * n));
        appendU16(out, std::uint16_t(n + 1));
        for (qsizetype i = 0; i < n; ++i)
            appendU16(out, e.name[i].unicode());
        appendU16(out, 0);
        out.append("RGB ", 4);
        const TvColor::RGB255 rgb = e.color.rgb255();
        for (int channel : {rgb.r, rgb.g, rgb.b})
            appendU32(out, std::bit_cast<std::uint32_t>(float(channel) / 255.0f));
        appendU16(out, 2);
    }
    return out;
}

QString gpl(const QList<Entry>& entries, const QString& name)
{
    // A line break would start a line of its own, which the reader could
    // take for a swatch.
    QString out = u"GIMP Palette\nName: "_s + withoutLineBreaks(name) + u"\nColumns: 0\n#\n"_s;
    qsizetype size = out.size() + 1;
    for (const Entry& e : entries)
        size += 13 + e.name.size();
    out.reserve(size);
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
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TvColor::RGB255 rgb = entries[i].color.rgb255();
        if (i > 0)
            out.append(u'\n');
        channel(rgb.r);
        out.append(u' ');
        channel(rgb.g);
        out.append(u' ');
        channel(rgb.b);
        out.append(u'\t').append(withoutLineBreaks(entries[i].name));
    }
    return out.append(u'\n');
}

QColor opaqueWhite(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

// The same picture with a colour table, when it has at most 256 colours (a
// palette of flat squares nearly always has): a quarter of the pixel data
// for the encoder, which dominates the time, and the same pixels decoded.
std::optional<QImage> withColourTable(const QImage& image)
{
    QImage out(image.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return std::nullopt;
    QHash<QRgb, uchar> index;
    QList<QRgb> table;
    const qsizetype rowBytes = qsizetype(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* line = out.scanLine(y);
        if (y > 0 && std::memcmp(in, image.constScanLine(y - 1), size_t(rowBytes)) == 0) {
            std::memcpy(line, out.constScanLine(y - 1), size_t(image.width())); // rows repeat
            continue;
        }
        QRgb last = 0;
        uchar lastIndex = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (x == 0 || in[x] != last) { // squares are runs of one colour
                last = in[x];
                auto found = index.constFind(last);
                if (found == index.constEnd()) {
                    if (table.size() == 256)
                        return std::nullopt;
                    found = index.insert(last, uchar(table.size()));
                    table.append(qUnpremultiply(last));
                }
                lastIndex = *found;
            }
            line[x] = lastIndex;
        }
    }
    out.setColorTable(table);
    return out;
}

// Every pixel is opaque here (translucent squares lie on their checkerboard),
// so the picture is written as RGB with libpng's fast settings: Qt's writer
// spends most of its time choosing row filters the squares do not need.
std::optional<QByteArray> encodeOpaquePNG(const QImage& source)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(rgb.width());
    png.height = png_uint_32(rgb.height());
    png.format = PNG_FORMAT_RGB;
    png.flags = PNG_IMAGE_FLAG_FAST;
    const png_int_32 stride = png_int_32(rgb.bytesPerLine());
    // Encoding is most of the time: encode once into room for the largest
    // result, and ask libpng for the exact size first only when that room
    // cannot be had.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    if (size == 0 || size > png_alloc_size_t(std::numeric_limits<int>::max())) {
        size = 0;
        if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgb.constBits(), stride, nullptr) || size == 0
            || size > png_alloc_size_t(std::numeric_limits<int>::max())) {
            png_image_free(&png);
            return std::nullopt;
        }
    }
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, rgb.constBits(), stride, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    bytes.truncate(qsizetype(size));
    bytes.squeeze();
    return bytes;
}

std::optional<QByteArray> png(const QList<Entry>& entries)
{
    constexpr int side = 160;
    constexpr int cell = 16;
    if (entries.isEmpty() || entries.size() > std::numeric_limits<int>::max() / side)
        return std::nullopt;
    QImage image(side * int(entries.size()), side, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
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

} // namespace

QList<Entry> entries(const QList<TvColor>& colors, const QList<std::optional<QString>>& names)
{
    QList<Entry> out;
    out.reserve(colors.size());
    QHash<QString, int> uses;
    uses.reserve(colors.size());
    for (qsizetype i = 0; i < colors.size(); ++i) {
        const QString base = i < names.size() && names[i] ? *names[i] : ColorNames::shared().name(colors[i]);
        const int count = ++uses[base];
        out.append({colors[i], count == 1 ? base : base + u' ' + QString::number(count)});
    }
    return out;
}

std::optional<QByteArray> data(ExportFormat format, const QList<TvColor>& colors,
                               const QList<std::optional<QString>>& names, const QString& name,
                               const FormatOptions& options)
{
    if (format == ExportFormat::clr)
        return std::nullopt;
    const QList<Entry> list = entries(colors, names);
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
        return ase(list);
    case ExportFormat::gpl:
        return gpl(list, name).toUtf8();
    case ExportFormat::png:
        return png(list);
    case ExportFormat::clr:
        break;
    }
    return std::nullopt;
}

} // namespace PaletteExport
