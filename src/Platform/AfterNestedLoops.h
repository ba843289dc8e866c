#pragma once

#include <QObject>

#include <functional>

// Runs work on the main thread once every nested event loop (a menu, a drag,
// a modal dialog) has ended: from the application's own loop (depth 1), never
// from inside a loop that a menu or dialog is still running. Always deferred,
// even when no nested loop runs now. Nothing runs when `context` is gone by then.
void afterNestedLoops(QObject* context, std::function<void()> work);

// Also waits while the probe answers true (a menu of the menu bar is open:
// it runs without a nested loop of its own). None by default.
void setNestedLoopProbe(std::function<bool()> probe);
