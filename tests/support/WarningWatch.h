#pragma once

// What a test program does about what goes wrong beside its assertions.
namespace WarningWatch {

// Asks that every test of this program fail on a message of warning level or
// above that Qt or the program prints while it runs (a test file's static
// initialiser calls it; main reads it). Returns true, for that initialiser.
bool request();
[[nodiscard]] bool requested();

// Installs the message handler and the test listener that fail a test on such
// a message, unless the allow-list in WarningWatch.cpp takes it. Call after
// the application object and InitGoogleTest.
void install();

// A test program that ends by a signal prints the test that was running, the
// signal's name and, where the machine has gdb, every thread's backtrace,
// then ends by the same signal. Not under the sanitizers, which report it.
void reportCrashes();

} // namespace WarningWatch
