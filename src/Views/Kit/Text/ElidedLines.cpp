#include "Views/Kit/Text/ElidedLines.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace ElidedLines {

namespace {

// Line breaks of any kind become the layout's own line separator.
QString withLineSeparators(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (QChar& c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == u'\x0b' || c == u'\x0c' ||
            c == QChar(0x85))
            c = QChar::LineSeparator;
    }
    return text;
}

QString trimmedEnd(QString s)
{
    while (!s.isEmpty() && (s.back().isSpace() || s.back() == QChar::LineSeparator))
        s.chop(1);
    return s;
}

} // namespace

QStringList lines(const QString& source, const QFont& font, double width, int most, Breaks breaks)
{
    QStringList out;
    if (source.isEmpty() || most < 1 || !(width > 0))
        return out;
    const bool kept = breaks == Breaks::kept;
    const QString text = kept ? withLineSeparators(source) : source;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const QString shown = text.mid(line.textStart(), line.textLength());
        // A kept line that ends the text needs no cutting: its indent stays.
        const bool last = out.size() + 1 == most;
        if (last && !(kept && line.textStart() + line.textLength() >= text.size())) {
            // The last line allowed takes the rest of the text, cut to fit.
            QString rest = text.mid(line.textStart());
            rest.replace(QChar::LineSeparator, u' ');
            out.append(QFontMetricsF(font).elidedText(rest.simplified(), Qt::ElideRight, width));
            break;
        }
        out.append(kept ? trimmedEnd(shown) : shown.trimmed());
        if (last)
            break;
    }
    layout.endLayout();
    return out;
}

QList<Typeset> lines(const Typeset& text, double width, int most)
{
    QList<Typeset> out;
    if (text.text().isEmpty() || most < 1 || !(width > 0))
        return out;
    QTextLayout layout;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text.layOut(layout, width, option, 0);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (out.size() + 1 == most) {
            // The last line allowed takes the rest of the text, cut to fit.
            out.append(text.mid(line.textStart()).trimmed().elided(width));
            break;
        }
        out.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    return out;
}

} // namespace ElidedLines
