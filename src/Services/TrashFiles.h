#pragma once

#include <QString>

// Taking items back out of the freedesktop Trash ("…/Trash/files/NAME", with
// "…/Trash/info/NAME.trashinfo" beside it).
namespace TrashFiles {

// Moves a file or folder from `from` to `to`, never replacing anything that
// stands at `to` (across volumes: copy, then remove). Returns 0 or an errno value.
int moveWithoutReplacing(const QString& from, const QString& to);

// Moves a trashed item back to `to` without replacing what stands there now,
// then removes its ".trashinfo". True when the item is back.
bool putBack(const QString& trashedPath, const QString& to);

} // namespace TrashFiles
