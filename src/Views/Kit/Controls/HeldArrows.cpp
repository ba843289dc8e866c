/*
 * Filters one view's events and calls the step function with a rising count while a key is held.
 * Two states run side by side: `m_holding` and `m_generation` govern the timer chain, while
 * `m_downKey` records the key until its hold ends. Steps can therefore stop, through `cancel` or
 * the last step, before `released` is emitted.
 */
#include "Views/Kit/Controls/HeldArrows.h"

#include "Platform/DesktopHints.h"
#include "Platform/KeyboardState.h"
#include "Platform/Scheduler.h"

#include <QKeyEvent>
#include <QWidget>

HeldArrows::HeldArrows(QWidget* view, QList<int> keys, Step step)
    : QObject(view), m_view(view), m_keys(std::move(keys)), m_step(std::move(step))
{
    view->installEventFilter(this);
}

void HeldArrows::cancel()
{
    m_holding = false;
    // A timer already waiting carries the old number and does nothing when it fires.
    ++m_generation;
}

bool HeldArrows::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_keys.contains(key->key())) {
            // Accepting the override makes Qt deliver the key as an ordinary press instead of
            // triggering a shortcut.
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!m_keys.contains(key->key()))
            break;
        if (key->isAutoRepeat())
            return true;
        if (event->type() == QEvent::KeyRelease) {
            // A repeat Qt took for a release: the window system still holds the key.
            if (key->key() == m_downKey && KeyboardState::stillDown(*key))
                return true;
            cancel();
            if (key->key() == m_downKey)
                endHold();
            return true;
        }
        // The held key pressed again with no release between: a repeat too.
        if (key->key() == m_downKey)
            return true;
        cancel();
        // Another key taking over ends the hold that ran.
        endHold();
        const Press press{key->key(), key->modifiers()};
        // Set before step 1, so `isKeyDown` is already true inside the callback.
        m_downKey = key->key();
        m_holding = true;
        const quint64 generation = m_generation;
        m_step(press, 1);
        // The step may have cancelled the hold or begun another; then this chain must not go on.
        if (m_holding && generation == m_generation)
            scheduleNext(generation, press, 2);
        return true;
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        cancel();
        endHold();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void HeldArrows::endHold()
{
    if (m_downKey == 0)
        return;
    // Cleared before the signal, so a slot sees the key as up and a nested call cannot emit twice.
    m_downKey = 0;
    emit released();
}

void HeldArrows::scheduleNext(quint64 generation, const Press& press, int count)
{
    const auto hints = DesktopHints::shared().values();
    // Step 2 waits the initial delay and later steps the interval, both converted from
    // milliseconds to seconds.
    const double seconds = (count == 2 ? hints.keyRepeatDelayMs : hints.keyRepeatIntervalMs) / 1000.0;
    Scheduler::shared().after(seconds, this, [this, generation, press, count] {
        if (generation != m_generation || !m_holding)
            return;
        // Only the stepping ends here; `m_downKey` stays set, so `released` still follows.
        if (count > lastStep) {
            m_holding = false;
            return;
        }
        m_step(press, count);
        if (generation == m_generation && m_holding)
            scheduleNext(generation, press, count + 1);
    });
}
