#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractScrollArea;

// Pans a scroll area by dragging with the middle button, or with the left
// button while Shift is held: the picture follows the pointer and stops at
// its edges. It watches the application's mouse events while it lives and
// passes every one on, so the views under the pointer still get them. A pan
// ends when its button goes up, Shift held or not.
class PicturePan : public QObject {
    Q_OBJECT
public:
    explicit PicturePan(QAbstractScrollArea* scroll);
    ~PicturePan() override;

    [[nodiscard]] bool panning() const { return m_button != Qt::NoButton; }
    // Ends a pan in progress and stops watching.
    void stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void end();

    QPointer<QAbstractScrollArea> m_scroll;
    Qt::MouseButton m_button = Qt::NoButton;
    QPoint m_last;
    bool m_watching = false;
};
