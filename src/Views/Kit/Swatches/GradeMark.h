#pragma once

#include "Model/Contrast.h"

#include <QRectF>
#include <QWidget>

class QPainter;
struct Palette;

// A contrast grade at a glance, in four shapes that stay apart without
// colour: a flat bar (below), an empty ring (large), a ring half filled on the
// leading side (body), a filled disc (enhanced). A square of `size` points.
// Silent for accessibility: whoever shows it writes the grade in words.
class GradeMark : public QWidget {
    Q_OBJECT
public:
    GradeMark(Contrast::Grade grade, double size, QWidget* parent = nullptr);

    void setGrade(Contrast::Grade grade);
    [[nodiscard]] Contrast::Grade grade() const { return m_grade; }
    [[nodiscard]] double markSize() const { return m_size; }

    // The shapes within a square at the origin, for drawing and for tests.
    struct Geometry {
        QRectF bar;        // below: the capsule
        QRectF circle;     // the ring's or disc's bounds
        double ringWidth = 0;
        QRectF filledHalf; // body: the part of the disc that is filled
    };
    [[nodiscard]] static Geometry geometry(Contrast::Grade grade, double size, Qt::LayoutDirection direction);
    // Draws a mark in `square` (its side is the size); for views that paint
    // many marks themselves.
    static void paint(QPainter& painter, const QRectF& square, Contrast::Grade grade, const Palette& palette,
                      Qt::LayoutDirection direction);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Contrast::Grade m_grade;
    double m_size;
};
