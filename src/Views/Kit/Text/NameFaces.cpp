#include "Views/Kit/Text/NameFaces.h"

#include "Services/Typeface.h"
#include "Services/Typeset.h"

#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextCharFormat>

#include <cmath>

namespace {

const QString box = QStringLiteral("\u25A1");

// The missing glyphs are laid out at one pixel, so that nothing of them
// shows, even where a selection draws them in its own colour; spacing after
// them makes their place as wide as the label's box in `face`. Kept per face
// and count of glyphs.
QFont slotFont(const QFont& face, int glyphs)
{
    static QHash<QString, double> kept;
    QFont slot = face;
    slot.setPixelSize(1);
    const QString key = face.key() + u'\n' + QString::number(glyphs);
    auto it = kept.constFind(key);
    if (it == kept.cend()) {
        const QRawFont own = QRawFont::fromFont(face);
        const QRawFont tiny = QRawFont::fromFont(slot);
        double spacing = 0;
        if (own.isValid() && tiny.isValid()) {
            const QList<QPointF> missing = tiny.advancesForGlyphIndexes(QList<quint32>{0});
            const QList<QPointF> boxed = own.advancesForGlyphIndexes(own.glyphIndexesForString(box));
            if (!missing.isEmpty() && !boxed.isEmpty())
                spacing = boxed.front().x() - glyphs * missing.front().x();
        }
        if (!std::isfinite(spacing))
            spacing = 0;
        if (kept.size() > 256)
            kept.clear();
        it = kept.insert(key, spacing);
    }
    slot.setLetterSpacing(QFont::AbsoluteSpacing, *it);
    return slot;
}

// The glyphs a character no face holds is laid out as: one missing glyph
// for each of its code points that draws.
int missingGlyphs(QStringView cluster)
{
    int n = 0;
    for (const char32_t c : cluster.toUcs4()) {
        const auto category = QChar::category(c);
        if (category != QChar::Other_Format && category != QChar::Mark_NonSpacing &&
            category != QChar::Mark_Enclosing && !(c >= 0xFE00 && c <= 0xFE0F) && !(c >= 0xE0100 && c <= 0xE01EF))
            ++n;
    }
    return std::max(n, 1);
}

} // namespace

NameFaces::Formats NameFaces::formats(const QFont& font, const QString& text)
{
    Formats out;
    const Typeface::Faces faces = Typeface::faces(font, text);
    for (const Typeface::Faces::Run& run : faces.runs) {
        out.plain = out.plain && run.family.isEmpty() && !run.boxed;
        const QFont face = Typeset::runFont(font, run.family, QStringView(text).mid(run.sourceStart, run.sourceLength));
        QTextLayout::FormatRange range;
        range.start = run.sourceStart;
        range.length = run.sourceLength;
        if (run.boxed) {
            // The missing glyph's place, as wide as the label's box and clear.
            const QStringView cluster = QStringView(text).mid(run.sourceStart, run.sourceLength);
            range.format.setFont(slotFont(face, missingGlyphs(cluster)), QTextCharFormat::FontPropertiesAll);
            range.format.setForeground(Qt::transparent);
            out.boxes.append({run.sourceStart, run.sourceLength, face});
        } else {
            range.format.setFont(face, QTextCharFormat::FontPropertiesAll);
        }
        out.ranges.append(range);
    }
    return out;
}

void NameFaces::drawBoxes(QPainter& painter, const QList<Box>& boxes, const QTextLine& line, const QPointF& origin)
{
    if (!line.isValid())
        return;
    const double baseline = origin.y() + line.y() + line.ascent();
    for (const Box& b : boxes) {
        if (b.start < line.textStart() || b.start >= line.textStart() + line.textLength())
            continue;
        painter.setFont(b.font);
        painter.drawText(QPointF(origin.x() + line.cursorToX(b.start), baseline), box);
    }
}
