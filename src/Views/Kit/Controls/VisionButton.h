#pragma once

#include "Services/Vision.h"

#include <QAbstractButton>

#include <functional>

// A window header's vision button: the eye, and while a simulation is in
// force a warning eye and the simulation's name in capitals (mono at
// `fontSize`) on a faint rounded ground. It reads the vision through
// `vision` each time it is drawn; the window asks for a new layout when the
// vision changes.
class VisionButton final : public QAbstractButton {
public:
    VisionButton(std::function<Vision()> vision, double fontSize, const QString& help, QWidget* parent);

    // The simulation's name as shown; empty for typical vision.
    [[nodiscard]] QString caption() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont captionFont() const;

    std::function<Vision()> m_vision;
    double m_fontSize;
};
