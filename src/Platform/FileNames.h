#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUrl>

// File names as the system gives them: bytes, which need not be UTF-8. A
// name travels as a QString in which each byte that is no part of valid
// UTF-8 stands as one of U+DC80…U+DCFF (valid UTF-8 never decodes to those),
// so that it comes back to the same bytes when the file is opened, where Qt's
// own decoding would turn such bytes into U+FFFD and lose the file. Names
// that are valid UTF-8 are the strings Qt makes. Safe on any thread.
namespace FileNames {

// The bytes `path` names the file by.
[[nodiscard]] QByteArray native(QStringView path);
// A name or path from the system's bytes.
[[nodiscard]] QString decoded(QByteArrayView bytes);
// A name as the user reads it: bytes that are not UTF-8 show as U+FFFD.
[[nodiscard]] QString shown(QStringView path);

// The local path of a file URL, its bytes kept ("%FF" stays that byte); an
// empty string for any other URL.
[[nodiscard]] QString localFile(const QUrl& url);
// The file URL of a local path; QUrl::fromLocalFile's own for a UTF-8 path.
[[nodiscard]] QUrl url(const QString& path);

} // namespace FileNames
