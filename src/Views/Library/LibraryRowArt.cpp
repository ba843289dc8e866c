#include "Views/Library/LibraryRowArt.h"

#include "Views/Library/Ribbon.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

bool LibraryRowArt::isWhole(double v)
{
    return std::abs(v - std::round(v)) < 1e-9;
}

bool LibraryRowArt::opaqueBands(const QList<TvColor>& colors)
{
    return !colors.isEmpty() && std::all_of(colors.cbegin(), colors.cend(), [](const TvColor& c) {
        return std::isfinite(c.a) && c.a >= 1.0;
    });
}

namespace {

// Text that lays out on one line as it stands: nothing that breaks a line,
// nothing drawText turns into something else (tabs, mnemonics, the mark of
// length variants).
bool isPlainLine(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t' || u == u'&' || u == 0x9c || u == QChar::LineSeparator ||
            u == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

} // namespace

void LibraryRowArt::beginPaint()
{
    ++m_paint;
}

template <typename Kept>
void LibraryRowArt::letGo(QHash<QString, Kept>& kept)
{
    // Room for the rows of the last paint and a few more; the rest goes.
    for (auto it = kept.begin(); it != kept.end();) {
        if (it->drawn + 1 < m_paint)
            it = kept.erase(it);
        else
            ++it;
    }
}

std::optional<QPointF> LibraryRowArt::keptAt(const QPainter& painter, const QRectF& rect,
                                             const QList<TvColor>& colors, std::optional<qsizetype> marked)
{
    // An image holds the pixels drawing makes where the ribbon's fills land
    // on whole pixels alike wherever it stands: a plain move at a whole
    // device pixel ratio, a whole number of pixels wide and high, its left
    // edge on a pixel's (the bands' edges fall within it), opaque bands (a
    // band's edge blends over the band alone) and no marker (its rings are
    // smoothed at the ribbon's place within a pixel), drawn whole (a see-
    // through ribbon blends each band and edge over the last, not the image
    // once) and unsmoothed. Rows move only up and down.
    const QTransform& world = painter.worldTransform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF at = world.map(rect.topLeft()) * ratio;
    const bool keeps = !marked && painter.opacity() >= 1.0 && !painter.testRenderHint(QPainter::Antialiasing) &&
                 world.type() <= QTransform::TxTranslate && isWhole(ratio) && ratio >= 1 &&
                 isWhole(at.x()) && isWhole(rect.width() * ratio) && isWhole(rect.height() * ratio) &&
                 rect.width() > 0 && rect.height() > 0 && opaqueBands(colors);
    if (!keeps)
        return std::nullopt;
    // Rounded as the fills round a rectangle's edges: halves up, below zero too.
    return QPointF(std::floor(at.x() + 0.5), std::floor(at.y() + 0.5));
}

void LibraryRowArt::paintRibbonOnFill(QPainter& painter, const QString& key, const QRectF& row,
                                      const QColor& fill, const QRectF& rect, const QList<TvColor>& colors,
                                      std::optional<qsizetype> marked, const Palette& palette)
{
    // The kept image is opaque and replaces what lies beneath it, drawn
    // whole over an aliased fill: both are rounded to the same whole pixels.
    // The ribbon stands at the row's start, as high as the row, so what the
    // fill covers beside it is the row from the ribbon's end.
    const auto kept = keptAt(painter, rect, colors, marked);
    const bool hides = kept && painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                       rect.left() == row.left() && rect.top() == row.top() && rect.height() == row.height() &&
                       rect.width() <= row.width();
    if (hides) {
        if (rect.right() < row.right())
            painter.fillRect(QRectF(rect.right(), row.top(), row.right() - rect.right(), row.height()), fill);
    } else {
        painter.fillRect(row, fill);
    }
    paintRibbon(painter, key, rect, colors, marked, palette, kept);
}

void LibraryRowArt::paintRibbon(QPainter& painter, const QString& key, const QRectF& rect,
                                const QList<TvColor>& colors, std::optional<qsizetype> marked,
                                const Palette& palette)
{
    paintRibbon(painter, key, rect, colors, marked, palette, keptAt(painter, rect, colors, marked));
}

void LibraryRowArt::paintRibbon(QPainter& painter, const QString& key, const QRectF& rect,
                                const QList<TvColor>& colors, std::optional<qsizetype> marked,
                                const Palette& palette, std::optional<QPointF> kept)
{
    if (!kept) {
        Ribbon::paint(painter, rect, colors, marked, palette);
        return;
    }
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const bool rightToLeft = painter.layoutDirection() == Qt::RightToLeft;
    auto it = m_ribbons.find(key);
    if (it == m_ribbons.end() || it->colors != colors || it->ground != palette.ground || it->ink != palette.ink ||
        it->size != rect.size() || it->ratio != ratio || it->rightToLeft != rightToLeft) {
        if (it == m_ribbons.end()) {
            if (m_ribbons.size() >= spareRibbons)
                letGo(m_ribbons);
            it = m_ribbons.insert(key, {});
        }
        QImage image(int(std::lround(rect.width() * ratio)), int(std::lround(rect.height() * ratio)),
                     QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        QPainter into(&image);
        into.setRenderHints(painter.renderHints());
        into.setLayoutDirection(painter.layoutDirection());
        Ribbon::paint(into, QRectF(QPointF(0, 0), rect.size()), colors, std::nullopt, palette);
        into.end();
        *it = KeptRibbon{colors, palette.ground, palette.ink, rect.size(), ratio, rightToLeft, std::move(image), 0};
    }
    it->drawn = m_paint;
    // Where the fills would land: their corner rounded to a device pixel.
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(*kept / ratio, it->image);
    painter.restore();
}

const Typeset& LibraryRowArt::name(const QString& key, const QString& name, const QFont& font, double width)
{
    auto it = m_names.find(key);
    if (it == m_names.end() || it->text != name || it->width != width || it->font != font) {
        if (it == m_names.end()) {
            if (m_names.size() >= 4 * spareRibbons)
                letGo(m_names);
            it = m_names.insert(key, {});
        }
        // A set line keeps its shaping: a name that fits is shaped once for
        // its measure and its drawing.
        // Cut to another width, it reaches as far as it did.
        const bool sameText = it->text == name && it->font == font;
        *it = KeptName{name, font, width, Typeset(font, name).elided(width), 0,
                       sameText ? it->boxHeight : -1.0, sameText ? it->reach : std::nullopt};
    }
    it->drawn = m_paint;
    return it->set;
}

void LibraryRowArt::drawName(QPainter& painter, const QString& key, const QString& name, const QFont& font,
                             const QRectF& box)
{
    this->name(key, name, font, box.width()).draw(painter, box, Qt::AlignLeft | Qt::AlignVCenter);
    KeptName& kept = *m_names.find(key);
    if (kept.boxHeight != box.height()) {
        kept.boxHeight = box.height();
        kept.reach.reset();
    }
}

namespace {

// How far the glyphs of `layout`, laid out on one line from its top, reach
// above and below a box `boxHeight` high in which that line, `lineHeight`
// high, stands centred: by each glyph's bounds where shaping placed it, in
// the face it was set in, with two pixels for smoothing and for where
// drawText's line and a shaped one differ.
LibraryRowArt::Reach reachOf(const QTextLayout& layout, double boxHeight, double lineHeight)
{
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns())
        ink |= run.boundingRect();
    const double top = (boxHeight - lineHeight) / 2;
    constexpr double smoothing = 2;
    if (ink.isNull())
        return {0, 0, boxHeight};
    return {std::max(0.0, -(top + ink.top()) + smoothing),
            std::max(0.0, top + ink.bottom() - boxHeight + smoothing), boxHeight};
}

} // namespace

std::optional<LibraryRowArt::Reach> LibraryRowArt::nameReach(const QString& key)
{
    const auto it = m_names.find(key);
    if (it == m_names.end() || it->boxHeight < 0)
        return std::nullopt;
    if (!it->reach) {
        // The whole name, whatever it was cut to: a cut one is a part of it
        // and "…". Laid out as its set lays out its line.
        const Typeset whole(it->font, it->text + u'\u2026');
        QTextLayout layout;
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::NoWrap);
        whole.layOut(layout, 1e6, option, 0);
        it->reach = reachOf(layout, it->boxHeight, whole.ascent() + whole.descent());
    }
    return it->reach;
}

