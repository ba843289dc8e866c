#pragma once

#include <QString>

// Licence texts come wrapped at a fixed width (about 60 to 80 characters).
// Shown in a column of another width, each such line would wrap into a long
// line and a stub. `reflowed` joins the lines of a paragraph into one, and
// keeps only the breaks that end something:
// - a blank line, or one of comment marks alone ("#", "/*", " *", "*/");
// - before a list item ("1.", "a)", "(ii)", "-", "*", "•");
// - around a rule ("-----", "=====", "--- BEGIN ---");
// - after a short line where the next word would have fitted, so a heading,
//   a name in a list or an address stays on its own line.
// Inside "#" comments and "/* … */" blocks the marks that start each line
// are taken as part of the break: a joined line keeps its own first marks
// only. Words, their order and the paragraphs' first lines stay as they are.
namespace LicenceReflow {

[[nodiscard]] QString reflowed(const QString& text);

} // namespace LicenceReflow
