/*
 * Breaks text into at most a given number of lines with QTextLayout, once for a plain string in
 * one font and once for a Typeset. Both versions trim each full line and, on reaching the last
 * line allowed, drop the layout's own break and elide everything from that line's start.
 */
#include "Views/Kit/ElidedLines.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace ElidedLines {

QStringList lines(const QString& text, const QFont& font, double width, int most)
{
    QStringList out;
    // Written as !(width > 0) so that a NaN width is turned away along with zero and negative
    // ones.
    if (text.isEmpty() || most < 1 || !(width > 0))
        return out;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The break is worked out here, so textLength means nothing before this call.
        line.setLineWidth(width);
        // With `most` 2, "alpha beta gamma" breaking after each word gives "alpha", then "beta
        // gamma" cut to the width. With `most` 1 the whole text is elided at once.
        if (out.size() + 1 == most) {
            // The last line allowed takes the rest of the text, cut to fit.
            const QString rest = text.mid(line.textStart()).simplified();
            out.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        out.append(text.mid(line.textStart(), line.textLength()).trimmed());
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
    // Trims by cutting with mid, so the result is still a Typeset. For " ab " the bounds end at 1
    // and 3, giving mid(1, 2); a blank line gives length 0.
    const auto trimmed = [](const Typeset& line) {
        const QString& s = line.text();
        int from = 0;
        int to = int(s.size());
        while (from < to && s.at(from).isSpace())
            ++from;
        while (to > from && s.at(to - 1).isSpace())
            --to;
        return line.mid(from, to - from);
    };
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (out.size() + 1 == most) {
            // The last line allowed takes the rest of the text, cut to fit.
            out.append(trimmed(text.mid(line.textStart())).elided(width));
            break;
        }
        out.append(trimmed(text.mid(line.textStart(), line.textLength())));
    }
    return out;
}

} // namespace ElidedLines
