#pragma once

#include "Model/TvColor.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Palette files: the readers of the palette formats and the record they return.
//
// Every reader is a pure function of its bytes and may run on any thread. It
// returns nothing when the data is not of its format or holds no colour this
// system reads; a returned list is never empty. Damage stops reading at the
// first field cut short and keeps the swatches read before it. Colour values
// that are not finite numbers make their entry unreadable.
namespace PaletteFile {

// One colour of a palette with its optional name. Lists keep the file's order.
struct Swatch {
    TvColor color;
    std::optional<QString> name;
};

using Swatches = QList<Swatch>;

// The extensions the readers below open themselves, lower case, without the
// dot: "ase", "aco", "gpl", "clr" (stylesheets are not among them).
const QSet<QString>& readableExtensions();

// The name rule every name found in a palette file passes: control and format
// characters (Cc, Cf) become spaces, white space is trimmed, and an empty
// result or "Untitled" in any case gives no name.
std::optional<QString> kept(const std::optional<QString>& name);

// Adobe Swatch Exchange; at most 100000 blocks are read, groups are flattened.
std::optional<Swatches> ase(const QByteArray& bytes);
// Photoshop colour swatches, version 1 or 2; only the first section is read.
std::optional<Swatches> aco(const QByteArray& bytes);
// GIMP palette text (UTF-8, else ISO Latin-1).
std::optional<Swatches> gpl(const QByteArray& bytes);
// A colour list (keyed-archive binary property list), keys in list order.
std::optional<Swatches> clr(const QByteArray& bytes);

// Largest file readNamed reads; a bigger file gives nothing.
inline constexpr qint64 maxFileSize = 64 * 1024 * 1024;

// Reads a palette file by its extension (compared in lower case): the four
// formats above, or a stylesheet. Nothing for any other extension or a file
// that cannot be read. A stylesheet without colours gives an empty list.
std::optional<Swatches> readNamed(const QString& path);

} // namespace PaletteFile
