#pragma once

// Qt's compose input method (the one Qt uses on X11 unless another is asked
// for) reads the locale's whole Compose table at the first key pressed into a
// text field, inside that key's frame: the Library's first letter shows in
// 4.5 ms with the table built ahead, 4.8 ms without (slowest 6.4 and 7.3 ms;
// bench_startup's BM_LibraryFirstLetter, en_US.UTF-8). Once a text field
// holds the keyboard, the frames its window has asked for are out and no
// input is waiting, the table is built ahead, so that the first letter shows
// as fast as the next. It runs at the first such moment: the sooner it is done, the
// less likely a key comes while it runs; a key already waiting builds the
// table itself.
namespace InputMethodWarmup {

// Watches for the first text field to take the keyboard; once per run.
void install();

// Whether the table has been built ahead in this run.
[[nodiscard]] bool primed();

} // namespace InputMethodWarmup
