#pragma once

#include <QAbstractButton>

// A small plain button of the picture views: a title in the interface font
// at 10 pt on a faint rounded rectangle, optionally followed by a small
// chevron (then it opens a menu). The whole rectangle takes clicks.
class TextPill : public QAbstractButton {
    Q_OBJECT
public:
    explicit TextPill(const QString& title, QWidget* parent = nullptr);

    // A menu label: 9 pt sides, the chevron after the title.
    void setChevron(bool chevron);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_chevron = false;
    bool m_keyboardFocus = false;
};