std::optional<LibraryRowArt::Reach> LibraryRowArt::lineReach(const QString& key, Line line)
{
    const auto row = m_lines.find(key);
    if (row == m_lines.end())
        return std::nullopt;
    KeptLine& kept = row->lines[int(line)];
    if (!kept.made || kept.boxHeight < 0)
        return std::nullopt;
    if (!kept.reach) {
        if (kept.shaped) {
            kept.reach = reachOf(*kept.shaped, kept.boxHeight, kept.height);
        } else {
            // Left to drawText: laid out as it lays out a line.
            QTextLayout layout(kept.text, kept.drawnFont);
            layout.beginLayout();
            QTextLine one = layout.createLine();
            one.setLineWidth(0x01000000);
            one.setPosition(QPointF(0, 0));
            layout.endLayout();
            kept.reach = reachOf(layout, kept.boxHeight, one.ascent() + one.descent());
        }
    }
    return kept.reach;
}

QFont LibraryRowArt::ownFace(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    return font;
}

LibraryRowArt::KeptLine& LibraryRowArt::keptLine(const QString& key, Line line, const QString& text,
                                                 const QFont& font, Face face)
{
    auto row = m_lines.find(key);
    if (row == m_lines.end()) {
        if (m_lines.size() >= 4 * spareRibbons)
            letGo(m_lines);
        row = m_lines.insert(key, {});
    }
    row->drawn = m_paint;
    KeptLine& kept = row->lines[int(line)];
    if (!kept.made || kept.text != text || kept.font != font || kept.face != face) {
        kept = KeptLine{true, text, font, face, face == Face::own && !text.isEmpty() && isPlainLine(text), 0, {}, {},
                        0, 0, 0, -1, std::nullopt};
        const QFont own = ownFace(font);
        if (kept.ownFace) {
            const QFontMetricsF faceMetrics(own);
            for (const char32_t c : QStringView(text).toUcs4())
                kept.ownFace = kept.ownFace && faceMetrics.inFontUcs4(c);
        }
        kept.advance = QFontMetricsF(kept.ownFace ? own : font).horizontalAdvance(text);
    }
    return kept;
}

