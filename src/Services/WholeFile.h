#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Files written whole or not at all, with the system's own words when a write
// fails. Main thread or any other; one writer per file at a time.
namespace WholeFile {

// Writes `bytes` into a copy beside the file ("Sea.gpl.tavelo-Ab12Cd"), puts
// it on disk and renames it over the file: a failure or a stop half-way
// leaves the file as it was. Through a link, the file it points to is
// replaced. An existing file's permissions are kept; a new one gets the
// usual ones (umask). A file this user may not write (mayReplace) is
// refused, though the folder would let the rename through. Nothing on
// success, else the reason, for the user.
[[nodiscard]] std::optional<QString> write(const QString& path, const QByteArray& bytes);

// The other names (hard links) of the file a write would replace: a write
// puts a new file in place under this name only, and they keep what the file
// held. 0 for a file that is not there yet.
[[nodiscard]] qint64 otherNames(const QString& path);

// Whether write may replace the file: true for a file that is not there yet;
// false for one whose permissions give this user no write, the superuser
// included (a file marked read-only stays so, as in desktop editors).
[[nodiscard]] bool mayReplace(const QString& path);

// The copies a write of this file left behind when the program was stopped
// between writing one and renaming it, known at once (a write under way
// holds its copy locked; where the file system takes no locks, a copy counts
// once it is a minute old): those that hold the same
// bytes as the file are removed; the others hold what a stopped write never
// put in place and are kept for the user, given as absolute paths, sorted.
// Other files beside it are never touched.
QStringList removeStaleCopies(const QString& path);

} // namespace WholeFile
