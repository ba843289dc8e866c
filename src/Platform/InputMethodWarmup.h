#pragma once

// Qt's compose input method (the one Qt uses on X11 unless another is asked
// for) reads the locale's whole Compose table at the first key pressed into a
// text field, several milliseconds inside that key's frame. Once a text field
// holds the keyboard and the program has nothing else to do, the table is
// built ahead, so that the first letter shows as fast as the next.
namespace InputMethodWarmup {

// Watches for the first text field to take the keyboard; once per run.
void install();

} // namespace InputMethodWarmup
