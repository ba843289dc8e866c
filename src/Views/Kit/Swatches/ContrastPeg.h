#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// The badge of a colour held on the contrast board: a circle with its left
// half filled, in a `size` square, in `tint`, else the theme's seal.
// Tooltip "In Contrast".
class ContrastPeg : public QWidget {
    Q_OBJECT
public:
    explicit ContrastPeg(double size, std::optional<QColor> tint = std::nullopt, QWidget* parent = nullptr);

    [[nodiscard]] QColor currentTint() const;
    static void paint(QPainter& painter, const QRectF& rect, const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_tint;
};
