#pragma once

#include <QPoint>

#include <optional>

class QWidget;

// Hover worked out from where the pointer rests, not only from its motion.
// A list that follows the pointer has its enters, leaves and hover moves
// sent again after each change of layout, scroll, show, hide or removal in
// it, or a move of what holds it (a page scrolled by a key or its bar), as if
// the pointer had moved to where it rests: the row under a still
// pointer is the hovered one, whatever moved beneath it. Nothing is sent
// while a button is held, a menu is open or another window is modal.
// A button that has just come under a still pointer (by anything but the
// pointer's own motion) takes no press within the double-click interval:
// the press was aimed at what lay there before. Main thread only.
namespace PointerHover {

// Lets `list` and everything in it follow the resting pointer.
void follow(QWidget* list);

// Works the hover out again soon: for a list that scrolls or changes what
// it draws without moving any widget.
void recheck();

// Where the pointer was last seen over one of the program's windows, in
// global coordinates; nullopt once it left them.
[[nodiscard]] std::optional<QPoint> pointer();

// Whether the pointer rests over `widget`, with nothing of its window above it there.
[[nodiscard]] bool isUnder(const QWidget* widget);

} // namespace PointerHover
