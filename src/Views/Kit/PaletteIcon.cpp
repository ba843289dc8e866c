/*
 * Picks up to six evenly spaced colours from a list and paints them side by side into a small
 * pixmap, inside a rounded outline stroked last.
 */
#include "Views/Kit/PaletteIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

double unit(double v)
{
    // A clamp alone would let NaN through; infinities also become 0.
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

// The platform's system grey.
const QColor systemGrey = QColor::fromRgb(142, 142, 147);

} // namespace

QList<TvColor> PaletteIcon::stripBands(const QList<TvColor>& colors)
{
    const qsizetype n = colors.size();
    const qsizetype bands = std::min<qsizetype>(n, 6);
    QList<TvColor> out;
    for (qsizetype i = 0; i < bands; ++i) {
        // Eight colours give the indices 0, 1, 3, 4, 6 and 7. A single band is handled apart
        // because bands - 1 would be a division by zero.
        const qsizetype index =
            bands == 1 ? 0 : qsizetype(std::lround(double(i) * double(n - 1) / double(bands - 1)));
        out << colors[index];
    }
    return out;
}

QPixmap PaletteIcon::strip(const QList<TvColor>& colors, qreal dpr)
{
    if (dpr <= 0)
        dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    constexpr double w = 22;
    constexpr double h = 14;
    QPixmap pixmap(int(std::ceil(w * dpr)), int(std::ceil(h * dpr)));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-point inset keeps the 1 pt stroke wholly inside the pixmap.
    outline.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
    const QList<TvColor> bands = stripBands(colors);
    if (!bands.isEmpty()) {
        p.save();
        p.setClipPath(outline);
        const double band = (w - 1) / double(bands.size());
        for (qsizetype i = 0; i < bands.size(); ++i) {
            const TvColor& c = bands[i];
            p.fillRect(
                QRectF(0.5 + double(i) * band, 0, band + 0.5, h),
                QColor::fromRgbF(float(unit(c.r)), float(unit(c.g)), float(unit(c.b)), float(unit(c.a))));
        }
        p.restore();
    }
    QColor stroke = systemGrey;
    stroke.setAlphaF(0.45f);
    p.setPen(QPen(stroke, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.end();
    return pixmap;
}
