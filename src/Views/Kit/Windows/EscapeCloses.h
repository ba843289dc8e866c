#pragma once

class QWidget;

namespace EscapeCloses {

// Escape closes `window` (a top-level widget) by its own close road, as its
// close control does, while no text is being edited in it and no modifier is
// held; otherwise the key goes on to the focused widget. Main thread only.
void attach(QWidget* window);

} // namespace EscapeCloses
