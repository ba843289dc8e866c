/*
 * Paints a hue's triangle pixel by pixel and caches the result by whole degree. draw() takes each
 * pixel's weights towards the three corners, which give both its edge coverage and, through
 * colourOf() and hsvToRgb(), its colour. image() stands in front of it with a cache that holds a
 * single pixel size at a time.
 */
#include "Views/Kit/Controls/TriangleRenderer.h"

#include "Model/ColorProfiles.h"
#include "Model/TvColor.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Angles in radians, a third and two thirds of a full turn, that set the corners evenly around the
// circle.
constexpr double third = 2.0943951023931953;
constexpr double twoThirds = 4.1887902047863905;

} // namespace

TriangleRenderer& TriangleRenderer::shared()
{
    static TriangleRenderer instance;
    return instance;
}

std::array<QPointF, 3> TriangleRenderer::corners(double hue, QPointF centre, double radius)
{
    const double a = 2 * M_PI * hue;
    auto at = [&](double angle) { return centre + radius * QPointF(std::cos(angle), std::sin(angle)); };
    return {at(a), at(a + third), at(a + twoThirds)};
}

// Solves p = v0 + w1·e1 + w2·e2 by determinants. The weights add up to 1, and one turns negative
// when p lies beyond the edge opposite its corner. Corners in a line have no solution, so the pure
// hue stands in.
TriangleRenderer::Weights TriangleRenderer::weights(QPointF p, const std::array<QPointF, 3>& v)
{
    const QPointF e1 = v[1] - v[0];
    const QPointF e2 = v[2] - v[0];
    const QPointF d = p - v[0];
    const double det = e1.x() * e2.y() - e1.y() * e2.x();
    if (!(std::abs(det) > DBL_EPSILON))
        return {1, 0, 0};
    const double w1 = (d.x() * e2.y() - d.y() * e2.x()) / det;
    const double w2 = (e1.x() * d.y() - e1.y() * d.x()) / det;
    return {1 - w1 - w2, w1, w2};
}

TriangleRenderer::SB TriangleRenderer::colourOf(const Weights& w)
{
    const double b = std::clamp(w.w0 + w.w1, 0.0, 1.0);
    const double s = b > 0 ? std::clamp(w.w0 / b, 0.0, 1.0) : 0.0;
    return {s, b};
}

TriangleRenderer::RGB TriangleRenderer::hsvToRgb(double h, double s, double v)
{
    const double f = 6 * (h - std::floor(h));
    const int i = int(std::floor(f));
    const double t = f - i;
    const double p = v * (1 - s), q = v * (1 - s * t), u = v * (1 - s * (1 - t));
    switch (i) {
    case 0:
        return {v, u, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, u};
    case 3:
        return {p, q, v};
    case 4:
        return {u, p, v};
    default:
        return {v, p, q};
    }
}

int TriangleRenderer::key(double hue)
{
    // Made a whole number, a hue that is not finite would be undefined behaviour.
    if (!std::isfinite(hue))
        return 0;
    // The remainder comes after rounding, so 0.999, at 359.64 degrees, becomes 360 and then 0,
    // sharing red's bitmap.
    const double degrees = std::round(hue * 360);
    return int(std::fmod(degrees, 360.0));
}

double TriangleRenderer::screenScale()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->devicePixelRatio();
    return 2;
}

QImage TriangleRenderer::image(double hue, int side)
{
    return image(hue, side, screenScale());
}

QImage TriangleRenderer::image(double hue, int side, double scale)
{
    // The scale is cut before multiplying: side 100 at 1.5 gives 100 pixels, at 2 it gives 200. A
    // different size empties the cache, so alternating sizes repaint each time.
    const int px = int(side * std::trunc(scale));
    if (px != m_cachedSide) {
        m_cache.clear();
        m_cachedSide = px;
    }
    const int k = key(hue);
    if (auto found = m_cache.constFind(k); found != m_cache.cend())
        return *found;
    // Painted at the rounded degree, not the exact hue, so the bitmap suits every hue that shares
    // its key.
    QImage painted = draw(k / 360.0, px);
    if (!painted.isNull())
        m_cache.insert(k, painted);
    return painted;
}

QImage TriangleRenderer::draw(double hue, int n)
{
    if (n < 1)
        return {};
    QImage image(n, n, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(0);
    const auto v = corners(hue, QPointF(n / 2.0, n / 2.0), n / 2.0);
    const ColorSpace& srgb = ColorProfiles::canonicalRGB();
    for (int y = 0; y < n; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < n; ++x) {
            const Weights w = weights(QPointF(x + 0.5, y + 0.5), v);
            // The smallest weight tells how near the closest edge is. With n = 200, a weight of
            // 0.0025 gives coverage 0.5, and 0.005 or more is opaque; zero or less lies outside
            // and stays clear.
            const double k = n * std::min({w.w0, w.w1, w.w2});
            if (!(k > 0))
                continue;
            // Inside by a whole pixel is opaque; rounding must not cost the centre of n = 3 its last step.
            const double alpha = k < 1 - 1e-9 ? k : 1;
            const SB sb = colourOf(w);
            const RGB rgb = hsvToRgb(hue, sb.saturation, sb.brightness);
            const TvColor::RGB255 c = TvColor(rgb.r, rgb.g, rgb.b).rgb255In(srgb);
            uchar* px = row + 4 * x;
            // The format wants colour already multiplied by alpha. Colour and alpha are truncated
            // alike: a channel of 255 at coverage 0.5 becomes 127, and so does the alpha byte.
            px[0] = uchar(std::trunc(c.r * alpha));
            px[1] = uchar(std::trunc(c.g * alpha));
            px[2] = uchar(std::trunc(c.b * alpha));
            px[3] = uchar(std::trunc(alpha * 255));
        }
    }
    return image;
}
