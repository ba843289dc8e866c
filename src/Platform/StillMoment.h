#pragma once

#include <QObject>

#include <functional>

// Work that can wait (the settings file's write) runs where no window is
// drawing. A change sets windows easing, scrolling or fading for a few
// hundred milliseconds, and a write of several milliseconds landing in one
// of those frames holds it up; the work waits until the windows have gone
// `quietSeconds` without a frame, and never longer than `longestSeconds`,
// so that a window that keeps drawing does not hold it off.
namespace StillMoment {

inline constexpr double quietSeconds = 0.12;
inline constexpr double longestSeconds = 2.0;

// Starts hearing the windows' frames; until then every moment counts as still.
void watch();
// Runs `work` once no window has drawn for a moment, or `longestSeconds`
// from now at the latest; nothing runs when `context` is gone by then.
void run(QObject* context, std::function<void()> work);
// Seconds since a window last drew (a very large number before any did).
[[nodiscard]] double sinceLastFrame();

} // namespace StillMoment
