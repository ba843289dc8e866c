#pragma once

#include <QAbstractButton>

// A text button of the settings' look: the title in the sans face at 11.5 pt,
// ink at 0.85 (0.3 while disabled) on a rounded rectangle of ink at 0.07,
// inset 12 pt left and right and 7 pt top and bottom. No hover or pressed look.
class PrefButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PrefButton(const QString& title, QWidget* parent = nullptr);

    static constexpr double horizontalInset = 12;
    static constexpr double verticalInset = 7;
    static constexpr double cornerRadius = 8;

    [[nodiscard]] QColor titleColour() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
