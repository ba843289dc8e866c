#pragma once

#include <QSize>

class QVariantAnimation;
class QWidget;

// A window that eases to a larger size. X gives a window a new surface at
// each larger size, touched page by page as it is first painted, so a window
// growing frame by frame paid that at every frame. Made once at the largest
// size the ease reaches, the surface serves the smaller ones.
namespace GrowingSurface {

// The window's surface made at least `size` (and its present size) now.
void hold(QWidget* window, const QSize& size);

// `hold` at the first step of `ease`, not before: the frame that shows what
// changed is painted in the surface the window has.
void holdAtFirstStep(QVariantAnimation* ease, QWidget* window, const QSize& size);

} // namespace GrowingSurface
