#pragma once

#include "Model/TvColor.h"

#include <QFlags>
#include <Qt>

#include <functional>
#include <optional>
#include <vector>

// The screen colour sampler: one pick of a colour anywhere on the screen.
// Backends (an X11 overlay, the desktop portal) come with the picking views;
// without one the shared sampler answers every pick with nothing.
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
