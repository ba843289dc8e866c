#pragma once

#include <functional>

class QObject;
class QWidget;

// Runs `work` in `context` once `widget`'s first frame on screen is out: on
// the pass of the loop after its window is first exposed (the exposure puts
// a frame painted ahead on screen, or paints it), or after the widget is
// painted while its window is exposed, or after the widget is hidden if
// neither came. A window already on screen, or no widget: the next pass.
// Work that draws nothing in that frame waits for it, so the server's first
// request for the window is answered at once. Main thread only.
void afterFirstFrame(QWidget* widget, QObject* context, std::function<void()> work);
