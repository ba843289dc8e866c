#pragma once

#include "Model/TvColor.h"

#include <QString>

#include <optional>

// Palette files: the readers of the palette formats and the record they return.
namespace PaletteFile {

// One colour of a palette with its optional name. Lists keep the file's order.
struct Swatch {
    TvColor color;
    std::optional<QString> name;
};

} // namespace PaletteFile
