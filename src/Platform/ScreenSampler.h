#pragma once

#include "Model/TvColor.h"

#include <QFlags>
#include <Qt>

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The screen colour sampler: one pick of a colour anywhere on the screen.
// Backends: an overlay over a screen grab on X11 and the desktop portal on
// Wayland (forSession() chooses); the default shared sampler answers every
// pick with nothing until the application installs one.
class ScreenSampler {
public:
    // The picked colour (none when nothing was picked) and the keyboard
    // modifiers held at the click that ended the pick (Ctrl stands for ⌘, Alt
    // for ⌥).
    using Completion = std::function<void(std::optional<TvColor>, Qt::KeyboardModifiers)>;

    virtual ~ScreenSampler() = default;
    // Shows the sampler; calls `done` exactly once, on the main thread, when
    // the pick ends. A failed pick shows its own notice.
    virtual void pick(Completion done) = 0;

    static ScreenSampler& shared();
    // Replaces the shared sampler; nullptr restores the default.
    static void setShared(ScreenSampler* sampler);

    // The backend this desktop session allows: the portal in a Wayland
    // session (even when Qt runs through XWayland), the overlay on X11, else
    // one that tells the user picking is not available.
    static std::unique_ptr<ScreenSampler> forSession();

    // "Picking from the screen is not available here"
    static QString unavailableMessage();
    // Where a failed pick's notice goes: the application installs the current
    // workspace's window; until then, and after nullptr, nowhere.
    static void setNoticeSink(std::function<void(const QString&)> sink);
    static void notice(const QString& message);

protected:
    // Calls `done` on the next turn of the main loop, or at once when the
    // application is quitting and no turn will come.
    static void deliver(Completion done, std::optional<TvColor> color, Qt::KeyboardModifiers modifiers);
};

// A sampler for a session where nothing can be picked: each pick says so and
// gives no colour.
class UnavailableScreenSampler final : public ScreenSampler {
public:
    void pick(Completion done) override;
};

// A sampler driven by hand (tests): picks wait until finish() answers the
// oldest one.
class ManualScreenSampler final : public ScreenSampler {
public:
    void pick(Completion done) override { m_waiting.push_back(std::move(done)); }

    [[nodiscard]] int waiting() const { return int(m_waiting.size()); }
    // Ends the oldest waiting pick; false when none waits.
    bool finish(std::optional<TvColor> color, Qt::KeyboardModifiers modifiers = {});

private:
    std::vector<Completion> m_waiting;
};
