#pragma once

#include <QScrollBar>

// A vertical scroll bar drawn as a thin rounded thumb in the theme's ink, with
// no arrows or groove, so visible indicators sit quietly on the window's ground.
class ThinScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ThinScrollBar(QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {8, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
