#include "Views/Library/LibraryRowArt.h"

#include "Views/Library/Ribbon.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

bool isWhole(double v)
{
    return std::abs(v - std::round(v)) < 1e-9;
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

void LibraryRowArt::paintRibbon(QPainter& painter, const QString& key, const QRectF& rect,
                                const QList<TvColor>& colors, std::optional<qsizetype> marked,
                                const Palette& palette)
{
    // An image holds the pixels drawing makes where the ribbon's fills land
    // on whole pixels alike wherever it stands: a plain move at a whole
    // device pixel ratio, a whole number of pixels wide and high, its left
    // edge on a pixel's (the bands' edges fall within it), opaque bands (a
    // band's edge blends over the band alone) and no marker (its rings are
    // smoothed at the ribbon's place within a pixel). Rows move only up and down.
    const QTransform& world = painter.worldTransform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF at = world.map(rect.topLeft()) * ratio;
    bool keeps = !marked && world.type() <= QTransform::TxTranslate && isWhole(ratio) && ratio >= 1 &&
                 isWhole(at.x()) && isWhole(rect.width() * ratio) && isWhole(rect.height() * ratio) &&
                 rect.width() > 0 && rect.height() > 0 && !colors.isEmpty();
    for (qsizetype i = 0; keeps && i < colors.size(); ++i)
        keeps = std::isfinite(colors[i].a) && colors[i].a >= 1.0;
    if (!keeps) {
        Ribbon::paint(painter, rect, colors, marked, palette);
        return;
    }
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
    painter.drawImage(QPointF(std::round(at.x()), std::round(at.y())) / ratio, it->image);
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
        *it = KeptName{name, font, width, Typeset(font, name).elided(width), 0};
    }
    it->drawn = m_paint;
    return it->set;
}
