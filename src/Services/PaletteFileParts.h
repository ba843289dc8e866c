#pragma once

#include "Services/PaletteFile.h"

// What the palette readers' files share.
namespace PaletteFile::Parts {

// The Photoshop swatch reader with what readBytes keeps beside the swatches:
// `skipped` counts the records in colour spaces this system does not read
// (Pantone, HKS and the like), `held` each name as the file held it.
std::optional<Swatches> readAco(const QByteArray& bytes, qsizetype* skipped, QStringList* held = nullptr);

} // namespace PaletteFile::Parts
