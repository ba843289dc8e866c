#pragma once

#include <QPointer>
#include <QWidget>

class Fade;
class ScrollTracker;

// A thin sideways scroll indicator for the Bench's row: a 4 pt track with a
// thumb showing where the visible part lies; pressing or dragging anywhere
// on its 14 pt band centres the thumb under the pointer and scrolls the row
// there through the tracker's scroller.
class BenchRail : public QWidget {
    Q_OBJECT
public:
    explicit BenchRail(ScrollTracker* tracker, QWidget* parent = nullptr);

    void setWidths(double contentWidth, double viewportWidth);
    [[nodiscard]] double contentWidth() const { return m_content; }
    [[nodiscard]] double viewportWidth() const { return m_viewport; }
    // Drawn and taking the pointer only while shown; it keeps its place either way.
    void setShown(bool shown);
    [[nodiscard]] bool isShown() const { return m_shown; }

    struct Thumb {
        double width = 0;
        double travel = 0;
        double x = 0;
    };
    // The thumb on a rail `w` wide.
    [[nodiscard]] static Thumb thumb(double w, double contentWidth, double viewportWidth, double offset);
    // The offset a press at `x` on a rail `w` wide scrolls to.
    [[nodiscard]] static double targetOffset(double x, double w, double contentWidth, double viewportWidth);

    static constexpr int railHeight = 14;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void scrollTo(double x);

    QPointer<ScrollTracker> m_tracker;
    double m_content = 0;
    double m_viewport = 0;
    bool m_shown = true;
    Fade* m_hover;
};
