#pragma once

#include <QAbstractButton>
#include <QSizeF>

#include <functional>

class Fade;

// A button of the band inspector that the keyboard reaches: a Tab stop with
// its own ring (2 pt outside the face, in the seal colour) that runs its
// action on a click, and on Space or Return. Toggles repeat with the key;
// `repeats` false acts on the first press only (removing a swatch must not
// remove swatch after swatch while Return is held). The face is painted by
// `paintFace` inside the frame less the ring's room.
class DetailStop : public QAbstractButton {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    using Face = std::function<void(QPainter&, const QRectF& face, const DetailStop& stop)>;

    static constexpr double ringRoom = 2;

    DetailStop(QSizeF face, double radius, QWidget* parent = nullptr);

    void setAction(Action action) { m_action = std::move(action); }
    void setFace(Face face) { m_face = std::move(face); update(); }
    void setRepeats(bool repeats) { m_repeats = repeats; }
    // Extra keys taken while focused (the space menu's arrows), with their own action.
    void setKeyAction(int key, Action action);
    [[nodiscard]] double ringWidth() const;
    [[nodiscard]] QRectF faceRect() const;
    void run();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QSizeF m_faceSize;
    double m_radius;
    Action m_action;
    Face m_face;
    bool m_repeats = true;
    QList<std::pair<int, Action>> m_keyActions;
    Fade* m_focus;
};
