#pragma once

// Qt's compose input method (the one Qt uses on X11 unless another is asked
// for) reads the locale's whole Compose table at the first key pressed into a
// text field, some 11 ms inside that key's frame. Once a text field holds the
// keyboard, its window's first frame is out and no input is waiting, the table
// is built ahead, so that the first letter shows as fast as the next. It runs
// at the first such moment: the sooner it is done, the less likely a key comes
// while it runs; a key already waiting builds the table itself.
namespace InputMethodWarmup {

// Watches for the first text field to take the keyboard; once per run.
void install();

} // namespace InputMethodWarmup
