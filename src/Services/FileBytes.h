#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The bytes of a plain file (after links) of at most `limit` bytes; nothing
// for a pipe, device or folder (which could block or never end), a larger
// file, or one that cannot be read. Reads at the file's own size rather than
// through a buffer as large as the limit. Safe on any thread.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit);

// The same into `into`, whose room is kept for the next file: a reader of
// thousands of small files allocates once. False (and `into` empty) where
// the other gives nothing.
bool readRegularFileInto(const QString& path, qint64 limit, QByteArray& into);

// The same for `name` in the folder open as `directory` (a descriptor, or
// AT_FDCWD for a path): many files of one folder are opened without walking
// the folder's path each time.
bool readRegularFileAt(int directory, const char* name, qint64 limit, QByteArray& into);
