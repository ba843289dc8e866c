#pragma once

class QLineEdit;

// A field that opens for editing chooses all its text as it takes the
// keyboard, so that what is typed replaces the old text; a click that gave
// the focus chooses all too, once the press has placed the cursor. Every
// such field of the views goes through here. Main thread only.
namespace SelectAllField {

void install(QLineEdit* field);

} // namespace SelectAllField
