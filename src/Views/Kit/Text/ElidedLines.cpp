/*
 * Breaks a text into lines with QTextLayout and returns them trimmed, up to a limit. The version
 * for one font turns the breaks it keeps into line separators and lays the whole text out at once;
 * the version for a Typeset cuts the text into paragraphs and lays out each alone. In both, the
 * line that reaches the limit takes everything left and is elided, unless breaks are kept and it
 * already ends the text. An empty text, a limit below 1 or a width not above 0 gives no lines.
 */
#include "Views/Kit/Text/ElidedLines.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

namespace ElidedLines {

namespace {

// Line breaks of any kind become the layout's own line separator.
QString withLineSeparators(QString text)
{
    // The pair goes first: one character at a time it would become two breaks.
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
    // Written as !(width > 0), the test also turns away a width that is not a number.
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
            // What is left may span several lines; its breaks become spaces, and simplified()
            // joins runs of them into one.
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

QList<Typeset> lines(const Typeset& text, double width, int most, Breaks breaks)
{
    QList<Typeset> out;
    if (text.text().isEmpty() || most < 1 || !(width > 0))
        return out;
    const QString& s = text.text();
    const auto isBreak = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator ||
               c == u'\x0b' || c == u'\x0c' || c == QChar(0x85);
    };
    const bool kept = breaks == Breaks::kept;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Kept breaks: each paragraph is broken into lines of its own.
    for (int from = 0; from <= s.size();) {
        // Joined, the whole text is one paragraph; kept, a paragraph ends at the next break.
        int end = int(s.size());
        if (kept)
            for (end = from; end < s.size() && !isBreak(s.at(end)); ++end) {
            }
        const Typeset paragraph = text.mid(from, end - from);
        const bool lastParagraph = end >= s.size();
        QTextLayout layout;
        paragraph.layOut(layout, width, option, 0);
        // An empty paragraph still gives one line: "a\n" with breaks kept comes out as "a" and an
        // empty line.
        for (int i = 0; i < std::max(1, layout.lineCount()); ++i) {
            const QTextLine line = layout.lineCount() > 0 ? layout.lineAt(i) : QTextLine();
            const int start = line.isValid() ? line.textStart() : 0;
            const int length = line.isValid() ? line.textLength() : 0;
            const bool endsText = lastParagraph && i + 1 >= layout.lineCount();
            if (out.size() + 1 == most && !(kept && endsText)) {
                // The last line allowed takes the rest of the text, cut to fit.
                out.append(text.mid(from + start).trimmed().elided(width));
                return out;
            }
            Typeset shown = paragraph.mid(start, length);
            if (kept) {
                // A kept line loses only the spaces at its end, never its indent.
                int n = int(shown.text().size());
                while (n > 0 && shown.text().at(n - 1).isSpace())
                    --n;
                shown = shown.mid(0, n);
            } else {
                shown = shown.trimmed();
            }
            out.append(shown);
            if (out.size() == most)
                return out;
        }
        if (lastParagraph)
            break;
        // A \r\n pair is skipped as one break: in "a\r\nb" end is 1 and the next paragraph starts
        // at 3.
        from = end + (s.at(end) == u'\r' && end + 1 < s.size() && s.at(end + 1) == u'\n' ? 2 : 1);
    }
    return out;
}

} // namespace ElidedLines
