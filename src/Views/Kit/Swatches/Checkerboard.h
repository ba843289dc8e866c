#pragma once

#include "Services/Palette.h"

#include <QWidget>

class QPainter;

// What shows through a translucent swatch: the user's swatch backdrop (or,
// fixed, always the grey checkerboard). Callers put it under a colour whose
// alpha is below 0.999. Hosts that paint their swatches themselves call
// paint() and watch() instead of placing the widget. Takes no clicks.
class Checkerboard : public QWidget {
    Q_OBJECT
public:
    explicit Checkerboard(double square, bool fixed = false, QWidget* parent = nullptr);

    static inline const QColor light = QColor::fromRgbF(0.97f, 0.97f, 0.97f);
    static inline const QColor dark = QColor::fromRgbF(0.78f, 0.78f, 0.78f);
    // Narrower than this, the strips backdrop shows the board alone.
    static constexpr double stripsMinimumWidth = 60;

    [[nodiscard]] double square() const { return m_square; }
    [[nodiscard]] bool isFixed() const { return m_fixed; }

    // Draws the backdrop over `area` with cells of `square`; nothing when the
    // square is not positive or the area not finite.
    static void paint(QPainter& painter, const QRectF& area, double square, bool fixed,
                      const Palette& palette);
    // The grey board alone.
    static void paintBoard(QPainter& painter, const QRectF& area, double square);
    // Redraws `view` whenever the backdrop settings change.
    static void watch(QWidget* view);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_square;
    bool m_fixed;
};
