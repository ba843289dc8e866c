#pragma once

#include <optional>

class QWidget;

// The single Bench, Contrast and Palette Library windows, held weakly: a
// closed and deleted window reads as absent, and the next window of its kind
// takes its place. Filled by those windows' frame keepers. Main thread only.
namespace AppWindows {

enum class Kind { bench, contrast, library };

void registerWindow(QWidget* window, Kind kind);
// The window held for the kind while it exists.
[[nodiscard]] QWidget* window(Kind kind);
// The kind under which that very window is held; none for any other.
[[nodiscard]] std::optional<Kind> kind(const QWidget* window);

} // namespace AppWindows
