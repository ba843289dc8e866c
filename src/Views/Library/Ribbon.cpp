/*
 * Draws a palette as a strip of equal bands and answers which band lies under a point. It holds no
 * state: the caller passes the colours and the rectangle each time, and has to give bandAt the
 * same rectangle as paint for the hits to match the picture. Both paint and interactive go through
 * sampled, so the number of bands tested is the number drawn.
 */
#include "Views/Library/Ribbon.h"

#include "Views/Kit/Swatches/GroundEdge.h"

#include <QCoreApplication>
#include <QPainter>

#include <cmath>

namespace {

QColor srgb(const TvColor& c)
{
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(float(unit(c.r)), float(unit(c.g)), float(unit(c.b)), float(unit(c.a)));
}

} // namespace

QList<TvColor> Ribbon::sampled(const QList<TvColor>& colors)
{
    const qsizetype n = colors.size();
    if (n <= maxColours)
        return colors;
    QList<TvColor> out;
    out.reserve(maxColours);
    // Multiplying before dividing spreads the picks over the whole list. With 300 colours, i = 5
    // takes 5 and i = 6 takes 7, while i = 255 takes 298. As n is above 256 here, no index comes
    // twice.
    for (qsizetype i = 0; i < maxColours; ++i)
        out << colors[i * n / maxColours];
    return out;
}

bool Ribbon::interactive(const QList<TvColor>& colors, const std::optional<PaletteFile::Swatches>& swatches)
{
    return swatches && swatches->size() <= maxInteractive && swatches->size() == sampled(colors).size() &&
           !swatches->isEmpty();
}

std::optional<qsizetype> Ribbon::bandAt(const QRectF& rect, qsizetype bands, double x)
{
    // This also turns away a rectangle of zero width, before the division below.
    if (bands <= 0 || x < rect.left() || x >= rect.right())
        return std::nullopt;
    // With 4 bands over 0 to 100, x = 60 gives 2.4, so band 2. The cap keeps a result rounded up
    // at the right edge within the last band.
    return std::min(bands - 1, qsizetype((x - rect.left()) / rect.width() * double(bands)));
}

QString Ribbon::tooltip(const TvColor& color)
{
    const QString code = color.a >= 0.999 ? color.hex() : u'#' + color.hexWithAlpha();
    return QCoreApplication::translate("Ribbon", "%1 · click to copy, or drag it out").arg(code);
}

void Ribbon::paint(QPainter& painter, const QRectF& rect, const QList<TvColor>& colors,
                   std::optional<qsizetype> marked, const Palette& palette)
{
    const QList<TvColor> samples = sampled(colors);
    painter.save();
    if (samples.isEmpty()) {
        painter.fillRect(rect, QColor(128, 128, 128, 51));
        painter.restore();
        return;
    }
    const double n = double(samples.size());
    for (qsizetype k = 0; k < samples.size(); ++k) {
        // Both edges are worked out from k instead of adding up widths, so neighbouring bands
        // share exactly the same edge and no rounding error builds up along the strip.
        const double left = rect.left() + rect.width() * double(k) / n;
        const double right = rect.left() + rect.width() * double(k + 1) / n;
        const QRectF band(left, rect.top(), right - left, rect.height());
        painter.fillRect(band, srgb(samples[k]));
        GroundEdge::Sides sides = GroundEdge::Side::top | GroundEdge::Side::bottom;
        if (k == 0)
            sides |= GroundEdge::Side::leading;
        if (k == samples.size() - 1)
            sides |= GroundEdge::Side::trailing;
        GroundEdge::paintSides(painter, band, samples[k], sides, palette);
    }
    // After sampling, an index into the colours would point at another band, so the mark is left
    // out. Mark 2 of 5 on a strip 100 wide is centred at 50.
    if (marked && *marked >= 0 && *marked < samples.size() && samples.size() == colors.size()) {
        const double centreX = rect.left() + rect.width() * (double(*marked) + 0.5) / n;
        const QPointF centre(centreX, rect.center().y());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        // Rings drawn just inside a 9 pt circle: black 3.5 pt at 40 % under white 1.5 pt.
        painter.setPen(QPen(QColor(0, 0, 0, 102), 3.5));
        // A pen lies half on each side of its line, so half its width comes off the radius. Black
        // covers 1 to 4.5 from the centre and white then covers 3 to 4.5.
        painter.drawEllipse(centre, 4.5 - 1.75, 4.5 - 1.75);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawEllipse(centre, 4.5 - 0.75, 4.5 - 0.75);
    }
    painter.restore();
}
