#pragma once

#include <QAbstractButton>

class Fade;

// The title row's close control: a 9 pt dot in the theme's ink at 16 %
// opacity, seal-coloured while the pointer is over it. It takes clicks in the
// dot's frame grown by 6 pt on every side (its widget is that 21 pt square)
// and closes the window it sits in the way the window's own close command
// does (on X11 a click need not make its window key first, so "the key
// window" would be whichever other window happens to be active).
class CloseDot : public QAbstractButton {
    Q_OBJECT
public:
    explicit CloseDot(QWidget* parent = nullptr);

    static constexpr double dotSize = 9;
    static constexpr double hitMargin = 6;

    [[nodiscard]] QColor currentFill() const;
    [[nodiscard]] QSize sizeHint() const override;

    // Closes the top-level window that holds this dot.
    void closeOwnWindow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Fade* m_hover;
};
