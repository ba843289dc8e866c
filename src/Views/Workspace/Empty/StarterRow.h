#pragma once

#include "Views/Workspace/Empty/Starter.h"

#include <QAbstractButton>

class Fade;
class KeyCaps;
class TextLine;

// One starter of the empty state: the symbol on a faint rounded square, the
// title over the detail, and the key hint as caps at the right end, padded
// 20 pt left and right and 11 pt above and below. The whole row takes clicks
// and runs the starter's action; the pointer over it tints it with the ink
// at 5 %.
class StarterRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit StarterRow(Starter starter, QWidget* parent = nullptr);

    [[nodiscard]] const Starter& starter() const { return m_starter; }
    // A new detail line, drawn in place.
    void setDetail(const QString& detail);
    [[nodiscard]] KeyCaps* keyCaps() const { return m_caps; }
    [[nodiscard]] double hover() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Starter m_starter;
    TextLine* m_title;
    TextLine* m_detail;
    KeyCaps* m_caps = nullptr;
    QWidget* m_icon;
    Fade* m_hover;
};
