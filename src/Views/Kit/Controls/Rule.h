#pragma once

#include <QWidget>

// A vertical divider between controls: a line 1 pt wide and `height` pt tall
// in the theme's ink at 9 % opacity.
class Rule : public QWidget {
    Q_OBJECT
public:
    explicit Rule(double height, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
