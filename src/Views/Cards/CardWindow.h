#pragma once

#include "Views/Kit/Seams/TearOff.h"

#include <QObject>
#include <QPointer>

class ShellWindow;
class QWidget;

// The colour cards as a scene of the application: a window group with one
// floating card window per request (an equal request raises the card that is
// open for it), 326 pt wide and at least 96 pt tall, resizable in height
// only, staying above other windows (where the window manager allows). It
// also fills the shell's card seams: the hook that opens cards, the cards
// recorded at quit and the recorded cards reopened at launch.
namespace CardWindow {

// Declares the "card" scene and fills the shell's card seams.
void declare();
// A new card window for a request (not shown): dressed and registered.
ShellWindow* make(const TearOff::Request& request);
// The key that tells card windows apart: equal requests share one.
[[nodiscard]] QString valueKey(const TearOff::Request& request);

} // namespace CardWindow
