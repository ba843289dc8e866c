#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Turns a held key into numbered steps timed by the desktop's key-repeat
// delay and interval: step 1 at the press, 2 one delay later, then one per
// interval, up to 999. Installed on one view (slider, plane, strip, wheel
// part), it takes its keys while that view has focus, so they reach no other
// handler. The desktop's own auto-repeat events are ignored (X11 sends a held
// key as release/press pairs: either would end the hold), also a pair Qt did
// not mark as a repeat while the window system still holds the key down, and
// a press of the key already down. A hold also ends
// when the view loses focus, hides or its window goes inactive, since the
// key-up would then go elsewhere. `released` tells the end of a hold (a tap
// included), so a host can try every step and keep the last one once.
// Timed on the shared Scheduler.
class HeldArrows : public QObject {
    Q_OBJECT
public:
    struct Press {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        [[nodiscard]] bool shift() const { return modifiers & Qt::ShiftModifier; }
    };
    using Step = std::function<void(const Press&, int count)>;

    static constexpr int lastStep = 999;

    HeldArrows(QWidget* view, QList<int> keys, Step step);

    [[nodiscard]] bool isHolding() const { return m_holding; }
    // A key of this view is down: from its press (before step 1) to `released`.
    [[nodiscard]] bool isKeyDown() const { return m_downKey != 0; }
    void cancel();

signals:
    // The key whose hold ran went up, or the hold was cut short.
    void released();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleNext(quint64 generation, const Press& press, int count);
    void endHold();

    QPointer<QWidget> m_view;
    QList<int> m_keys;
    Step m_step;
    bool m_holding = false;
    int m_downKey = 0;
    quint64 m_generation = 0;
};
