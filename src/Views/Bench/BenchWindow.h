#pragma once

class ShellWindow;

// The Bench window as a scene of the application: one window, its view, its
// frame keeper, and the frame the Bench records at quit.
namespace BenchWindow {

// Declares the "bench" scene and gives the Bench the visible window's frame.
void declare();
// A new Bench window (not shown).
ShellWindow* make();

} // namespace BenchWindow
