#pragma once

#include "Services/Vision.h"

#include <functional>

// The colour-vision simulation of the key window: a workspace window's, the
// Bench's or the Contrast window's; typical for any other window or none.
// Main thread only.
namespace VisionSimulation {

[[nodiscard]] Vision frontVision();
// Sets the key window's simulation; other windows are left as they are.
void setFront(Vision vision);
// The simulation after `vision`, wrapping from the last to the first.
[[nodiscard]] Vision next(Vision vision);
// "Title" or "Title  ·  detail".
[[nodiscard]] QString label(Vision vision);

// The Contrast window's simulation, until its board keeps one.
struct ContrastSeam {
    std::function<Vision()> vision;
    std::function<void(Vision)> setVision;
};
ContrastSeam& contrastSeam();

} // namespace VisionSimulation
