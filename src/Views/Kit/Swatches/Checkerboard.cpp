/*
 * Fills the area behind a translucent swatch with the backdrop chosen in the preferences, or with
 * a grey board when that is fixed. The widget and outside callers share the same static paint
 * function, which picks the backdrop and leaves boards to paintBoard. That first tries a cached
 * texture and falls back to drawing the cells as a path when they do not line up with device
 * pixels.
 */
#include "Views/Kit/Swatches/Checkerboard.h"

#include "Settings/Preferences.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QPainter>
#include <QHash>
#include <QPainterPath>
#include <QPair>

#include <cmath>

namespace {

QColor customBackdrop()
{
    const TvColor& c = Preferences::shared().backdropColour();
    // Clamping alone would let NaN through, so a component that is not finite becomes 0 first.
    auto unit = [](double x) { return std::isfinite(x) ? float(std::clamp(x, 0.0, 1.0)) : 0.0f; };
    return QColor::fromRgbF(unit(c.r), unit(c.g), unit(c.b), unit(c.a));
}

bool usable(const QRectF& area, double square)
{
    return square > 0 && std::isfinite(square) && std::isfinite(area.x()) && std::isfinite(area.y()) &&
           std::isfinite(area.width()) && std::isfinite(area.height()) && area.width() > 0 &&
           area.height() > 0;
}

} // namespace

Checkerboard::Checkerboard(double square, bool fixed, QWidget* parent)
    : QWidget(parent), m_square(square), m_fixed(fixed)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A fixed board depends on no preference, so it needs no repaint when one changes.
    if (!fixed)
        watch(this);
}

void Checkerboard::watch(QWidget* view)
{
    auto& preferences = Preferences::shared();
    // The view is the connection's context object, so the connection ends when the view is
    // destroyed. Each call to watch connects again, so one call per view is enough.
    QObject::connect(&preferences, &Preferences::swatchBackdropChanged, view, [view] { view->update(); });
    QObject::connect(&preferences, &Preferences::backdropColourChanged, view, [view] { view->update(); });
}

namespace {

bool whole(double x)
{
    // Scaling leaves tiny rounding errors, so a value such as 29.9999999 still counts as whole.
    return std::abs(x - std::round(x)) < 1e-6;
}

// Two by two cells at `cell` device pixels, tagged with the device scale so a
// brush draws one cell per `cell / scale` points.
const QImage& boardTexture(int cell, double scale)
{
    // One texture is kept for each pair of cell size and scale and never dropped. The returned
    // reference may not outlast the next insertion, so use it at once, as the brush does by taking
    // its own copy. The table has no lock, so painting must stay on one thread.
    static QHash<QPair<int, double>, QImage> textures;
    QImage& texture = textures[qMakePair(cell, scale)];
    if (texture.isNull()) {
        texture = QImage(2 * cell, 2 * cell, QImage::Format_ARGB32_Premultiplied);
        texture.fill(Checkerboard::light);
        QPainter painter(&texture);
        painter.fillRect(cell, 0, cell, cell, Checkerboard::dark);
        painter.fillRect(0, cell, cell, cell, Checkerboard::dark);
        painter.end();
        // Set only after the cells are drawn: a painter on an image that already has a scale would
        // multiply the coordinates by it and draw the cells too large.
        texture.setDevicePixelRatio(scale);
    }
    return texture;
}

// The board as one textured fill, when its cells and edges fall on whole
// device pixels: a grid of tiles repaints hundreds of boards at a time.
bool paintAligned(QPainter& painter, const QRectF& area, double square)
{
    const QTransform device = painter.deviceTransform();
    // Rotated, sheared, mirrored or unevenly scaled painters go to the path version, as a texture
    // with a single scale would not fit them.
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m11() != device.m22())
        return false;
    const double scale = device.m11();
    const QRectF pixels = device.mapRect(area);
    const double cell = square * scale;
    // A square of 5 at scale 2 gives 10 pixels and passes; at scale 1.5 it gives 7.5 and is
    // refused. The upper bound keeps a texture within 8192 pixels a side.
    if (!whole(cell) || cell < 1 || cell > 4096 || !whole(pixels.left()) || !whole(pixels.top()) ||
        !whole(pixels.right()) || !whole(pixels.bottom()))
        return false;
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    const QPointF origin = painter.brushOrigin();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The pattern starts at the area's own corner, so its first cell is light there, as in the
    // path version. The caller's origin and antialiasing are put back afterwards.
    painter.setBrushOrigin(area.topLeft());
    painter.fillRect(area, QBrush(boardTexture(int(std::lround(cell)), scale)));
    painter.setBrushOrigin(origin);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    return true;
}

} // namespace

void Checkerboard::paintBoard(QPainter& painter, const QRectF& area, double square)
{
    if (!usable(area, square))
        return;
    if (paintAligned(painter, area, square))
        return;
    // Rounded up to cover the whole area: 25 wide with squares of 10 takes 3 columns, and the clip
    // cuts the last one.
    const double columns = std::max(1.0, std::ceil(area.width() / square));
    const double rows = std::max(1.0, std::ceil(area.height() / square));
    if (!std::isfinite(columns) || !std::isfinite(rows))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area, Qt::IntersectClip);
    painter.fillRect(area, light);
    QPainterPath cells;
    // Even rows start at column 1 and odd rows at column 0, which leaves the top-left cell light.
    for (int r = 0; r < int(rows); ++r)
        for (int c = (r % 2 == 0) ? 1 : 0; c < int(columns); c += 2)
            cells.addRect(QRectF(area.x() + c * square, area.y() + r * square, square, square));
    painter.fillPath(cells, dark);
    painter.restore();
}

void Checkerboard::paint(QPainter& painter, const QRectF& area, double square, bool fixed,
                         const Palette& palette)
{
    if (!usable(area, square))
        return;
    if (fixed) {
        paintBoard(painter, area, square);
        return;
    }
    switch (Preferences::shared().swatchBackdrop()) {
    case SwatchBackdrop::checkerboard:
        paintBoard(painter, area, square);
        return;
    case SwatchBackdrop::ground:
        painter.fillRect(area, palette.ground);
        return;
    case SwatchBackdrop::white:
        painter.fillRect(area, Qt::white);
        return;
    case SwatchBackdrop::black:
        painter.fillRect(area, Qt::black);
        return;
    case SwatchBackdrop::custom:
        painter.fillRect(area, customBackdrop());
        return;
    case SwatchBackdrop::strips:
        break;
    }
    if (area.width() < stripsMinimumWidth) {
        paintBoard(painter, area, square);
        return;
    }
    // Five equal strips: a width of 100 gives 20 each. Each strip's board starts at its own
    // corner.
    const double part = area.width() / 5;
    auto strip = [&](int i) { return QRectF(area.x() + i * part, area.y(), part, area.height()); };
    paintBoard(painter, strip(0), square);
    painter.fillRect(strip(1), palette.ground);
    painter.fillRect(strip(2), Qt::white);
    painter.fillRect(strip(3), Qt::black);
    painter.fillRect(strip(4), customBackdrop());
}

void Checkerboard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_square, m_fixed, ViewEnvironment::palette(this));
}
