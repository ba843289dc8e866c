#pragma once

#include <QHash>
#include <QImage>
#include <QPointF>

#include <array>

// Paints the colour wheel's saturation–brightness triangle for one hue and
// keeps what it painted: one bitmap per whole degree, all of the pixel side
// last asked for. Also the triangle's geometry, weights and HSV rule, which
// the wheel shares. Main thread only.
class TriangleRenderer {
public:
    static TriangleRenderer& shared();

    struct Weights {
        double w0 = 1; // pure hue
        double w1 = 0; // white
        double w2 = 0; // black
    };
    struct SB {
        double saturation = 0;
        double brightness = 0;
    };
    struct RGB {
        double r = 0, g = 0, b = 0;
    };

    // Corners V0 (pure hue), V1 (white), V2 (black) on the circle of `radius`.
    static std::array<QPointF, 3> corners(double hue, QPointF centre, double radius);
    static Weights weights(QPointF p, const std::array<QPointF, 3>& corners);
    static SB colourOf(const Weights& w);
    static RGB hsvToRgb(double hue, double saturation, double brightness);
    // Whole degree 0...359 a hue is painted at; a hue that is not finite counts as 0.
    static int key(double hue);

    // The bitmap for `hue` at `side` points on the primary screen's scale
    // (truncated to a whole number; 2 without a screen). Null when the side
    // gives less than one pixel.
    QImage image(double hue, int side);
    QImage image(double hue, int side, double scale);

    [[nodiscard]] int cachedSide() const { return m_cachedSide; }
    [[nodiscard]] int cacheSize() const { return int(m_cache.size()); }
    // A fresh bitmap of `pixels` a side (no cache).
    static QImage draw(double hue, int pixels);
    static double screenScale();

private:
    QHash<int, QImage> m_cache;
    int m_cachedSide = 0;
};
