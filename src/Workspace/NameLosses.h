#pragma once

#include "Model/ExportFormat.h"
#include "Services/PaletteExport.h"

#include <QString>

// The parts of a save's or an export's notice that say which names a palette
// file holds otherwise than the palette gave them.
namespace NameLosses {

// For a colour list: the nameless swatches it named and the names met again
// it keyed apart; for an export to another format: the names met again it
// numbered; for every format: the names it holds otherwise (GPL: without
// blanks at the start or line breaks; Markdown: without line breaks). Each part begins with
// " · "; empty when every name went in as given. `extension` is the file's,
// in upper case. Names cut to ASE's length are told by the caller.
QString notice(ExportFormat format, const QString& extension, const PaletteExport::Losses& losses);

// Every write of names (a save, Save As, an export, an install in the colour
// picker) tells through here what the file holds otherwise than the palette
// gave: names ASE cut, nameless swatches a stylesheet named, and notice().
// `names` are those the write is given, `repeats` how it takes a name met
// again; entries `kept` goes back as the file held them lose nothing.
QString told(ExportFormat format, const QString& extension, const QList<TvColor>& colors,
             const QList<std::optional<QString>>& names, PaletteExport::Repeats repeats,
             const PaletteExport::Kept& kept = {});

} // namespace NameLosses
