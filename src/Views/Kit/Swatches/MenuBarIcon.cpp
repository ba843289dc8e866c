#include "Views/Kit/Swatches/MenuBarIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

double finiteOr0(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level), 1.0f);
}

} // namespace

QPixmap MenuBarIcon::swatch(const TvColor& color, double size, qreal dpr)
{
    if (dpr <= 0)
        dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const double s = std::isfinite(size) && size > 0 ? size : 1.0;
    QPixmap pixmap(int(std::ceil(s * dpr)), int(std::ceil(s * dpr)));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF inset(0.5, 0.5, s - 1, s - 1);
    QPainterPath outline;
    outline.addRoundedRect(inset, 3, 3);

    if (showsCheckerboard(color)) {
        p.fillPath(outline, grey(0.97));
        // Cells of side s/4 where column + row (counted from the bottom) is
        // odd; from the top that is where column + row is even. They are cut
        // to the inset square, not to the rounded corners.
        const double cell = s / 4;
        p.save();
        p.setClipRect(inset);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                if ((column + row) % 2 == 0)
                    p.fillRect(QRectF(column * cell, row * cell, cell, cell), grey(0.78));
            }
        }
        p.restore();
    }
    // The colour as it is (wide-gamut components kept; the image clips them).
    p.fillPath(outline,
               QColor::fromRgbF(float(finiteOr0(color.r)), float(finiteOr0(color.g)),
                                float(finiteOr0(color.b)), float(std::clamp(finiteOr0(color.a), 0.0, 1.0))));
    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.25f), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.end();
    return pixmap;
}

bool MenuBarIcon::showsCheckerboard(const TvColor& color)
{
    return !(color.a >= 0.999); // not-a-number alpha too
}
