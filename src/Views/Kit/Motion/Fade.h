#pragma once

#include <QObject>
#include <QPointer>

class QVariantAnimation;
class QWidget;

// A value between 0 and 1 that moves to its target with an ease-out over a
// fixed time, redrawing its view at each step; with reduce motion on it jumps.
// Hover tints and the seal's opacity use it. Belongs to its view.
class Fade : public QObject {
    Q_OBJECT
public:
    Fade(QWidget* view, double seconds, double initial = 0);

    [[nodiscard]] double value() const { return m_value; }
    [[nodiscard]] double target() const { return m_target; }
    void setTarget(double target);
    // Lands at the target now (and at `value` when given).
    void jump(double value);

signals:
    void valueChanged();

private:
    void set(double value);

    QPointer<QWidget> m_view;
    double m_seconds;
    double m_value;
    double m_target;
    QVariantAnimation* m_animation = nullptr;
};
