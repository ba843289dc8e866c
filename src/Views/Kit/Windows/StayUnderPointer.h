#pragma once

class QWidget;

// A control clicked in quick succession whose window changes size with each
// click (a step of the type size) stays where the pointer is: for half a
// second after each click the window's changes of size and layout are
// undone for that control, first by scrolling the page around it, then by
// moving the window within its screen's available area. A run of clicks
// keeps the place of its first.
namespace StayUnderPointer {

void hold(QWidget* control);

} // namespace StayUnderPointer
