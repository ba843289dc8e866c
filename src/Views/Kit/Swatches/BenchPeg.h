#pragma once

#include "Views/Kit/Images/SvgImage.h"

#include <QColor>
#include <QWidget>

#include <optional>

// The badge of a colour that is on the Bench: the Bench glyph (a filled
// circle when the glyph file is missing) in a `size` square, in `tint`, else
// the theme's seal. Tooltip "On the Bench".
class BenchPeg : public QWidget {
    Q_OBJECT
public:
    explicit BenchPeg(double size, std::optional<QColor> tint = std::nullopt, QWidget* parent = nullptr);

    [[nodiscard]] QColor currentTint() const;
    // Draws the badge into `rect` (for views that paint it themselves).
    static void paint(QPainter& painter, const QRectF& rect, const QColor& tint);
    // The same with a given glyph (none draws the circle).
    static void paint(QPainter& painter, const QRectF& rect, const QColor& tint,
                      const std::optional<SvgImage>& glyph);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_tint;
};
