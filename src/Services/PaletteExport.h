#pragma once

#include "Model/ExportFormat.h"
#include "Model/FormatOptions.h"
#include "Model/TvColor.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Palettes written as files in the export formats. Every writer is a pure
// function of its arguments and of the chosen colour spaces (hex text and
// 8-bit values in the RGB working space, CMYK through the CMYK profile); it
// may run on any thread.
namespace PaletteExport {

// One swatch as the writers see it: every entry has a name.
struct Entry {
    TvColor color;
    QString name;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Pairs each colour with the name at its index when there is one (used
// unchanged, an empty name too), else its name from the colour-name list. A
// base name met again is numbered: Teal, Teal 2, Teal 3. Extra names are
// ignored; an empty colour list gives no entries.
QList<Entry> entries(const QList<TvColor>& colors, const QList<std::optional<QString>>& names);

// The file's bytes in `format`. Nothing for `clr` (colour lists are written
// with ColorList) and for a PNG of an empty palette; every other format
// always gives bytes. Of the options only cssUppercase and cssPrefixHash
// count. Text formats are UTF-8.
//
// What the formats cannot carry is escaped or replaced, so that a file always
// reads back as written: JSON strings use JSON's own escapes; characters XML
// does not allow become U+FFFD (tab, line feed and carriage return in
// attributes become character references); a stylesheet comment never ends
// early ("*/" becomes "* /" in CSS, line breaks become spaces after "//"); a
// line break in a GPL name becomes a space; an ASE name keeps at most 65534
// UTF-16 units.
std::optional<QByteArray> data(ExportFormat format, const QList<TvColor>& colors,
                               const QList<std::optional<QString>>& names, const QString& name,
                               const FormatOptions& options);

} // namespace PaletteExport
