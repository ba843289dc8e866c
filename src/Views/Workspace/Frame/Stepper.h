#pragma once

#include <QWidget>

class AppState;
class GlyphButton;
class TextLine;

// The pill of the control row's harmony form: "−", the number of steps, "+".
// In the counted modes (ramp, analogous, monochromatic) the buttons lower and
// raise the step count within 3...15; in the other harmony modes the number is
// the mode's count of hue anchors and both buttons are disabled. Follows the
// workspace's mode and steps.
class Stepper : public QWidget {
    Q_OBJECT
public:
    explicit Stepper(AppState& state, QWidget* parent = nullptr);

    [[nodiscard]] bool canDecrement() const;
    [[nodiscard]] bool canIncrement() const;
    void decrement();
    void increment();

    [[nodiscard]] GlyphButton* minusButton() const { return m_minus; }
    [[nodiscard]] GlyphButton* plusButton() const { return m_plus; }
    [[nodiscard]] QString numberText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] bool counted() const;
    void refresh();

    AppState& m_state;
    GlyphButton* m_minus;
    GlyphButton* m_plus;
    TextLine* m_number;
};
