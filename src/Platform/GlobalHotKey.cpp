/*
 * Keeps a wanted key combination registered through a backend and passes presses and registration
 * results to the installed handlers. Attempts from the caller, the retry timer, session events and
 * layout changes meet in attempt(), which raises a generation number that makes older timers void.
 * Later attempts read the stored combination, so setWanted() has to come before them.
 */
#include "Platform/GlobalHotKey.h"

#include "Platform/Scheduler.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcHotKey, "app.tavelo.Tavelo.HotKey", QtWarningMsg)

GlobalHotKey::GlobalHotKey(std::unique_ptr<Backend> backend, QObject* parent)
    : QObject(parent), m_backend(std::move(backend))
{
    QPointer<GlobalHotKey> self(this);
    // A press reaches the action through the event loop, never from inside
    // the backend's own event handling.
    m_backend->pressed = [self] {
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self && self->m_onPress)
                    self->m_onPress();
            },
            Qt::QueuedConnection);
    };
    // A late refusal is reported but starts no retry; after release() nothing is wanted and it is
    // dropped.
    m_backend->refused = [self] {
        if (self && self->m_wanted)
            self->report(false);
    };
    m_backend->keymapChanged = [self] {
        if (self && self->m_wanted)
            self->attempt(*self->m_wanted, QStringLiteral("keymap"));
    };
}

GlobalHotKey::~GlobalHotKey()
{
    m_backend->release();
}

void GlobalHotKey::installHandlers(std::function<void()> onPress, std::function<void(bool)> onRegistration)
{
    m_onPress = std::move(onPress);
    m_onRegistration = std::move(onRegistration);
}

void GlobalHotKey::release()
{
    m_wanted.reset();
    ++m_generation;
    m_retryPending = false;
    // A backend that offers nothing is left alone unless a key was held.
    if (m_held || m_backend->offered())
        m_backend->release();
    m_held = false;
}

void GlobalHotKey::attempt(HotKeyCombo combo, const QString& reason)
{
    // Voids a retry still waiting, so attempts from several sources don't each keep a timer chain
    // going. A timer set at generation 5 finds 6 after a session event and returns.
    ++m_generation;
    m_retryPending = false;
    const bool held = m_backend->hold(combo);
    qCInfo(lcHotKey) << "register" << caseName(combo) << '(' << reason << "):" << (held ? "held" : "taken");
    report(held);
    if (!held && m_backend->offered() && m_backend->retries())
        scheduleRetry();
}

void GlobalHotKey::report(bool held)
{
    m_held = held;
    if (m_onRegistration)
        m_onRegistration(held);
}

void GlobalHotKey::scheduleRetry()
{
    m_retryPending = true;
    const quint64 generation = m_generation;
    Scheduler::shared().after(retrySeconds, this, [this, generation] {
        if (generation != m_generation)
            return;
        m_retryPending = false;
        if (m_wanted)
            attempt(*m_wanted, QStringLiteral("retry"));
    });
}

void GlobalHotKey::sessionEvent(const QString& reason)
{
    // A desktop without hot keys has nothing to try again.
    if (m_wanted && m_backend->offered())
        attempt(*m_wanted, reason);
}

void GlobalHotKey::observeSessionChanges()
{
    if (m_observing)
        return;
    // Set even when `startObserving` is empty, so that hook must be in place before the first
    // call.
    m_observing = true;
    if (startObserving)
        startObserving(*this);
}

bool ManualHotKeyBackend::hold(HotKeyCombo combo)
{
    ++holds;
    // Cleared first: a refused hold also loses the earlier combination, while `holds` counts it
    // all the same.
    held.reset();
    if (!isOffered || taken(combo))
        return false;
    held = combo;
    return true;
}
