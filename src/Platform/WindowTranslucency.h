#pragma once

#include <optional>

// Whether a top-level window can let what lies behind it show through its
// transparent pixels. On X11 that takes a running compositing manager:
// without one those pixels show black, so a window with rounded corners
// draws square ones in its own ground instead. Other window systems
// composite always. TAVELO_TRANSLUCENT_WINDOWS=0|1 overrides the answer.
namespace WindowTranslucency {

[[nodiscard]] bool available();

// A fixed answer for tests; none asks the window system again.
void setAnswer(std::optional<bool> answer);

} // namespace WindowTranslucency
