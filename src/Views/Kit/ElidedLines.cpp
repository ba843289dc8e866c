#include "Views/Kit/ElidedLines.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace ElidedLines {

QStringList lines(const QString& text, const QFont& font, double width, int most)
{
    QStringList out;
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
        line.setLineWidth(width);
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

} // namespace ElidedLines
