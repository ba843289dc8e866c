#pragma once

#include <QWidget>

// The seal-coloured outline a window draws over everything while a colour is
// dragged over it: a 2 pt line inside a rectangle `inset` points in from the
// edge, its corners rounded by `radius`. Never takes input.
class DropOutline final : public QWidget {
public:
    DropOutline(double inset, double radius, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_inset;
    double m_radius;
};
