// The stylesheets: CSS custom properties, SCSS, Sass and Less variables.
#include "Services/PaletteExportParts.h"

#include "Model/ColorFormat.h"
#include "Model/ColorNames.h"

#include <QSet>
#include <QStringList>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace PaletteExport {

using namespace Qt::StringLiterals;

namespace {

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

} // namespace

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

} // namespace PaletteExport
