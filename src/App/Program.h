#pragma once

#include <memory>

class TaveloApp;

// The application as the program makes it: every window's content and
// wiring. main() and the journeys over the real program start the same one.
namespace Program {

// Made after the QApplication, one per process.
[[nodiscard]] std::unique_ptr<TaveloApp> makeApplication();

} // namespace Program