double LibraryRowArt::advance(const QString& key, Line line, const QString& text, const QFont& font, Face face)
{
    return keptLine(key, line, text, font, face).advance;
}

double LibraryRowArt::drawLine(QPainter& painter, const QString& key, Line line, const QString& text,
                               const QFont& font, Face face, const QRectF& box, Qt::Alignment horizontal)
{
    const bool centred = horizontal & Qt::AlignHCenter;
    KeptLine& kept = keptLine(key, line, text, font, face);
    if (kept.boxHeight != box.height()) {
        kept.boxHeight = box.height();
        kept.reach.reset();
    }
    painter.setFont(font);
    const QFont& drawn = painter.font();
    if (!kept.shaped || kept.drawnFont != drawn) {
        kept.shaped.reset();
        kept.drawnFont = drawn;
        // Laid out as drawText lays out a line that does not wrap: left to
        // right, as wide as it runs, at the top.
        if (!text.isEmpty() && isPlainLine(text) && !drawn.underline() && !drawn.overline() && !drawn.strikeOut()) {
            auto layout = std::make_shared<QTextLayout>(text, kept.ownFace ? ownFace(drawn) : drawn);
            layout->setCacheEnabled(true);
            QTextOption option;
            option.setTextDirection(Qt::LeftToRight);
            option.setAlignment(Qt::AlignLeft);
            layout->setTextOption(option);
            layout->beginLayout();
            QTextLine shapedLine = layout->createLine();
            shapedLine.setLineWidth(0x01000000);
            shapedLine.setPosition(QPointF(0, 0));
            layout->endLayout();
            kept.width = shapedLine.naturalTextWidth();
            kept.height = shapedLine.ascent() + shapedLine.descent();
            kept.lineAdvance = shapedLine.horizontalAdvance();
            kept.shaped = std::move(layout);
        }
    }
    if (!kept.shaped || painter.layoutDirection() != Qt::LeftToRight ||
        painter.transform().type() > QTransform::TxTranslate || painter.pen().style() == Qt::NoPen) {
        painter.drawText(box, (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, text);
        return kept.advance;
    }
    // Centred, and cut to the box where it runs out of it, as drawText does:
    // it cuts by the line's natural width and places it by its advance.
    const double y = box.top() + (box.height() - kept.height) / 2;
    const double boundsX = centred ? box.left() + (box.width() - kept.width) / 2 : box.left();
    const double x = centred ? box.left() + (box.width() - kept.lineAdvance) / 2 : box.left();
    const bool within = box.contains(QRectF(boundsX, y, kept.width, kept.height));
    if (!within) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    kept.shaped->draw(&painter, QPointF(x, y));
    if (!within)
        painter.restore();
    return kept.advance;
}
