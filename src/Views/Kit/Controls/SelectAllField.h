#pragma once

class QLineEdit;
class QWidget;

// A field that opens for editing chooses all its text as it takes the
// keyboard, so that what is typed replaces the old text; a click that gave
// the focus chooses all too, once the press has placed the cursor. Every
// such field of the views goes through here. Main thread only.
//
// A field that opens by a key or by the program (not under the pointer) is
// scrolled into view in every scroll area around it, and again as its own
// layout settles. While it has the keyboard, whatever else the program
// scrolls (a row animator, a selection shown) keeps it in view: it asks
// keepingOpenField() for its offset. What the user scrolls is left alone.
namespace SelectAllField {

void install(QLineEdit* field);

// The field with its window's keyboard, opened for editing inside `page`
// and shown, or none.
[[nodiscard]] QLineEdit* openIn(const QWidget* page);

// `offset` (the coordinate of `page` at the top of a view `view` tall),
// moved as little as shows the field open inside `page` whole, its top
// where it is taller than the view; `offset` itself when none is open.
[[nodiscard]] double keepingOpenField(const QWidget* page, double offset, double view);

} // namespace SelectAllField
