#pragma once

#include <QAbstractButton>

class Fade;

// The title row's close control: a 9 pt dot in the theme's ink at 16 %
// opacity, seal-coloured while the pointer is over it. It takes clicks in the
// dot's frame grown by 6 pt on every side (its widget is that 21 pt square)
// and closes the key window the way the window's own close command does.
class CloseDot : public QAbstractButton {
    Q_OBJECT
public:
    explicit CloseDot(QWidget* parent = nullptr);

    static constexpr double dotSize = 9;
    static constexpr double hitMargin = 6;

    [[nodiscard]] QColor currentFill() const;
    [[nodiscard]] QSize sizeHint() const override;

    // Closes the application's key window, if there is one.
    static void closeKeyWindow();
    // Closes the dot's own window instead: on X11 the window a click lands in
    // may become active only after the click.
    void setClosesOwnWindow(bool own);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Fade* m_hover;
    bool m_closesOwnWindow = false;
};
