#pragma once

#include <functional>
#include <memory>

class TaveloApp;

// The application as the program makes it: every window's content and
// wiring. main() and the journeys over the real program start the same one.
namespace Program {

// Made after the QApplication, one per process. `fontsReady` returns once
// the font configuration is read: what needs no fonts is wired before.
[[nodiscard]] std::unique_ptr<TaveloApp> makeApplication(const std::function<void()>& fontsReady = {});

} // namespace Program
