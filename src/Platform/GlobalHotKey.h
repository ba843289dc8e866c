#pragma once

#include "Model/HotKeyCombo.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The one system-wide hot key that starts a quick pick. It keeps the wanted
// combination, asks a backend for it, reports each attempt and, while the
// combination is taken, tries again every 3 s and on a wake, a return to the
// session or the application's activation. Main thread only.
class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    // How one kind of desktop holds a key. A backend calls `pressed` for a
    // press of the held key and `refused` when a hold it answered true for
    // failed later (a desktop that asks the user first).
    class Backend {
    public:
        virtual ~Backend() = default;
        // False where the desktop offers no global hot keys at all: then the
        // key is reported unavailable and never retried.
        [[nodiscard]] virtual bool offered() const = 0;
        // False where trying again would ask the user again: a refusal then stands.
        [[nodiscard]] virtual bool retries() const { return true; }
        // Holds the combination in place of any earlier one; false when it is
        // taken. Holding the held combination again may keep it as it is.
        virtual bool hold(HotKeyCombo combo) = 0;
        virtual void release() = 0;

        std::function<void()> pressed;
        std::function<void()> refused;
        // The keyboard layout changed: the key may sit elsewhere now.
        std::function<void()> keymapChanged;
    };

    static constexpr double retrySeconds = 3.0;

    explicit GlobalHotKey(std::unique_ptr<Backend> backend, QObject* parent = nullptr);
    ~GlobalHotKey() override;

    [[nodiscard]] Backend& backend() { return *m_backend; }
    [[nodiscard]] std::optional<HotKeyCombo> wanted() const { return m_wanted; }
    [[nodiscard]] bool isHeld() const { return m_held; }
    [[nodiscard]] bool retryPending() const { return m_retryPending; }

    // The press action (run on the main thread, after the press) and the
    // report after each attempt; each replaces the previous one.
    void installHandlers(std::function<void()> onPress, std::function<void(bool)> onRegistration);
    void setWanted(HotKeyCombo combo) { m_wanted = combo; }
    // Forgets the wanted combination, cancels a pending retry and lets go of the key.
    void release();
    // One attempt; `reason` only labels the log line.
    void attempt(HotKeyCombo combo, const QString& reason);
    // A wake, a return to the session or an activation: tries the wanted key again.
    void sessionEvent(const QString& reason);
    // Starts following wakes, session switches and activations; once.
    void observeSessionChanges();
    [[nodiscard]] bool observing() const { return m_observing; }

    // Set by whoever watches the session (logind, the application state).
    std::function<void(GlobalHotKey&)> startObserving;

private:
    void report(bool held);
    void scheduleRetry();

    std::unique_ptr<Backend> m_backend;
    std::optional<HotKeyCombo> m_wanted;
    bool m_held = false;
    bool m_observing = false;
    bool m_retryPending = false;
    quint64 m_generation = 0;
    std::function<void()> m_onPress;
    std::function<void(bool)> m_onRegistration;
};

// A backend for a desktop without global hot keys.
class NoHotKeyBackend final : public GlobalHotKey::Backend {
public:
    [[nodiscard]] bool offered() const override { return false; }
    bool hold(HotKeyCombo) override { return false; }
    void release() override {}
};

// A backend driven by hand (tests): a combination is taken while `taken` says so.
class ManualHotKeyBackend final : public GlobalHotKey::Backend {
public:
    [[nodiscard]] bool offered() const override { return isOffered; }
    bool hold(HotKeyCombo combo) override;
    void release() override { held.reset(); }

    bool isOffered = true;
    std::function<bool(HotKeyCombo)> taken = [](HotKeyCombo) { return false; };
    std::optional<HotKeyCombo> held;
    int holds = 0;
};
