#pragma once

#include <QWidget>

// A rounded ground behind other controls: the theme's ink at a low opacity,
// filling the widget with corners of `radius` pt.
class InkGround : public QWidget {
    Q_OBJECT
public:
    InkGround(double radius, double inkOpacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    double m_inkOpacity;
};
