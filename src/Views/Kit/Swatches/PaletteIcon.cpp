/*
 * Shows a list of colours as equal vertical bands, either as an icon that repaints itself at each
 * requested size or as a pixmap painted once. Both cut the list to at most six colours with
 * bands() first. The icon path hands that short list to a SquareEngine, which keeps it and paints
 * from it whenever QIcon asks. The strip path paints straight into a transparent pixmap of fixed
 * logical size.
 */
#include "Views/Kit/Swatches/PaletteIcon.h"

#include "Services/PaletteCache.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

double unit(double v)
{
    // Infinity gives 0 just as not-a-number does, so a channel of +infinity does not end up at 1.
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

double finite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// The platform's system grey.
const QColor systemGrey = QColor::fromRgb(142, 142, 147);

// The square icon, painted from its colours at whatever size it is asked for.
class SquareEngine final : public QIconEngine {
public:
    explicit SquareEngine(QList<TvColor> bands)
        : m_bands(std::move(bands))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const QRectF r(rect);
        const double n = double(m_bands.size());
        painter->save();
        painter->setPen(Qt::NoPen);
        for (qsizetype i = 0; i < m_bands.size(); ++i) {
            const TvColor& c = m_bands[i];
            // Wide-gamut and translucent colours are shown as they are.
            const QColor color = QColor::fromRgbF(float(finite(c.r)), float(finite(c.g)), float(finite(c.b)), float(unit(c.a)))
                                     .toExtendedRgb();
            // Both edges are computed from the band's index, so one band's right edge is the next
            // one's left edge and no gap builds up. With 4 bands in a width of 15, band 1 runs
            // from 3.75 to 7.5.
            const double left = r.left() + r.width() * double(i) / n;
            const double right = r.left() + r.width() * double(i + 1) / n;
            painter->fillRect(QRectF(left, r.top(), right - left, r.height()), color);
        }
        painter->setPen(QPen(QColor(0, 0, 0, int(std::lround(0.18 * 255))), 1));
        painter->setBrush(Qt::NoBrush);
        // The pen is centred on its path, so the half-unit inset keeps a line of width 1 inside
        // the rectangle.
        painter->drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        const QSize device = (QSizeF(size) * scale).toSize();
        // A painter cannot begin on a null pixmap, so a size without area becomes one pixel.
        QPixmap out(device.isEmpty() ? QSize(1, 1) : device);
        out.fill(Qt::transparent);
        QPainter p(&out);
        paint(&p, QRect(QPoint(0, 0), out.size()), mode, state);
        p.end();
        // Set only after painting: set earlier, it would scale the painter, and the rectangle
        // given in device pixels would overrun the pixmap.
        out.setDevicePixelRatio(scale);
        return out;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    bool isNull() override { return m_bands.isEmpty(); }

    QIconEngine* clone() const override { return new SquareEngine(m_bands); }

    QString key() const override { return QStringLiteral("PaletteIcon.square"); }

private:
    QList<TvColor> m_bands;
};

} // namespace

QList<TvColor> PaletteIcon::bands(const QList<TvColor>& colors)
{
    const qsizetype count = colors.size();
    const qsizetype n = std::min<qsizetype>(count, 6);
    QList<TvColor> out;
    // Integer division spreads the samples: 10 colours give indices 0, 1, 3, 5, 6 and 8, while 6
    // or fewer each map to themselves. An empty list never reaches the division.
    for (qsizetype i = 0; i < n; ++i)
        out << colors[i * count / n];
    return out;
}

std::optional<QIcon> PaletteIcon::image(const QList<TvColor>& colors)
{
    if (colors.isEmpty())
        return std::nullopt;
    // QIcon takes ownership of the engine.
    return QIcon(new SquareEngine(bands(colors)));
}

std::optional<QIcon> PaletteIcon::image(const PaletteStore::Entry& entry)
{
    return image(PaletteCache::shared().colors(entry));
}

QPixmap PaletteIcon::strip(const QList<TvColor>& colors, qreal dpr)
{
    if (dpr <= 0)
        dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    constexpr double w = 22;
    constexpr double h = 14;
    // Rounded up so that a fractional ratio loses no edge: at 1.25 the strip is 28 × 18 pixels.
    QPixmap pixmap(int(std::ceil(w * dpr)), int(std::ceil(h * dpr)));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
    p.setClipPath(outline);
    const QList<TvColor> shown = bands(colors);
    const double n = double(std::max<qsizetype>(shown.size(), 1));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const TvColor& c = shown[i];
        const double left = 0.5 + (w - 1) * double(i) / n;
        const double right = 0.5 + (w - 1) * double(i + 1) / n;
        p.fillRect(QRectF(left, 0.5, right - left, h - 1),
                   QColor::fromRgbF(float(unit(c.r)), float(unit(c.g)), float(unit(c.b)), 1.0f));
    }
    // Stroked inside the clip: only the inner half of the line shows.
    QColor stroke = systemGrey;
    stroke.setAlphaF(0.45f);
    p.setPen(QPen(stroke, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.end();
    return pixmap;
}
