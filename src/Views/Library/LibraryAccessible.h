#pragma once

class LibraryList;

// The library's list and grid as assistive technology meets them. The list
// paints its pieces, so each is offered as an element of its own: a group's
// heading as a button that folds the group, each palette's row or tile as a
// selectable item (selected while it is opened) that a press opens or closes
// and "Load" loads, and the "N more…" and "Show fewer" rows as buttons. The
// pieces come first, the list's real widgets (the peek) after them. Nothing
// is offered while the list is hidden. Main thread only.
namespace LibraryAccessible {

// Registers the factory that presents every LibraryList so; once is enough.
void install();

} // namespace LibraryAccessible
