#pragma once

#include <QString>

class Bench;
class QKeyEvent;
class QObject;
class QWidget;

// The Bench window's single keys: Left, Right, Home and End walk the active
// item, Backspace and Delete remove it, "b" keeps a well's mix as a colour,
// "m" mixes a column with its right-hand neighbour, "s" steps the editors'
// value space, "c" puts a colour on the Contrast board or takes it off and
// "t" tears it off as a card. "c" and "t" also act, from any window, on the
// column under the pointer, after that window's own keys.
namespace BenchKeys {

// Registers the Bench window's keys and its pointer route with the key
// dispatcher, for as long as `owner` lives.
void install(Bench& bench, QWidget* window, QObject* owner);

// One key press: `sameWindow` when it came from the Bench window. True when
// a command took it. Letters go by key, not text, so Caps Lock changes nothing.
bool handle(Bench& bench, const QKeyEvent& event, bool sameWindow);

} // namespace BenchKeys
